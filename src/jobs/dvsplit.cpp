/*
 * Cuts a DV capture into one file per recording without re-encoding. planDvSplit finds the
 * recordings from the dates in the frames, and splitDvTape has a TapeSplitter read the source once
 * and copy its packets into parts. Video frames lead: the first frame of a recording fixes the
 * sample at which its sound starts, and sound queues in its AudioTrack until the frames read show
 * which part owns it. A part is written under a temporary name and published, in tape order, once
 * its picture and sound are complete. A failure or a stop discards the unfinished parts and keeps
 * the published ones.
 */
#include "jobs/dvsplit.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <QByteArray>
#include <QFileInfo>

#include "av/libav_handles.h"
#include "base/filetime.h"
#include "base/finishedfile.h"
#include "base/nativename.h"
#include "base/outputnames.h"
#include "jobs/outputname.h"
#include "jobs/tapedates.h"
#include "media/dif_packs.h"
#include "media/dvreader.h"
#include "media/dvrecordings.h"
#include "stamp/timeformat.h"

namespace marvane {

namespace {

// The largest value, so it compares above any sample position and an unknown cut is never taken as
// reached.
constexpr int64_t kNoCut = std::numeric_limits<int64_t>::max();

QString avText(int code)
{
    return QString::fromStdString(av::errorText(code));
}

// A file descriptor that closes itself.
class FileHandle
{
public:
    explicit FileHandle(int fd = -1)
        : m_fd(fd)
    {
    }
    // Not copyable: two owners would close the same descriptor twice, and the number may belong to
    // another file by then.
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle() { close(); }
    int get() const { return m_fd; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Returns the system's result because a write error may first show on closing; finishPart
    // depends on it. A second call finds -1 and returns 0.
    int close()
    {
        const int rc = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const uint8_t *data, size_t size)
{
    // write may take fewer bytes than asked: if 65536 of 120000 are taken, the next round writes
    // the other 54464. On failure errno is left for the caller's message.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One sound stream of the tape: its samples are counted from the tape's first, and its bytes wait
// here until the cut that ends their part is known.
struct AudioTrack
{
    int inputIndex = -1;
    // Bytes of one sample across all channels: 16-bit stereo gives 16 / 8 * 2 = 4. Queued data is
    // cut at multiples of this, or the channels would swap or tear.
    int blockAlign = 0;
    int sampleRate = 0;
    int64_t headSample = 0;         // the tape's sample at the front of pending
    std::deque<QByteArray> pending; // whole samples, in order
    std::vector<int64_t> cuts;      // per recording: its first sample; kNoCut until known
    int64_t samplesSoFar = 0;       // samples of the frames read
    size_t part = 0;                // the recording its front belongs to, or a later one
};

// One part being written: under a temporary name beside the name it claimed.
struct PartWriter
{
    // The empty file that reserves the final name. finishPart clears this and the temporary name
    // after publishing, so discard cannot delete a finished part.
    QString claimed;
    QString temporary;
    av::FormatOutputPtr mux; // AVI
    FileHandle raw{};        // raw DV
    std::vector<AVStream *> audioOut;
    AVStream *videoOut = nullptr;
    // Frames written so far, which is also the timestamp of the next one.
    int64_t frames = 0;
    // Set when a frame of a later recording arrives, so it stays false for the last recording
    // until the tape ends.
    bool videoDone = false;
    bool open = false;

    // Removes both the temporary file and the empty one holding the name. The output is closed
    // without a trailer, since the file is about to go.
    void discard()
    {
        // mux can exist without pb when openPart failed before avio_open.
        if (mux) {
            if (mux->pb)
                av::closeOutputFile(mux.get());
            mux.reset();
        }
        raw.close();
        if (!temporary.isEmpty())
            ::unlink(fileNameBytes(temporary).constData());
        if (!claimed.isEmpty())
            ::unlink(fileNameBytes(claimed).constData());
        open = false;
    }
};

class TapeSplitter
{
public:
    TapeSplitter(const SplitPlan &plan, const SplitRequest &request)
        : m_plan(plan)
        , m_request(request)
        , m_parts(plan.recordings.size())
    {
    }

    SplitResult run();

private:
    // Thrown by fail from any depth and caught in run, which turns it into a Failed result.
    struct Failure
    {
        QString message;
    };

    void openInput();
    void readAll();
    void onVideo(AVPacket *pkt);
    void onAudio(AudioTrack &track, const AVPacket *pkt);
    void drainAudio(AudioTrack &track, bool atEnd);
    void writeAudio(size_t part, AudioTrack &track, size_t trackIndex, const char *data,
                    int64_t samples, int64_t firstSample);
    PartWriter &part(size_t index);
    void openPart(size_t index);
    void finishReadyParts(bool atEnd);
    void finishPart(size_t index);
    std::optional<UtcTime> utcStart(size_t index) const;
    [[noreturn]] void fail(const QString &what) { throw Failure{what}; }

    // Held by reference: the plan and the request must outlive the splitter.
    const SplitPlan &m_plan;
    const SplitRequest &m_request;
    av::FormatInputPtr m_input;
    int m_videoIndex = -1;
    // Filled in openInput and not resized later; drainAudio works out a track's index from its
    // address.
    std::vector<AudioTrack> m_tracks;
    // Sized once in the constructor, so the references that part hands out stay valid.
    std::vector<PartWriter> m_parts;
    // Parts below this index are published or were skipped; none of them may be opened again.
    size_t m_nextToFinish = 0;
    int64_t m_framesRead = 0;
    // Reported whatever the outcome, so the parts published before a stop or a failure are still
    // listed.
    std::vector<SplitPart> m_written;
};

void TapeSplitter::openInput()
{
    int rc = 0;
    m_input = av::openInput(fileNameBytes(m_plan.source).constData(), nullptr, &rc);
    if (!m_input)
        fail(QStringLiteral("cannot open the file: %1").arg(avText(rc)));
    if ((rc = avformat_find_stream_info(m_input.get(), nullptr)) < 0)
        fail(QStringLiteral("cannot read the file's streams: %1").arg(avText(rc)));
    m_videoIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0)
        fail(QStringLiteral("the file has no picture"));
    if (m_plan.container != DvContainer::Avi)
        return; // a raw part is its frames; their sound is inside them
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        const AVCodecParameters *par = m_input->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        // Zero for codecs without a fixed sample size. Such sound cannot be cut at a given sample,
        // so the split is refused before any part is created.
        const int bits = av_get_bits_per_sample(par->codec_id);
        const int channels = par->ch_layout.nb_channels;
        if (bits <= 0 || channels <= 0 || par->sample_rate <= 0)
            fail(QStringLiteral("its sound is %1, which cannot be cut between two frames "
                                "without re-encoding; only PCM sound is split")
                     .arg(QString::fromUtf8(avcodec_get_name(par->codec_id))));
        AudioTrack track;
        track.inputIndex = int(i);
        track.blockAlign = bits / 8 * channels;
        track.sampleRate = par->sample_rate;
        track.cuts.assign(m_plan.recordings.size(), kNoCut);
        // The first recording's sound starts with the tape. This needs at least one recording,
        // which splitDvTape checks.
        track.cuts[0] = 0;
        m_tracks.push_back(std::move(track));
    }
}

// Nothing for an undated recording, or without a converter; the part then carries no date and
// keeps the modification time of its writing.
std::optional<UtcTime> TapeSplitter::utcStart(size_t index) const
{
    const std::optional<LocalTime> start = m_plan.recordings[index].start;
    return start && m_request.toUtc ? m_request.toUtc(*start) : std::nullopt;
}

// Opens the part on first use, so a recording the tape never reaches leaves no file.
PartWriter &TapeSplitter::part(size_t index)
{
    PartWriter &p = m_parts[index];
    if (!p.open)
        openPart(index);
    return p;
}

void TapeSplitter::openPart(size_t index)
{
    PartWriter &p = m_parts[index];
    const SplitRecording &recording = m_plan.recordings[index];
    QString error;
    // Claiming creates the file at once, so that the name stays taken while the part is written
    // under another one.
    p.claimed = claimFreeName(
        plannedPartPath(m_plan, recording, m_request.outputFolder, m_request.namePattern), &error);
    if (p.claimed.isEmpty())
        fail(QStringLiteral("cannot create the part of recording %1 in %2: %3")
                 .arg(recording.number)
                 .arg(m_request.outputFolder, error));
    // Set before the temporary file exists: if creating that fails, run still sees an open part
    // and removes the claimed name.
    p.open = true;
    p.temporary = createFileBeside(p.claimed, QStringLiteral(".part"), &error);
    if (p.temporary.isEmpty())
        fail(QStringLiteral("cannot create a file beside %1: %2").arg(p.claimed, error));
    const QByteArray tmp = fileNameBytes(p.temporary);

    if (m_plan.container == DvContainer::RawDv) {
        // There is no O_CREAT because createFileBeside has already made the file.
        p.raw.reset(::open(tmp.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (p.raw.get() < 0)
            fail(QStringLiteral("cannot write %1: %2")
                     .arg(p.temporary, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }

    int rc = avformat_alloc_output_context2(p.mux.slot(), nullptr, "avi", tmp.constData());
    if (rc < 0 || !p.mux)
        fail(QStringLiteral("cannot make an AVI file: %1").arg(avText(rc)));
    const auto copyStream = [&](const AVStream *in) {
        AVStream *out = avformat_new_stream(p.mux.get(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            fail(QStringLiteral("out of memory"));
        // The source's four-character code where AVI knows it for this codec.
        const AVCodecTag *const tags[]
            = {p.mux->oformat->codec_tag ? *p.mux->oformat->codec_tag : nullptr, nullptr};
        // A zero tag lets the muxer choose its own; a tag it does not map to this codec could make
        // it refuse the header.
        if (!tags[0] || av_codec_get_id(tags, in->codecpar->codec_tag) != in->codecpar->codec_id)
            out->codecpar->codec_tag = 0;
        return out;
    };
    p.videoOut = copyStream(m_input->streams[m_videoIndex]);
    // One tick per frame: 30000/1001 frames a second gives a time base of 1001/30000, and the
    // frame number serves as timestamp.
    p.videoOut->time_base = av_inv_q(m_plan.frameRate);
    p.videoOut->avg_frame_rate = m_plan.frameRate;
    p.videoOut->r_frame_rate = m_plan.frameRate;
    for (const AudioTrack &t : m_tracks) {
        AVStream *out = copyStream(m_input->streams[t.inputIndex]);
        out->time_base = AVRational{1, t.sampleRate};
        p.audioOut.push_back(out);
    }
    if (const std::optional<UtcTime> utc = utcStart(index)) {
        // Joins date and time with T and ends in Z, the ISO 8601 form of a UTC moment.
        const QString iso = toIsoText(utcClockReading(*utc)).replace(QLatin1Char(' '), 'T');
        const QByteArray moment = (iso + QLatin1Char('Z')).toUtf8();
        av_dict_set(&p.mux->metadata, "creation_time", moment.constData(), 0);
        // AVI has no field of that name: its creation date is the INFO list's ICRD, which
        // FFmpeg writes from "date" and players and MediaInfo show as the recorded date.
        av_dict_set(&p.mux->metadata, "date", moment.constData(), 0);
    }
    if ((rc = avio_open(&p.mux->pb, tmp.constData(), AVIO_FLAG_WRITE)) < 0)
        fail(QStringLiteral("cannot write %1: %2").arg(p.temporary, avText(rc)));
    // The muxer may change the streams' time bases here, which is why onVideo and writeAudio
    // rescale each packet to the stream's own.
    if ((rc = avformat_write_header(p.mux.get(), nullptr)) < 0)
        fail(QStringLiteral("cannot write the header of %1: %2").arg(p.temporary, avText(rc)));
}

void TapeSplitter::finishPart(size_t index)
{
    PartWriter &p = m_parts[index];
    const SplitRecording &planned = m_plan.recordings[index];
    if (!p.open) // a recording the tape turned out too short to hold
        return;
    if (p.mux) {
        // The trailer completes the index and sizes, so it has to be written while the file is
        // still open. If it fails, the mux stays set and discard closes it.
        int rc = av_write_trailer(p.mux.get());
        if (rc >= 0)
            rc = av::closeOutputFile(p.mux.get());
        if (rc < 0)
            fail(QStringLiteral("cannot finish %1: %2").arg(p.temporary, avText(rc)));
        p.mux.reset();
    } else if (p.raw.close() != 0) {
        fail(QStringLiteral("cannot finish %1: %2")
                 .arg(p.temporary, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The temporary file takes the place of the empty one that holds the name.
    if (const int e = placeFinishedFile(fileNameBytes(p.temporary), fileNameBytes(p.claimed)))
        fail(QStringLiteral("cannot give %1 its name: %2")
                 .arg(p.claimed, QString::fromLocal8Bit(std::strerror(e))));
    // From here the file is published: with these cleared, run no longer discards it.
    p.temporary.clear();
    p.open = false;
    // After the last write and the renaming, because a later write would set the time to now.
    if (const std::optional<UtcTime> utc = utcStart(index))
        setModificationTime(p.claimed, *utc);
    SplitPart done{planned, p.claimed};
    // The plan's count may come from an estimated duration; this is the number of frames really
    // written.
    done.recording.frameCount = p.frames;
    p.claimed.clear();
    m_written.push_back(done);
    if (m_request.partWritten)
        m_request.partWritten(done);
}

// Publishes parts strictly in order and stops at the first one still waiting. At the end of the
// tape nothing more can come, so all the rest are finished.
void TapeSplitter::finishReadyParts(bool atEnd)
{
    while (m_nextToFinish < m_parts.size()) {
        const size_t k = m_nextToFinish;
        if (!atEnd) {
            if (!m_parts[k].videoDone)
                return;
            // The next cut must be known and the sound before it written. With the next cut at
            // sample 480480, a track that has written up to 479520 holds the part back. Raw DV has
            // no tracks and waits for the picture alone.
            for (const AudioTrack &t : m_tracks)
                if (k + 1 < t.cuts.size()
                    && (t.cuts[k + 1] == kNoCut || t.headSample < t.cuts[k + 1]))
                    return;
        }
        finishPart(k);
        ++m_nextToFinish;
    }
}

void TapeSplitter::onVideo(AVPacket *pkt)
{
    // Frames count from 1, as the plan's firstFrame does.
    const int64_t frame = ++m_framesRead;
    const std::vector<SplitRecording> &recs = m_plan.recordings;
    // The recording this frame belongs to: the last one that starts at or before it.
    size_t k = m_nextToFinish;
    // With recordings starting at frames 1 and 301, frame 300 stays in part 0 and frame 301 moves
    // to part 1.
    while (k + 1 < recs.size() && recs[k + 1].firstFrame <= frame)
        ++k;
    for (size_t done = m_nextToFinish; done < k; ++done)
        m_parts[done].videoDone = true;
    // This frame's sound begins where the frames before it end: that is where a part's begins.
    const std::optional<DifAudio> own = readDifAudio(pkt->data, size_t(pkt->size));
    for (AudioTrack &t : m_tracks) {
        // Must come before this frame's samples are added: if frames 1 to 300 held 480480 samples,
        // the recording starting at frame 301 gets its cut at 480480.
        if (frame == recs[k].firstFrame)
            t.cuts[k] = t.samplesSoFar;
        if (own && own->sampleRate == t.sampleRate) {
            t.samplesSoFar += own->samples;
        } else {
            // A sound stream at another rate than the frames' own: its share of the frame's time.
            const auto at = [&](int64_t n) {
                return av_rescale_q_rnd(n, av_inv_q(m_plan.frameRate), AVRational{1, t.sampleRate},
                                        AV_ROUND_NEAR_INF);
            };
            // Worked out from the frame number, not added up, so rounding does not pile up. At
            // 32000 Hz and 30000/1001 frames a second, frame 1 ends at sample 1068 and frame 2 at
            // 2135, not 2136. Frames whose own sound data cannot be read come here too.
            t.samplesSoFar = at(frame);
        }
    }

    PartWriter &p = part(k);
    if (p.mux) {
        pkt->stream_index = p.videoOut->index;
        // Timestamps restart at 0 in each part.
        pkt->pts = pkt->dts = p.frames;
        pkt->duration = 1;
        pkt->pos = -1;
        av_packet_rescale_ts(pkt, av_inv_q(m_plan.frameRate), p.videoOut->time_base);
        // This call takes over the packet's data, so anything that reads it, such as readDifAudio,
        // has to run earlier.
        const int rc = av_interleaved_write_frame(p.mux.get(), pkt);
        if (rc < 0)
            fail(QStringLiteral("cannot write a frame to %1: %2").arg(p.temporary, avText(rc)));
    } else if (!writeAll(p.raw.get(), pkt->data, size_t(pkt->size))) {
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(p.temporary, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ++p.frames;
    // This frame raised samplesSoFar and may have set a cut, so sound that was waiting can now be
    // written.
    for (AudioTrack &t : m_tracks)
        drainAudio(t, false);
    finishReadyParts(false);
}

void TapeSplitter::onAudio(AudioTrack &track, const AVPacket *pkt)
{
    // Drops an incomplete sample at the end: with 4 bytes a sample, 1922 bytes become 1920.
    const int usable = pkt->size - pkt->size % track.blockAlign;
    // The bytes are copied, because the packet is released after this call while the sound may
    // wait for later frames.
    if (usable > 0)
        track.pending.emplace_back(reinterpret_cast<const char *>(pkt->data), usable);
    drainAudio(track, false);
    finishReadyParts(false);
}

void TapeSplitter::writeAudio(size_t index, AudioTrack &track, size_t trackIndex, const char *data,
                              int64_t samples, int64_t firstSample)
{
    PartWriter &p = part(index);
    av::PacketPtr pkt = av::makePacket();
    const int bytes = int(samples * track.blockAlign);
    if (!pkt || av_new_packet(pkt.get(), bytes) < 0)
        fail(QStringLiteral("out of memory"));
    // The packet needs its own copy: drainAudio removes these bytes from the queue right after.
    std::memcpy(pkt->data, data, size_t(bytes));
    AVStream *out = p.audioOut[trackIndex];
    pkt->stream_index = out->index;
    // Counted from the part's own start: tape sample 482080 in a part cut at 480480 gets timestamp
    // 1600.
    pkt->pts = pkt->dts = firstSample - track.cuts[index];
    pkt->duration = samples;
    // PCM can be decoded from any packet, and a newly made packet does not carry the flag.
    pkt->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(pkt.get(), AVRational{1, track.sampleRate}, out->time_base);
    const int rc = av_interleaved_write_frame(p.mux.get(), pkt.get());
    if (rc < 0)
        fail(QStringLiteral("cannot write sound to %1: %2").arg(p.temporary, avText(rc)));
}

// Writes as much queued sound as can be assigned to a part. The track must be an element of
// m_tracks, since its index there also selects the output stream.
void TapeSplitter::drainAudio(AudioTrack &track, bool atEnd)
{
    const size_t trackIndex = size_t(&track - m_tracks.data());
    const size_t last = track.cuts.size() - 1;
    while (!track.pending.empty()) {
        // Moves on before writing. A part may be published once headSample reaches the next cut,
        // and writing to it after that would open it anew.
        while (track.part < last && track.cuts[track.part + 1] != kNoCut
               && track.cuts[track.part + 1] <= track.headSample)
            ++track.part;
        int64_t end = track.part < last ? track.cuts[track.part + 1] : kNoCut;
        // Until the frame that begins the next part has been read, only the samples of the
        // frames read so far are surely this part's: the rest waits for that frame, and a
        // recording's sound is never held whole.
        if (end == kNoCut && !atEnd)
            end = track.samplesSoFar;
        QByteArray &front = track.pending.front();
        const int64_t samples = front.size() / track.blockAlign;
        // A block may straddle a cut. With headSample 479520, 1920 samples queued and the cut at
        // 480480, 960 go to this part; the next round moves to the following part and writes the
        // other 960 there.
        const int64_t take = std::min(samples, end - track.headSample);
        // The sound has run ahead of the picture; it stays queued until more frames are read.
        if (take <= 0)
            return;
        writeAudio(track.part, track, trackIndex, front.constData(), take, track.headSample);
        track.headSample += take;
        if (take == samples)
            track.pending.pop_front();
        else
            front.remove(0, qsizetype(take * track.blockAlign));
    }
}

void TapeSplitter::readAll()
{
    av::PacketPtr pkt = av::makePacket();
    if (!pkt)
        fail(QStringLiteral("out of memory"));
    for (;;) {
        // Leaves without finishing the open parts; run then discards them.
        if (m_request.stopRequested && m_request.stopRequested())
            return;
        const int rc = av_read_frame(m_input.get(), pkt.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc == AVERROR(EAGAIN))
            continue;
        if (rc < 0)
            fail(QStringLiteral("cannot read frame %1: %2").arg(m_framesRead + 1).arg(avText(rc)));
        const av::PacketUnref unref(pkt.get());
        if (pkt->stream_index == m_videoIndex) {
            onVideo(pkt.get());
            if (m_request.progress)
                m_request.progress(m_framesRead);
        } else {
            // Streams without a track are passed over. For raw DV that is all separate sound, as
            // the frames already contain it.
            for (AudioTrack &t : m_tracks)
                if (t.inputIndex == pkt->stream_index)
                    onAudio(t, pkt.get());
        }
    }
    // Recordings the tape ends before: a cut that never came goes after every sample.
    for (AudioTrack &t : m_tracks) {
        for (int64_t &cut : t.cuts)
            if (cut == kNoCut)
                cut = std::numeric_limits<int64_t>::max() - 1;
        // The queue has to be empty before finishReadyParts, since a part takes no more sound
        // after its trailer.
        drainAudio(t, true);
    }
    finishReadyParts(true);
}

SplitResult TapeSplitter::run()
{
    SplitResult result;
    try {
        openInput();
        readAll();
        // readAll returns alike for a stop and for the end of the tape, so the request is asked
        // again here.
        if (m_request.stopRequested && m_request.stopRequested()) {
            result.outcome = TaskOutcome::Stopped;
        } else {
            result.outcome = TaskOutcome::Finished;
        }
    } catch (const Failure &f) {
        result.outcome = TaskOutcome::Failed;
        result.error = f.message;
    }
    // Published parts have cleared their names and are passed over; what remains is half-written.
    for (PartWriter &p : m_parts)
        if (p.open || !p.temporary.isEmpty())
            p.discard();
    result.parts = m_written;
    return result;
}

// Prefers the container's own count and otherwise derives one from the duration: 10.01 seconds at
// 30000/1001 frames a second is 300 frames. Zero means unknown, and planDvSplit refuses it.
int64_t frameCountOf(const AVFormatContext *input, const AVStream *video, AVRational rate)
{
    if (video->nb_frames > 0)
        return video->nb_frames;
    if (input->duration > 0)
        return av_rescale_q(input->duration, AVRational{1, AV_TIME_BASE}, av_inv_q(rate));
    return 0;
}

} // namespace

std::optional<SplitPlan> planDvSplit(const QString &source, QString *error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    int rc = 0;
    av::FormatInputPtr input = av::openInput(fileNameBytes(source).constData(), nullptr, &rc);
    if (!input) {
        *error = QStringLiteral("cannot open the file: %1").arg(avText(rc));
        return std::nullopt;
    }
    if ((rc = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        *error = QStringLiteral("cannot read the file's streams: %1").arg(avText(rc));
        return std::nullopt;
    }
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVStream *video = videoIndex >= 0 ? input->streams[videoIndex] : nullptr;
    if (!video || video->codecpar->codec_id != AV_CODEC_ID_DVVIDEO) {
        *error = QStringLiteral("it is not a DV tape: only DV frames carry the date they were "
                                "recorded, so only a DV capture is split into its recordings");
        return std::nullopt;
    }
    SplitPlan plan;
    plan.source = source;
    const char *demuxer = input->iformat->name;
    // The demuxer FFmpeg picked decides the container; the file's extension plays no part.
    if (std::strcmp(demuxer, "avi") == 0) {
        plan.container = DvContainer::Avi;
    } else if (std::strcmp(demuxer, "dv") == 0) {
        plan.container = DvContainer::RawDv;
    } else {
        *error = QStringLiteral("it holds DV in a %1 file; only DV-AVI and raw DV are split")
                     .arg(QString::fromUtf8(demuxer));
        return std::nullopt;
    }
    plan.frameRate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (plan.frameRate.num <= 0 || plan.frameRate.den <= 0) {
        *error = QStringLiteral("its frame rate cannot be read");
        return std::nullopt;
    }
    const int64_t frames = frameCountOf(input.get(), video, plan.frameRate);
    // Closes the file before DvReader opens it. The pointers taken from input, video and demuxer,
    // are invalid from here on.
    input.reset();

    DvReader reader;
    if (frames <= 0 || !reader.open(source)) {
        *error = QStringLiteral("its frames cannot be read");
        return std::nullopt;
    }
    const DvFrameDate dateOf = shownFrameDates(reader);
    int number = 0;
    for (const DvRecording &r : dvRecordings(frames, av_q2d(plan.frameRate), dateOf)) {
        SplitRecording s;
        s.number = ++number;
        s.firstFrame = r.firstFrame;
        s.frameCount = r.frameCount;
        // Empty for an undated recording: the search for an end date is then skipped, and
        // plannedPartPath names the part by its number.
        s.start = r.start;
        // Its last dated frame: an undated frame at its end belongs to it all the same.
        for (int64_t f = r.firstFrame + r.frameCount - 1; r.start && f >= r.firstFrame; --f)
            if ((s.end = dateOf(f)))
                break;
        plan.recordings.push_back(s);
    }
    return plan;
}

// Only composes the path. It may already be in use, and openPart lets claimFreeName settle the
// name really taken.
QString plannedPartPath(const SplitPlan &plan, const SplitRecording &recording,
                        const QString &folder, const QString &namePattern)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString suffix = QFileInfo(plan.source).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const QString stem
        = recording.start
              ? timeName(*recording.start, false, namePattern, plan.source)
              : QStringLiteral("%1 recording %2").arg(baseName(plan.source)).arg(recording.number);
    // The stem is shortened with the extension's bytes set aside, so a long name pattern cannot
    // push the extension off.
    return dir + stemWithinNameLimit(stem, nameBytes(extension)) + extension;
}

SplitResult splitDvTape(const SplitPlan &plan, const SplitRequest &request)
{
    // TapeSplitter relies on a first recording: it sets cuts[0] and counts the last index as size
    // minus one.
    if (plan.recordings.empty())
        return {TaskOutcome::Failed, QStringLiteral("the tape holds no frame"), {}};
    TapeSplitter splitter(plan, request);
    return splitter.run();
}

} // namespace marvane
