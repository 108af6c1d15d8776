#pragma once
// Probing the files of a batch side by side: worker threads, one per core unless told otherwise,
// each taking the next name nobody has taken and probing it whole (metadata report, then the
// stream half the caller gives, on the same thread). While the stream half is still loading, a
// worker makes reports ahead and opens those files once it is there. The caller collects the
// results in input order as they become ready. Every method is for the thread that made the object;
// a worker's exception comes out of result() for its name, on that thread.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QStringList>

#include "batch/fileprobe.h"
#include "batch/streamprober.h"

namespace marvane {

class ParallelProbe
{
public:
    // One worker per core the system reports.
    static int defaultWorkers();

    // Starts probing names[i] for each i in wanted (ascending, each below names.size()).
    // workers < 1 means defaultWorkers(); never more workers than names to probe. streamProber is
    // called once, after the workers are started.
    ParallelProbe(const QStringList &names, std::vector<int> wanted, const ProbeSettings &settings,
                  const StreamProberSource &streamProber, int workers = 0);
    ParallelProbe(const ParallelProbe &) = delete;
    ParallelProbe &operator=(const ParallelProbe &) = delete;
    // Probes nothing more and waits for the probes under way.
    ~ParallelProbe();

    // The probe of names[index] once it is done, waiting at most `wait` for it; null while it is
    // not. An index that is not wanted, or was never started because of cancel(), stays null.
    const FileProbe *result(int index, std::chrono::milliseconds wait);
    // Names not yet taken are left unprobed.
    void cancel();
    // Probes a name on this thread, with the batch's settings and stream half.
    FileProbe probeAlone(const QString &name);

private:
    void work();
    void publish(int index, std::optional<FileProbe> probe, std::exception_ptr failure);

    const QStringList m_names;
    const std::vector<int> m_wanted;
    const ProbeSettings m_settings;
    // Set once, by the constructor under m_lock, which the workers read it under; the owner's
    // thread reads it freely after.
    StreamProber m_streams;

    std::mutex m_lock;
    std::condition_variable m_ready;
    size_t m_next = 0; // into m_wanted; guarded by m_lock
    bool m_cancelled = false;
    std::vector<std::optional<FileProbe>> m_results; // by name index; guarded by m_lock
    std::vector<std::exception_ptr> m_failures;      // by name index; guarded by m_lock
    std::vector<std::thread> m_workers;
};

} // namespace marvane
