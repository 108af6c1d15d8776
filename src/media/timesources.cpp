#include "media/timesources.h"

#include <cmath>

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
                return addSeconds(s.value, -int64_t(*s.clockOffsetMinutes()) * 60);
            };
            const bool bothZoned = sources[i].utcOffsetMinutes && sources[j].utcOffsetMinutes;
            const DateTimeValue a = bothZoned ? instants(sources[i]) : sources[i].asUsed;
            const DateTimeValue b = bothZoned ? instants(sources[j]) : sources[j].asUsed;
            const int64_t seconds = std::llabs(std::llround((b - a) * double(kMsPerDay) / 1000.0));
            if (seconds > kConflictSeconds)
                return TimeConflict{sources[i].key, sources[j].key, seconds};
        }
    }
    return std::nullopt;
}

} // namespace marvane
