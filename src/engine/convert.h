#pragma once
// Conversion after the hook: the frame into the encoder's size and pixel format. A frame that
// already has both (an overlay was blended in its own format) goes on as it is; a same-size BGRA
// picture into 4:2:0 takes one SIMD pass of libyuv; anything else goes through a filter chain
// (scale, format), rebuilt when the picture size changes.
//
// Worker thread of the task. Fails through the task (TaskFailure). A null frame drains the chain;
// the frames handed on are valid only during the call.

#include "engine/filter.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class VideoEncoder;

class EncoderConversion
{
public:
    EncoderConversion(const TaskContext &task, VideoEncoder &encoder)
        : m_task(task)
        , m_encoder(encoder)
    {
    }

    void convert(const TimedFrame *bgra, const VideoSink &onFrame);
    void close() { m_chain = FilterChain{}; }

private:
    void configure(const TimedFrame &bgra);

    const TaskContext &m_task;
    VideoEncoder &m_encoder;
    FilterChain m_chain;
    int m_width = 0, m_height = 0;
};

} // namespace marvane::engine
