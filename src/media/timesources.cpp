#include "media/timesources.h"

#include <chrono>

namespace marvane {

QString natureName(SourceNature nature)
{
    switch (nature) {
    case SourceNature::Content:
        return QStringLiteral("content");
    case SourceNature::SideFile:
        return QStringLiteral("side_file");
    case SourceNature::Name:
        return QStringLiteral("name");
    case SourceNature::TagUtc:
        return QStringLiteral("tag_utc");
    case SourceNature::TagLocal:
        return QStringLiteral("tag_local");
    case SourceNature::FileTime:
        return QStringLiteral("file_time");
    }
    return {};
}

std::optional<TimeConflict> findConflict(const std::vector<TimeSourceValue> &sources)
{
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].nature == SourceNature::FileTime)
            continue;
        for (size_t j = i + 1; j < sources.size(); ++j) {
            if (sources[j].nature == SourceNature::FileTime)
                continue;
            // A zoned local clock and a UTC tag of one moment differ by the zone's offset on any
            // computer; only their instants say whether they disagree.
            const auto instants = [](const TimeSourceValue &s) {
                return s.value - std::chrono::minutes{*s.clockOffsetMinutes()};
            };
            const bool bothZoned = sources[i].utcOffsetMinutes && sources[j].utcOffsetMinutes;
            const LocalTime a = bothZoned ? instants(sources[i]) : sources[i].asUsed;
            const LocalTime b = bothZoned ? instants(sources[j]) : sources[j].asUsed;
            // Whole seconds, half a second rounding away from zero.
            const int64_t ms = std::chrono::abs(b - a).count();
            const int64_t seconds = (ms + 500) / 1000;
            if (seconds > kConflictSeconds)
                return TimeConflict{sources[i].key, sources[j].key, seconds};
        }
    }
    return std::nullopt;
}

} // namespace marvane
