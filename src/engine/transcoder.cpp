#include "engine/transcoder.h"

#include <unistd.h>

#include "base/nativename.h"
#include "engine/convert.h"
#include "engine/decode.h"
#include "engine/demux.h"
#include "engine/encode.h"
#include "engine/filter.h"
#include "engine/hookcall.h"
#include "engine/mux.h"
#include "engine/readahead.h"
#include "engine/streamcopy.h"
#include "engine/taskcontext.h"

namespace marvane {

namespace {

using namespace engine;

// One task's stages, wired: demux -> decode -> filter -> (hook call -> conversion) -> encode ->
// mux for the video; demux -> decode -> filter -> encode -> mux, or demux -> mux, for the audio.
// Demuxing and the video's decoding run ahead on a thread of their own (engine/readahead.h); the
// rest takes what they hand over in the order it was read.
class Transcoder
{
public:
    explicit Transcoder(const TranscodeJob &job)
        : m_task(job)
    {
    }
    TaskResult run();

private:
    void open();
    void transcode();
    void flush();
    void close();

    void decodedVideo(AVFrame *frame);
    void filteredVideo(const TimedFrame &frame);
    void decodedAudio(AVFrame *frame);
    void audioPacket(AVPacket *pkt);

    TaskContext m_task;
    const std::string m_sourcePath = fileNameBytes(m_task.job.input.fileName).toStdString();
    const std::string m_targetPath = fileNameBytes(m_task.job.output.fileName).toStdString();
    // A drawing hook sees BGRA frames; an overlay hook's pictures are blended in the encoder's
    // format where they can be; without either the frames go straight to the encoder's format.
    const bool m_useOverlay
        = m_task.job.output.videoOutputHook && static_cast<bool>(m_task.job.overlay);
    const bool m_useHook
        = m_useOverlay || (m_task.job.output.videoOutputHook && static_cast<bool>(m_task.job.hook));

