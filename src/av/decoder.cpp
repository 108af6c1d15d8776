#include "av/decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/nativename.h"
#include "base/regularfile.h"

namespace marvane {

namespace {

// Demuxers whose header holds each stream's codec, picture size, sample format and duration.
bool headerDemuxer(const AVInputFormat *format)
{
    static const char *const kNames[] = {"mov,mp4,m4a,3gp,3g2,mj2", "avi", "asf"};
    for (const char *name : kNames)
        if (std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

// True when the header has said all the full analysis would say about the streams: every video
// stream its size and average frame rate, every audio stream its rate and channels, and at least
// one stream is footage. A header short of any of it (ASF rarely states a frame rate) is analysed.
bool headerDescribesStreams(const AVFormatContext *ctx)
{
    if (!ctx->iformat || !headerDemuxer(ctx->iformat))
        return false;
    bool footage = false;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream *st = ctx->streams[i];
        const AVCodecParameters *par = st->codecpar;
        if (par->codec_id == AV_CODEC_ID_NONE || st->time_base.num <= 0 || st->time_base.den <= 0)
            return false;
        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            if (par->width <= 0 || par->height <= 0)
                return false;
            if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                if (st->avg_frame_rate.num <= 0 || st->avg_frame_rate.den <= 0)
                    return false;
                footage = true;
            }
            break;
        case AVMEDIA_TYPE_AUDIO:
            if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
                return false;
            break;
        default:
            break;
        }
    }
    return footage;
}

// The file's start, duration and bit rate from its streams' header values, worked out the way
// libavformat's analysis finishes (subtitle and data tracks count only where they reach less than
// a second beyond the footage). False when no stream states a duration: only the analysis can
// tell then.
bool timingsFromStreams(AVFormatContext *ctx)
{
    int64_t start = INT64_MAX, startText = INT64_MAX;
    int64_t end = INT64_MIN, endText = INT64_MIN;
    int64_t duration = INT64_MIN, durationText = INT64_MIN;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream *st = ctx->streams[i];
        const bool text = st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE
                          || st->codecpar->codec_type == AVMEDIA_TYPE_DATA;
        if (st->start_time != AV_NOPTS_VALUE) {
            const int64_t s = av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
            (text ? startText : start) = std::min(text ? startText : start, s);
            int64_t e = av_rescale_q_rnd(st->duration, st->time_base, AV_TIME_BASE_Q,
                                         AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
            if (e != AV_NOPTS_VALUE && (e > 0 ? s <= INT64_MAX - e : s >= INT64_MIN - e)) {
                e += s;
                (text ? endText : end) = std::max(text ? endText : end, e);
            }
        }
        if (st->duration != AV_NOPTS_VALUE) {
            const int64_t d = av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q);
            (text ? durationText : duration) = std::max(text ? durationText : duration, d);
        }
    }
    if (start == INT64_MAX
        || (start > startText && uint64_t(start) - uint64_t(startText) < AV_TIME_BASE))
        start = startText;
    if (end == INT64_MIN || (end < endText && uint64_t(endText) - uint64_t(end) < AV_TIME_BASE))
        end = endText;
    if (duration == INT64_MIN
        || (duration < durationText && uint64_t(durationText) - uint64_t(duration) < AV_TIME_BASE))
        duration = durationText;
    if (start != INT64_MAX && end != INT64_MIN && end >= start
        && uint64_t(end) - uint64_t(start) <= INT64_MAX)
        duration = std::max(duration, end - start);
    const int64_t fileDuration = ctx->duration != AV_NOPTS_VALUE ? ctx->duration : duration;
    if (fileDuration == INT64_MIN || fileDuration <= 0)
        return false;
    if (start != INT64_MAX)
        ctx->start_time = start;
    ctx->duration = fileDuration;
    if (const int64_t bytes = ctx->pb ? avio_size(ctx->pb) : 0; bytes > 0) {
        const double rate = double(bytes) * 8.0 * AV_TIME_BASE / double(fileDuration);
        if (rate >= 0 && rate <= double(INT64_MAX))
            ctx->bit_rate = int64_t(rate);
    }
    return true;
}

bool mpegStream(const AVInputFormat *format)
{
    return std::strcmp(format->name, "mpegts") == 0 || std::strcmp(format->name, "mpeg") == 0;
}

bool rawDv(const AVInputFormat *format)
{
    return std::strcmp(format->name, "dv") == 0;
}

bool hasStreamOf(const AVFormatContext *ctx, AVMediaType type)
{
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_type == type)
            return true;
    return false;
}

} // namespace

bool Decoder::open(const QString &fileName, StreamAnalysis analysis)
{
    return open(fileName, fileStatus(fileName), analysis);
}

