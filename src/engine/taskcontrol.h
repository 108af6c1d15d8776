#pragma once
// The switches an engine run shares with its worker threads: stop and pause, both honoured at
// frame boundaries. Any thread may call every method.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace marvane {

class TaskControl
{
public:
    void requestStop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
    }
    bool stopRequested() const { return m_stop.load(); }

    void setPaused(bool paused)
    {
        {
            std::lock_guard lock(m_mutex);
            m_paused = paused;
        }
        m_cv.notify_all();
    }
    bool paused() const { return m_paused.load(); }

    // Blocks while paused; returns false when a stop was asked for.
    bool waitWhilePaused()
    {
        if (!m_paused.load())
            return !m_stop.load();
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return !m_paused.load() || m_stop.load(); });
        return !m_stop.load();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
};

} // namespace marvane
