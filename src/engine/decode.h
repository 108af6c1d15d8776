#pragma once
// Decode stage: one decoder per source stream, handing every decoded frame on with its best-effort
// timestamp as pts.
//
// open() on the worker thread of the task; the video decoder then decodes on the read-ahead
// thread (engine/readahead.h), the audio decoder on the worker. open() fails through the task
// (TaskFailure). decode() never fails: like the ffmpeg tool it goes on after a damaged packet or
// frame; the video decoder counts them and stops handing frames on once a stop was asked for. A
// null packet drains the decoder.

#include <cstdint>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "av/libav_handles.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class StreamDecoder
{
public:
    explicit StreamDecoder(const TaskContext &task)
        : m_task(task)
    {
    }

    // what: "video" or "audio", for the messages.
    void open(AVFormatContext *in, AVStream *st, const char *what);
    bool isOpen() const { return static_cast<bool>(m_dec); }

    // The frame passed to onFrame is unreferenced after the call.
    using FrameSink = std::function<void(AVFrame *)>;
    void decodeVideo(const AVPacket *pkt, const FrameSink &onFrame);
    void decodeAudio(const AVPacket *pkt, const FrameSink &onFrame);

    int errors() const { return m_errors; }

    void close() { m_dec.reset(); }

private:
    const TaskContext &m_task;
    av::CodecContextPtr m_dec;
    av::FramePtr m_frame = av::makeFrame();
    int m_errors = 0;
};

} // namespace marvane::engine
