/*
 * Queues transcoding tasks and runs them on worker threads under one supervisor thread. Tasks and
 * their checked settings collect in m_tasks; start() copies those that have settings into a fresh
 * RunState, and the supervisor works from that copy alone. It starts workers up to the limit,
 * joins the finished ones and posts progress and end events to the owner thread. Tasks and outputs
 * are refused while a run is active, so both have to be given before start().
 */
#include "engine/engine.h"

#include <chrono>
#include <malloc.h>
#include <set>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QStringList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/resolveoutput.h"
#include "engine/streamcopy.h"
#include "engine/tooloptions.h"
#include "engine/transcoder.h"

Q_LOGGING_CATEGORY(lcEngine, "marvane.engine")

namespace marvane {

// What one start() shares between the owner thread, the supervisor and the workers.
struct Engine::RunState
{
    // Held by unique_ptr in the supervisor's list, so its address stays put when the list changes:
    // the thread and the job's progressUs both point into it.
    struct Worker
    {
        int taskIndex = -1;
        std::thread thread;
        std::atomic<int64_t> progressUs{0};
        std::atomic<bool> done{false};
        TaskResult result;
    };

    std::mutex mutex;
    std::condition_variable wake;
    // Filled by start() before the supervisor exists and not resized afterwards, since a running
    // worker keeps a reference to its job in here.
    std::vector<TranscodeJob> pending; // ascending task index
    int maxParallel = 1;
    int progressInterval = 1500;
    TaskControl control;
    std::mutex hookMutex;
    // Cleared by the supervisor once its loop ends. m_run itself stays until the next start(), so
    // isWorking() needs this flag and not just the pointer.
    std::atomic<bool> active{true};
};

Engine::Engine(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<marvane::ProgressInfo>();
    qRegisterMetaType<marvane::TaskEndInfo>();
}

Engine::~Engine()
{
    // The supervisor uses this object, and destroying a std::thread that is still joinable ends
    // the process, so the wait is needed. Events still queued at this point are dropped by Qt
    // along with their receiver.
    stop(true);
}

QString Engine::libraryVersions()
{
    // A version comes packed in one integer: 59.27.100 arrives as 3873636 and is taken apart here.
    const auto text = [](const char *name, unsigned v) {
        return QStringLiteral("%1 %2.%3.%4")
            .arg(QLatin1String(name))
            .arg(AV_VERSION_MAJOR(v))
            .arg(AV_VERSION_MINOR(v))
            .arg(AV_VERSION_MICRO(v));
    };
    return QStringList{
        text("libavformat", avformat_version()), text("libavcodec", avcodec_version()),
        text("libavfilter", avfilter_version()), text("libavutil", avutil_version()),
        text("libswscale", swscale_version()),   text("libswresample", swresample_version())}
        .join(QStringLiteral(", "));
}

void Engine::setProgressInterval(int milliseconds)
{
    // Zero or a negative value restores the default. A run already started keeps the interval it
    // copied.
    m_progressInterval = milliseconds > 0 ? milliseconds : 1500;
}

void Engine::setVideoOutputHook(VideoOutputHook hook)
{
    m_hook = std::move(hook);
}

void Engine::setVideoOverlayHook(VideoOverlayHook overlay)
{
    m_overlay = std::move(overlay);
}

bool Engine::clearTasks()
{
    if (isWorking())
        return false;
    m_tasks.clear();
    m_nextIndex = 0;
    return true;
}

int Engine::addTask(const InputOptions &input, QString *error, int requestedIndex)
{
    QString scratch;
    if (!error)
        error = &scratch;
    if (isWorking()) {
        *error = QStringLiteral("the engine is running");
        return -1;
    }
    if (!input.format.isEmpty() && !av_find_input_format(input.format.toUtf8().constData())) {
        *error = QStringLiteral("unknown input format \"%1\"").arg(input.format);
        return -1;
    }
    // m_nextIndex stays above every index handed out: after a requested 7 the next automatic one
    // is 8. Removed indexes are not handed out again automatically until clearTasks() resets the
    // count.
    int index = m_nextIndex;
    if (requestedIndex >= 0) {
        if (m_tasks.count(requestedIndex)) {
            *error = QStringLiteral("task %1 exists already").arg(requestedIndex);
            return -1;
        }
        index = requestedIndex;
    }
    m_tasks[index] = TaskEntry{input, {}, nullptr};
    m_nextIndex = std::max(m_nextIndex, index + 1);
    return index;
}

int Engine::setOutput(int taskIndex, const OutputOptions &output, QString *error)
{
    QString scratch;
    if (!error)
        error = &scratch;
    auto it = m_tasks.find(taskIndex);
    if (it == m_tasks.end() || isWorking()) {
        *error = QStringLiteral("no task %1 to give an output").arg(taskIndex);
        return -1;
    }
    if (output.fileName.isEmpty()) {
        *error = QStringLiteral("no output file name");
        return -1;
    }
    EncodeSettings settings = outputSettings(output);
    const auto resolved
        = output.copyStreams ? resolveCopyOutput(settings, output.fileName.toStdString(), error)
                             : resolveOutput(settings, output.fileName.toStdString(), error);
    // The settings are still a local copy here, so a refused output leaves the task with whatever
    // output it had before.
    if (!resolved) {
        qCWarning(lcEngine).noquote() << output.fileName << ": output refused:" << *error;
        return -1;
    }
    qCInfo(lcEngine).noquote() << output.fileName
                               << ": as the ffmpeg tool would say it:" << toolOptionText(settings);
    for (const auto &n : resolved->notes)
        qCInfo(lcEngine).noquote() << output.fileName << ":" << QString::fromStdString(n);
    it->second.output = output;
    // Shared and const: start() hands the same object to the job, and a later setOutput() replaces
    // the pointer without touching what a job holds.
    it->second.settings = std::make_shared<const EncodeSettings>(std::move(settings));
    return taskIndex;
}

bool Engine::removeTask(int taskIndex)
{
    if (isWorking())
        return false;
    return m_tasks.erase(taskIndex) > 0;
}

int Engine::taskCount() const
{
    return static_cast<int>(m_tasks.size());
}

bool Engine::start(int threadCount)
{
    if (isWorking())
        return false;
    // The last run's thread may have finished but is still joinable, and assigning a new thread
    // over a joinable one would end the process.
    joinSupervisor();
    auto run = std::make_shared<RunState>();
    run->maxParallel = std::max(1, threadCount);
    run->progressInterval = m_progressInterval;
    for (const auto &[index, task] : m_tasks) {
        // A task without an accepted output is passed over without an event. If none has one, the
        // run still starts and ends at once.
        if (!task.settings)
            continue;
        TranscodeJob job;
        job.taskIndex = index;
        job.input = task.input;
        job.output = task.output;
        job.settings = task.settings;
        // A task that did not ask for the hook gets empty functions, even when the engine has
        // hooks set.
        job.hook = task.output.videoOutputHook ? m_hook : VideoOutputHook{};
        job.overlay = task.output.videoOutputHook ? m_overlay : VideoOverlayHook{};
        // These pointers lead into the RunState, which outlives the jobs because the supervisor
        // and the workers hold it by shared_ptr.
        job.hookMutex = &run->hookMutex;
        job.control = &run->control;
        job.log = [](const QString &text) { qCInfo(lcEngine).noquote() << text; };
        run->pending.push_back(std::move(job));
    }
    m_run = run;
    // What came before (probing the files, preview frames, reading settings) freed memory the
    // allocator keeps in the middle of its heaps; it goes back to the system now, before the
    // encoders take the most the process will hold.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    m_supervisor = std::thread([this, run] { superviseRun(run); });
    return true;
}

void Engine::pause()
{
    if (m_run)
        m_run->control.setPaused(true);
}

void Engine::resume()
{
    if (m_run)
        m_run->control.setPaused(false);
}

void Engine::stop(bool waitForStop)
{
    if (m_run) {
        m_run->control.requestStop();
        // Wakes the supervisor early so that waiting tasks are ended promptly; it also looks at
        // the stop flag whenever its wait runs out at the next progress report.
        m_run->wake.notify_all();
    }
    if (waitForStop)
        joinSupervisor();
}

bool Engine::isWorking() const
{
    return m_run && m_run->active.load();
}

bool Engine::isPaused() const
{
    return m_run && m_run->control.paused();
}

void Engine::joinSupervisor()
{
    if (m_supervisor.joinable())
        m_supervisor.join();
}

void Engine::postTaskEnd(const TaskEndInfo &info)
{
    // The lambda carries its own copy of info and runs later in the owner's event loop, so the
    // supervisor can post while it holds the run's mutex.
    QMetaObject::invokeMethod(
        this, [this, info] { emit taskEnded(info); }, Qt::QueuedConnection);
}

void Engine::postProgress(const ProgressInfo &info)
{
    QMetaObject::invokeMethod(
        this, [this, info] { emit progressed(info); }, Qt::QueuedConnection);
}

// The supervisor's loop: fill the free places, wait, collect finished workers, end the tasks a
// stop left waiting, report progress. With a limit of 2 and tasks 0, 1 and 2, task 2 starts on the
// pass after 0 or 1 is collected.
void Engine::superviseRun(std::shared_ptr<RunState> run)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<RunState::Worker>> running;
    size_t next = 0;
    auto nextProgress = Clock::now() + std::chrono::milliseconds(run->progressInterval);

