// Where a DV tape's recordings begin: the dates of its frames, read a second apart and frame by
// frame around a change, give the same recordings as the rule applied to every pair of
// neighbouring frames.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/datetime.h"
#include "media/dvrecordings.h"

using namespace marvane;

namespace {

// A tape at 25 frames a second: runs of frames, each from its first frame number with the date
// of that frame, advancing a second every 25 frames; undated runs have no date.
struct TakeRun
{
    int64_t firstFrame;
    std::optional<LocalTime> start;
};

LocalTime at(int hour, int minute, int second, int day = 3)
{
    return *tryEncodeDateTime({1998, 2, day, hour, minute, second, 0});
}

DvFrameDate tape(std::vector<TakeRun> runs)
{
    return [runs](int64_t frame) -> std::optional<LocalTime> {
        const TakeRun *run = nullptr;
        for (const TakeRun &r : runs)
            if (r.firstFrame <= frame)
                run = &r;
        if (!run || !run->start)
            return std::nullopt;
        return *run->start + std::chrono::seconds{(frame - run->firstFrame) / 25};
    };
}

struct Expected
{
    int64_t firstFrame;
    int64_t frameCount;
    std::optional<LocalTime> start;
};

} // namespace

TEST(DvRecordings, ANewRecordingStartsWhereTheDateJumpsOnOrBack)
{
    struct Case
    {
        const char *what;
        int64_t frames;
        std::vector<TakeRun> runs;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"one recording", 100, {{1, at(10, 0, 0)}}, {{1, 100, at(10, 0, 0)}}},
        // Frame 51 would have said 10:00:02; it says 10:00:05.
        {"three seconds on, on a sampled frame",
         100,
         {{1, at(10, 0, 0)}, {51, at(10, 0, 5)}},
         {{1, 50, at(10, 0, 0)}, {51, 50, at(10, 0, 5)}}},
        // Between samples: frame 37 would still say 10:00:01.
        {"between two samples",
         100,
         {{1, at(10, 0, 0)}, {37, at(10, 0, 4)}},
         {{1, 36, at(10, 0, 0)}, {37, 64, at(10, 0, 4)}}},
        // Frame 26 says 10:00:01 anyway: a step of exactly two seconds at frame 37 is no change.
        {"two seconds on is the same recording",
         100,
         {{1, at(10, 0, 0)}, {37, at(10, 0, 3)}},
         {{1, 100, at(10, 0, 0)}}},
        // Frame 36 says 10:00:01, 37 says 10:00:03 and 50 ticks on to 10:00:04: the frames a
        // second apart (26, 51) lie three seconds apart, yet no neighbours more than two.
        {"two seconds on, then a tick",
         100,
         {{1, at(10, 0, 0)}, {37, at(10, 0, 3)}, {50, at(10, 0, 4)}},
         {{1, 100, at(10, 0, 0)}}},
        // The clock set back a day in the middle of a second.
        {"back in time",
         80,
         {{1, at(10, 0, 0)}, {30, at(10, 0, 0, 2)}},
         {{1, 29, at(10, 0, 0)}, {30, 51, at(10, 0, 0, 2)}}},
        {"undated frames first",
         60,
         {{1, std::nullopt}, {11, at(9, 0, 0)}},
         {{1, 60, at(9, 0, 0)}}},
        {"two changes",
         150,
         {{1, at(10, 0, 0)}, {40, at(12, 0, 0)}, {101, at(8, 0, 0)}},
         {{1, 39, at(10, 0, 0)}, {40, 61, at(12, 0, 0)}, {101, 50, at(8, 0, 0)}}},
        {"no date at all", 30, {{1, std::nullopt}}, {{1, 30, std::nullopt}}},
        // As "two seconds on, then a tick", but the frame before the tick has no date: 49 says
        // 10:00:03, 50 nothing, 51 10:00:04. The tick is judged against 49.
        {"an undated frame just before a tick",
         100,
         {{1, at(10, 0, 0)}, {37, at(10, 0, 3)}, {50, std::nullopt}, {51, at(10, 0, 4)}},
         {{1, 100, at(10, 0, 0)}}},
        // An undated frame inside the second recording stays in it.
        {"an undated frame inside a later recording",
         100,
         {{1, at(10, 0, 0)}, {30, at(12, 0, 0)}, {45, std::nullopt}, {46, at(12, 0, 0)}},
         {{1, 29, at(10, 0, 0)}, {30, 71, at(12, 0, 0)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DvRecording> got = dvRecordings(c.frames, 25.0, tape(c.runs));
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].firstFrame, c.expected[i].firstFrame);
            EXPECT_EQ(got[i].frameCount, c.expected[i].frameCount);
            EXPECT_EQ(got[i].start, c.expected[i].start);
        }
    }
}

TEST(DvRecordings, TheRuleOnNeighbouringFrames)
{
    EXPECT_FALSE(startsNewRecording(at(10, 0, 0), at(10, 0, 0)));
    EXPECT_FALSE(startsNewRecording(at(10, 0, 0), at(10, 0, 2)));
    EXPECT_TRUE(startsNewRecording(at(10, 0, 0), at(10, 0, 3)));
    EXPECT_TRUE(startsNewRecording(at(10, 0, 1), at(10, 0, 0)));
}
