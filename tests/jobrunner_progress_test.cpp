/*
 * Checks the pure functions behind the progress display: percentages, the work done over all rows,
 * the remaining time, and the texts of the two row columns and the status line. Microsecond counts
 * of the rows become finished milliseconds, and these with the elapsed seconds give the remaining
 * time. No runner is started; plain numbers and hand-filled entries go in.
 */
#include "jobs/jobrunner_progress.h"

#include <gtest/gtest.h>

#include "jobs/jobrunner_messages.h"

#include "test_support.h"

using namespace marvane;

// The result is rounded, not cut: 6.1 s of 6 s is 101.666..., shown as 101.67%. A value above the
// total is not held at 100, and a total of 0 gives 0.00% instead of a division by zero.
TEST(RunnerProgress, PercentHasTwoDecimals)
{
    EXPECT_EQ(percentText(0, 6'000'000), QStringLiteral("0.00%"));
    EXPECT_EQ(percentText(2'550'000, 6'000'000), QStringLiteral("42.50%"));
    EXPECT_EQ(percentText(1, 3), QStringLiteral("33.33%"));
    EXPECT_EQ(percentText(6'000'000, 6'000'000), QStringLiteral("100.00%"));
    EXPECT_EQ(percentText(6'100'000, 6'000'000), QStringLiteral("101.67%"));
    EXPECT_EQ(percentText(5, 0), QStringLiteral("0.00%"));
}

TEST(RunnerProgress, DoneTimeCountsTheRowsAfterARowThatFailedPreparation)
{
    const std::vector<RowProgress> rows = {
        {true, 10'000'999, 9'000'000},  // finished: whole duration
        {false, 30'000'000, 0},         // failed preparation: nothing encoded, walk goes on
        {false, 20'000'000, 8'400'500}, // running: encoded part
        {true, 40'000'000, 39'000'000}, // finished after the failed one
        {false, 50'000'000, 0},         // not started
    };
    // Each row is cut to whole milliseconds before adding: 10000 + 8400 + 40000 = 58400. Adding
    // the microseconds first would give 58401.
    EXPECT_EQ(doneMilliseconds(rows), 10'000 + 8'400 + 40'000);
    EXPECT_EQ(doneMilliseconds({}), 0);
}

// The progress and state columns are made from the row's numbers and states alone; a finished
// row shows "100%" whatever its last report said, a failed or stopped one its last report, a row
// without a report nothing.
TEST(RunnerProgress, ColumnsShowTheRowsNumbersNotAnOldText)
{
    struct Case
    {
        const char *what;
        bool analysing;
        std::optional<int64_t> encodedUs;
        RowState state;
        TaskOutcome outcome;
        const char *progress;
        const char *state_text;
    };
    // The outcome counts only once the state is Ended; the rows before that carry Stopped as a
    // filler, and their state text does not show it.
    const Case cases[] = {
        {"never reached", false, std::nullopt, RowState::None, TaskOutcome::Stopped, "", ""},
        {"analysed", true, std::nullopt, RowState::None, TaskOutcome::Stopped, "Analyzing...", ""},
        {"first frame, no report", false, std::nullopt, RowState::Running, TaskOutcome::Stopped, "",
         "Please wait..."},
        {"running", false, 2'550'000, RowState::Running, TaskOutcome::Stopped, "42.50%",
         "Please wait..."},
        {"finished short of the end", false, 5'960'000, RowState::Ended, TaskOutcome::Finished,
         "100%", "Finished"},
        {"failed", false, 1'200'000, RowState::Ended, TaskOutcome::Failed, "20.00%", "Error"},
        {"failed preparing", true, std::nullopt, RowState::Ended, TaskOutcome::Failed,
         "Analyzing...", "Error"},
        {"stopped", false, 3'000'000, RowState::Ended, TaskOutcome::Stopped, "50.00%", "Stopped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FileEntry e;
        // With six seconds in total, 2550000 us encoded is 42.50% and 1200000 us is 20.00%.
        e.DurationUs = 6'000'000;
        e.Analysing = c.analysing;
        e.EncodedUs = c.encodedUs;
        e.State = c.state;
        e.Outcome = c.outcome;
        EXPECT_EQ(progressText(e, LanguageSlot::English), QLatin1String(c.progress));
        EXPECT_EQ(rowStateText(e, LanguageSlot::English), QLatin1String(c.state_text));
    }
}

TEST(RunnerProgress, RemainingTimeExtrapolatesTheRateSoFar)
{
    struct Case
    {
        int64_t totalUs, doneMs, elapsed, remaining;
    };
    // Remaining is (total - done) * elapsed / done: (60000 - 15000) * 10 / 15000 = 30. No work
    // done, or more done than the total, gives 0 rather than a division by zero or a negative
    // time.
    const Case cases[] = {
        {60'000'000, 0, 10, 0},       // nothing done yet
        {60'000'000, 15'000, 10, 30}, // a quarter in 10 s: 30 s to go
        {60'000'000, 60'000, 40, 0},  // all done
        {60'000'000, 61'000, 40, 0},  // outputs longer than sources
        {10'000'000, 3'000, 7, 16},   // 7000 * 7 div 3000 = 16 (truncated)
        {3'600'000'000, 1'000, 1, 3599},
    };
    for (const Case &c : cases)
        EXPECT_EQ(remainingSeconds(c.totalUs, c.doneMs, c.elapsed), c.remaining)
            << c.totalUs << " " << c.doneMs << " " << c.elapsed;
}

// Hours wrap at a day: 86461 s is one day and 61 s, shown as 00:01:01.
TEST(RunnerProgress, StatusLineShowsTimesOfDay)
{
    EXPECT_EQ(clockText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(clockText(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(clockText(86400 + 61), QStringLiteral("00:01:01"));
    EXPECT_EQ(elapsedRemainingText(75, 3600, LanguageSlot::English),
              QStringLiteral("Elapsed:00:01:15 Remaining:01:00:00"));
    EXPECT_EQ(elapsedRemainingText(1, 2, LanguageSlot::SimplifiedChinese),
              QStringLiteral("已用：00:00:01 还需：00:00:02"));
}
