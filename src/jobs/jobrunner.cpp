/*
 * Runs the job list through the engine as one job and reports on each row. start checks the
 * request and builds the Run; prepareRow then takes one row per turn of the event loop, opening
 * its source and giving the engine a task and an output; startEngine sets up the stamp hook and
 * starts the tasks. From there the engine's signals drive it: progress updates the rows, each
 * task's end goes through endTask, and a negative task index leads to endJob. The state goes Idle,
 * Preparing, Running, Stopping and, after a delay, Idle again, and most handlers check it or m_run
 * before acting.
 */
#include "jobs/jobrunner.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QThread>

#include "av/decoder.h"
#include "base/filetime.h"
#include "base/outputnames.h"
#include "batch/joblist.h"
#include "engine/engine.h"
#include "jobs/copyprofile.h"
#include "jobs/jobrunner_messages.h"
#include "jobs/jobrunner_progress.h"
#include "jobs/outputprofile.h"
#include "jobs/profilesource.h"
#include "jobs/recordingchapters.h"
#include "jobs/runconcurrency.h"
#include "jobs/stamphook.h"
#include "media/dvreader_pool.h"
#include "media/quicktime_creationdate.h"
#include "platform/datafolder.h"
#include "platform/timezone.h"
#include "settings/outputformats.h"
#include "stamp/stampstyle.h"

namespace marvane {

namespace {

constexpr const char kEngineLogName[] = "marvanelog.txt";

// Whole seconds of a clock that does not jump when the computer's time is set. Only the difference
// of two readings means anything: onProgress subtracts the one startEngine took.
int64_t tickSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// A name that is no known format takes the same way as a format without a disc and ends at None,
// which start also reads as "not a disc".
stamp::TargetTag targetTagOf(const QString &format)
{
    const std::optional<OutputFormat> known = outputFormatNamed(format);
    switch (known ? outputFormatInfo(*known).disc : DiscKind::None) {
    case DiscKind::Dvd:
        return stamp::TargetTag::Dvd;
    case DiscKind::Svcd:
        return stamp::TargetTag::Svcd;
    case DiscKind::Vcd:
        return stamp::TargetTag::Vcd;
    case DiscKind::None:
        break;
    }
    return stamp::TargetTag::None;
}

// A pool reader lent to one task; it goes back to the pool when the task's hook drops it.
class ReaderLease
{
public:
    ReaderLease(DvReaderPool &pool, int index)
        : m_pool(pool)
        , m_index(index)
    {
    }
    // Copying is deleted below because two leases on one index would release the reader twice.
    ~ReaderLease() { m_pool.release(m_index); }
    ReaderLease(const ReaderLease &) = delete;
    ReaderLease &operator=(const ReaderLease &) = delete;

