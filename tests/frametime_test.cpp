#include "stamp/frametime.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;
using namespace marvane::stamp;

namespace {

LocalTime at(int y, int mo, int d, int h, int mi, int s)
{
    return *tryEncodeDateTime({y, mo, d, h, mi, s, 0});
}

DateParts parts(int y, int mo, int d, int h, int mi, int s)
{
    return {y, mo, d, h, mi, s, 0};
}

} // namespace

TEST(FrameTime, ScaleFactorsFollowTurnDiscAndRotation)
{
    struct Case
    {
        bool turned, disc, rotated;
        double kx, ky;
    };
    // Frame 720 x 576 with pads top 10, bottom 20, left 30, right 40; preview 360 x 240.
    const Case cases[] = {
        {true, true, false, (720.0 - 30) / 240, (576.0 - 70) / 360},
        {true, true, true, (720.0 - 30) / 240, (576.0 - 70) / 360},
        {true, false, true, (720.0 - 70) / 360, (576.0 - 30) / 240},
        {true, false, false, 576.0 / 360, 576.0 / 360},
        {false, true, true, (576.0 - 30) / 360, (720.0 - 70) / 240},
        {false, false, true, (576.0 - 30) / 360, (720.0 - 70) / 240},
        {false, false, false, (720.0 - 70) / 360, (576.0 - 30) / 240},
    };
    for (const Case &c : cases) {
        Placement p;
        p.turned = c.turned;
        p.disc = c.disc;
        p.pads = {10, 20, 30, 40};
        p.previewWidth = 360;
        p.previewHeight = 240;
        const ScaleFactors k = scaleFactors(p, 720, 576, c.rotated);
        EXPECT_DOUBLE_EQ(k.kx, c.kx) << c.turned << c.disc << c.rotated;
        EXPECT_DOUBLE_EQ(k.ky, c.ky) << c.turned << c.disc << c.rotated;
    }
}

TEST(FrameTime, FontEmSizeRoundsHalvesToEven)
{
    Placement plain;
    EXPECT_EQ(fontEmSize(10, plain, {1.25, 1}, 640, 480), 12); // 12.5
    EXPECT_EQ(fontEmSize(10, plain, {1.35, 1}, 640, 480), 14); // 13.5
    EXPECT_EQ(fontEmSize(44, plain, {0.5, 1}, 640, 480), 22);
    Placement turnedDvd;
    turnedDvd.turned = true;
    turnedDvd.target = TargetTag::Dvd;
    // 576 * (20 * 2 * 0.9) / 720 = 28.8
    EXPECT_EQ(fontEmSize(20, turnedDvd, {2, 1}, 720, 576), 29);
    Placement turnedSvcd = turnedDvd;
    turnedSvcd.target = TargetTag::Svcd;
    EXPECT_EQ(fontEmSize(20, turnedSvcd, {2, 1}, 720, 576), 40);
}

TEST(FrameTime, FirstSecondsLimitCountsWholeSeconds)
{
    EXPECT_FALSE(beyondFirstSeconds(4'999'999, 5));
    EXPECT_TRUE(beyondFirstSeconds(5'000'000, 5));
    EXPECT_FALSE(beyondFirstSeconds(0, 2));
    EXPECT_TRUE(beyondFirstSeconds(2'040'000, 2));
}

TEST(FrameTime, LineOneOriginAppliesPadsAndDiscFactors)
{
    Placement p;
    p.x = 100;
    p.y = 50;
    p.pads = {10, 20, 30, 40};
    const ScaleFactors k{2.0, 3.0};
    EXPECT_EQ(dvLineOneOrigin(p, k), QPointF(230, 160));
    EXPECT_EQ(presentationLineOneOrigin(p, k, 720, 576), QPointF(230, 160));

    // x = round(576 * 100 * c * 2 / 720) + round(720 * 10 / 576), each rounded half to even,
    // worked by hand: the second term is 12.5, which rounds to 12; y = 50 * 3 + 30 = 180.
    struct Case
    {
        TargetTag target;
        bool is16x9;
        double x;
    };
    const Case cases[] = {
        {TargetTag::Dvd, true, 150},   // c 0.86: 137.6 -> 138, + 12
        {TargetTag::Dvd, false, 191},  // c 1.12: 179.2 -> 179, + 12
        {TargetTag::Svcd, true, 212},  // c 1.25: 200, + 12
        {TargetTag::Svcd, false, 172}, // c 1: 160, + 12
        {TargetTag::Vcd, true, 172},   {TargetTag::Vcd, false, 172},
    };
    p.turned = true;
    p.disc = true;
    for (const Case &c : cases) {
        p.target = c.target;
        p.is16x9 = c.is16x9;
        EXPECT_EQ(presentationLineOneOrigin(p, k, 720, 576), QPointF(c.x, 180))
            << int(c.target) << c.is16x9;
        // Turned disc frames stamped from DV dates keep the plain placement.
        EXPECT_EQ(dvLineOneOrigin(p, k), QPointF(230, 160));
    }
}

