/*
 * Turns a frame number into the packet that holds it and decodes that packet's recording time.
 * Choosing a position reads nothing; the file is touched when the date is asked for. Reading runs
 * on from the packet read last where the wanted frame is the next one, and seeks otherwise. The
 * seek and packet helpers use the input and packet unchecked, so they rely on the check at the top
 * of readFrame().
 */
#include "media/dvreader.h"

#include "base/nativename.h"
#include "base/regularfile.h"
#include "media/dif_packs.h"

namespace marvane {

bool DvReader::open(const QString &path)
{
    close();
    if (!isRegularFile(path))
        return false;
    const QByteArray native = fileNameBytes(path);
    av::FormatInputPtr input = av::openInput(native.constData());
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0)
        return false;
    int stream = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream = int(i);
            break;
        }
    }
    if (stream < 0)
        return false;
    av::PacketPtr packet = av::makePacket();
    if (!packet)
        return false;
    const AVStream *st = input->streams[stream];
    // The average rate goes first, then libavformat's guess; 25 stands in where neither is
    // positive, so that the inversion below does not meet a zero.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = AVRational{25, 1};
    // At 30000/1001 frames a second and a time base of 1/30000 this gives 1001/1, so 1001 units a
    // frame.
    m_frameDuration = av_div_q(av_inv_q(rate), st->time_base);
    // The members take over the input only after every check has passed, so a failed open leaves
    // the reader closed.
    m_input = std::move(input);
    m_packet = std::move(packet);
    m_stream = stream;
    m_path = path;
    m_position = 1;
    return true;
}

void DvReader::close()
{
    m_input.reset();
    m_packet.reset();
    m_path.clear();
    m_stream = -1;
    m_position = 1;
    m_lastRead = 0;
    // Positions begin at 1, so 0 matches none and the next date asked for is read from the file.
    m_cachedFrame = 0;
    m_cached.reset();
}

void DvReader::setFramePosition(int64_t frame)
{
    if (frame >= 1)
        m_position = frame;
}

QString DvReader::videoCodecName() const
{
    if (!m_input || m_stream < 0)
        return {};
    return QString::fromUtf8(avcodec_get_name(m_input->streams[m_stream]->codecpar->codec_id));
}

bool DvReader::readNextVideoPacket()
{
    while (true) {
        av_packet_unref(m_packet.get());
        if (av_read_frame(m_input.get(), m_packet.get()) < 0)
            return false;
        if (m_packet->stream_index != m_stream)
            continue;
        const AVPacket *p = m_packet.get();
        const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        // With 1001 units a frame, timestamp 2002 gives frame 3 (2002 / 1001 + 1). A packet
        // without a timestamp counts as the one after the last.
        if (ts != AV_NOPTS_VALUE && m_frameDuration.num > 0)
            m_lastRead = av_rescale(ts, m_frameDuration.den, m_frameDuration.num) + 1;
        else
            ++m_lastRead;
        return true;
    }
}

bool DvReader::seekTo(int64_t frame)
{
    const int64_t ts = av_rescale(frame - 1, m_frameDuration.num, m_frameDuration.den);
    if (av_seek_frame(m_input.get(), m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        // Start over and walk forward.
        if (av_seek_frame(m_input.get(), m_stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
            return false;
    }
    // The place reached is unknown until the next packet's timestamp sets the number again.
    m_lastRead = 0;
    return true;
}

bool DvReader::readFrame(int64_t frame)
{
    if (!m_input)
        return false;
    // Frame 1 of a freshly opened file needs no seek, as m_lastRead is 0.
    if (frame != m_lastRead + 1 && !seekTo(frame))
        return false;
    // A guard against demuxers that do not move forward.
    for (int steps = 0; steps < 1'000'000; ++steps) {
        if (!readNextVideoPacket())
            return false;
        if (m_lastRead == frame)
            return true;
        if (m_lastRead > frame) {
            // Landed past the wanted frame: the seek was not backward enough. Walk from the start.
            if (av_seek_frame(m_input.get(), m_stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
                return false;
            m_lastRead = 0;
        }
    }
    return false;
}

std::optional<LocalTime> DvReader::frameDateTime()
{
    if (m_cachedFrame != m_position) {
        m_cached.reset();
        // Noted before the read, so that a frame that fails or has no date is not read again while
        // the position stays.
        m_cachedFrame = m_position;
        if (readFrame(m_position))
            m_cached = readDifRecordingTime(m_packet->data, size_t(std::max(m_packet->size, 0)));
    }
    if (!m_cached)
        return std::nullopt;
    return tryEncodeDateTime(*m_cached);
}

} // namespace marvane
