// Which claimed duration is believed: a day at most, and at most ten times what the file's bytes
// last at its streams' bit rate; the preferred library first, the other one next, else refused.

#include "av/duration_check.h"

#include <gtest/gtest.h>

#include <limits>

using namespace marvane;

namespace {
// Durations here are in microseconds.
constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kDay = 86'400 * kSecond;
// 1 000 000 bytes at 8 000 000 bit/s last one second.
constexpr DurationBounds kOneSecondFile{1'000'000, 8'000'000};
// A bit rate of 0 means unknown. The size then sets no limit and only the one-day limit is left.
constexpr DurationBounds kUnknownRate{1'000'000, 0};
} // namespace

TEST(DurationCheck, ClaimsTheFileCannotHoldAreReplacedOrRefused)
{
    struct Case
    {
        const char *what;
        int64_t preferred, other;
        DurationBounds bounds;
        std::optional<int64_t> chosen;
    };
    // The one-second file allows claims up to 10 s inclusive; one microsecond more falls through
    // to the other claim. A claim of 0 means unknown and is passed over. If both are 0 the answer
    // is 0, still unknown, whereas an empty result means that a claim was made and none could be
    // believed.
    const Case cases[] = {
        {"both fine: the preferred one", 2 * kSecond, 3 * kSecond, kOneSecondFile, 2 * kSecond},
        {"ten times the size allows is still believed", 10 * kSecond, 1, kOneSecondFile,
         10 * kSecond},
        {"just past ten times: the other", 10 * kSecond + 1, kSecond, kOneSecondFile, kSecond},
        {"years in the header, a second in the report", 85'899'345 * kSecond, kSecond,
         kOneSecondFile, kSecond},
        {"a day is believed without a rate", kDay, 0, kUnknownRate, kDay},
        {"past a day never, even without a rate", kDay + 1, 5 * kSecond, kUnknownRate, 5 * kSecond},
        {"the preferred one unknown: the other", 0, 4 * kSecond, kOneSecondFile, 4 * kSecond},
        {"neither known: unknown, as before", 0, 0, kOneSecondFile, 0},
        {"both past a day: refused", kDay + 1, 2 * kDay, kUnknownRate, std::nullopt},
        {"both far past the size: refused", 20 * kSecond, 30 * kSecond, kOneSecondFile,
         std::nullopt},
        {"a saturated report is refused", std::numeric_limits<int64_t>::max(), 0, kUnknownRate,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseDuration({c.preferred, c.other}, c.bounds), c.chosen);
    }
}

TEST(DurationCheck, ReportMillisecondsSaturateInsteadOfOverflowing)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // The report counts milliseconds, so the conversion multiplies by 1000. kMax / 1000 is the
    // largest input whose product still fits; one more would overflow and gives kMax instead.
    EXPECT_EQ(reportDurationUs(1'500), 1'500'000);
    EXPECT_EQ(reportDurationUs(kMax / 1000), kMax / 1000 * 1000);
    EXPECT_EQ(reportDurationUs(kMax / 1000 + 1), kMax);
    EXPECT_EQ(reportDurationUs(kMax), kMax);
    // The saturated value lies far past a day, so it is refused even where no bit rate is known.
    EXPECT_FALSE(isPlausibleDuration(reportDurationUs(kMax), kUnknownRate));
}
