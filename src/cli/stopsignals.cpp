/*
 * Blocks SIGINT and SIGTERM and has a watcher thread poll a signalfd for them, beside an eventfd
 * that the destructor uses to wake it. The mutex guards the callback and its ran flag between the
 * watcher and onStop(), while the stop flag is atomic and can be read without it.
 */
#include "cli/stopsignals.h"

#include <cstdint>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace marvane::cli {

StopSignals::StopSignals()
{
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGINT);
    sigaddset(&m_set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
    m_signalFd = signalfd(-1, &m_set, SFD_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_CLOEXEC);
    if (m_signalFd >= 0 && m_wakeFd >= 0)
        m_watcher = std::thread([this] { watch(); });
}

StopSignals::~StopSignals()
{
    if (m_watcher.joinable()) {
        const uint64_t one = 1;
        // The watcher polls without a timeout, so join() would wait forever without this write.
        // The descriptors are closed only after the join, since the watcher uses them.
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        m_watcher.join();
    }
    if (m_signalFd >= 0)
        ::close(m_signalFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void StopSignals::onStop(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
    // watch() sets m_requested before it takes the lock, so a signal arriving around this call is
    // noticed by one side or the other, and m_callbackRan keeps both from running the callback.
    if (m_requested.load() && !m_callbackRan && m_callback) {
        m_callbackRan = true;
        m_callback();
    }
}

void StopSignals::watch()
{
    pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0)
            continue; // EINTR: nothing is delivered to this thread, but be safe
        if (fds[1].revents != 0)
            return;
        signalfd_siginfo info{};
        if (::read(m_signalFd, &info, sizeof info) != ssize_t(sizeof info))
            continue;
        if (m_requested.exchange(true)) {
            // The second signal: end as that signal ends a program, so the caller sees it.
            const int signal = int(info.ssi_signo);
            ::signal(signal, SIG_DFL);
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal);
            pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
            ::raise(signal);
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_callback && !m_callbackRan) {
            m_callbackRan = true;
            m_callback();
        }
    }
}

} // namespace marvane::cli
