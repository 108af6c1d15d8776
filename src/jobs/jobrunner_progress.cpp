#include "jobs/jobrunner_progress.h"

#include "jobs/jobrunner_messages.h"

namespace marvane {

QString percentText(int64_t currentUs, int64_t durationUs)
{
    // A source whose duration is unknown has no share to show; dividing by it would print "inf".
    const double percent = durationUs > 0 ? double(currentUs) * 100.0 / double(durationUs) : 0.0;
    return QString::asprintf("%.2f%%", percent);
}

int64_t doneMilliseconds(const std::vector<RowProgress> &rows)
{
    int64_t done = 0;
    for (const RowProgress &row : rows)
        done += (row.finished ? row.durationUs : row.encodedUs) / 1000;
    return done;
}

int64_t remainingSeconds(int64_t totalDurationUs, int64_t doneMs, int64_t elapsedSeconds)
{
    if (doneMs <= 0)
        return 0;
    const int64_t left = totalDurationUs / 1000 - doneMs;
    // Outputs may run a little longer than their sources; that is no negative time to go.
    return left > 0 ? left * elapsedSeconds / doneMs : 0;
}

QString clockText(int64_t seconds)
{
    const int64_t ofDay = ((seconds % 86400) + 86400) % 86400;
    return QString::asprintf("%02d:%02d:%02d", int(ofDay / 3600), int(ofDay / 60 % 60),
                             int(ofDay % 60));
}

QString elapsedRemainingText(int64_t elapsedSeconds, int64_t remaining, LanguageSlot slot)
{
    const MessageTable &t = runnerMessages();
    return t.text(QLatin1String(msg::kElapsed), slot) + clockText(elapsedSeconds) + QLatin1Char(' ')
           + t.text(QLatin1String(msg::kRemaining), slot) + clockText(remaining);
}

} // namespace marvane
