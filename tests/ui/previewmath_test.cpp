// The preview's arithmetic: scrubber ranges, seek targets, squeeze and slider maxima.

#include <gtest/gtest.h>

#include "ui/mainwindow/previewmath.h"

using namespace marvane::ui;

TEST(PreviewMath, ScrubberRanges)
{
    struct Case
    {
        int64_t durationUs;
        int64_t step;
        int maximum;
        int page;
    };
    // In these cases the step is the smallest power of ten, from 10 up, that keeps the maximum
    // within 32767: 327,670 / 10 is exactly 32767, but 327,680 / 10 would be 32768, so the step
    // becomes 100 and the maximum 3276, the remainder dropped. The page is 500 at a maximum of
    // 10,000 and 5000 at 10,001.
    for (const Case c :
         {Case{100'000'000, 10'000, 10'000, 500}, Case{3'600'000'000LL, 1'000'000, 3600, 500},
          Case{327'670, 10, 32767, 5000}, Case{327'680, 100, 3276, 500},
          Case{1'000'000, 100, 10'000, 500}, Case{1'000'100, 100, 10'001, 5000},
          Case{5'000, 10, 500, 50}, Case{1'000, 10, 100, 5}, Case{0, 10, 0, 5}}) {
        const ScrubberRange r = scrubberRange(c.durationUs, false);
        EXPECT_TRUE(r.visible);
        EXPECT_EQ(r.step, c.step) << c.durationUs;
        EXPECT_EQ(r.maximum, c.maximum) << c.durationUs;
        EXPECT_EQ(r.pageSize, c.page) << c.durationUs;
    }
    const ScrubberRange still = scrubberRange(40'000, true);
    EXPECT_FALSE(still.visible);
    EXPECT_EQ(still.maximum, 0);
}

TEST(PreviewMath, PositionsToTimes)
{
    const ScrubberRange r = scrubberRange(100'000'000, false);
    EXPECT_EQ(seekTarget(2550, r, 100'000'000), 25'500'000);
    EXPECT_EQ(previewSeconds(2550, r.step), 25);                   // the time of second 25
    // 10,000 steps of 10,000 µs make 100,000,000, which would stop 123 µs short, so the maximum
    // position gives the duration itself.
    EXPECT_EQ(seekTarget(r.maximum, r, 100'000'123), 100'000'123); // the end at the maximum
}

TEST(PreviewMath, SqueezeAndSliderMaxima)
{
    EXPECT_EQ(squeezedHeight(720), 405);
    EXPECT_TRUE(transposed(90, false));
    EXPECT_TRUE(transposed(0, true));
    // A quarter turn and the flag each swap the sides, so together they cancel out.
    EXPECT_FALSE(transposed(270, true));
    EXPECT_FALSE(transposed(180, false));
    const StampSliderMaxima upright = stampSliderMaxima(720, 576, false, 40.7);
    EXPECT_EQ(upright.barx, 720);
    // 40.7 takes 40 off the height: 576 becomes 536, and sideways 720 becomes 680.
    EXPECT_EQ(upright.bary, 536);
    const StampSliderMaxima sideways = stampSliderMaxima(720, 576, true, 40.7);
    EXPECT_EQ(sideways.barx, 576);
    EXPECT_EQ(sideways.bary, 680);
}
