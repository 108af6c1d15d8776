#pragma once
// Ctrl+C (SIGINT) and SIGTERM for the headless commands. Made on the main thread before any other
// thread exists, it blocks both signals in every thread and takes them on a watcher thread of its
// own, so that no thread is interrupted and no code runs in signal context. The first signal asks
// the command to stop: requested() turns true and the callback runs. A second one ends the process
// at once, as the signal would have, for a step that nothing can interrupt (a slow read inside a
// library).

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <signal.h>

namespace marvane::cli {

class StopSignals
{
public:
    StopSignals();
    // Ends the watcher and gives the main thread its old signal mask back.
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Any thread.
    bool requested() const { return m_requested.load(); }
    // Runs once, on the watcher thread at the first signal, or at once on the calling thread when
    // the signal came first. It runs under a lock that this call takes too, so that once
    // onStop({}) returns the old callback is not running and never will: clear it before what it
    // uses goes. The callback must not call onStop.
    void onStop(std::function<void()> callback);

private:
    void watch();

    sigset_t m_set{};
    sigset_t m_previous{};
    int m_signalFd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_requested{false};
    std::mutex m_mutex;
    std::function<void()> m_callback;
    bool m_callbackRan = false; // the callback runs once, whoever comes first
    std::thread m_watcher;
};

} // namespace marvane::cli
