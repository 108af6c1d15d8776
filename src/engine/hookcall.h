#pragma once
// Hook-call stage: hands each BGRA frame of a task to the video output hook as a QImage over the
// frame's own pixels, one call at a time across all tasks (the job's hook mutex). Frames are
// numbered from 1 and timed from the task's first frame; after a call that set stopHook the task
// makes no further calls. A hook that replaced the picture instead of drawing into it has the
// new picture copied back.
//
// A job with an overlay hook is asked instead, with no bitmap, for a picture to lay over the
// frame, and the overlay stage blends it in whatever format the frame has (the encoder's own, or
// BGRA); a frame that gets none is left as it is, not even made writable.
//
// Worker thread of the task. Fails through the task (TaskFailure) only when the frame cannot be
// made writable or converted for an overlay; what the hook itself does is its own affair.

#include <cstdint>

extern "C" {
#include <libavutil/avutil.h>
}

#include "engine/overlay.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class HookCall
{
public:
    explicit HookCall(const TaskContext &task)
        : m_task(task)
    {
    }

    void call(const TimedFrame &frame);

private:
    void callOverlay(const TimedFrame &frame, HookInfo &info);

    const TaskContext &m_task;
    OverlayBlender m_blender{m_task};
    int64_t m_frameNumber = 0;
    int64_t m_firstPtsUs = AV_NOPTS_VALUE;
    bool m_stopped = false;
};

} // namespace marvane::engine
