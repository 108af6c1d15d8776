#pragma once
// The transcoding engine: runs queued tasks (one input file, one output file with an FFmpeg
// command-line option text each) over FFmpeg's libraries, at most n at a time, each task on its
// own worker thread.
//
// Threads: every public method is called on the thread that owns the engine (normally the GUI
// thread). OnProgress and OnTerminate are emitted on that thread (queued from the workers), so
// the owner thread must run an event loop. The video output hook runs on the task's worker
// thread; the engine lets one hook call run at a time across all its tasks.
//
// Failures: AddTask and SetOutput answer negative and say why through *error; a task that fails
// while running ends with OnTerminate { exception = true, exceptionMsg naming the file, the
// operation and FFmpeg's own text }. Nothing throws out of the engine.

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

class Engine : public QObject
{
    Q_OBJECT
public:
    // Called on a worker thread for every source frame of a task whose output asked for it.
    using VideoOutputHook = std::function<void(HookInfo &)>;
    using VideoOverlayHook = std::function<FrameOverlay(HookInfo &)>;

    explicit Engine(QObject *parent = nullptr);
    ~Engine() override; // stops running tasks and waits for them

    // FFmpeg is linked from the system: nothing is loaded from the folder. Gives the versions of
    // the libraries in use ("libavformat 59.27.100, ...").
    static QString LoadAVLib(const QString &folder = {});

    // How often OnProgress reports each running task (1500 ms unless changed before Start).
    void setProgressInterval(int milliseconds);
    int progressInterval() const { return m_progressInterval; }

    // The hook for every task whose output has videoOutputHook set. Set before Start.
    void setOnVideoOutputHook(VideoOutputHook hook);
    // Instead of the drawing hook: asked, for every frame of those tasks, for a picture to lay
    // over it (see FrameOverlay). A frame that gets none costs no 32-bit picture, and one that
    // gets one is blended in its own pixel format where the engine can. Set before Start.
    void setOnVideoOverlay(VideoOverlayHook overlay);

    // Forgets every queued task. Refused (false) while tasks run.
    bool ClearTasks();
    // Queues a task; returns its index (the next free one, or requestedIndex when that is free),
    // negative when refused (running engine, malformed input options).
    int AddTask(const InputOptions &input, QString *error = nullptr, int requestedIndex = -1);
    // Gives the task its output; negative when the output is refused (unknown task, malformed
    // option text, unknown format or codec). The caller then removes the task.
    int SetOutput(int taskIndex, const OutputOptions &output, QString *error = nullptr);
    bool RemoveTask(int taskIndex);
    int taskCount() const;

    // Runs the queued tasks that have an output, in ascending index, at most threadCount at once.
    bool Start(int threadCount);
    void Pause();
    void Resume();
    // Asks every task to end at its next frame boundary; queued tasks do not start. With wait,
    // returns when every worker has ended (the OnTerminate events are still queued).
    void Stop(bool waitForStop);
    bool Working() const;
    bool Paused() const;

signals:
    void OnProgress(marvane::ProgressInfo info);
    void OnTerminate(marvane::TerminateInfo info);

private:
    struct TaskEntry
    {
        InputOptions input;
        OutputOptions output;
        bool hasOutput = false;
    };
    struct RunState;

    void superviseRun(std::shared_ptr<RunState> run);
    void postTerminate(const TerminateInfo &info);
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
