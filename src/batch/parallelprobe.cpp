#include "batch/parallelprobe.h"

#include <algorithm>
#include <deque>
#include <utility>

#include <QThread>

namespace marvane {

namespace {

// How many reports a worker makes ahead while the stream half loads: enough to fill the load, few
// enough that their texts (some tens of kilobytes each) stay small beside the libraries loading.
constexpr size_t kMaxReportedAhead = 32;

// False too while the batch has not been given it yet.
bool isReady(const StreamProber &streams)
{
    return streams.valid()
           && streams.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

int ParallelProbe::defaultWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

ParallelProbe::ParallelProbe(const QStringList &names, std::vector<int> wanted,
                             const ProbeSettings &settings, const StreamProberSource &streamProber,
                             int workers)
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
    // After the workers exist, and outside the lock, which they take for their reports meanwhile.
    StreamProber streams;
    try {
        streams = streamProber();
    } catch (...) {
        // Each name meets it at its turn, as it would meet the stream half's own.
        std::promise<ProbeStreams> failed;
        failed.set_exception(std::current_exception());
        streams = failed.get_future().share();
    }
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_streams = std::move(streams);
    }
    m_ready.notify_all();
}

ParallelProbe::~ParallelProbe()
{
    cancel();
    for (std::thread &t : m_workers)
        t.join();
}

void ParallelProbe::cancel()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_cancelled = true;
    }
    m_ready.notify_all();
}

FileProbe ParallelProbe::probeAlone(const QString &name)
{
    return m_streams.get()(name, reportFile(name), m_settings);
}

void ParallelProbe::work()
{
    // Names reported while the stream half was loading, oldest first.
    std::deque<std::pair<int, FileReport>> reported;
    for (;;) {
        int index = -1;
        StreamProber streams; // taken when the oldest report's file is to be opened now
        {
            std::unique_lock<std::mutex> hold(m_lock);
            const bool namesLeft = m_next < m_wanted.size();
            const bool mustOpen
                = !reported.empty() && (!namesLeft || reported.size() >= kMaxReportedAhead);
            if (mustOpen)
                m_ready.wait(hold, [&] { return m_streams.valid() || m_cancelled; });
            if (m_cancelled)
                return;
            if (!reported.empty() && (mustOpen || isReady(m_streams))) {
                streams = m_streams;
            } else if (namesLeft) {
                index = m_wanted[m_next++];
            } else {
                return;
            }
        }
        std::optional<FileProbe> probe;
        std::exception_ptr failure;
        try {
            if (!streams.valid()) {
                reported.emplace_back(index, reportFile(m_names[index]));
                continue;
            }
            index = reported.front().first;
            const FileReport file = std::move(reported.front().second);
            reported.pop_front();
            probe = streams.get()(m_names[index], file, m_settings);
        } catch (...) {
            // Handed to the caller's thread, which meets it at this name's turn.
            failure = std::current_exception();
        }
        publish(index, std::move(probe), failure);
    }
}

void ParallelProbe::publish(int index, std::optional<FileProbe> probe, std::exception_ptr failure)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_results[size_t(index)] = std::move(probe);
        m_failures[size_t(index)] = failure;
    }
    m_ready.notify_all();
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
