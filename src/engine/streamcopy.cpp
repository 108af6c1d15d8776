/*
 * Carries a copy task from the source file to the published target. runStreamCopy() builds one
 * StreamCopy, whose run() calls open() to set up both ends and write the header, then copy() to
 * move the packets, then finishes and publishes the output unless a stop was requested. The stages
 * share m_task, so its settings and muxer have to be filled in before they are used. A stage gives
 * up by throwing TaskFailure, which run() turns into the result before it closes everything.
 */
#include "engine/streamcopy.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "base/nativename.h"
#include "engine/demux.h"
#include "engine/encode.h"
#include "engine/mux.h"
#include "engine/taskcontext.h"

namespace marvane {

namespace {

using namespace engine;

class StreamCopy
{
public:
    explicit StreamCopy(const TranscodeJob &job)
        : m_task(job)
    {
    }
    TaskResult run();

private:
    void open();
    void refuseWhatTheMuxerCannotHold() const;
    // Where the first picture lies on the output's clock: the captions are timed from it, and
    // the sound may start a little before it.
    int64_t firstPictureUs() const;
    void copy();

    // Members are built in the order they are declared: the paths read m_task.job, the stages take
    // m_task and the text encoder takes m_muxer, so m_task has to stay first and m_muxer ahead of
    // m_textEncoder.
    TaskContext m_task;
    const std::string m_sourcePath = fileNameBytes(m_task.job.input.fileName).toStdString();
    const std::string m_targetPath = fileNameBytes(m_task.job.output.fileName).toStdString();
    Demuxer m_demuxer{m_task};
    Muxer m_muxer{m_task};
    TextTrackEncoder m_textEncoder{m_task, m_muxer};
};

void StreamCopy::open()
{
    const TranscodeJob &job = m_task.job;
    // The task works on its own copy of the settings, so clearing copyTimestamps below leaves the
    // job's settings as they were. job.settings must point to something.
    m_task.settings = *job.settings;
    QString error;
    auto resolved = resolveCopyOutput(m_task.settings, m_targetPath, &error);
    if (!resolved)
        m_task.fail(QStringLiteral("output refused: ") + error);
    m_task.resolved = *resolved;
    // A copy always starts at 0, whatever the option text says: chapters and the text track
    // count from the first picture.
    m_task.settings.copyTimestamps = false;

    if (::access(m_sourcePath.c_str(), F_OK) != 0) // its own bytes: the name may not be UTF-8
        m_task.fail(QStringLiteral("the file does not exist"));
    m_demuxer.open(m_sourcePath,
                   m_task.settings.noAudio ? Demuxer::Audio::None : Demuxer::Audio::Every);
    refuseWhatTheMuxerCannotHold();

    // The copied streams, the text track and the chapters are all set up before writeHeader(),
    // because FFmpeg expects the output's streams to be declared by then.
    m_muxer.createCopy(m_targetPath, m_demuxer.video(), m_demuxer.audioStreams());
    if (!job.output.textCues.empty())
        m_textEncoder.open(job.output.textCues, firstPictureUs());
    // The container's duration is in microseconds; an unknown one is handed on as 0.
    const int64_t duration = m_demuxer.context()->duration;
    m_muxer.addChapters(job.output.chapters, duration != AV_NOPTS_VALUE ? duration : 0);
    // Nothing waits for an encoder: the header goes out before the first packet.
    m_muxer.openFile();
    m_muxer.writeHeader();
}

void StreamCopy::refuseWhatTheMuxerCannotHold() const
{
    std::vector<const AVStream *> streams{m_demuxer.video()};
    streams.insert(streams.end(), m_demuxer.audioStreams().begin(), m_demuxer.audioStreams().end());
    for (const AVStream *st : streams) {
        const AVCodecID id = st->codecpar->codec_id;
        if (!containerHolds(m_task.resolved.muxer, id))
            m_task.fail(QStringLiteral("the %1 format cannot hold the %2 stream of this file")
                            .arg(QString::fromUtf8(m_task.resolved.muxer->name),
                                 QString::fromUtf8(avcodec_get_name(id))));
    }
}

int64_t StreamCopy::firstPictureUs() const
{
    const AVStream *video = m_demuxer.video();
    const int64_t fileStart = m_demuxer.context()->start_time;
    // If either start is unknown the picture is taken to begin at 0. Otherwise both are compared
    // in microseconds: a video start of 126000 at 1/90000 is 1400000, and with a file start of
    // 1300000 the result is 100000. A negative difference is cut to 0.
    if (video->start_time == AV_NOPTS_VALUE || fileStart == AV_NOPTS_VALUE)
        return 0;
    return std::max<int64_t>(
        0,
        av_rescale_q(video->start_time, video->time_base, AVRational{1, AV_TIME_BASE}) - fileStart);
}

void StreamCopy::copy()
{
    TaskControl *control = m_task.job.control;
    const int videoIndex = m_demuxer.videoIndex();
    av::PacketPtr pkt = av::makePacket();
    if (!pkt)
        m_task.fail(QStringLiteral("out of memory"));
    for (;;) {
        // Blocks here during a pause. A stop only ends the loop; run() asks stopRequested()
        // afterwards to tell it from the end of the file.
        if (control && !control->waitWhilePaused())
            break;
        const Demuxer::Read r = m_demuxer.read(pkt.get());
        if (r == Demuxer::Read::End)
            break;
        if (r == Demuxer::Read::Again)
            continue;
        // One packet serves the whole loop. The guard stands before the test for an output stream
        // so that a skipped packet gives up its data too.
        const av::PacketUnref unref(pkt.get());
        AVStream *out = m_muxer.copyOf(pkt->stream_index);
        if (!out)
            continue; // a stream found after the header was written
        // Has to be read before stream_index is overwritten below, since until then the index
        // refers to the source's streams.
        const AVRational tb = m_demuxer.context()->streams[pkt->stream_index]->time_base;
        if (pkt->stream_index == videoIndex && m_task.job.progressUs) {
            // Progress follows the video alone, in microseconds on the source's clock: a pts of
            // 45000 at 1/90000 stores 500000. A packet with neither pts nor dts leaves the last
            // value standing.
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE)
                m_task.job.progressUs->store(av_rescale_q(ts, tb, AVRational{1, AV_TIME_BASE}));
        }
        pkt->stream_index = out->index;
        // The byte position belonged to the source file; -1 marks it as unknown for the output.
        pkt->pos = -1;
        m_muxer.write(pkt.get(), out, tb);
    }
}

TaskResult StreamCopy::run()
{
    TaskResult result;
    try {
        open();
        copy();
        // A stop that arrives after the last packet still counts: the output is then neither
        // finished nor published.
        if (m_task.stopRequested()) {
            result.outcome = TaskOutcome::Stopped;
        } else {
            m_muxer.finish();
            m_muxer.publish(m_targetPath);
            result.outcome = TaskOutcome::Finished;
        }
    } catch (const TaskFailure &f) {
        result = TaskResult::failure(f.message);
    }
    // Reached after success, stop and failure alike. The text encoder was built on the muxer and
    // is closed before it.
    m_textEncoder.close();
    m_muxer.close();
    m_demuxer.close();
    return result;
}

} // namespace

