#pragma once
// Every place a file's recording time could come from, with what each one holds: kept beside the
// chain's choice so that the user can see why a clip got its time and whether its records agree.
// Reported only; the chain's choice never depends on it. Plain values and pure functions.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/datetime.h"

namespace marvane {

// What kind of record a value comes from.
enum class SourceNature {
    Content,  // the video's own recording record (AVCHD)
    SideFile, // ".moi", ".modd"
    Name,     // a date in the file name
    TagUtc,   // a container tag holding UTC
    TagLocal, // a container tag holding local time
    FileTime, // the file system's modification time
};

// "content", "side_file", "name", "tag_utc", "tag_local", "file_time".
QString natureName(SourceNature nature);

struct TimeSourceValue
{
    // "mdpm", "moi", "modd", "quicktime_creationdate", "xavc_xml", "dji_srt", "file_name",
    // "mastered_date", "encoded_date", "tagged_date", "recorded_date", "file_time".
    QString key;
    SourceNature nature = SourceNature::FileTime;
    // As the source holds it: a UTC tag and the file time as a clock set to UTC reads them.
    LocalTime value{};
    // The offset from UTC of the zone the value is written in, where the source names one; for
    // the AVCHD record the camera's standard zone, the summer hour in dst.
    std::optional<int> utcOffsetMinutes;
    bool dst = false;
    // The value as the chain takes it, on the local clock the stamp shows: what is compared.
    LocalTime asUsed{};
    bool chosen = false; // the chain took its time from here
    QString device;      // the camera the source names ("Sony ILCE-7M3"), where it names one

    // The value is a local clock whose zone the source names (not a UTC value).
    bool namesLocalZone() const
    {
        return utcOffsetMinutes && nature != SourceNature::TagUtc
               && nature != SourceNature::FileTime;
    }

    // The offset of the value's clock from UTC: the zone's, plus the summer hour.
    std::optional<int> clockOffsetMinutes() const
    {
        return utcOffsetMinutes ? std::optional(*utcOffsetMinutes + (dst ? 60 : 0)) : std::nullopt;
    }
};

struct TimeConflict
{
    QString first; // keys, in chain order
    QString second;
    int64_t differenceSeconds = 0;
};

// Sources further apart than this disagree; within it they are one moment written twice.
inline constexpr int64_t kConflictSeconds = 60;

// The first pair of sources in chain order whose times lie more than kConflictSeconds apart: as
// instants where both name their offset from UTC, otherwise as the chain takes them. The file time
// takes no part: copying a file changes it, so it differs from every record of a copied clip.
std::optional<TimeConflict> findConflict(const std::vector<TimeSourceValue> &sources);

} // namespace marvane
