/*
 * Turns a row's start time into a UTC moment, and whole seconds into clock text.
 */
#include "media/fileentry.h"

#include <cmath>

namespace marvane {

DateTimeValue recordingStartUtc(const FileEntry &entry, int biasMinutes)
{
    // Times are fractions of a day, so the difference is rounded to milliseconds; less than 500
    // counts as no correction.
    const bool uncorrected
        = std::llabs(std::llround((entry.StartTime - entry.BaseTime) * double(kMsPerDay))) < 500;
    for (const TimeSourceValue &s : entry.TimeSources) {
        // A clock 120 minutes ahead of UTC takes 7200 seconds off the start.
        if (s.chosen && s.nature == SourceNature::Content && s.utcOffsetMinutes && uncorrected)
            return addSeconds(entry.StartTime, -int64_t(*s.clockOffsetMinutes()) * 60);
    }
    // The bias has the opposite sign to an offset: -60 for a computer at UTC+1, so adding it goes
    // back an hour.
    return addSeconds(entry.StartTime, int64_t(biasMinutes) * 60);
}

QString durationText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString timeOfDayText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 90000 seconds leave 3600 after one whole day, shown as 01:00:00.
    return durationText(seconds % 86400);
}

} // namespace marvane
