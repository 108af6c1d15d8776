#pragma once
// The recording date (pack 0x62) and time (pack 0x63) of one DV frame, read from its DIF blocks.
// Pure, any thread; never reads outside the given bytes. A frame without both packs, or with packs
// that hold no valid BCD date, gives nothing.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/datetime.h"

namespace marvane {

// Year 2000 + the pack's two digits; milliseconds 0. The fields are checked as a calendar date.
std::optional<DateParts> readDifRecordingTime(const uint8_t *frame, size_t size);

} // namespace marvane
