#pragma once
// Encode stage: the audio encoder, opened from the source's audio parameters before any frame,
// and the video encoder, opened on the first frame that reaches it (its size, format and colour
// come from that frame) after which the output header is written. Video frames pass the
// frame-rate conversion the ffmpeg tool would choose for the muxer (cfr, vfr, passthrough) and
// report the task's progress.
//
// The text track's captions are encoded all at once when the output is set up (mov_text, or
// SubRip text for Matroska) and
// handed to the muxer, which writes each beside the picture of its moment.
//
// Worker thread of the task. Every failure goes through the task (TaskFailure). A null frame
// flushes the encoder. The video encoder also makes the choices the filter chain must meet: the
// encoder's pixel format, the output frame rate and the scale step.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "av/libav_handles.h"
#include "base/textcue.h"
#include "engine/taskcontext.h"
#include "engine/videosync.h"

namespace marvane::engine {

class Demuxer;
class Muxer;

class AudioEncoder
{
public:
    AudioEncoder(const TaskContext &task, Muxer &muxer)
        : m_task(task)
        , m_muxer(muxer)
    {
    }

    // Picks the nearest sample rate and channel layout the encoder takes, opens it with the
    // audio codec options (and the nearest bit rate it takes, when it refuses the one asked),
    // and sets up the output's audio stream.
    void open(const AVCodecParameters *source);
    void encode(AVFrame *frame);

    bool isOpen() const { return static_cast<bool>(m_enc); }
    const AVCodecContext *context() const { return m_enc.get(); }
    void close() { m_enc.reset(); }

private:
    // An encoder context set up for the source, not yet opened.
    av::CodecContextPtr makeContext(const AVCodecParameters *source) const;

    const TaskContext &m_task;
    Muxer &m_muxer;
    av::CodecContextPtr m_enc;
    av::PacketPtr m_pkt = av::makePacket();
};

class TextTrackEncoder
{
public:
    TextTrackEncoder(const TaskContext &task, Muxer &muxer)
        : m_task(task)
        , m_muxer(muxer)
    {
    }

    // Adds the output's text stream and gives the muxer every cue as a packet. offsetUs: where
    // the output's clock starts (the source's start when its timestamps are copied).
    void open(const std::vector<TextCue> &cues, int64_t offsetUs);
    void close() { m_enc.reset(); }

private:
    const TaskContext &m_task;
    Muxer &m_muxer;
    av::CodecContextPtr m_enc;
};

class VideoEncoder
{
public:
    // The source's stream count takes part in the tool's vsync choice.
    VideoEncoder(const TaskContext &task, const Demuxer &source, Muxer &muxer)
        : m_task(task)
        , m_source(source)
        , m_muxer(muxer)
    {
    }

    // The encoder's pixel format: "-pix_fmt", else the encoder's best match for the first
    // source format. Chosen once, when the first filter chain is built.
    AVPixelFormat choosePixelFormat(AVPixelFormat sourceFormat);
    // The output frame rate: "-r", else the filter chain's rate (25 when it has none), moved to
    // one the encoder takes. Chosen once, after the first filter chain is built.
    void chooseFrameRate(AVRational chainRate);
    AVPixelFormat pixelFormat() const { return m_pixFmt; }
    // The scale step to the output size: -s, or once the encoder is open, its size (so that a
    // source whose picture size changes half-way still fits the encoder). Empty: no scaling.
    std::string scaleStep() const;
    // A BGRA frame can go to the encoder through one plain conversion to 4:2:0 of the same size.
    bool takesDirectly(const AVFrame *bgra) const;
    // A picture of this size needs no scaling on its way to the encoder.
    bool takesSize(int width, int height) const;

    // A frame in the encoder's size and format.
    void encode(const TimedFrame &frame);
    // Called with the next frame before a stage makes a picture of its own for it (a stamped
    // copy, a conversion): lets go of the previous frame when this one will not repeat it, so that
    // the stage's pool can hand that picture's buffer out again instead of growing a second one.
    void releasePreviousUnlessRepeated(const TimedFrame &next);
    void flush();

    bool isOpen() const { return static_cast<bool>(m_enc); }
    void close() { m_enc.reset(); }

private:
    void open(const AVFrame *first);
    void send(AVFrame *frame); // nullptr flushes
    // The frame's time and length in output frame slots, as the frame-rate conversion takes them.
    std::pair<double, double> slotsOf(const TimedFrame &timed) const;

    const TaskContext &m_task;
    const Demuxer &m_source;
    Muxer &m_muxer;
    av::CodecContextPtr m_enc;
    AVPixelFormat m_pixFmt = AV_PIX_FMT_NONE;
    AVRational m_frameRate{0, 1};
    std::optional<VideoSync> m_sync;
    av::FramePtr m_lastFrame;
    int64_t m_firstOutputSlot = AV_NOPTS_VALUE;
    av::PacketPtr m_pkt = av::makePacket();
};

} // namespace marvane::engine
