#pragma once
// The recordings of a DV tape capture: where one recording ends and the next begins. A new
// recording starts at a frame whose date lies more than two seconds after the frame before it,
// or before it (the camera's clock was set back, or another tape's part follows). The one place
// for that rule: the chapters of a copied tape and the splitting of a tape ask it.
// Pure functions over a reader of frame dates; the caller's thread. Nothing throws.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/datetime.h"

namespace marvane {

struct DvRecording
{
    int64_t firstFrame = 1; // frames count from 1
    int64_t frameCount = 0;
    std::optional<LocalTime> start; // the date of its first dated frame; none: none dated
};

// Whether a frame dated `next` starts a new recording after the frame before it, dated
// `previous`.
bool startsNewRecording(LocalTime previous, LocalTime next);

// The date of frame n (from 1); none for a frame without one.
using DvFrameDate = std::function<std::optional<LocalTime>(int64_t frame)>;

// The recordings of a tape of frameCount frames at frameRate frames a second, in order, covering
// every frame. The dates are read a second apart, and frame by frame only where a second holds a
// change, so that a tape of an hour costs some thousands of reads, not a hundred thousand. A tape
// without a dated frame is one recording.
std::vector<DvRecording> dvRecordings(int64_t frameCount, double frameRate,
                                      const DvFrameDate &dateOf);

} // namespace marvane
