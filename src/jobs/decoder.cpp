/*
 * Opens a media file through FFmpeg's libavformat and answers questions about its container and
 * streams. LoadFile() keeps the context only once the stream analysis has succeeded. The query
 * methods read that context and return empty or default values while none is held.
 */
#include "jobs/decoder.h"

namespace marvane {

bool Decoder::LoadFile(const QString &fileName)
{
    // The old file goes first, so a failed load leaves no file open instead of the previous one.
    CloseFile();
    const QByteArray path = fileName.toUtf8();
    const QByteArray format = m_forceFormat.toUtf8();
    int rc = 0;
    av::FormatInputPtr ctx
        = av::openInput(path.constData(), format.isEmpty() ? nullptr : format.constData(), &rc);
    if (!ctx) {
        m_lastError = QString::fromStdString(av::errorText(rc));
        return false;
    }
    // Some containers give no full stream parameters in their header; this reads packets to
    // complete what the queries below return.
    rc = avformat_find_stream_info(ctx.get(), nullptr);
    if (rc < 0) {
        m_lastError = QString::fromStdString(av::errorText(rc));
        // The context is still held by ctx alone, so m_format stays empty after a failure.
        return false;
    }
    m_format = std::move(ctx);
    m_fileName = fileName;
    m_lastError.clear();
    return true;
}

void Decoder::CloseFile()
{
    m_format.reset();
    m_fileName.clear();
}

QString Decoder::FormatName() const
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
    // Cover art counts as a video stream here, unlike in FirstVideoStreamInfo().
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (m_format->streams[i]->codecpar->codec_type == type)
            ++n;
    return n;
}

int Decoder::AudioStreamCount() const
{
    return countStreams(AVMEDIA_TYPE_AUDIO);
}

int Decoder::VideoStreamCount() const
{
    return countStreams(AVMEDIA_TYPE_VIDEO);
}

TFileStreamInfo Decoder::FileStreamInfo() const
{
    TFileStreamInfo info;
    if (!m_format)
        return info;
    // AV_NOPTS_VALUE marks an unknown length, which leaves Duration at its default; a known one is
    // stored in microseconds.
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        info.Duration = av_rescale_q(m_format->duration, AV_TIME_BASE_Q, AVRational{1, 1000000});
    info.BitRate = m_format->bit_rate > 0 ? m_format->bit_rate : 0;
    return info;
}

TVideoStreamInfo Decoder::FirstVideoStreamInfo() const
{
    TVideoStreamInfo info;
    if (!m_format)
        return info;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream *st = m_format->streams[i];
        // Cover art rides in a video stream but is no footage.
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO
            || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // The index counts all streams of the container, not just the video ones.
        info.StreamIndex = int(i);
        info.CodecName = QString::fromUtf8(avcodec_get_name(st->codecpar->codec_id));
        info.Width = st->codecpar->width;
        info.Height = st->codecpar->height;
        // The average rate can be unset, such as 0/0; r_frame_rate is tried next, and if neither
        // is positive the defaults stay.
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

TAudioStreamInfo Decoder::AudioStreamInfo(int streamIndex) const
{
    TAudioStreamInfo info;
    // streamIndex also counts all streams: with video at 0 and audio at 1, the audio is asked for
    // with 1.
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

} // namespace marvane
