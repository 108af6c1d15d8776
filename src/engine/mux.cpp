/*
 * Builds a media file through libavformat under a temporary name and moves it to the target once
 * complete. The order of calls is create() or createCopy(), text stream and chapters, openFile(),
 * writeHeader(), finish(), publish(), close(). Packets given to write() before the header wait in
 * m_queue until writeHeader() drains it. Both ways end in writeNow(), which slips in due captions
 * from m_textPackets, rescales the times and repairs them against m_lastDts. Until publish()
 * succeeds, m_tempCreated makes close() delete the temporary file.
 */
#include "engine/mux.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "base/finishedfile.h"
#include "base/nativename.h"
#include "base/outputnames.h"

namespace marvane::engine {

namespace {

// Muxing queue limits of the tool: free growth up to this many bytes, then the packet count.
constexpr size_t kMuxQueueDataThreshold = 50 * 1024 * 1024;

} // namespace

void Muxer::create(const std::string &targetPath, bool withAudio)
{
    int rc = avformat_alloc_output_context2(m_out.slot(), m_task.resolved.muxer, nullptr,
                                            targetPath.c_str());
    if (rc < 0 || !m_out)
        m_task.fail(QStringLiteral("cannot set up the output format"), rc);
    m_video = avformat_new_stream(m_out.get(), nullptr);
    if (!m_video)
        m_task.fail(QStringLiteral("out of memory"));
    if (withAudio) {
        m_audio = avformat_new_stream(m_out.get(), nullptr);
        if (!m_audio)
            m_task.fail(QStringLiteral("out of memory"));
    }
}

void Muxer::createCopy(const std::string &targetPath, const AVStream *video,
                       const std::vector<AVStream *> &audio)
{
    int rc = avformat_alloc_output_context2(m_out.slot(), m_task.resolved.muxer, nullptr,
                                            targetPath.c_str());
    if (rc < 0 || !m_out)
        m_task.fail(QStringLiteral("cannot set up the output format"), rc);
    // The video goes first, so its output stream gets index 0 and the audio streams follow in the
    // order given.
    std::vector<const AVStream *> sources{video};
    sources.insert(sources.end(), audio.begin(), audio.end());
    for (const AVStream *source : sources) {
        AVStream *st = avformat_new_stream(m_out.get(), nullptr);
        if (!st)
            m_task.fail(QStringLiteral("out of memory"));
        rc = avcodec_parameters_copy(st->codecpar, source->codecpar);
        if (rc < 0)
            m_task.fail(QStringLiteral("cannot copy a stream's parameters"), rc);
        // The source container's tag may mean nothing, or something else, in another one.
        st->codecpar->codec_tag = 0;
        // Only a request to the muxer, which may pick another base in writeHeader(); writeNow()
        // reads the stream's base afresh for each packet.
        st->time_base = source->time_base;
        // Some muxers take the picture's aspect from the stream, others from its parameters.
        if (source == video) {
            AVRational sar
                = av_guess_sample_aspect_ratio(nullptr, const_cast<AVStream *>(source), nullptr);
            st->sample_aspect_ratio = st->codecpar->sample_aspect_ratio = sar;
            st->avg_frame_rate = source->avg_frame_rate;
            st->r_frame_rate = source->r_frame_rate;
            m_video = st;
        } else if (!m_audio) {
            m_audio = st;
        }
        // A player's choice among several sound tracks stays the source's.
        st->disposition = source->disposition;
        av_dict_copy(&st->metadata, source->metadata, 0);
        m_copies.emplace_back(source->index, st);
    }
}

AVStream *Muxer::copyOf(int sourceIndex) const
{
    for (const auto &[index, st] : m_copies)
        if (index == sourceIndex)
            return st;
    return nullptr;
}

// Ids count from 1. Starts of 0 and 5000000 with endUs 9000000 give chapters of 0 to 5 s and 5 to
// 9 s. A start beyond its end, such as 10 s with endUs at 9 s, gives an empty chapter rather than
// a negative length.
void Muxer::addChapters(const std::vector<ChapterMark> &chapters, int64_t endUs)
{
    for (size_t i = 0; i < chapters.size(); ++i) {
        const int64_t start = chapters[i].startUs;
        const int64_t end = i + 1 < chapters.size() ? chapters[i + 1].startUs : endUs;
        if (!av::addChapter(m_out.get(), static_cast<int64_t>(i) + 1, AVRational{1, 1000000}, start,
                            std::max(start, end), chapters[i].title.toUtf8().constData()))
            m_task.fail(QStringLiteral("out of memory"));
    }
}

void Muxer::copyAudioStream(const AVStream *source)
{
    const int rc = avcodec_parameters_copy(m_audio->codecpar, source->codecpar);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot copy the audio stream"), rc);
    m_audio->codecpar->codec_tag = 0;
    m_audio->time_base = source->time_base;
}

void Muxer::addTextStream(const AVCodecContext *enc)
{
    // The query gives 1 for a codec the format can hold, 0 for one it cannot and a negative code
    // when it does not know; the last is refused as well.
    if (avformat_query_codec(m_out->oformat, enc->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        m_task.fail(QStringLiteral("the %1 format cannot carry a text track")
                        .arg(QString::fromUtf8(m_out->oformat->name)));
    m_text = avformat_new_stream(m_out.get(), nullptr);
    if (!m_text)
        m_task.fail(QStringLiteral("out of memory"));
    const int rc = avcodec_parameters_from_context(m_text->codecpar, enc);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot set up the text stream"), rc);
    m_text->time_base = AVRational{1, 1000};
    const TextTrackLabel &label = m_task.job.output.textTrack;
    if (!label.title.isEmpty()) {
        av_dict_set(&m_text->metadata, "title", label.title.toUtf8().constData(), 0);
        // QuickTime players show the handler's name as the track's.
        if (enc->codec_id == AV_CODEC_ID_MOV_TEXT)
            av_dict_set(&m_text->metadata, "handler_name", label.title.toUtf8().constData(), 0);
    }
    if (!label.language.isEmpty())
        av_dict_set(&m_text->metadata, "language", label.language.toUtf8().constData(), 0);
    m_text->disposition = label.shownByDefault ? AV_DISPOSITION_DEFAULT : 0;
}

// Takes over the packet; addTextStream() must have run. The stream index is set here because
// writeNow() uses its stream argument for time base and dts history, not to label the packet.
void Muxer::queueText(av::PacketPtr pkt)
{
    pkt->stream_index = m_text->index;
    m_textPackets.push_back(std::move(pkt));
}

// Sends the waiting captions that are not later than ts; AV_NOPTS_VALUE sends them all. With ts
// 45045 in 1/30000, which is 1501.5 ms, a caption at 1500 ms goes and one at 1502 ms waits. Only
// the front is compared, hence the need for rising order.
void Muxer::writeTextUpTo(int64_t ts, AVRational tb)
{
    while (!m_textPackets.empty()
           && (ts == AV_NOPTS_VALUE
               || av_compare_ts(m_textPackets.front()->pts, AVRational{1, 1000}, ts, tb) <= 0)) {
        av::PacketPtr pkt = std::move(m_textPackets.front());
        m_textPackets.pop_front();
        writeNow(pkt.get(), m_text, AVRational{1, 1000});
    }
}

void Muxer::openFile()
{
    const QFileInfo target(m_task.job.output.fileName);
    if (!target.absoluteDir().exists())
        m_task.fail(
            QStringLiteral("the output folder %1 does not exist").arg(target.absolutePath()));
    // Formats flagged AVFMT_NOFILE do their own input and output, so they get no temporary file
    // and finish() has nothing to close.
    if (!(m_out->oformat->flags & AVFMT_NOFILE)) {
        // A name of this task's own: within the name limit however long the target's name is,
        // and shared with no other task writing into the same folder.
        QString reason;
        const QString temp = createFileBeside(m_task.job.output.fileName,
                                              QStringLiteral(".marvane-part"), &reason);
        if (temp.isEmpty())
            m_task.fail(QStringLiteral("cannot create a file in the output folder %1: %2")
                            .arg(target.absolutePath(), reason));
        m_tempPath = fileNameBytes(temp).toStdString();
        // Set before the file is opened for writing, so that close() removes it even when
        // avio_open() fails.
        m_tempCreated = true;
        const int rc = avio_open(&m_out->pb, m_tempPath.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0)
            m_task.fail(QStringLiteral("cannot create the output file %1").arg(temp), rc);
        m_fileOpen = true;
    }
}

void Muxer::writeHeader()
{
    av::DictionaryPtr opts = formatOptionsForMuxer(m_task.settings);
    m_out->max_delay = static_cast<int>(0.7 * AV_TIME_BASE);
    for (const auto &[key, value] : m_task.settings.metadata)
        av_dict_set(&m_out->metadata, key.c_str(), value.c_str(), 0);
    const int rc = avformat_write_header(m_out.get(), opts.slot());
    // avformat_write_header() leaves in opts the entries nobody used. They are noted before rc is
    // checked, so that they are reported beside a failed header too.
    for (const AVDictionaryEntry *e = nullptr;
         (e = av_dict_get(opts.get(), "", e, AV_DICT_IGNORE_SUFFIX));)
        m_task.note("muxer option -" + std::string(e->key) + " not used");
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot write the output header"), rc);
    m_headerWritten = true;
    while (!m_queue.empty()) {
        QueuedPacket q = std::move(m_queue.front());
        m_queue.pop_front();
        writeNow(q.pkt.get(), q.st, q.tb);
    }
    m_queueBytes = 0;
}

// Leaves pkt empty whether it is written or queued; its stream_index must already name st, since
// nothing here sets it. Queueing fails only above 52428800 bytes and with maxMuxingQueueSize
// packets reached: 60 MiB in 10 packets under a limit of 128 still grows.
void Muxer::write(AVPacket *pkt, AVStream *st, AVRational tb)
{
    if (m_headerWritten) {
        writeNow(pkt, st, tb);
        return;
    }
    // Until every encoder is open the header cannot be written: keep the packets.
    if (m_queueBytes > kMuxQueueDataThreshold
        && m_queue.size() >= static_cast<size_t>(m_task.settings.maxMuxingQueueSize))
        m_task.fail(QStringLiteral("too many packets buffered for the output"));
    av::PacketPtr copy = av::makePacket();
    if (!copy || av_packet_ref(copy.get(), pkt) < 0)
        m_task.fail(QStringLiteral("out of memory"));
    m_queueBytes += static_cast<size_t>(pkt->size);
    m_queue.push_back({std::move(copy), st, tb});
    av_packet_unref(pkt);
}

void Muxer::writeNow(AVPacket *pkt, AVStream *st, AVRational tb)
{
    // Each caption goes out just before the first picture or sound of its moment.
    if (st != m_text && !m_textPackets.empty() && pkt->dts != AV_NOPTS_VALUE)
        writeTextUpTo(pkt->dts, tb);
    // Rescaled only now: the muxer may change the stream's time base when it writes the header.
    av_packet_rescale_ts(pkt, tb, st->time_base);
    if (m_lastDts.size() <= size_t(st->index))
        m_lastDts.resize(size_t(st->index) + 1, AV_NOPTS_VALUE);
    // Bound after the captions are out, because their nested writeNow() calls can resize m_lastDts
    // and would leave an earlier reference dangling.
    int64_t &last = m_lastDts[size_t(st->index)];
    if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts) {
        // Both times become the middle one of pts, dts and last + 1, found as the sum less the
        // smallest and the largest. With pts 10, dts 14 and last 11 that is 10 + 14 + 12 - 10 - 14
        // = 12.
        const int64_t a = pkt->pts, b = pkt->dts, c = last + 1;
        pkt->pts = pkt->dts = a + b + c - std::min({a, b, c}) - std::max({a, b, c});
    }
    if (pkt->dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE) {
        // A dts must exceed the last one, or may equal it in formats flagged AVFMT_TS_NONSTRICT.
        // With last 100, a strict format turns dts 98 and pts 99 into 101 and 101; pts rises too
        // so that it does not fall behind dts. An unset pts compares as lower and stays unset.
        const int64_t minDts = last + !(m_out->oformat->flags & AVFMT_TS_NONSTRICT);
        if (pkt->dts < minDts) {
            if (pkt->pts >= pkt->dts)
                pkt->pts = std::max(pkt->pts, minDts);
            pkt->dts = minDts;
        }
    }
    if (pkt->dts != AV_NOPTS_VALUE)
        last = pkt->dts;
    const int rc = av_interleaved_write_frame(m_out.get(), pkt);
    if (rc < 0)
        m_task.fail(QStringLiteral("writing %1 failed").arg(m_task.job.output.fileName), rc);
}

void Muxer::finish()
{
    // Captions later than the last picture or sound are still waiting here and must go out before
    // the trailer.
    writeTextUpTo(AV_NOPTS_VALUE, AVRational{1, 1000});
    const int rc = av_write_trailer(m_out.get());
    if (rc < 0)
        m_task.fail(QStringLiteral("writing %1 failed").arg(m_task.job.output.fileName), rc);
    if (m_fileOpen) {
        const int closeRc = av::closeOutputFile(m_out.get());
        m_fileOpen = false;
        if (closeRc < 0)
            m_task.fail(QStringLiteral("writing %1 failed").arg(m_task.job.output.fileName),
                        closeRc);
    }
}

// Expects finish() to have closed the file. m_tempCreated is cleared only on success, so after a
// failed move close() still removes the temporary file.
void Muxer::publish(const std::string &targetPath)
{
    const int error = placeFinishedFile(QByteArray::fromStdString(m_tempPath),
                                        QByteArray::fromStdString(targetPath));
    if (error != 0)
        m_task.fail(
            QStringLiteral("cannot give the output its name %1: %2")
                .arg(m_task.job.output.fileName, QString::fromLocal8Bit(std::strerror(error))));
    m_tempCreated = false;
}

// Frees the output context, and the streams it owns, before deleting the file. A second call finds
// nothing left to do.
void Muxer::close()
{
    m_queue.clear();
    m_textPackets.clear();
    m_out.reset();
    m_copies.clear();
    if (m_tempCreated) {
        std::remove(m_tempPath.c_str());
        m_tempCreated = false;
    }
}

} // namespace marvane::engine
