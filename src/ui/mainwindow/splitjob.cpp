#include "ui/mainwindow/splitjob.h"

namespace marvane::ui {

SplitJob::SplitJob(SplitPlan plan, SplitRequest request, QObject *parent)
    : QObject(parent)
{
    request.stopRequested = [this] { return m_stop.load(); };
    request.progress = [this](int64_t frames) {
        if (frames % 25 != 0) // a second of PAL: often enough for a bar
            return;
        // A call still queued when the job goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, frames] { emit progress(frames); }, Qt::QueuedConnection);
    };
    m_thread = std::thread([this, plan = std::move(plan), request = std::move(request)] {
        SplitResult result = splitDvTape(plan, request);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { emit finished(result); },
            Qt::QueuedConnection);
    });
}

SplitJob::~SplitJob()
{
    m_stop = true;
    m_thread.join();
}

} // namespace marvane::ui
