#pragma once
// The job runner: turns the job list into engine tasks, starts them, keeps each row's progress
// and state, pauses, resumes and stops the job, and tells its driver (the main window or
// `marvane embed`) when the job is over. A core object without widgets: what the window shows
// comes out as signals carrying plain values.
//
// Threads: every method is called, and every signal emitted, on the thread that owns the runner
// (which must run an event loop). The stamping hook runs on the engine's worker threads and
// reaches the runner only through queued calls.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "base/debuglog.h"
#include "base/outputnames.h"
#include "base/textcue.h"
#include "engine/enginetypes.h"
#include "i18n/messages.h"
#include "settings/options.h"

namespace marvane {

class DvReaderPool;
class Engine;
class JobList;
struct FileEntry;
class StampHook;

// Why Start did not begin a job.
enum class StartRefusal {
    None,
    AlreadyRunning,
    OutputFolderNotWritable, // message "id_25"
    FormatNotProduced,       // DV-AVI: message "Error_Solution2"
    EmptyList,
    DifferentResolutions, // message "1"
};

// What a finished task warns of.
enum class TaskWarning { None, StampOutsidePicture, TimeTrackFileNotWritten };

// How one row ended.
struct TaskReport
{
    int row = -1;
    QString source;
    QString output; // empty when no output was made for the row
    TaskOutcome outcome = TaskOutcome::Stopped;
    QString message; // why it failed, or what a finished task warns of
    TaskWarning warning = TaskWarning::None;
};

// The job as a whole, for the status line and a progress bar.
struct JobProgress
{
    int64_t doneMs = 0;
    int64_t totalMs = 0;
    int64_t elapsedSeconds = 0;
    int64_t remainingSeconds = 0;
    QString statusText; // "Elapsed:" hh:mm:ss " Remaining:" hh:mm:ss
};

// What the runner needs besides the list and the options.
struct RunnerEnvironment
{
    QString dataFolder; // holds the debug log and the engine log; empty: no logs
    LanguageSlot language = LanguageSlot::SimplifiedChinese;
    int processors = 0; // 0: the machine's count
    // The picture the stamp position was chosen on (the preview's source frame size); 0 x 0:
    // the first row's frame size.
    FrameSize previewSize;
    // Power off when the job ends instead of showing "Job finished.".
    bool shutdownAfterJob = false;
    // The DV readers to lend to tasks (the window's, which also serve the preview); null: the
    // runner's own eight.
    DvReaderPool *dvReaders = nullptr;
    // How long the idle return waits after the job's end.
    int idleDelayMs = 500;
    // The soft time track, made by the driver's caption writer when the setting is on: an
    // entry's captions for an output whose format carries a text track, and the subtitle file
    // written beside an output whose format cannot (empty text, else what went wrong). Unset:
    // no time track.
    std::function<std::vector<TextCue>(const FileEntry &entry)> timeTrackCues;
    std::function<QString(const FileEntry &entry, const QString &output, BatchPaths &batch)>
        timeTrackFile;
};

class JobRunner : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Preparing, Running, Stopping };

    JobRunner(JobList &list, RunnerEnvironment environment, QObject *parent = nullptr);
    ~JobRunner() override;

    void setEnvironment(const RunnerEnvironment &environment) { m_env = environment; }
    const RunnerEnvironment &environment() const { return m_env; }
    // How often the engine reports progress (1500 ms unless changed).
    void setProgressInterval(int milliseconds);

    // Checks the output folder, the format and the batch, then prepares one task per row (one
    // row per event-loop turn, so that Stop can come in between) and starts the engine.
    // allFilesOffsetOn: the all-files time offset is switched on; DV sources are then stamped
    // from their corrected start time instead of their own frame dates.
    StartRefusal start(const Options &options, bool allFilesOffsetOn);
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Stops the job: no further task starts, running ones end at their next frame.
    void stop();

    State state() const { return m_state; }
    // The reports of the latest job, one per row, in row order, complete once idle() came.
    const std::vector<TaskReport> &reports() const { return m_reports; }
    // The thread count the latest job ran with.
    int threadCount() const { return m_threadCount; }
    // The text of a message id in the runner's language.
    QString text(const char *id) const;
    // The output folder check of the first start step: created when missing, a file written and
    // deleted in it.
    static bool outputFolderWritable(const QString &folder);

signals:
    // The row's progress or state text (or its target path) changed.
    void rowChanged(int row);
    // The row whose task is being built, or the highest row running: show it.
    void showRow(int row);
    void progressChanged(const marvane::JobProgress &progress);
    // A task failed: the window shows text in a message box.
    void taskFailed(int row, const QString &text);
    void taskEnded(const marvane::TaskReport &report);
    // The engine reported the job's end. shutdown: start the power-off countdown; otherwise
    // show the "Job finished." notice.
    void jobEnded(bool shutdown);
    // The window may return to its idle look (after the idle delay).
    void idle();

private:
    struct Run;

    void prepareRow(int row);
    void startEngine();
    void onProgress(const marvane::ProgressInfo &info);
    void onTaskEnded(const marvane::TaskEndInfo &info);
    void onFirstFrame(int taskIndex);
    void endTask(int row, TaskOutcome outcome, const QString &message,
                 TaskWarning warning = TaskWarning::None);
    void endJob(bool engineRan);
    void returnToIdle();
    std::optional<int> rowOfTask(int taskIndex) const;

    JobList &m_list;
    RunnerEnvironment m_env;
    State m_state = State::Idle;
    bool m_paused = false;
    int m_threadCount = 1;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<DvReaderPool> m_ownReaders;
    std::unique_ptr<Run> m_run;
    std::vector<TaskReport> m_reports;
    std::unique_ptr<DebugLog> m_log = std::make_unique<DebugLog>();
    QTimer m_idleTimer;
};

} // namespace marvane

Q_DECLARE_METATYPE(marvane::JobProgress)
Q_DECLARE_METATYPE(marvane::TaskReport)
