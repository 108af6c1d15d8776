/*
 * A bounded queue between two threads. run() calls read(), which waits for room before each packet
 * and pushes what comes of it; next() takes from the front and wakes it again. One mutex guards
 * the queue, the frame count and the flags, and one condition variable serves both directions, so
 * each side re-checks its own condition after a wake-up. start() has to come before next(), since
 * only run() sets m_ended.
 */
#include "engine/readahead.h"

namespace marvane::engine {

namespace {

// Each frame waiting holds a picture (3 MB at 1080p); one is enough to keep decoding off the
// path that feeds the encoder. Audio packets are small, but a stretch of the file without video
// must not pile them up either.
constexpr int kFramesAhead = 1;
constexpr size_t kItemsAhead = 64;

} // namespace

void ReadAhead::start()
{
    m_thread = std::thread([this] { run(); });
}

void ReadAhead::stop()
{
    // Not joinable before start() or after an earlier stop(), so the destructor may call this
    // again.
    if (!m_thread.joinable())
        return;
    {
        // Set under the lock, or the flag could slip in between waitForRoom()'s check and its
        // sleep, and join() would wait for ever.
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

ReadAhead::Item ReadAhead::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_items.empty() || m_ended; });
    if (m_items.empty()) {
        // Reached only once the queue is empty. The failure is thrown once; a later call returns
        // an empty item.
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return {};
    }
    Item item = std::move(m_items.front());
    m_items.pop_front();
    if (item.frame)
        --m_frames;
    lock.unlock();
    m_changed.notify_all();
    return item;
}

bool ReadAhead::waitForRoom()
{
    std::unique_lock lock(m_mutex);
    // Asked once per packet, not per push: a packet that yields three frames queues all three.
    m_changed.wait(lock, [this] {
        return m_abandoned || (m_frames < kFramesAhead && m_items.size() < kItemsAhead);
    });
    return !m_abandoned;
}

void ReadAhead::push(Item item)
{
    {
        std::lock_guard lock(m_mutex);
        if (item.frame)
            ++m_frames;
        m_items.push_back(std::move(item));
    }
    m_changed.notify_all();
}

void ReadAhead::read()
{
    av::PacketPtr pkt = av::makePacket();
    if (!pkt)
        m_task.fail(QStringLiteral("out of memory"));
    const auto pushFrame = [this](AVFrame *decoded) {
        Item item{av::makeFrame(), {}};
        if (!item.frame)
            m_task.fail(QStringLiteral("out of memory"));
        av_frame_move_ref(item.frame.get(), decoded);
        push(std::move(item));
    };
    for (;;) {
        if (!waitForRoom() || m_task.stopRequested())
            return;
        const Demuxer::Read read = m_demuxer.read(pkt.get());
        if (read == Demuxer::Read::Again)
            continue;
        if (read == Demuxer::Read::End)
            break;
        av::PacketUnref unref(pkt.get());
        if (pkt->stream_index == m_demuxer.videoIndex()) {
            m_videoDecoder.decodeVideo(pkt.get(), pushFrame);
        } else if (pkt->stream_index == m_demuxer.audioIndex()) {
            Item item{{}, av::makePacket()};
            if (!item.packet)
                m_task.fail(QStringLiteral("out of memory"));
            av_packet_move_ref(item.packet.get(), pkt.get());
            push(std::move(item));
        }
    }
    if (!m_task.stopRequested())
        m_videoDecoder.decodeVideo(nullptr, pushFrame);
}

void ReadAhead::run()
{
    // An exception leaving the thread's function would terminate the process, so it is carried
    // over in m_failure.
    std::exception_ptr failure;
    try {
        read();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard lock(m_mutex);
        m_failure = failure;
        m_ended = true;
    }
    m_changed.notify_all();
}

} // namespace marvane::engine
