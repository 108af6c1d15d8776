#pragma once
// The preview's arithmetic: the scrubber's range for a file, where a scrubber position lands in the
// file, the 16:9 squeeze and the stamp sliders' maxima. Plain functions of numbers.

#include <cstdint>

namespace marvane::ui {

struct ScrubberRange
{
    bool visible = true;
    int64_t step = 10; // microseconds per scrubber unit
    int maximum = 0;
    int pageSize = 5;
};

// An image sequence ("image2") gets no scrubber; otherwise the step is the smallest of 10, 100,
// 1000 ... microseconds that keeps the maximum within 32767.
ScrubberRange scrubberRange(int64_t durationUs, bool imageSequence);

// Where the decoder seeks for a scrubber position: the file's end at the maximum.
int64_t seekTarget(int position, const ScrubberRange &range, int64_t durationUs);

// Whole seconds from the start of the file that the scrubber position shows.
int64_t previewSeconds(int position, int64_t step);

// The height a 16:9-flagged picture of this size shows with: (width * 9) div 16.
int squeezedHeight(int width);

// Whether the picture shows turned on its side: exactly one of the file's rotation (90 or 270)
// and the user rotation (90° or 270°).
bool transposed(int fileRotation, bool userQuarterTurn);

struct StampSliderMaxima
{
    int barx = 0;
    int bary = 0;
};
StampSliderMaxima stampSliderMaxima(int width, int height, bool transposed, double textBlockHeight);

} // namespace marvane::ui