bool Decoder::open(const QString &fileName, const FileStatus &status, StreamAnalysis analysis)
{
    close();
    // Checked before opening: a FIFO would block the open until some writer came, and a device
    // would be read without end.
    if (!status.notRegularReason.isEmpty()) {
        m_lastError = QStringLiteral("not a regular file: ") + status.notRegularReason;
        return false;
    }
    const QByteArray path = fileNameBytes(fileName);
    const QByteArray format = m_forceFormat.toUtf8();
    int rc = 0;
    av::FormatInputPtr ctx
        = av::openInput(path.constData(), format.isEmpty() ? nullptr : format.constData(), &rc);
    if (!ctx) {
        m_lastError = QString::fromStdString(av::errorText(rc));
        return false;
    }
    if (analysis == StreamAnalysis::Describe && headerDescribesStreams(ctx.get())
        && timingsFromStreams(ctx.get())) {
        m_format = std::move(ctx);
        m_fileName = fileName;
        m_lastError.clear();
        return true;
    }
    if (analysis == StreamAnalysis::Describe && ctx->iformat && mpegStream(ctx->iformat)) {
        // A camera's streams are all described within their first second or two; a stream that
        // never is (an audio track without packets) would otherwise be searched for through
        // several seconds and megabytes.
        ctx->max_analyze_duration = 2 * int64_t(AV_TIME_BASE);
        ctx->probesize = 4 * 1024 * 1024;
    }
    if (analysis == StreamAnalysis::Describe && ctx->iformat && rawDv(ctx->iformat)) {
        // Every DV frame states the picture, the rate and the sound, and the duration follows from
        // the file's size. Told that a stream may turn up in any frame, the analysis would read
        // its whole allowance (some 35 frames) looking for more; a few suffice where they carry
        // sound.
        ctx->probesize = 1024 * 1024;
    }
    // Describing streams needs a frame or two per decoder: one thread each is plenty, and it spares
    // the start-up of a thread pool per stream.
    av::DictionaryList streamOptions(ctx->nb_streams);
    for (size_t i = 0; i < streamOptions.size(); ++i)
        av_dict_set(&streamOptions.data()[i], "threads", "1", 0);
    // The call may replace the dictionaries; the list frees whatever it leaves.
    rc = avformat_find_stream_info(ctx.get(), streamOptions.data());
    if (rc < 0) {
        m_lastError = QString::fromStdString(av::errorText(rc));
        return false;
    }
    if (analysis == StreamAnalysis::Describe && ctx->iformat && rawDv(ctx->iformat)
        && !hasStreamOf(ctx.get(), AVMEDIA_TYPE_AUDIO)) {
        // A DV stream's sound shows itself in the frames that carry it: where the first ones
        // carry none, only the full analysis tells whether later ones do.
        ctx.reset();
        return open(fileName, status, StreamAnalysis::Full);
    }
    m_format = std::move(ctx);
    m_fileName = fileName;
    m_lastError.clear();
    return true;
}

void Decoder::close()
{
    m_scaler.reset();
    m_videoDecoder.reset();
    m_frame.reset();
    m_packet.reset();
    m_videoIndex = -1;
    m_haveFrame = false;
    m_inputEnded = false;
    m_seekTarget = AV_NOPTS_VALUE;
    m_lastFramePts = -1;
    m_format.reset();
    m_fileName.clear();
}

QString Decoder::formatName() const
{
    if (!m_format || !m_format->iformat)
        return {};
    return QString::fromUtf8(m_format->iformat->name);
}

int Decoder::countStreams(AVMediaType type) const
{
    if (!m_format)
        return 0;
    int n = 0;
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (m_format->streams[i]->codecpar->codec_type == type)
            ++n;
    return n;
}

int Decoder::audioStreamCount() const
{
    return countStreams(AVMEDIA_TYPE_AUDIO);
}

int Decoder::videoStreamCount() const
{
    return countStreams(AVMEDIA_TYPE_VIDEO);
}

FileSummary Decoder::fileSummary() const
{
    FileSummary info;
    if (!m_format)
        return info;
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        info.Duration = av_rescale_q(m_format->duration, AV_TIME_BASE_Q, AVRational{1, 1000000});
    info.BitRate = m_format->bit_rate > 0 ? m_format->bit_rate : 0;
    return info;
}

DurationBounds Decoder::durationBounds() const
{
    DurationBounds bounds;
    if (!m_format)
        return bounds;
    if (m_format->pb)
        bounds.fileBytes = std::max<int64_t>(0, avio_size(m_format->pb));
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const int64_t rate = m_format->streams[i]->codecpar->bit_rate;
        if (rate > 0 && bounds.bitsPerSecond <= INT64_MAX - rate)
            bounds.bitsPerSecond += rate;
    }
    return bounds;
}

