/*
 * Gives each kind of time source its fixed text key and looks for the first two sources of a clip
 * that disagree. Both functions work on their arguments alone.
 */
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
    // Each pair is compared once, with the earlier source first. Fewer than two usable sources
    // give no conflict.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].nature == SourceNature::FileTime)
            continue;
        for (size_t j = i + 1; j < sources.size(); ++j) {
            if (sources[j].nature == SourceNature::FileTime)
                continue;
            // The difference is in days. 0.001 day is 86.4 s, rounded to 86 and reported; 60.4 s
            // rounds to 60 and still agrees.
            const int64_t seconds = std::llabs(
                std::llround((sources[j].asUsed - sources[i].asUsed) * double(kMsPerDay) / 1000.0));
            if (seconds > kConflictSeconds)
                return TimeConflict{sources[i].key, sources[j].key, seconds};
        }
    }
    return std::nullopt;
}

} // namespace marvane
