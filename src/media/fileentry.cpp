#include "media/fileentry.h"

#include <cmath>

#include "media/zonedtime.h"

namespace marvane {

std::optional<int> recordingStartOffsetMinutes(const FileEntry &entry)
{
    const bool uncorrected
        = std::llabs(std::llround((entry.StartTime - entry.BaseTime) * double(kMsPerDay))) < 500;
    if (!uncorrected)
        return std::nullopt;
    for (const TimeSourceValue &s : entry.TimeSources)
        if (s.chosen && s.namesLocalZone())
            return s.clockOffsetMinutes();
    return std::nullopt;
}

DateTimeValue recordingStartUtc(const FileEntry &entry, int biasMinutes, const QTimeZone &zone)
{
    if (const std::optional<int> offset = recordingStartOffsetMinutes(entry))
        return ZonedTime{entry.StartTime, *offset}.utc();
    return zoneLocalToUtc(zoneOrFixedBias(zone, biasMinutes), entry.StartTime);
}

ZonedTime recordingStartZoned(const FileEntry &entry, int biasMinutes, const QTimeZone &zone)
{
    if (const std::optional<int> offset = recordingStartOffsetMinutes(entry))
        return {entry.StartTime, *offset};
    const QTimeZone computer = zoneOrFixedBias(zone, biasMinutes);
    return {entry.StartTime,
            zoneOffsetMinutesAt(computer, zoneLocalToUtc(computer, entry.StartTime))};
}

QString codecClassToken(CodecClass codec)
{
    return codec == CodecClass::DvVideo ? QStringLiteral("dvvideo") : QStringLiteral("notdvvideo");
}

QString timeKindToken(TimeKind kind)
{
    return kind == TimeKind::Start ? QStringLiteral("time_start") : QStringLiteral("time_end");
}

QString timeSourceMessageId(TimeSource source)
{
    return source == TimeSource::Content ? QStringLiteral("ID_6") : QStringLiteral("ID_7");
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
    return durationText(seconds % 86400);
}

} // namespace marvane
