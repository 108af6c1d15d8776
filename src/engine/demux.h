#pragma once
// Demux stage: opens the source (forcing a demuxer when the input options name one), picks the
// best video stream and the best audio stream beside it (or, for a copy, every audio stream),
// discards every other stream, and reads packets with the start offset applied.
//
// open() on the worker thread of the task, read() then on the read-ahead thread
// (engine/readahead.h). open() fails through the task (TaskFailure); read() returns Again for a
// transient EAGAIN and End at the end of the file, and fails through the task on a read error.
// Reading may change the context's fields (a stream found late, a parser's findings): another
// thread looks at them only while holding holdReading().

#include <cstdint>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include "av/libav_handles.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class Demuxer
{
public:
    explicit Demuxer(const TaskContext &task)
        : m_task(task)
    {
    }

    enum class Audio { None, Best, Every };
    // Which audio streams to read: none ("-an"), the best one, or every one (a copy keeps them
    // all).
    void open(const std::string &sourcePath, Audio audio);

    enum class Read { Packet, Again, End };
    // A packet of the video or audio stream, its timestamps moved by the start offset.
    Read read(AVPacket *pkt);

    AVFormatContext *context() const { return m_in.get(); }
    AVStream *video() const { return m_video; }
    AVStream *audio() const { return m_audio; } // null: no audio stream is used
    // Every audio stream read, in the source's order; empty: none.
    const std::vector<AVStream *> &audioStreams() const { return m_audioStreams; }
    int videoIndex() const { return m_videoIndex; }
    int audioIndex() const { return m_audioIndex; }

    void close() { m_in.reset(); }

    std::unique_lock<std::mutex> holdReading() const { return std::unique_lock(m_reading); }

private:
    const TaskContext &m_task;
    av::FormatInputPtr m_in;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    AVStream *m_video = nullptr;
    AVStream *m_audio = nullptr;
    std::vector<AVStream *> m_audioStreams;
    int64_t m_tsOffset = 0; // microseconds added to every input timestamp
    mutable std::mutex m_reading;
};

} // namespace marvane::engine
