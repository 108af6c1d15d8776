#pragma once
// How one task ended: the single value the engine gives and the runner, the job list's rows and
// the command line's JSON lines show, each in its own words.

#include <QString>

namespace marvane {

enum class TaskOutcome {
    Finished, // the output is complete and has its final name
    Failed,
    Stopped, // ended by a stop request, or never started because of one
};

struct TaskResult
{
    TaskOutcome outcome = TaskOutcome::Stopped;
    QString error; // why it failed: the file, the operation and FFmpeg's own text; else empty

    bool finished() const { return outcome == TaskOutcome::Finished; }
    bool failed() const { return outcome == TaskOutcome::Failed; }
    static TaskResult failure(const QString &why) { return {TaskOutcome::Failed, why}; }
};

} // namespace marvane
