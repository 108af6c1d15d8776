#include "engine/decode.h"

extern "C" {
#include <libavutil/cpu.h>
}

namespace marvane::engine {

namespace {

// Frame threads each keep pictures of their own in flight, about 9 MB apiece at 1080p. An encoder
// that runs threads of its own (frame threads, a lookahead) on every core is several times slower
// than decoding and keeps the cores busy by itself: there one decoding thread keeps ahead of it,
// and more would only hold more pictures.
const char *decodingThreads(const TaskContext &task, const AVStream *st)
{
    const AVCodec *encoder = task.resolved.videoEncoder;
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || !encoder
        || !(encoder->capabilities & AV_CODEC_CAP_OTHER_THREADS))
        return "auto";
    const int threads = task.settings.encoderThreads; // 0: the encoder's own choice
    return threads == 0 || threads >= av_cpu_count() ? "1" : "auto";
}

} // namespace

void StreamDecoder::open(AVFormatContext *in, AVStream *st, const char *what)
{
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        m_task.fail(QStringLiteral("no decoder for the %1 stream").arg(QLatin1String(what)));
    m_dec = av::makeCodecContext(codec);
    if (!m_dec || !m_frame)
        m_task.fail(QStringLiteral("out of memory"));
    int r = avcodec_parameters_to_context(m_dec.get(), st->codecpar);
    if (r < 0)
        m_task.fail(QStringLiteral("cannot set up the %1 decoder").arg(QLatin1String(what)), r);
    m_dec->pkt_timebase = st->time_base;
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        m_dec->framerate = av_guess_frame_rate(in, st, nullptr);
    av::DictionaryPtr opts;
    av_dict_set(opts.slot(), "threads", decodingThreads(m_task, st), 0);
    r = avcodec_open2(m_dec.get(), codec, opts.slot());
    if (r < 0)
        m_task.fail(QStringLiteral("cannot open the %1 decoder").arg(QLatin1String(what)), r);
}

void StreamDecoder::decodeVideo(const AVPacket *pkt, const FrameSink &onFrame)
{
    int rc = avcodec_send_packet(m_dec.get(), pkt);
    if (rc < 0 && rc != AVERROR_EOF) {
        // A damaged packet: the tool reports it and goes on with the next one.
        ++m_errors;
        return;
    }
    for (;;) {
        rc = avcodec_receive_frame(m_dec.get(), m_frame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0) {
            ++m_errors;
            return;
        }
        m_frame->pts = m_frame->best_effort_timestamp;
        onFrame(m_frame.get());
        av_frame_unref(m_frame.get());
        if (m_task.stopRequested())
            return;
    }
}

void StreamDecoder::decodeAudio(const AVPacket *pkt, const FrameSink &onFrame)
{
    int rc = avcodec_send_packet(m_dec.get(), pkt);
    if (rc < 0 && rc != AVERROR_EOF)
        return;
    for (;;) {
        rc = avcodec_receive_frame(m_dec.get(), m_frame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || rc < 0)
            return;
        m_frame->pts = m_frame->best_effort_timestamp;
        onFrame(m_frame.get());
        av_frame_unref(m_frame.get());
    }
}

} // namespace marvane::engine
