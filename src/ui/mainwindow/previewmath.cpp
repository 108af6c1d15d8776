/*
 * Turns a file's duration and picture size into the numbers the preview's controls work with. The
 * scrubber functions belong together: scrubberRange picks the step, and seekTarget and
 * previewSeconds multiply a position by that same step to get back to microseconds or seconds. The
 * others deal with the picture's shape and how far the stamp can move on it. No state is kept
 * between calls.
 */
#include "ui/mainwindow/previewmath.h"

#include <cmath>

#include "settings/rotation.h"

namespace marvane::ui {

ScrubberRange scrubberRange(int64_t durationUs, bool imageSequence)
{
    ScrubberRange r;
    if (imageSequence) {
        r.visible = false;
        r.maximum = 0;
        r.step = 10;
        return r;
    }
    // A negative duration is treated as zero, which gives a maximum of 0 and the smallest page.
    const int64_t duration = durationUs < 0 ? 0 : durationUs;
    int64_t step = 10;
    // For one hour, 3,600,000,000 us, a step of 100,000 still gives 36,000, so the step grows to
    // 1,000,000 with a maximum of 3,600 and a page of 500.
    while (duration / step > 32767)
        step *= 10;
    r.step = step;
    r.maximum = int(duration / step);
    if (r.maximum > 10000)
        r.pageSize = 5000;
    else if (r.maximum > 1000)
        r.pageSize = 500;
    else if (r.maximum > 100)
        r.pageSize = 50;
    else
        r.pageSize = 5;
    return r;
}

int64_t seekTarget(int position, const ScrubberRange &range, int64_t durationUs)
{
    // The division in scrubberRange drops the remainder, so the last position times the step can
    // fall short of the end: 3,600,500,000 us has maximum 3,600 at a step of 1,000,000, which
    // would miss the last half second.
    if (position >= range.maximum)
        return durationUs;
    return int64_t(position) * range.step;
}

int64_t previewSeconds(int position, int64_t step)
{
    // Widened before multiplying, since a position of 32,767 at a step of 1,000,000 does not fit
    // in 32 bits.
    return int64_t(position) * step / 1000000;
}

int squeezedHeight(int width)
{
    return (width * 9) / 16;
}

bool transposed(int fileRotation, bool userQuarterTurn)
{
    const bool fileSideways = isSideways(fileRotation);
    // For two bools "not equal" is exclusive or: a file turned by 90 degrees and a quarter turn by
    // the user cancel out.
    return fileSideways != userQuarterTurn;
}

// On a sideways picture the axes swap, and the text block's height is taken off the vertical one.
// With 1920 x 1080 and a block of 40.7, cut to 40, the result is {1920, 1040}, or {1080, 1880}
// sideways.
StampSliderMaxima stampSliderMaxima(int width, int height, bool sideways, double textBlockHeight)
{
    const int text = int(std::trunc(textBlockHeight));
    if (sideways)
        return {height, width - text};
    return {width, height - text};
}

} // namespace marvane::ui
