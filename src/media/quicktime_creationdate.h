#pragma once
// The creation date that phones write into a MOV or MP4 file as the metadata key
// "com.apple.quicktime.creationdate": the local start of the recording with the offset of the
// place ("2023-07-14T18:30:05+0200"), as the metadata report lists it: under the key's own name,
// or (later releases of the library) as a "Recorded date" in that form. Pure, any thread; a
// report without either, or a value without an offset or calendar date, gives nothing.

#include <optional>

#include "media/report_readers.h"
#include "media/zonedtime.h"

namespace marvane {

inline constexpr char kQuickTimeCreationDateKey[] = "com.apple.quicktime.creationdate";

std::optional<ZonedTime> readQuickTimeCreationDate(const MetadataReport &report);

} // namespace marvane
