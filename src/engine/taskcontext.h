#pragma once
// What the stages of one transcoding task share: the job, its output settings, the way a
// stage gives up, and the frame a video stage hands to the next. Worker thread of the task, and
// its read-ahead thread (which only reads it and fails through it).
//
// A stage that cannot go on calls fail(): it throws TaskFailure, which only runTranscode catches,
// on the same thread, to turn it into the task's result; the read-ahead stage catches its own and
// throws them again on the worker thread. Nothing thrown leaves the engine.

#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <QString>

#include "engine/resolveoutput.h"
#include "engine/transcoder.h"

namespace marvane::engine {

struct TaskFailure
{
    QString message;
};

class TaskContext
{
public:
    explicit TaskContext(const TranscodeJob &job)
        : job(job)
    {
    }

    // Throws TaskFailure: "<source file>: <operation>[: <FFmpeg's text for code>]".
    [[noreturn]] void fail(const QString &operation, int code = 0) const;
    // A line for the task's log: options passed over and other notes.
    void note(const std::string &text) const;
    bool stopRequested() const { return job.control && job.control->stopRequested(); }

    const TranscodeJob &job;
    EncodeSettings settings;
    ResolvedOutput resolved;
};

// A video frame and the clock its pts counts in, as one video stage hands it to the next.
struct TimedFrame
{
    AVFrame *frame = nullptr;
    AVRational timeBase{1, 1};
    AVRational frameRate{0, 1}; // 0/1: unknown
};

} // namespace marvane::engine
