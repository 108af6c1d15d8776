/*
 * open() probes the file, settles which streams stay and works out a single start offset; read()
 * then shifts each packet by it. One offset for all streams keeps sound and picture in step. The
 * stream pointers belong to the opened context and dangle once close() has released it.
 */
#include "engine/demux.h"

namespace marvane::engine {

void Demuxer::open(const std::string &sourcePath, Audio audio)
{
    // A named local, so that the pointer from constData() outlives the call below.
    const QByteArray format = m_task.job.input.format.toUtf8();
    int rc = 0;
    m_in = av::openInput(sourcePath.c_str(), format.isEmpty() ? nullptr : format.constData(), &rc);
    if (!m_in)
        m_task.fail(QStringLiteral("cannot open the file"), rc);
    rc = avformat_find_stream_info(m_in.get(), nullptr);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot read the stream information"), rc);

    m_videoIndex = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0)
        m_task.fail(QStringLiteral("the file has no video stream"));
    if (audio != Audio::None) {
        // Passing the video index prefers audio from the same program as the picture.
        const int a
            = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
        m_audioIndex = a >= 0 ? a : -1;
    }
    m_video = m_in->streams[m_videoIndex];
    m_audio = m_audioIndex >= 0 ? m_in->streams[m_audioIndex] : nullptr;
    // Every audio stream of a copy in the source's order: its first sound track stays first.
    for (unsigned i = 0; i < m_in->nb_streams; ++i) {
        AVStream *st = m_in->streams[i];
        const int index = static_cast<int>(i);
        const bool kept = index == m_audioIndex
                          || (audio == Audio::Every && m_audio
                              && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO);
        if (kept)
            m_audioStreams.push_back(st);
        else if (index != m_videoIndex)
            st->discard = AVDISCARD_ALL;
    }

    // Without -copyts the output starts near zero, as the tool's input offset does.
    if (!m_task.settings.copyTimestamps && m_in->start_time != AV_NOPTS_VALUE)
        m_tsOffset = -m_in->start_time;
}

Demuxer::Read Demuxer::read(AVPacket *pkt)
{
    // The mutex is not recursive: a thread still holding holdReading() must not call read().
    const std::lock_guard hold(m_reading);
    const int rc = av_read_frame(m_in.get(), pkt);
    if (rc == AVERROR(EAGAIN))
        return Read::Again;
    if (rc == AVERROR_EOF)
        return Read::End;
    if (rc < 0)
        m_task.fail(QStringLiteral("reading the file failed"), rc);
    if (m_tsOffset) {
        const AVStream *st = m_in->streams[pkt->stream_index];
        // A start time of 1.4 s gives -1400000 microseconds, or -126000 ticks at 1/90000, so a pts
        // of 126000 becomes 0.
        const int64_t o = av_rescale_q(m_tsOffset, AVRational{1, AV_TIME_BASE}, st->time_base);
        // A missing timestamp must stay the marker value; adding to it would make it look like a
        // real time.
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += o;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += o;
    }
    return Read::Packet;
}

} // namespace marvane::engine
