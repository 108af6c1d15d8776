#pragma once
// The arithmetic behind the runner's progress column and status line: percentages, the part of
// the batch done, and the remaining-time estimate. Pure functions, callable from any thread.

#include <cstdint>
#include <vector>

#include <QString>

#include "i18n/messages.h"

namespace marvane {

// CurrentDuration against the file's duration, "%.2f" followed by "%" ("42.50%").
QString percentText(int64_t currentUs, int64_t durationUs);

// What the done-time sum reads of one row.
struct RowProgress
{
    bool finished = false;
    int64_t durationUs = 0;
    int64_t encodedUs = 0;
};

// Milliseconds of the batch done, over every row: a finished row counts its whole duration, any
// other (running, failed, not yet started) the part encoded so far.
int64_t doneMilliseconds(const std::vector<RowProgress> &rows);

// Seconds still to go, extrapolated from the rate so far; 0 before anything is done.
int64_t remainingSeconds(int64_t totalDurationUs, int64_t doneMs, int64_t elapsedSeconds);

// Seconds as a time of day, "hh:mm:ss" (wraps at 24 hours).
QString clockText(int64_t seconds);

// Status-bar text: "Elapsed:" hh:mm:ss, a space, "Remaining:" hh:mm:ss.
QString elapsedRemainingText(int64_t elapsedSeconds, int64_t remaining, LanguageSlot slot);

} // namespace marvane
