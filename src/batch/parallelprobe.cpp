#include "batch/parallelprobe.h"

#include <algorithm>

#include <QThread>

namespace marvane {

int ParallelProbe::defaultWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

ParallelProbe::ParallelProbe(const QStringList &names, std::vector<int> wanted,
                             const ProbeSettings &settings, int workers)
    : m_names(names)
    , m_wanted(std::move(wanted))
    , m_settings(settings)
    , m_results(size_t(names.size()))
    , m_failures(size_t(names.size()))
{
    if (workers < 1)
        workers = defaultWorkers();
    workers = int(std::min<size_t>(size_t(workers), m_wanted.size()));
    m_workers.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

ParallelProbe::~ParallelProbe()
{
    cancel();
    for (std::thread &t : m_workers)
        t.join();
}

void ParallelProbe::cancel()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = true;
}

void ParallelProbe::work()
{
    // A copy of MediaInfo of its own, so that the workers' reports do not wait for each other.
    const MediaInfoLease mediaInfo;
    for (;;) {
        int index = -1;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_cancelled || m_next >= m_wanted.size())
                return;
            index = m_wanted[m_next++];
        }
        std::optional<FileProbe> probe;
        std::exception_ptr failure;
        try {
            probe = probeFile(m_names[index], m_settings, mediaInfo.library());
        } catch (...) {
            // Handed to the caller's thread, which meets it at this name's turn.
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_results[size_t(index)] = std::move(probe);
            m_failures[size_t(index)] = failure;
        }
        m_ready.notify_all();
    }
}

const FileProbe *ParallelProbe::result(int index, std::chrono::milliseconds wait)
{
    if (index < 0 || size_t(index) >= m_results.size())
        return nullptr;
    std::unique_lock<std::mutex> hold(m_lock);
    const auto done = [&] { return m_results[size_t(index)] || m_failures[size_t(index)]; };
    if (!m_ready.wait_for(hold, wait, done))
        return nullptr;
    if (std::exception_ptr failure = m_failures[size_t(index)]) {
        m_failures[size_t(index)] = nullptr;
        std::rethrow_exception(failure);
    }
    // The slot is written once and never again, so the pointer outlives the lock.
    return &*m_results[size_t(index)];
}

} // namespace marvane
