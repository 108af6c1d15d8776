#pragma once
// One tape's split, run on a thread of its own so that the window's event loop goes on while the
// parts are copied. Its owner hears, on its own thread, of the frames copied and of the end.

#include <atomic>
#include <thread>

#include <QObject>

#include "jobs/dvsplit.h"

namespace marvane::ui {

class SplitJob : public QObject
{
    Q_OBJECT
public:
    // Starts at once. The request's progress and stop callbacks are the job's own: the progress
    // reaches the signal instead, and stop() asks for the stop.
    SplitJob(SplitPlan plan, SplitRequest request, QObject *parent = nullptr);
    // Stops the split at its next frame and waits for it; nothing is signalled after.
    ~SplitJob() override;

    void stop() { m_stop = true; }

signals:
    void progress(qint64 framesRead);
    void finished(const marvane::SplitResult &result);

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace marvane::ui