    Demuxer m_demuxer{m_task};
    StreamDecoder m_videoDecoder{m_task};
    StreamDecoder m_audioDecoder{m_task};
    ReadAhead m_readAhead{m_task, m_demuxer, m_videoDecoder};
    Muxer m_muxer{m_task};
    VideoEncoder m_videoEncoder{m_task, m_demuxer, m_muxer};
    AudioEncoder m_audioEncoder{m_task, m_muxer};
    TextTrackEncoder m_textEncoder{m_task, m_muxer};
    VideoFilter m_videoFilter{m_task, m_demuxer, m_videoEncoder,
                              m_useOverlay ? VideoFilter::Output::Overlay
                              : m_useHook  ? VideoFilter::Output::Hook
                                           : VideoFilter::Output::Encoder};
    AudioFilter m_audioFilter{m_task, m_demuxer, m_audioEncoder};
    HookCall m_hook{m_task};
    EncoderConversion m_conversion{m_task, m_videoEncoder};
};

void Transcoder::decodedVideo(AVFrame *frame)
{
    m_videoFilter.filter(frame, [this](const TimedFrame &f) { filteredVideo(f); });
}

void Transcoder::filteredVideo(const TimedFrame &frame)
{
    if (!m_useHook) {
        m_videoEncoder.encode(frame);
        return;
    }
    // The hook's copy of a stamped picture, or the conversion's, may then take the buffer the
    // previous one had.
    m_videoEncoder.releasePreviousUnlessRepeated(frame);
    m_hook.call(frame);
    m_conversion.convert(&frame, [this](const TimedFrame &f) { m_videoEncoder.encode(f); });
}

void Transcoder::decodedAudio(AVFrame *frame)
{
    m_audioFilter.filter(frame, [this](AVFrame *f) { m_audioEncoder.encode(f); });
}

void Transcoder::open()
{
    const TranscodeJob &job = m_task.job;
    QString error;
    m_task.settings = *job.settings;
    auto resolved = resolveOutput(m_task.settings, m_targetPath, &error);
    if (!resolved)
        m_task.fail(QStringLiteral("output refused: ") + error);
    m_task.resolved = *resolved;

    if (::access(m_sourcePath.c_str(), F_OK) != 0) // its own bytes: the name may not be UTF-8
        m_task.fail(QStringLiteral("the file does not exist"));
    m_demuxer.open(m_sourcePath,
                   m_task.settings.noAudio ? Demuxer::Audio::None : Demuxer::Audio::Best);
    AVStream *audio = m_demuxer.audio();
    m_videoDecoder.open(m_demuxer.context(), m_demuxer.video(), "video");
    if (audio && !m_task.resolved.audioCopy)
        m_audioDecoder.open(m_demuxer.context(), audio, "audio");

    m_muxer.create(m_targetPath, audio != nullptr);
    if (audio) {
        if (m_task.resolved.audioCopy)
            m_muxer.copyAudioStream(audio);
        else
            m_audioEncoder.open(audio->codecpar);
    }
    if (!job.output.textCues.empty()) {
        // With copied timestamps the output's clock keeps the source's start.
        const int64_t start = m_demuxer.context()->start_time;
        m_textEncoder.open(job.output.textCues,
                           m_task.settings.copyTimestamps && start != AV_NOPTS_VALUE ? start : 0);
    }
    // The file is written under a temporary name and renamed when complete.
    m_muxer.openFile();
}

void Transcoder::audioPacket(AVPacket *pkt)
{
    if (m_task.resolved.audioCopy) {
        AVStream *out = m_muxer.audioStream();
        pkt->stream_index = out->index;
        pkt->pos = -1;
        m_muxer.write(pkt, out, m_demuxer.audio()->time_base);
    } else {
        m_audioDecoder.decodeAudio(pkt, [this](AVFrame *f) { decodedAudio(f); });
    }
}

void Transcoder::transcode()
{
    TaskControl *control = m_task.job.control;
    m_readAhead.start();
    for (;;) {
        if (control && !control->waitWhilePaused())
            break;
        ReadAhead::Item item = m_readAhead.next();
        if (item.frame)
            decodedVideo(item.frame.get());
        else if (item.packet)
            audioPacket(item.packet.get());
        else
            break;
    }
}

void Transcoder::flush()
{
    // In the order data flows: decoders, chains, encoders. The video decoder was drained ahead.
    if (m_videoDecoder.isOpen()) {
        decodedVideo(nullptr);
        if (m_useHook)
            m_conversion.convert(nullptr,
                                 [this](const TimedFrame &f) { m_videoEncoder.encode(f); });
    }
    if (m_audioDecoder.isOpen()) {
        m_audioDecoder.decodeAudio(nullptr, [this](AVFrame *f) { decodedAudio(f); });
        decodedAudio(nullptr);
    }
    if (!m_videoEncoder.isOpen()) {
        if (m_videoDecoder.errors() > 0)
            m_task.fail(QStringLiteral("no video frame could be decoded"));
        m_task.fail(QStringLiteral("the file holds no video frame"));
    }
    m_videoEncoder.flush();
    if (m_audioEncoder.isOpen())
        m_audioEncoder.encode(nullptr);
    m_muxer.finish();
}

void Transcoder::close()
{
    // Close everything before removing what was left half-written; nothing reads on meanwhile.
    m_readAhead.stop();
    m_videoFilter.close();
    m_conversion.close();
    m_audioFilter.close();
    m_videoEncoder.close();
    m_audioEncoder.close();
    m_textEncoder.close();
    m_muxer.close();
    m_demuxer.close();
}

TaskResult Transcoder::run()
{
    TaskResult result;
    try {
        open();
        transcode();
        if (m_task.stopRequested()) {
            result.outcome = TaskOutcome::Stopped;
        } else {
            flush();
            m_muxer.publish(m_targetPath);
            result.outcome = TaskOutcome::Finished;
        }
    } catch (const TaskFailure &f) {
        result = TaskResult::failure(f.message);
    }
    close();
    return result;
}

} // namespace

TaskResult runTranscode(const TranscodeJob &job)
{
    if (job.output.copyStreams)
        return runStreamCopy(job);
    Transcoder t(job);
    return t.run();
}

} // namespace marvane