VideoStreamSummary Decoder::firstVideoStream() const
{
    VideoStreamSummary info;
    if (!m_format)
        return info;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream *st = m_format->streams[i];
        // Cover art rides in a video stream but is no footage.
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO
            || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        info.StreamIndex = int(i);
        info.CodecName = QString::fromUtf8(avcodec_get_name(st->codecpar->codec_id));
        info.Width = st->codecpar->width;
        info.Height = st->codecpar->height;
        AVRational rate = st->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            info.FrameRateNum = rate.num;
            info.FrameRateDen = rate.den;
        }
        return info;
    }
    return info;
}

AudioStreamSummary Decoder::audioStream(int streamIndex) const
{
    AudioStreamSummary info;
    if (!m_format || streamIndex < 0 || unsigned(streamIndex) >= m_format->nb_streams)
        return info;
    const AVCodecParameters *par = m_format->streams[streamIndex]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_AUDIO)
        return info;
    info.CodecName = QString::fromUtf8(avcodec_get_name(par->codec_id));
    info.BitRate = par->bit_rate;
    info.Channels = par->ch_layout.nb_channels;
    info.SampleRate = par->sample_rate;
    return info;
}

int64_t Decoder::startTime() const
{
    return m_format && m_format->start_time != AV_NOPTS_VALUE ? m_format->start_time : 0;
}

bool Decoder::openVideoDecoder()
{
    if (m_videoDecoder)
        return true;
    if (!m_format)
        return false;
    const VideoStreamSummary video = firstVideoStream();
    if (video.StreamIndex < 0) {
        m_lastError = QStringLiteral("no video stream");
        return false;
    }
    const AVStream *st = m_format->streams[video.StreamIndex];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        m_lastError = QStringLiteral("no decoder for the video stream");
        return false;
    }
    av::CodecContextPtr dec = av::makeCodecContext(codec);
    if (!dec)
        return false;
    int rc = avcodec_parameters_to_context(dec.get(), st->codecpar);
    if (rc >= 0) {
        dec->pkt_timebase = st->time_base;
        av::DictionaryPtr opts;
        av_dict_set(opts.slot(), "threads", "auto", 0);
        rc = avcodec_open2(dec.get(), codec, opts.slot());
    }
    if (rc < 0) {
        m_lastError = QString::fromStdString(av::errorText(rc));
        return false;
    }
    m_frame = av::makeFrame();
    m_packet = av::makePacket();
    if (!m_frame || !m_packet)
        return false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (int(i) != video.StreamIndex)
            m_format->streams[i]->discard = AVDISCARD_ALL;
    m_videoIndex = video.StreamIndex;
    m_videoDecoder = std::move(dec);
    return true;
}

bool Decoder::seek(int64_t pts, int /*flags*/)
{
    if (!openVideoDecoder())
        return false;
    int64_t ts = pts + startTime();
    const int rc = avformat_seek_file(m_format.get(), -1, INT64_MIN, ts, ts, 0);
    if (rc < 0) {
        // Some files cannot seek by time; the frames are then read from where the reader is.
        m_lastError = QString::fromStdString(av::errorText(rc));
    }
    avcodec_flush_buffers(m_videoDecoder.get());
    m_inputEnded = false;
    m_haveFrame = false;
    m_seekTarget = ts;
    return rc >= 0;
}

bool Decoder::decode(int /*streamIndex*/)
{
    if (!openVideoDecoder())
        return false;
    const AVStream *st = m_format->streams[m_videoIndex];
    for (;;) {
        int rc = avcodec_receive_frame(m_videoDecoder.get(), m_frame.get());
        if (rc >= 0) {
            const int64_t ts = m_frame->best_effort_timestamp;
            const int64_t us = ts == AV_NOPTS_VALUE
                                   ? AV_NOPTS_VALUE
                                   : av_rescale_q(ts, st->time_base, AV_TIME_BASE_Q);
            // Frames before the seek point only lead up to it.
            if (m_seekTarget != AV_NOPTS_VALUE && us != AV_NOPTS_VALUE && us < m_seekTarget) {
                av_frame_unref(m_frame.get());
                continue;
            }
            m_seekTarget = AV_NOPTS_VALUE;
            m_haveFrame = true;
            m_lastFramePts = us == AV_NOPTS_VALUE ? -1 : std::max<int64_t>(0, us - startTime());
            return true;
        }
        if (rc == AVERROR_EOF) {
            m_haveFrame = false;
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            m_lastError = QString::fromStdString(av::errorText(rc));
            return false;
        }
        if (m_inputEnded)
            return false;
        rc = av_read_frame(m_format.get(), m_packet.get());
        if (rc < 0) {
            m_inputEnded = true;
            avcodec_send_packet(m_videoDecoder.get(), nullptr);
            continue;
        }
        av::PacketUnref unref(m_packet.get());
        if (m_packet->stream_index != m_videoIndex)
            continue;
        // A damaged packet is skipped, as a player would.
        avcodec_send_packet(m_videoDecoder.get(), m_packet.get());
    }
}

} // namespace marvane