TEST(FrameTime, PresentationTimeInWholeSecondsNeverRunsBackwards)
{
    const LocalTime start = at(2009, 3, 5, 4, 34, 56);
    PresentationClock clock;
    EXPECT_EQ(clock.timeFor(start, 0), start);
    EXPECT_EQ(clock.timeFor(start, 999'999), start);
    EXPECT_EQ(clock.timeFor(start, 1'900'000), at(2009, 3, 5, 4, 34, 57));
    EXPECT_EQ(clock.timeFor(start, 65'000'000), at(2009, 3, 5, 4, 36, 1));
    // Timestamps that jump back keep the latest time reached.
    EXPECT_EQ(clock.timeFor(start, 3'000'000), at(2009, 3, 5, 4, 36, 1));
    EXPECT_EQ(clock.lastStampTime(), at(2009, 3, 5, 4, 36, 1));
    // No year fold on presentation time.
    PresentationClock late;
    EXPECT_EQ(late.timeFor(at(2081, 1, 1, 0, 0, 0), 0), at(2081, 1, 1, 0, 0, 0));
}

TEST(FrameTime, DvClockReadsOncePerStepAndStartsScenesOnForwardJumps)
{
    DvSceneClock clock;
    // First frame always reads and starts a scene.
    ASSERT_TRUE(clock.needsRead(0));
    EXPECT_EQ(clock.enterStep(0, parts(2009, 3, 5, 4, 34, 56)), DvSceneClock::Read::Dated);
    EXPECT_EQ(clock.time(), at(2009, 3, 5, 4, 34, 56));
    EXPECT_FALSE(clock.needsRead(40'000));
    EXPECT_FALSE(clock.needsRead(199'999));
    EXPECT_TRUE(clock.needsRead(200'000));

    const int n = 5; // only-first-N: 5 steps = 1 second per scene
    // Same recording for 2 s: the head ends after 5 steps.
    int64_t pts = 0;
    for (int step = 1; step < 10; ++step) {
        pts = step * DvSceneClock::kStepUs;
        ASSERT_TRUE(clock.needsRead(pts));
        clock.enterStep(pts, parts(2009, 3, 5, 4, 34, 56 + step / 5));
        EXPECT_EQ(clock.beyondSceneHead(n), step >= 5) << step;
    }
    // Exactly two seconds later is still the same recording.
    pts += DvSceneClock::kStepUs;
    clock.enterStep(pts, parts(2009, 3, 5, 4, 34, 59));
    EXPECT_TRUE(clock.beyondSceneHead(n));
    // A clock going backwards is no scene either.
    pts += DvSceneClock::kStepUs;
    clock.enterStep(pts, parts(2009, 3, 5, 4, 0, 0));
    EXPECT_TRUE(clock.beyondSceneHead(n));
    // Forward by more than two seconds: a new scene, its head stamped again.
    pts += DvSceneClock::kStepUs;
    clock.enterStep(pts, parts(2010, 7, 14, 18, 5, 0));
    EXPECT_FALSE(clock.beyondSceneHead(n));
    EXPECT_EQ(clock.time(), at(2010, 7, 14, 18, 5, 0));
    clock.enterStep(pts + 4 * DvSceneClock::kStepUs, parts(2010, 7, 14, 18, 5, 0));
    EXPECT_FALSE(clock.beyondSceneHead(n));
    clock.enterStep(pts + 5 * DvSceneClock::kStepUs, parts(2010, 7, 14, 18, 5, 1));
    EXPECT_TRUE(clock.beyondSceneHead(n));
}

TEST(FrameTime, DvClockFoldsYearsAndHandlesMissingOrBrokenDates)
{
    DvSceneClock clock;
    EXPECT_EQ(clock.enterStep(0, parts(2081, 6, 1, 12, 0, 0)), DvSceneClock::Read::Dated);
    EXPECT_EQ(clock.time(), at(1981, 6, 1, 12, 0, 0));

    // A frame without date: that whole step uses presentation time.
    EXPECT_EQ(clock.enterStep(200'000, std::nullopt), DvSceneClock::Read::Undated);
    EXPECT_FALSE(clock.needsRead(240'000));
    EXPECT_EQ(clock.current(), DvSceneClock::Read::Undated);

    // An impossible date stamps nothing and is read again on the next frame.
    EXPECT_EQ(clock.enterStep(400'000, parts(2009, 2, 30, 0, 0, 0)),
              DvSceneClock::Read::Impossible);
    EXPECT_TRUE(clock.needsRead(440'000));
    EXPECT_EQ(clock.enterStep(440'000, parts(2009, 3, 1, 0, 0, 0)), DvSceneClock::Read::Dated);
}