    // Held throughout except while waiting or joining; a worker needs it only to set its done
    // flag.
    std::unique_lock lock(run->mutex);
    for (;;) {
        while (!run->control.stopRequested() && next < run->pending.size()
               && static_cast<int>(running.size()) < run->maxParallel) {
            auto worker = std::make_unique<RunState::Worker>();
            RunState::Worker *w = worker.get();
            TranscodeJob &job = run->pending[next++];
            w->taskIndex = job.taskIndex;
            job.progressUs = &w->progressUs;
            w->thread = std::thread([w, &job, run] {
                w->result = runTranscode(job);
                {
                    std::lock_guard guard(run->mutex);
                    // Set under the mutex so that it can't fall between the supervisor's check of
                    // the flag and its going to sleep, which would lose the wake-up.
                    w->done = true;
                }
                run->wake.notify_all();
            });
            running.push_back(std::move(worker));
        }
        if (running.empty())
            break;
        run->wake.wait_until(lock, nextProgress, [&] {
            for (const auto &w : running)
                if (w->done)
                    return true;
            // A stop wakes the loop only while tasks are still waiting. Without the second
            // condition this would stay true until the last worker ended, and the loop would spin.
            return run->control.stopRequested() && next < run->pending.size();
        });
        for (auto it = running.begin(); it != running.end();) {
            if (!(*it)->done) {
                ++it;
                continue;
            }
            // Released for the join so that other workers can set their flags meanwhile. The
            // result is read after the join, when the worker no longer writes.
            lock.unlock();
            (*it)->thread.join();
            lock.lock();
            TaskEndInfo info;
            info.taskIndex = (*it)->taskIndex;
            info.result = (*it)->result;
            if (info.result.failed())
                qCWarning(lcEngine).noquote() << info.result.error;
            postTaskEnd(info);
            it = running.erase(it);
        }
        if (run->control.stopRequested()) {
            // Tasks that never started end here, unfinished.
            while (next < run->pending.size()) {
                TaskEndInfo info;
                info.taskIndex = run->pending[next++].taskIndex;
                postTaskEnd(info);
            }
        }
        if (Clock::now() >= nextProgress) {
            // Finished workers have left the list by now, so no progress is posted for a task
            // after its end event.
            for (const auto &w : running)
                postProgress(ProgressInfo{w->taskIndex, w->progressUs.load()});
            // Counted from now, not from the missed time, so a late pass is not followed by a
            // burst of reports.
            nextProgress = Clock::now() + std::chrono::milliseconds(run->progressInterval);
        }
    }
    // Cleared before the last event is posted, so a receiver of that event finds isWorking() false
    // and can call start() again. The default-constructed info closes the run as a whole, after
    // the end events of its tasks.
    run->active = false;
    postTaskEnd(TaskEndInfo{});
}

} // namespace marvane
