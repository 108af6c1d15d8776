/*
 * Pins, row by row, how a parallel-job setting is turned into a number of tasks and of x264
 * threads per task. For x264 the setting is bounded by processors and files, and DV sources lower
 * it to 8; for other encoders the file count plays no part.
 */
#include "jobs/runconcurrency.h"

#include <gtest/gtest.h>

using namespace marvane;

TEST(RunConcurrency, X264SharesTheProcessorsOutWithinTheUsersBound)
{
    // The x264 threads are the processors divided by the tasks, rounded down but at least one: 15
    // processors over 4 tasks give 3 each and leave 3 unused, while 2 over 4 still give 1. A
    // setting of 0 or -3 counts as 1.
    const struct
    {
        const char *why;
        int setting, processors, files;
        bool x264, dv;
        RunConcurrency expected;
    } cases[] = {
        {"a card of clips on two processors", 2, 2, 12, true, false, {2, 1}},
        {"never more tasks than processors", 4, 2, 12, true, false, {2, 1}},
        {"four tasks share eight processors", 4, 8, 12, true, false, {4, 2}},
        {"what is left over is not handed out", 4, 15, 12, true, false, {4, 3}},
        {"one file keeps every processor", 2, 2, 1, true, false, {1, 2}},
        {"three files, four allowed", 4, 8, 3, true, false, {3, 2}},
        {"the user's bound of one", 1, 8, 12, true, false, {1, 8}},
        {"a bound below one is one", 0, 2, 3, true, false, {1, 2}},
        {"one processor", 4, 1, 12, true, false, {1, 1}},
        {"DV: no more tasks than the reader pool", 64, 16, 20, true, true, {8, 2}},
        {"other encoders: the setting alone", 4, 2, 12, false, false, {4, 1}},
        {"other encoders: up to 64", 64, 2, 1, false, false, {64, 1}},
        {"other encoders with DV", 64, 2, 20, false, true, {8, 1}},
        {"other encoders, few DV tasks", 3, 2, 20, false, true, {3, 1}},
        {"other encoders, a bound below one", -3, 2, 20, false, false, {1, 2}},
    };
    for (const auto &c : cases) {
        const RunConcurrency got = runConcurrency(c.setting, c.processors, c.files, c.x264, c.dv);
        EXPECT_EQ(got.tasks, c.expected.tasks) << c.why;
        EXPECT_EQ(got.x264Threads, c.expected.x264Threads) << c.why;
    }
    // No processor count asks the system, which has at least one.
    EXPECT_GE(runConcurrency(1, 0, 1, true, false).x264Threads, 1);
}