std::optional<ResolvedOutput> resolveCopyOutput(const EncodeSettings &settings,
                                                const std::string &fileName, QString *error)
{
    ResolvedOutput r;
    r.muxer = av_guess_format(settings.muxer.empty() ? nullptr : settings.muxer.c_str(),
                              fileName.c_str(), nullptr);
    if (!r.muxer) {
        if (error)
            *error = QStringLiteral("no output format fits \"%1\"")
                         .arg(QString::fromStdString(fileName));
        return std::nullopt;
    }
    // The encoder pointers stay null, as nothing is encoded.
    r.videoCopy = true;
    r.audioCopy = true;
    return r;
}

bool containerHolds(const AVOutputFormat *muxer, AVCodecID codec)
{
    // The query answers 1 for yes, 0 for no and a negative code when the muxer cannot tell, so
    // only a clear no goes on to the Matroska exception, which in turn asks for a clear yes.
    if (avformat_query_codec(muxer, codec, FF_COMPLIANCE_NORMAL) != 0)
        return true;
    return std::strcmp(muxer->name, "matroska") == 0
           && avformat_query_codec(muxer, codec, FF_COMPLIANCE_UNOFFICIAL) == 1;
}

TaskResult runStreamCopy(const TranscodeJob &job)
{
    StreamCopy copy(job);
    return copy.run();
}

} // namespace marvane
