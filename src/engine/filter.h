#pragma once
// Filter stage: FFmpeg filter graphs with one source and one sink. The video chain turns a picture
// stored turned upright, runs the settings' filter steps, and delivers BGRA for a drawing hook or,
// with no hook, the encoder's size and pixel format. For an overlay hook it delivers the encoder's
// pixel format unscaled when the picture needs no scaling afterwards, else BGRA. The chain is
// rebuilt when the source's picture size or format changes. The audio chain delivers the encoder's
// sample format, rate, layout and frame size.
//
// Worker thread of the task. Building or feeding a chain fails through the task (TaskFailure).
// A null frame drains the chain; the frames handed on are unreferenced after each call.

#include <functional>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
}

#include "av/libav_handles.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class AudioEncoder;
class Demuxer;
class VideoEncoder;

// A filter graph with one source and one sink.
struct FilterChain
{
    av::FilterGraphPtr graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
};

// Builds "source -> text -> sink"; the sink accepts only pixFmt when it is given.
FilterChain makeChain(const TaskContext &task, const std::string &sourceName,
                      const std::string &sourceArgs, const std::string &sinkName,
                      const std::string &text, int threads, AVPixelFormat pixFmt = AV_PIX_FMT_NONE);
// The buffer source arguments of a video frame whose pts counts in timeBase.
std::string videoSourceArgs(const AVFrame *frame, AVRational timeBase);

using VideoSink = std::function<void(const TimedFrame &)>;

class VideoFilter
{
public:
    // Where the frames go next.
    enum class Output {
        Encoder, // as the encoder needs them
        Hook,    // BGRA for a drawing hook
        Overlay, // the encoder's pixel format if no scaling follows, else BGRA
    };

    VideoFilter(const TaskContext &task, const Demuxer &source, VideoEncoder &encoder,
                Output output)
        : m_task(task)
        , m_source(source)
        , m_encoder(encoder)
        , m_output(output)
    {
    }

    // Takes the frame's reference and leaves it blank: a picture held only by the chain and the
    // decoder can be stamped without a copy once the decoder lets go of it.
    void filter(AVFrame *frame, const VideoSink &onFrame);
    void close() { m_chain = FilterChain{}; }

private:
    void configure(const AVFrame *frame);

    const TaskContext &m_task;
    const Demuxer &m_source;
    VideoEncoder &m_encoder;
    const Output m_output;
    FilterChain m_chain;
    int m_width = 0, m_height = 0, m_format = -1;
    av::FramePtr m_out = av::makeFrame();
};

class AudioFilter
{
public:
    AudioFilter(const TaskContext &task, const Demuxer &source, AudioEncoder &encoder)
        : m_task(task)
        , m_source(source)
        , m_encoder(encoder)
    {
    }

    // The frames handed on count their pts in the encoder's time base.
    void filter(AVFrame *frame, const std::function<void(AVFrame *)> &onFrame);
    void close() { m_chain = FilterChain{}; }

private:
    void configure(const AVFrame *frame);

    const TaskContext &m_task;
    const Demuxer &m_source;
    AudioEncoder &m_encoder;
    FilterChain m_chain;
    av::FramePtr m_out = av::makeFrame();
};

} // namespace marvane::engine