    // Seeks, then reads, so it changes the reader's position. That is why a reader is lent to one
    // task at a time. A frame without a date gives nullopt.
    std::optional<DateParts> dateOfFrame(int64_t frame)
    {
        DvReader &reader = m_pool.reader(m_index);
        reader.setFramePosition(frame);
        const std::optional<LocalTime> value = reader.frameDateTime();
        if (!value)
            return std::nullopt;
        return decodeDateTime(*value);
    }

private:
    // A reference, so the pool must outlive every lease.
    DvReaderPool &m_pool;
    int m_index;
};

// Ignores case; an unknown name counts as not QuickTime.
bool isQuickTimeFormat(const QString &format)
{
    const std::optional<OutputFormat> known = outputFormatNamed(format, Qt::CaseInsensitive);
    return known && outputFormatInfo(*known).quickTime;
}

// The time track goes inside the output rather than into files beside it.
bool holdsTextTrack(const QString &format)
{
    return isQuickTimeFormat(format) || copiesOriginal(format);
}

} // namespace

// Everything that belongs to one job. start creates it once no refusal is left, and returnToIdle
// drops it, so calls that arrive late between endJob and idle still find it. Handlers that may
// come later than that test m_run first.
struct JobRunner::Run
{
    Options options;
    bool offsetOn = false;
    stamp::Placement placement;
    // Engine task to list row, the reverse of rowTask. A refused row has no entry, so a task index
    // must not be used as a row number; go through rowOfTask.
    std::map<int, int> taskToRow;
    std::vector<int> rowTask; // per row: its task index, -1 for none
    // Every row's source and the outputs given so far: no task writes over either.
    BatchPaths paths;
    RunConcurrency concurrency;
    int64_t startSecond = 0;
    // Highest task index that has reported progress; it keeps the view from jumping back to
    // earlier rows.
    int highestTask = 0;
    int nextRow = 0;
    Decoder decoder;
    std::unique_ptr<StampHook> hook;
    // Set by endTask, so that a row is reported once even if both its task's end and endJob's
    // sweep reach it.
    std::vector<bool> reported; // per row
    // Per row, when outputs keep the recording date: the recording's start (UTC).
    std::vector<std::optional<UtcTime>> recordingUtc;
    // Bias and zone are read once in start, so that all rows of a job are converted by the same
    // rules even if the computer's settings change meanwhile.
    int biasMinutes = 0;
    QTimeZone zone{};
};

// The two report types are registered with Qt so that queued connections can carry them. The idle
// timer is single-shot: each endJob starts it for one return to Idle.
JobRunner::JobRunner(JobList &list, RunnerEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_env(std::move(environment))
    , m_engine(std::make_unique<Engine>())
    , m_ownReaders(std::make_unique<DvReaderPool>())
{
    qRegisterMetaType<marvane::JobProgress>();
    qRegisterMetaType<marvane::TaskReport>();
    connect(m_engine.get(), &Engine::progressed, this, &JobRunner::onProgress);
    connect(m_engine.get(), &Engine::taskEnded, this, &JobRunner::onTaskEnded);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &JobRunner::returnToIdle);
}

void JobRunner::setProgressInterval(int milliseconds)
{
    m_engine->setProgressInterval(milliseconds);
}

JobRunner::~JobRunner()
{
    // The engine's workers may still call the hook: end them before the hook goes.
    m_engine->stop(true);
    m_engine.reset();
}

QString JobRunner::text(const char *id) const
{
    return runnerMessages().text(QLatin1String(id), m_env.language);
}

// A blank folder is refused before the access test, so spaces alone do not count as a path.
bool JobRunner::outputFolderWritable(const QString &folder)
{
    return !folder.trimmed().isEmpty() && haswriteaccess(folder);
}

// Returns None once the job is set up; the sources are opened later, from the event loop. The
// first three refusals leave everything as it was, while the empty list and differing resolutions
// are found only after the old logs are removed. No refusal touches the rows or creates a Run.
StartRefusal JobRunner::start(const Options &options, bool allFilesOffsetOn)
{
    // Also refuses during the delay after a job: endJob leaves the state at Stopping until
    // returnToIdle, and the old Run is still there until then.
    if (m_state != State::Idle)
        return StartRefusal::AlreadyRunning;
    if (!outputFolderWritable(options.outputFolder))
        return StartRefusal::OutputFolderNotWritable;
    if (outputFormatNamed(options.outputFormat, Qt::CaseInsensitive) == OutputFormat::DvAvi)
        return StartRefusal::FormatNotProduced;

    // Without a data folder the log gets an empty path and no engine log is removed.
    const QString dataFolder
        = m_env.dataFolder.isEmpty() ? QString() : withTrailingSlash(m_env.dataFolder);
    m_log = std::make_unique<DebugLog>(
        dataFolder.isEmpty() ? QString() : dataFolder + QLatin1String(kDebugLogName));
    if (!dataFolder.isEmpty())
        QFile::remove(dataFolder + QLatin1String(kEngineLogName));
    m_log->remove();

    if (m_list.isEmpty())
        return StartRefusal::EmptyList;
    // A copy burns no stamp, so its one place for one frame size does not matter.
    if (!copiesOriginal(options.outputFormat) && m_list.hasDifferentResolutions())
        return StartRefusal::DifferentResolutions;

    m_run = std::make_unique<Run>();
    Run &run = *m_run;
    run.options = options;
    run.offsetOn = allFilesOffsetOn;
    stamp::Placement &p = run.placement;
    p.turned = isSideways(options.rotation);
    p.target = targetTagOf(options.outputFormat);
    p.disc = p.target != stamp::TargetTag::None;
    // Without a usable preview size the first row's frame size stands in. Row 0 exists here
    // because an empty list was refused above. Both sides must be positive: a preview of 720 by 0
    // falls back too.
    const FrameSize preview = m_env.previewSize.width > 0 && m_env.previewSize.height > 0
                                  ? m_env.previewSize
                                  : FrameSize{m_list.at(0).Width, m_list.at(0).Height};
    p.previewWidth = preview.width;
    p.previewHeight = preview.height;
    p.x = options.x;
    p.y = options.y;
    // The per-row vectors are sized here and indexed by row for the whole job, so the list must
    // not grow while a Run exists.
    run.rowTask.assign(size_t(m_list.size()), -1);
    run.reported.assign(size_t(m_list.size()), false);
    run.recordingUtc.assign(size_t(m_list.size()), std::nullopt);
    run.biasMinutes = standardBiasMinutes();
    run.zone = computerTimeZone();

    const auto format = outputFormatNamed(options.outputFormat, Qt::CaseInsensitive);
    const bool anyDv = std::any_of(m_list.entries().begin(), m_list.entries().end(),
                                   [](const FileEntry &e) { return e.isDv(); });
    run.concurrency = runConcurrency(options.threads, m_env.processors, m_list.size(),
                                     format && outputFormatInfo(*format).x264, anyDv);

    m_reports.clear();
    // Clears what the last job left in the rows and makes one report per row, in row order, so
    // that m_reports can be indexed by row. All sources are entered in run.paths before the first
    // output path is made; otherwise an early row's output could take the name of a later row's
    // source.
    for (int row = 0; row < m_list.size(); ++row) {
        FileEntry &entry = m_list.at(row);
        entry.Analysing = false;
        entry.State = RowState::None;
        entry.StateNote.clear();
        entry.EncodedUs.reset();
        entry.TargetPath.clear();
        m_reports.push_back({row, entry.SourcePath, QString(), TaskOutcome::Stopped, QString()});
        run.paths.addSource(entry.SourcePath);
        emit rowChanged(row);
    }
    m_engine->clearTasks();
    m_state = State::Preparing;
    m_paused = false;
    // Queued, so start returns to its caller before the first source is opened.
    QMetaObject::invokeMethod(
        this, [this] { prepareRow(0); }, Qt::QueuedConnection);
    return StartRefusal::None;
}

// Prepares one row and queues the next, which lets the event loop handle a stop or a repaint in
// between. With three rows the calls are 0, 1 and 2 for the rows, and 3 to start the engine. A row
// that fails is reported at once and the others go on.
void JobRunner::prepareRow(int row)
{
    if (!m_run)
        return;
    Run &run = *m_run;
    // stop only sets the state while rows are prepared; this is where it takes effect. The row
    // before this one still carries the Analysing mark, also when row equals the list's size, so
    // it is cleared here. endJob gets false, so no jobEnded follows, only idle.
    if (m_state == State::Stopping) {
        // Stopped while the list was being analysed: no task starts.
        if (row > 0 && row <= m_list.size()) {
            m_list.at(row - 1).Analysing = false;
            emit rowChanged(row - 1);
        }
        m_engine->clearTasks();
        endJob(false);
        return;
    }
    if (row >= m_list.size()) {
        startEngine();
        return;
    }

    FileEntry &entry = m_list.at(row);
    if (row > 0) {
        m_list.at(row - 1).Analysing = false;
        emit rowChanged(row - 1);
    }
    entry.Analysing = true;
    emit rowChanged(row);
    emit showRow(row);

    run.decoder.close();
    if (!run.decoder.open(entry.SourcePath)) {
        endTask(row, TaskOutcome::Failed,
                QStringLiteral("%1 can no longer be read: %2")
                    .arg(QDir::toNativeSeparators(entry.SourcePath), run.decoder.lastError()));
    } else {
        const std::optional<OutputFormat> format
            = outputFormatNamed(run.options.outputFormat, Qt::CaseInsensitive);
        // A copy and an encode differ from here on: which profile is built, which dates are kept
        // and whether the streams are copied.
        const bool copies = format && outputFormatInfo(*format).copiesOriginal;
        ProfileError profileError;
        // A stream the container cannot hold refuses the row before anything is made for it.
        QString error = copies ? copyRefusal(*format, run.decoder.formatContext(), m_env.language)
                               : QString();
        std::optional<OutputProfile> profile;
        if (error.isEmpty()) {
            profile = copies ? buildCopyProfile(run.options, profileSourceFor(entry, run.decoder),
                                                &profileError, &run.paths)
                             : buildOutputProfile(run.options, profileSourceFor(entry, run.decoder),
                                                  &profileError, run.concurrency.x264Threads,
                                                  &run.paths);
            error = profileError.message;
        }
        // Stays -1 when there is no profile, with the reason already in error. If the engine
        // refuses the source, it is given the same error to fill in.
        const int task
            = profile ? m_engine->addTask({entry.SourcePath, profile->inputFormat}, &error, row)
                      : -1;
        if (task >= 0) {
            OutputOptions output;
            output.fileName = profile->outputPath;
            output.settings = profile->settings;
            // An entry without a start has no recording date to keep. A copy keeps the
            // recording's dates whatever the setting: they are what it adds.
            const std::optional<UtcTime> utc = recordingStartUtc(entry, run.biasMinutes, run.zone);
            if ((run.options.keepRecordingDate || copies) && utc) {
                // Photo managers sort by the container's creation time: the recording's, not
                // the moment of encoding.
                output.metadata.push_back(
                    {QStringLiteral("creation_time"),
                     toIsoText(utcClockReading(*utc)).replace(QLatin1Char(' '), 'T')
                         + QLatin1Char('Z')});
                // Galleries that date a clip by this key show the recording's own local time;
                // creation_time alone they show in the viewer's zone. The muxer writes keys it
                // has no atom for only as metadata tags.
                if (isQuickTimeFormat(run.options.outputFormat)) {
                    output.metadata.push_back({QLatin1String(kQuickTimeCreationDateKey),
                                               quickTimeDateText(*recordingStartZoned(
                                                   entry, run.biasMinutes, run.zone))});
                    output.metadataAsTags = true;
                }
                // Kept for onTaskEnded, which sets the finished file's modification time from it.
                run.recordingUtc[size_t(row)] = *utc;
            }
            // Cues go inside the output for copies and QuickTime formats. For other formats
            // onTaskEnded has the track written beside the finished file.
            if ((copies
                 || (run.options.softTimeTrack && isQuickTimeFormat(run.options.outputFormat)))
                && m_env.timeTrackCues)
                output.textCues = m_env.timeTrackCues(entry);
            // The chapters are told whether a DV row goes by its own frame dates, by the same test
            // that startEngine uses for dvFrameMode. Change the two together, or chapters and
            // stamps may disagree.
            if (copies) {
                output.copyStreams = true;
                output.textTrack = copyTextTrack(*format, m_env.language);
                output.chapters = recordingChapters(entry, run.options.timeFormat,
                                                    entry.isDv() && !run.offsetOn);
            }
            // Converting only: the frames need no 32-bit picture at all.
            output.videoOutputHook = profile->videoOutputHook && !run.options.convertOnly;
            // A task whose output is refused is taken out again, so the engine does not start it.
            // The row then keeps -1 in rowTask and is reported as failed below.
            if (m_engine->setOutput(task, output, &error) < 0) {
                m_engine->removeTask(task);
            } else {
                run.taskToRow[task] = row;
                run.rowTask[size_t(row)] = task;
                // Claimed only after the engine has accepted the output, so a refused row does not
                // take the name from a later one.
                run.paths.claim(profile->outputPath);
                entry.TargetPath = profile->outputPath;
                m_reports[size_t(row)].output = profile->outputPath;
                // The run has a single placement: each accepted row writes its pads and shape
                // here, and the last one's values are what startEngine hands to the hook.
                run.placement.pads
                    = {profile->padTop, profile->padBottom, profile->padLeft, profile->padRight};
                run.placement.is16x9 = entry.Is16x9;
            }
        }
        // The one place where a source that opened can fail, whether the copy check, the profile,
        // the task or the output refused it.
        if (run.rowTask[size_t(row)] < 0)
            endTask(row, TaskOutcome::Failed,
                    error.isEmpty() ? QStringLiteral("the output was refused") : error);
    }
    run.decoder.close();
    QMetaObject::invokeMethod(
        this, [this, row] { prepareRow(row + 1); }, Qt::QueuedConnection);
}

// Called by prepareRow once it has gone past the last row. It builds the hook from the finished
// placement and the accepted tasks, and only then starts the engine, since workers may ask for a
// stamp as soon as they run.
void JobRunner::startEngine()
{
    Run &run = *m_run;
    // No further prepareRow clears the mark of the last row, so it is done here.
    if (!m_list.isEmpty()) {
        m_list.at(m_list.size() - 1).Analysing = false;
        emit rowChanged(m_list.size() - 1);
    }
    emit showRow(0);
    run.highestTask = 0;
    run.startSecond = tickSeconds();

    StampRun stampRun;
    stampRun.style = stampStyleFromLook(run.options.look);
    stampRun.timeFormat = run.options.timeFormat;
    stampRun.placement = run.placement;
    stampRun.onlyHead = run.options.onlyHead;
    stampRun.onlyHeadSeconds = run.options.onlyHeadSeconds;
    stampRun.convertOnly = run.options.convertOnly;
    run.hook = std::make_unique<StampHook>(stampRun, m_log.get());
    for (const auto &[task, row] : run.taskToRow) {
        const FileEntry &entry = m_list.at(row);
        StampTask t;
        t.sourcePath = entry.SourcePath;
        t.startTime = entry.StartTime;
        t.rotatedEntry = isSideways(entry.Rotation);
        // DV rows are stamped frame by frame from the recording's dates unless the offset for all
        // files is on.
        t.dvFrameMode = entry.isDv() && !run.offsetOn;
        if (!entry.ClockSidecar.isEmpty()) {
            // The clock is shared as const, so copies of the task can refer to one clock that
            // nobody changes.
            if (std::optional<DjiFrameClock> clock = readDjiSrtClock(entry.ClockSidecar))
                t.frameClock = std::make_shared<const DjiFrameClock>(std::move(*clock));
            else
                m_log->append(QStringLiteral(" Output2:"),
                              QStringLiteral("the frame clock %1 cannot be read; stamping from "
                                             "the start time instead")
                                  .arg(entry.ClockSidecar));
        }
        run.hook->addTask(task, t);
    }
    // The environment's pool is used if there is one, else the runner's own. The pointer is
    // captured by value below and must stay valid until the hook is gone.
    DvReaderPool *pool = m_env.dvReaders ? m_env.dvReaders : m_ownReaders.get();
    // Lends a reader to a task. A negative index means none could be had, and the task gets no
    // date reader. The lease is made before the file is opened, so that every way out returns the
    // reader. It is shared by the callback and its copies, and the reader goes back when the last
    // of them is dropped.
    run.hook->setReaderRequest([pool](int, const QString &path) -> std::optional<DvDateReader> {
        const int index = pool->take();
        if (index < 0)
            return std::nullopt;
        auto lease = std::make_shared<ReaderLease>(*pool, index);
        if (!pool->reader(index).open(path))
            return std::nullopt; // the lease gives the reader back
        return DvDateReader([lease](int64_t frame) { return lease->dateOfFrame(frame); });
    });
    // The notice is queued to this object's thread, because the rows and the signals must not be
    // touched from an engine worker.
    run.hook->setFirstFrameNotice([this](int task) {
        QMetaObject::invokeMethod(
            this, [this, task] { onFirstFrame(task); }, Qt::QueuedConnection);
    });
    // The engine gets a bare pointer while the Run owns the hook, so the engine must be done
    // calling it before the hook is reset in endJob or the Run is destroyed.
    StampHook *hook = run.hook.get();
    // Handed over as an overlay, the stamp is blended in the frame's own pixel format, and a
    // frame without one is never turned into a 32-bit picture.
    m_engine->setVideoOverlayHook([hook](HookInfo &info) { return hook->overlay(info); });

    const int n = run.concurrency.tasks;
    m_threadCount = n;

    // If every row was refused, or the engine will not start, the job ends here. It passes true,
    // so jobEnded is still emitted.
    if (run.taskToRow.empty() || !m_engine->start(n)) {
        endJob(true);
        return;
    }
    m_state = State::Running;
}

// nullopt when there is no Run, when the task was not accepted, or when its row lies beyond the
// list's present end. Callers then drop the event.
std::optional<int> JobRunner::rowOfTask(int taskIndex) const
{
    if (!m_run)
        return std::nullopt;
    const auto it = m_run->taskToRow.find(taskIndex);
    if (it == m_run->taskToRow.end() || it->second >= m_list.size())
        return std::nullopt;
    return it->second;
}

void JobRunner::onFirstFrame(int taskIndex)
{
    const auto row = rowOfTask(taskIndex);
    // The notice was queued and may arrive after a stop; without this test it would turn a stopped
    // row back to Running.
    if (!row || m_state != State::Running)
        return;
    m_list.at(*row).State = RowState::Running;
    emit rowChanged(*row);
}

// Updates one row, then works out the whole job's progress anew from all rows. Reports that arrive
// after a stop are ignored.
void JobRunner::onProgress(const ProgressInfo &info)
{
    if (m_state != State::Running || !m_run)
        return;
    const auto row = rowOfTask(info.taskIndex);
    if (!row)
        return;
    Run &run = *m_run;
    // The view follows the newest task. With tasks 0 and 1 side by side, the first report of 1
    // shows its row, and later reports of 0 do not scroll back. Task 0 needs no call of its own:
    // startEngine has already shown row 0.
    if (info.taskIndex > run.highestTask) {
        run.highestTask = info.taskIndex;
        emit showRow(*row);
    }
    FileEntry &entry = m_list.at(*row);
    entry.EncodedUs = info.encodedUs;
    // A task that calls no hook (a copy, converting only) has begun once it reports progress.
    if (entry.State == RowState::None)
        entry.State = RowState::Running;
    emit rowChanged(*row);

    // A row without progress counts as 0 encoded, and one that has finished is marked so beside
    // its full duration.
    std::vector<RowProgress> rows;
    rows.reserve(size_t(m_list.size()));
    for (const FileEntry &e : m_list.entries())
        rows.push_back({e.hasEnded(TaskOutcome::Finished), e.DurationUs, e.EncodedUs.value_or(0)});
    JobProgress progress;
    progress.doneMs = doneMilliseconds(rows);
    // Microseconds to milliseconds, the unit of doneMs: a list of 90 seconds is 90,000,000 and
    // gives 90,000.
    progress.totalMs = m_list.totalDurationUs() / 1000;
    progress.elapsedSeconds = tickSeconds() - run.startSecond;
    progress.remainingSeconds
        = remainingSeconds(m_list.totalDurationUs(), progress.doneMs, progress.elapsedSeconds);
    progress.statusText
        = elapsedRemainingText(progress.elapsedSeconds, progress.remainingSeconds, m_env.language);
    emit progressChanged(progress);
}

// Handles the end of one task or, with a negative index, of the whole job. It has no test for
// Running, because after a stop the ends still have to be recorded. A task that finished in spite
// of the stop is reported as finished.
void JobRunner::onTaskEnded(const TaskEndInfo &info)
{
    if (!m_run)
        return;
    if (info.taskIndex < 0) {
        endJob(true);
        return;
    }
    const auto row = rowOfTask(info.taskIndex);
    if (!row)
        return;
    Run &run = *m_run;
    // The hook is null once endJob has run. Releasing the task comes first; its last stamp time is
    // asked for afterwards and kept in the row.
    if (run.hook) {
        run.hook->releaseTask(info.taskIndex);
        if (const std::optional<LocalTime> last = run.hook->lastStampTime(info.taskIndex))
            m_list.at(*row).LastStampTime = last;
    }
    if (info.result.finished()) {
        if (const auto utc = run.recordingUtc[size_t(*row)]) {
            // Only a courtesy to file browsers: a refusal loses nothing.
            setModificationTime(m_reports[size_t(*row)].output, *utc);
        }
        // The output is whole; a time track that could not be written beside it is only a
        // warning.
        QString trackProblem;
        // One warning fits in a report, so a time track that was not written goes before a stamp
        // outside the picture.
        if (run.options.softTimeTrack && !holdsTextTrack(run.options.outputFormat)
            && m_env.timeTrackFile)
            trackProblem
                = m_env.timeTrackFile(m_list.at(*row), m_reports[size_t(*row)].output, run.paths);
        // Finished all the same, but the user should hear that no frame shows the time.
        if (!trackProblem.isEmpty())
            endTask(*row, TaskOutcome::Finished, trackProblem,
                    TaskWarning::TimeTrackFileNotWritten);
        else if (run.hook && run.hook->stampOutsidePicture(info.taskIndex))
            endTask(*row, TaskOutcome::Finished,
                    text(msg::kStampOutside)
                        + QStringLiteral(" (%1, %2)").arg(run.options.x).arg(run.options.y),
                    TaskWarning::StampOutsidePicture);
        else
            endTask(*row, TaskOutcome::Finished, QString());
    } else if (info.result.failed()) {
        m_log->append(QStringLiteral(" Terminate1:"), info.result.error);
        endTask(*row, TaskOutcome::Failed, info.result.error);
        emit taskFailed(*row,
                        info.result.error + QStringLiteral("\n\r") + text(msg::kErrorSolution));
    } else {
        endTask(*row, TaskOutcome::Stopped, QString());
    }
}

// The single way a row gets its final report. The first call for a row wins and later ones do
// nothing, as do calls without a Run or with a row outside the list. The message always reaches
// the report, but the row's own note only for a finished task with a warning.
void JobRunner::endTask(int row, TaskOutcome outcome, const QString &message, TaskWarning warning)
{
    if (!m_run || row < 0 || row >= m_list.size() || m_run->reported[size_t(row)])
        return;
    m_run->reported[size_t(row)] = true;
    FileEntry &entry = m_list.at(row);
    switch (outcome) {
    case TaskOutcome::Finished:
        entry.State = RowState::Ended;
        entry.Outcome = outcome;
        if (warning != TaskWarning::None)
            entry.StateNote = message;
        break;
    case TaskOutcome::Failed:
        entry.State = RowState::Ended;
        entry.Outcome = outcome;
        break;
    case TaskOutcome::Stopped:
        // Only a task that had begun shows "Stopped"; one that never started stays blank.
        if (entry.State == RowState::Running) {
            entry.State = RowState::Ended;
            entry.Outcome = outcome;
        }
        break;
    }
    TaskReport &report = m_reports[size_t(row)];
    report.outcome = outcome;
    report.message = message;
    report.warning = warning;
    emit rowChanged(row);
    emit taskEnded(report);
}

// Closes the job in a fixed order: rows without a report are ended as Stopped, the engine's tasks
// are cleared, and the hook goes with the readers it holds. The Run itself stays until
// returnToIdle. engineRan decides only whether jobEnded is emitted.
void JobRunner::endJob(bool engineRan)
{
    Run &run = *m_run;
    for (int row = 0; row < m_list.size(); ++row)
        if (!run.reported[size_t(row)])
            endTask(row, TaskOutcome::Stopped, QString());
    m_list.setHint(m_list.isEmpty() ? ListHint::None : ListHint::PlayTarget);
    m_engine->clearTasks();
    // Every reader goes back: the hook and the pool end with the run.
    run.hook.reset();
    // Stopping, not Idle, so that a new start is refused until the timer has fired, even when a
    // listener of jobEnded calls it.
    m_state = State::Stopping;
    if (engineRan)
        emit jobEnded(m_env.shutdownAfterJob);
    // A negative delay counts as 0. Even then the return to Idle waits for the event loop, so
    // endJob's callers can still use the Run on their way out.
    m_idleTimer.start(std::max(0, m_env.idleDelayMs));
}

void JobRunner::returnToIdle()
{
    m_run.reset();
    m_state = State::Idle;
    m_paused = false;
    emit idle();
}

// Has an effect only while the engine runs; a job still preparing cannot be paused.
void JobRunner::pause()
{
    if (m_state != State::Running || m_paused)
        return;
    m_engine->pause();
    m_paused = true;
}

void JobRunner::resume()
{
    if (!m_paused)
        return;
    m_engine->resume();
    m_paused = false;
}

// Asks for the end and does not wait for it. While preparing, the state alone is enough: the next
// prepareRow sees it. While running, the engine's end signals finish the job through onTaskEnded.
void JobRunner::stop()
{
    if (m_state == State::Preparing) {
        m_state = State::Stopping;
        return;
    }
    if (m_state != State::Running)
        return;
    m_state = State::Stopping;
    // Rows under way show Stopped at once, ahead of the engine. Their reports are still open and
    // are made when the tasks end.
    for (int row = 0; row < m_list.size(); ++row) {
        FileEntry &entry = m_list.at(row);
        if (entry.State == RowState::Running) {
            entry.State = RowState::Ended;
            entry.Outcome = TaskOutcome::Stopped;
            emit rowChanged(row);
        }
    }
    // A paused engine is let go before it is told to stop, and clearing m_paused makes a later
    // resume do nothing.
    if (m_paused) {
        m_engine->resume();
        m_paused = false;
    }
    m_engine->stop(false);
}

} // namespace marvane
