#pragma once
// Mux stage: the output file under a temporary name beside the target, its streams, the header
// (written once every encoder is open; packets wait in a queue until then, within the ffmpeg
// tool's limits), interleaved writing with strictly rising decoding times, the trailer, and the
// rename to the target's name once the file is complete.
//
// Worker thread of the task. Every failure goes through the task (TaskFailure). close() frees the
// output and removes a temporary file left half-written; it never fails.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include "av/libav_handles.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class Muxer
{
public:
    explicit Muxer(const TaskContext &task)
        : m_task(task)
    {
    }

    // The output context for the target's name and its video stream (and audio stream).
    void create(const std::string &targetPath, bool withAudio);
    // For a copy: the output context and a stream for each source stream, with its parameters,
    // picture aspect and field order as they are. The first audio stream is audioStream().
    void createCopy(const std::string &targetPath, const AVStream *video,
                    const std::vector<AVStream *> &audio);
    // The output stream that takes the copied packets of the source stream with this index.
    AVStream *copyOf(int sourceIndex) const;
    // Chapters, given before the header: each runs to the next one's start, the last to endUs.
    void addChapters(const std::vector<ChapterMark> &chapters, int64_t endUs);
    // The audio stream takes the source's packets as they are.
    void copyAudioStream(const AVStream *source);
    // A text stream with the parameters of the open encoder enc, named and marked as the output's
    // text track label says; its packets count in milliseconds.
    void addTextStream(const AVCodecContext *enc);
    // A packet of the text stream, in rising order: written beside the first picture or sound
    // packet of its moment, the rest before the trailer.
    void queueText(av::PacketPtr pkt);
    // Creates a temporary file of this task's own beside the target; the target's folder must
    // exist.
    void openFile();
    void writeHeader();
    // A packet whose timestamps count in tb, for stream st.
    void write(AVPacket *pkt, AVStream *st, AVRational tb);
    // Trailer, then the file is closed.
    void finish();
    // The complete file takes the target's name, replacing an older file of that name.
    void publish(const std::string &targetPath);
    void close();

    const AVOutputFormat *format() const { return m_out->oformat; }
    AVStream *videoStream() const { return m_video; }
    AVStream *audioStream() const { return m_audio; }

private:
    void writeNow(AVPacket *pkt, AVStream *st, AVRational tb);
    void writeTextUpTo(int64_t ts, AVRational tb);

    const TaskContext &m_task;
    av::FormatOutputPtr m_out;
    std::string m_tempPath;
    bool m_fileOpen = false;
    bool m_tempCreated = false;
    AVStream *m_video = nullptr;
    AVStream *m_audio = nullptr;
    AVStream *m_text = nullptr;
    std::deque<av::PacketPtr> m_textPackets;
    bool m_headerWritten = false;
    struct QueuedPacket
    {
        av::PacketPtr pkt;
        AVStream *st;
        AVRational tb;
    };
    std::deque<QueuedPacket> m_queue;
    size_t m_queueBytes = 0;
    std::vector<std::pair<int, AVStream *>> m_copies; // source stream index, output stream
    std::vector<int64_t> m_lastDts;                   // by output stream index
};

} // namespace marvane::engine
