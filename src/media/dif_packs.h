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

// The sound of one DV frame as its audio source pack (0x50) gives it: samples per channel and
// their rate. Locked audio varies from frame to frame (1600 and 1602 at 48 kHz, 60 fields), so a
// cut between two frames falls between their own samples only when it counts them.
struct DifAudio
{
    int samples = 0;
    int sampleRate = 0;
};
std::optional<DifAudio> readDifAudio(const uint8_t *frame, size_t size);

} // namespace marvane
