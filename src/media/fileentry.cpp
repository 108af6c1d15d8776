/*
 * Turns an entry's recording start into a UTC moment or a clock time with its offset, and writes
 * the tokens and time texts of a row. Both start functions choose the clock alike: the offset the
 * chosen source named, else the computer's zone.
 */
#include "media/fileentry.h"

#include <chrono>

#include "media/zonedtime.h"

namespace marvane {

std::optional<int> recordingStartOffsetMinutes(const FileEntry &entry)
{
    using std::chrono::milliseconds;
    // A correction of a second or more, or a duration taken off an end time, moves the start away
    // from BaseTime; the source's offset then no longer describes it.
    const bool uncorrected
        = entry.StartTime && entry.BaseTime
          && std::chrono::abs(*entry.StartTime - *entry.BaseTime) < milliseconds{500};
    if (!uncorrected)
        return std::nullopt;
    for (const TimeSourceValue &s : entry.TimeSources)
        if (s.chosen && s.namesLocalZone())
            return s.clockOffsetMinutes();
    return std::nullopt;
}

std::optional<UtcTime> recordingStartUtc(const FileEntry &entry, int biasMinutes,
                                         const QTimeZone &zone)
{
    if (!entry.StartTime)
        return std::nullopt;
    if (const std::optional<int> offset = recordingStartOffsetMinutes(entry))
        return ZonedTime{*entry.StartTime, *offset}.utc();
    return zoneLocalToUtc(zoneOrFixedBias(zone, biasMinutes), *entry.StartTime);
}

std::optional<ZonedTime> recordingStartZoned(const FileEntry &entry, int biasMinutes,
                                             const QTimeZone &zone)
{
    if (!entry.StartTime)
        return std::nullopt;
    if (const std::optional<int> offset = recordingStartOffsetMinutes(entry))
        return ZonedTime{*entry.StartTime, *offset};
    const QTimeZone computer = zoneOrFixedBias(zone, biasMinutes);
    // The offset is taken at the start's own instant: in Berlin a July start gets 120, a January
    // one 60.
    return ZonedTime{*entry.StartTime,
                     zoneOffsetMinutesAt(computer, zoneLocalToUtc(computer, *entry.StartTime))};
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
    // The width of 2 is a minimum: 3725 gives 01:02:05, 360000 gives 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString timeOfDayText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 90061 seconds leave 3661 after the whole day, shown as 01:01:01.
    return durationText(seconds % 86400);
}

} // namespace marvane
