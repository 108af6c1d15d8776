/*
 * Counts and times every frame, then takes one of two routes. A job with an overlay is asked for a
 * picture, which the blender lays into the frame; otherwise the hook draws into a QImage that
 * borrows the frame's bytes. The frame number, first timestamp and stop flag carry over from call
 * to call, so one object serves one run of frames.
 */
#include "engine/hookcall.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/mathematics.h>
}

#include <QImage>

namespace marvane::engine {

void HookCall::callOverlay(const TimedFrame &frame, HookInfo &info)
{
    FrameOverlay overlay;
    {
        // The lock starts out empty, so a job without a mutex calls unlocked. The scope ends
        // before the blending, which then holds up no other task.
        std::unique_lock<std::mutex> lock;
        if (m_task.job.hookMutex)
            lock = std::unique_lock(*m_task.job.hookMutex);
        overlay = m_task.job.overlay(info);
    }
    // Stopping counts from the next frame: the picture returned by this call is still blended.
    if (info.stopHook)
        m_stopped = true;
    m_blender.blend(frame, overlay.image, overlay.topLeft);
}

void HookCall::call(const TimedFrame &timed)
{
    AVFrame *frame = timed.frame;
    // Microseconds: pts 50 in a 1/25 time base gives 2000000. A frame without a pts counts as 0.
    const int64_t ptsUs = frame->pts == AV_NOPTS_VALUE ? 0
                                                       : av_rescale_q(frame->pts, timed.timeBase,
                                                                      AVRational{1, AV_TIME_BASE});
    if (m_firstPtsUs == AV_NOPTS_VALUE)
        m_firstPtsUs = ptsUs;
    ++m_frameNumber;
    if (m_stopped)
        return;
    if (m_task.job.overlay) {
        HookInfo info;
        info.taskIndex = m_task.job.taskIndex;
        info.frameNumber = m_frameNumber;
        info.pts = ptsUs - m_firstPtsUs;
        info.frameSize = QSize(frame->width, frame->height);
        callOverlay(timed, info);
        return;
    }
    if (!m_task.job.hook)
        return;
    // Others may still hold a reference to this buffer, and drawing into it unshared would change
    // their picture too.
    const int rc = av_frame_make_writable(frame);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot prepare a frame for the hook"), rc);
    QImage image(frame->data[0], frame->width, frame->height, frame->linesize[0],
                 QImage::Format_ARGB32);
    HookInfo info;
    info.taskIndex = m_task.job.taskIndex;
    info.bitmap = &image;
    info.frameNumber = m_frameNumber;
    info.pts = ptsUs - m_firstPtsUs;
    info.frameSize = image.size();
    {
        std::unique_lock<std::mutex> lock;
        if (m_task.job.hookMutex)
            lock = std::unique_lock(*m_task.job.hookMutex);
        m_task.job.hook(info);
    }
    // A hook that replaced the picture instead of drawing into it: copy it back.
    if (image.constBits() != frame->data[0] && image.width() == frame->width
        && image.height() == frame->height) {
        // Rows are copied one by one because the two strides may differ. A replacement of another
        // size never gets here and leaves the frame alone.
        const QImage back = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < frame->height; ++y)
            std::memcpy(frame->data[0] + y * frame->linesize[0], back.constScanLine(y),
                        static_cast<size_t>(frame->width) * 4);
    }
    if (info.stopHook)
        m_stopped = true;
}

} // namespace marvane::engine
