#pragma once
// Read-ahead stage: reads the source's packets and decodes its video on a thread of its own, a
// frame ahead of the stages that take the frames. The encoder's threads keep the task's thread
// waiting for a finished picture several times a second; the next frame is decoded meanwhile
// instead of after.
//
// What comes out of next() is what was read, in the order it was read: each decoded video frame,
// and each packet of the audio stream as it is. At the end of the file the video decoder is
// drained before the end is handed over; after a stop it is not.
//
// start() and next() are called on the worker thread of the task, which also owns everything
// downstream; only the read-ahead thread reads packets and uses the video decoder from start()
// until the end was handed over or stop() returned. A failure there (TaskFailure, out of memory)
// is thrown from next() on the worker thread, after everything read before it. stop() ends the
// thread and waits for it; the destructor stops it too.
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "av/libav_handles.h"
#include "engine/decode.h"
#include "engine/demux.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

class ReadAhead
{
public:
    ReadAhead(const TaskContext &task, Demuxer &demuxer, StreamDecoder &videoDecoder)
        : m_task(task)
        , m_demuxer(demuxer)
        , m_videoDecoder(videoDecoder)
    {
    }
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    void start();
    void stop();

    // One of the two, or neither at the end.
    struct Item
    {
        av::FramePtr frame;   // a decoded video frame, its pts the best-effort timestamp
        av::PacketPtr packet; // an audio packet as read, start offset applied
    };
    Item next();

private:
    void run();
    void read();
    bool waitForRoom();
    void push(Item item);

    const TaskContext &m_task;
    Demuxer &m_demuxer;
    StreamDecoder &m_videoDecoder;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    int m_frames = 0; // video frames among m_items
    bool m_ended = false;
    bool m_abandoned = false;
    std::exception_ptr m_failure;
};

} // namespace marvane::engine
