#pragma once
// The transcoding engine: runs queued tasks (one input file, one output file with its typed
// encoding settings each) over FFmpeg's libraries, at most n at a time, each task on its
// own worker thread.
//
// Threads: every public method is called on the thread that owns the engine (normally the GUI
// thread). progressed and taskEnded are emitted on that thread (queued from the workers), so
// the owner thread must run an event loop. The video output hook runs on the task's worker
// thread; the engine lets one hook call run at a time across all its tasks.
//
// Failures: addTask and setOutput answer negative and say why through *error; a task that fails
// while running ends with taskEnded { outcome Failed, an error naming the file, the operation and
// FFmpeg's own text }. Nothing throws out of the engine.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QImage>
#include <QObject>
#include <QString>

#include "engine/enginetypes.h"

namespace marvane {

struct EncodeSettings;

class Engine : public QObject
{
    Q_OBJECT
public:
    // Called on a worker thread for every source frame of a task whose output asked for it.
    using VideoOutputHook = std::function<void(HookInfo &)>;
    using VideoOverlayHook = std::function<FrameOverlay(HookInfo &)>;

    explicit Engine(QObject *parent = nullptr);
    ~Engine() override; // stops running tasks and waits for them

    // The versions of the FFmpeg libraries linked in ("libavformat 59.27.100, ...").
    static QString libraryVersions();

    // How often progressed reports each running task (1500 ms unless changed before start()).
    void setProgressInterval(int milliseconds);
    int progressInterval() const { return m_progressInterval; }

    // The hook for every task whose output has videoOutputHook set. Set before start().
    void setVideoOutputHook(VideoOutputHook hook);
    // Instead of the drawing hook: asked, for every frame of those tasks, for a picture to lay
    // over it (see FrameOverlay). A frame that gets none costs no 32-bit picture, and one that
    // gets one is blended in its own pixel format where the engine can. Set before start().
    void setVideoOverlayHook(VideoOverlayHook overlay);

    // Forgets every queued task. Refused (false) while tasks run.
    bool clearTasks();
    // Queues a task; returns its index (the next free one, or requestedIndex when that is free),
    // negative when refused (running engine, malformed input options).
    int addTask(const InputOptions &input, QString *error = nullptr, int requestedIndex = -1);
    // Gives the task its output; negative when the output is refused (unknown task, unknown
    // format or encoder, a value the libraries refuse). The caller then removes the task.
    int setOutput(int taskIndex, const OutputOptions &output, QString *error = nullptr);
    bool removeTask(int taskIndex);
    int taskCount() const;

    // Runs the queued tasks that have an output, in ascending index, at most threadCount at once.
    bool start(int threadCount);
    void pause();
    void resume();
    // Asks every task to end at its next frame boundary; queued tasks do not start. With wait,
    // returns when every worker has ended (the taskEnded events are still queued).
    void stop(bool waitForStop);
    bool isWorking() const;
    bool isPaused() const;

signals:
    void progressed(marvane::ProgressInfo info);
    void taskEnded(marvane::TaskEndInfo info);

private:
    struct TaskEntry
    {
        InputOptions input;
        OutputOptions output;
        // Read once, when the output is given; none until then.
        std::shared_ptr<const EncodeSettings> settings;
    };
    struct RunState;

    void superviseRun(std::shared_ptr<RunState> run);
    void postTaskEnd(const TaskEndInfo &info);
    void postProgress(const ProgressInfo &info);
    void joinSupervisor();

    std::map<int, TaskEntry> m_tasks;
    int m_nextIndex = 0;
    int m_progressInterval = 1500;
    VideoOutputHook m_hook;
    VideoOverlayHook m_overlay;
    std::shared_ptr<RunState> m_run;
    std::thread m_supervisor;
};

} // namespace marvane
