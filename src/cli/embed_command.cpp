/*
 * Takes files through one embedding job and turns the outcome into an exit status, JSON lines and
 * terminal text. Words are checked first; then settings are loaded, files added, settings loaded
 * again for the first file's frame size, and the command line's choices laid over them. The job
 * runs inside the Qt event loop: the runner's signals feed the progress bar and the ordered lines,
 * and its idle signal ends the loop. A stop request reaches the runner as a queued call on the
 * main thread. Declaration order in runEmbed matters, as it sets the order of destruction.
 */
#include "cli/embed_command.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

extern "C" {
#include <libavutil/log.h>
}

#include "base/debuglog.h"
#include "base/inifile.h"
#include "base/nativename.h"
#include "batch/addfiles.h"
#include "batch/batch_messages.h"
#include "batch/joblist.h"
#include "cli/command_notes.h"
#include "cli/command_support.h"
#include "cli/engine_log.h"
#include "cli/jsonline.h"
#include "cli/stopsignals.h"
#include "jobs/jobrunner.h"
#include "jobs/jobrunner_messages.h"
#include "jobs/jobrunner_progress.h"
#include "platform/datafolder.h"
#include "platform/timezone.h"
#include "settings/outputformats.h"
#include "settings/settingsstore.h"
#include "subtitles/subtitlewriter.h"
#include "subtitles/timetrack.h"

namespace marvane::cli {

namespace {

// What the command line said, before any settings are read. An empty optional or empty string
// means the option was not given, so the settings' own value stands.
struct EmbedArgs
{
    QString settingsPath;
    std::optional<bool> startChosen; // --start / --end
    std::optional<QString> offset;
    QString format;
    QString output;
    std::optional<int> threads;
    QStringList files;
};

// The reason may quote a word with raw bytes in it; runEmbed makes it displayable when it prints
// it.
struct UsageError
{
    QString reason;
};

// Stops at the first error and leaves args partly filled, so args may be used only when nothing is
// returned. When an option is repeated, the last one wins, and this holds for --start against
// --end too.
std::optional<UsageError> parseArgs(const QStringList &words, EmbedArgs &args)
{
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        // Takes the next word whatever it looks like, so "--offset -1:00:00" works although the
        // value begins with a dash. The reference word still names the option after i has moved
        // on, and the loop's own step then passes over the value.
        const auto value = [&](QString &into) -> std::optional<UsageError> {
            if (i + 1 >= words.size())
                return UsageError{word + QStringLiteral(" needs a value")};
            into = words[++i];
            return std::nullopt;
        };
        std::optional<UsageError> error;
        if (word == QLatin1String("--settings")) {
            error = value(args.settingsPath);
        } else if (word == QLatin1String("--start")) {
            args.startChosen = true;
        } else if (word == QLatin1String("--end")) {
            args.startChosen = false;
        } else if (word == QLatin1String("--offset")) {
            QString text;
            error = value(text);
            args.offset = text;
        } else if (word == QLatin1String("--format")) {
            error = value(args.format);
        } else if (word == QLatin1String("--output")) {
            error = value(args.output);
        } else if (word == QLatin1String("--threads")) {
            QString text;
            error = value(text);
            bool ok = false;
            const int n = text.toInt(&ok);
            // A missing value has already set error, and that message is kept rather than replaced
            // by the one about the range. "abc" fails on ok, "0" and "65" on the limits.
            if (!error && (!ok || n < 1 || n > 64))
                error = UsageError{QStringLiteral("--threads wants a number from 1 to 64, not ")
                                   + text};
            args.threads = n;
        } else if (word == QLatin1String("--")) {
            // The first step passes over the "--" itself; everything after it is a file, even a
            // name that begins with a dash.
            for (++i; i < words.size(); ++i)
                args.files << words[i];
        } else if (word.startsWith(QLatin1Char('-')) && word.size() > 1) {
            // A lone "-" is not an option: the size test sends it on to the files.
            error = UsageError{QStringLiteral("unknown option ") + word};
        } else {
            args.files << word;
        }
        if (error)
            return error;
    }
    if (args.files.isEmpty())
        return UsageError{QStringLiteral("no file to embed")};
    // Checked without regard to case; canonicalFormat later puts the settings' spelling in place
    // of what was typed.
    if (!args.format.isEmpty() && !outputFormatNamed(args.format, Qt::CaseInsensitive))
        return UsageError{unknownFormatText(args.format)};
    return std::nullopt;
}

// The format name as the settings spell it.
QString canonicalFormat(const QString &name)
{
    const std::optional<OutputFormat> known = outputFormatNamed(name, Qt::CaseInsensitive);
    return known ? outputFormatName(*known) : name;
}

QString outcomeName(TaskOutcome outcome)
{
    // There is no default case: Stopped, and a value with no case here, gets "stopped". Failed
    // gives "error", the same word that files refused while adding are reported with.
    switch (outcome) {
    case TaskOutcome::Finished:
        return QStringLiteral("finished");
    case TaskOutcome::Failed:
        return QStringLiteral("error");
    case TaskOutcome::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

// {"file":…, "output":…, "state":…, "message":…}, keys in that order.
void printReport(const QString &file, const QString &output, const QString &state,
                 const QString &message)
{
    JsonLine(kEmbedDialect)
        .name("file", file)
        .name("output", output)
        .text("state", state)
        .text("message", fileNameForDisplay(message))
        .print();
}

// Tasks that run side by side end in any order; their lines come out in the order of the files,
// as when one task ran at a time, so that a script can pair them with its own list. A line waits
// only for the lines of the files before it.
class LinesInFileOrder
{
public:
    // If rows 1 and 2 end first, both wait, since 1 is greater than m_next at 0. When row 0
    // arrives it is printed, m_next becomes 1, and the loop prints 1 and 2 as well.
    void add(const TaskReport &report)
    {
        m_waiting.emplace(report.row, report);
        while (!m_waiting.empty() && m_waiting.begin()->first <= m_next)
            printFirst();
    }
    // The job has ended: every row has reported that will.
    void flush()
    {
        // A row that never reported leaves a gap that add would wait at for ever; here the
        // remaining lines are printed across it, still in row order.
        while (!m_waiting.empty())
            printFirst();
    }

private:
    void printFirst()
    {
        // The map must not be empty. r refers into the map, so the entry is erased last, after its
        // row has been used for m_next.
        const TaskReport &r = m_waiting.begin()->second;
        printReport(r.source, r.output, outcomeName(r.outcome), r.message);
        m_next = m_waiting.begin()->first + 1;
        m_waiting.erase(m_waiting.begin());
    }

    // Sorted by row, so that begin() is the earliest file still waiting.
    std::map<int, TaskReport> m_waiting;
    // The lowest row whose line has not been printed yet, as long as rows report once each.
    int m_next = 0;
};

// A progress bar that redraws itself in place on a terminal and writes whole lines elsewhere.
class ProgressBar
{
public:
    // The terminal test is made once, on standard error, because the bar is written there;
    // standard output may be redirected without changing the bar.
    ProgressBar()
        : m_terminal(isatty(STDERR_FILENO) == 1)
    {
    }

    void show(const JobProgress &p)
    {
        constexpr int kWidth = 30;
        // A total of zero counts as no progress, which avoids the division, and the clamp keeps
        // both repeat counts below from going negative.
        const double share
            = p.totalMs > 0 ? std::clamp(double(p.doneMs) / p.totalMs, 0.0, 1.0) : 0.0;
        // Rounded down, so the bar is full only at the end: a share of 0.5 fills 15 of 30 places,
        // 0.999 gives 29.
        const int filled = int(share * kWidth);
        const QString line = QStringLiteral("[%1%2] %3  elapsed %4  remaining %5")
                                 .arg(QString(filled, QLatin1Char('#')),
                                      QString(kWidth - filled, QLatin1Char('-')),
                                      QString::asprintf("%6.2f%%", share * 100.0),
                                      clockText(p.elapsedSeconds), clockText(p.remainingSeconds));
        std::fprintf(stderr, m_terminal ? "\r%s" : "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        // Only a redrawn line is left without a line end, so only on a terminal does close have
        // something to finish.
        m_open = m_terminal;
    }

    // Ends the redrawn line before other text goes to stderr.
    void close()
    {
        if (m_open)
            std::fputc('\n', stderr);
        m_open = false;
    }

private:
    bool m_terminal;
    bool m_open = false;
};

} // namespace

// Returns 2 for errors in the words or an unknown format in the settings, 1 for a job refused,
// stopped or not fully finished. Standard output gets only the JSON lines; everything meant for a
// person goes to standard error.
int runEmbed(const QStringList &words, const SettingsPathProvider &defaultSettingsPath)
{
    EmbedArgs args;
    if (const auto error = parseArgs(words, args)) {
        std::fprintf(stderr, "marvane embed: %s (see marvane embed --help)\n",
                     fileNameForDisplay(error->reason).toLocal8Bit().constData());
        return 2;
    }
    if (args.offset) {
        // Parsed into a throwaway value just to refuse a bad offset before Qt starts; the real one
        // is parsed again later, on top of the loaded correction.
        TimeCorrection check;
        if (!parseOffsetText(*args.offset, check)) {
            std::fprintf(
                stderr, "marvane embed: --offset needs [+|-]H:M:S (minutes and seconds -60..60)\n");
            return 2;
        }
    }

    // Before any thread exists, so that every thread leaves the signals to it.
    StopSignals stop;
    // Drawing text needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets its own one-word argument list, so it does not interpret the command's options.
    // QGuiApplication keeps referring to these variables, so they are declared before it and
    // outlive it.
    int appArgc = 1;
    char appName[] = "marvane";
    char *appArgv[] = {appName, nullptr};
    QGuiApplication app(appArgc, appArgv);

    const QString settingsPath = settingsPathFor(args.settingsPath, defaultSettingsPath, "embed");
    const QString dataFolder = getdatafolder(QLatin1String(kDataFolderName));
    TimeCorrection correction;
    if (!settingsPath.isEmpty()) {
        const IniFile settings(settingsPath);
        correction = TimeCorrection::load(settings);
    }
    // The offset switch starts off, as in the window; --offset switches it on.
    correction.offsetOn = false;
    if (args.offset) {
        // Cannot fail here, as the same text passed the check above. It must follow the load,
        // which would otherwise replace the correction.
        parseOffsetText(*args.offset, correction);
        correction.offsetOn = true;
    }
    if (args.startChosen)
        correction.startChosen = *args.startChosen;
    // FFmpeg's own chatter about broken files would bury the lines printed below.
    av_log_set_level(AV_LOG_FATAL);

    Options options;
    SettingsInputs inputs;
    inputs.language = LanguageSlot::English;
    // The settings are read, never written: counters, remembered folders and the corrected
    // output folder belong to the window.
    inputs.readOnly = true;
    // The frame size is not known yet. This first load is there to find an unknown format name
    // before time is spent on opening files.
    const LoadResult firstLoad = loadSettings(settingsPath, true, options, inputs);
    if (args.format.isEmpty() && !firstLoad.unknownFormat.isEmpty()) {
        std::fprintf(stderr, "marvane embed: %s (in %s; --format chooses another)\n",
                     unknownFormatText(firstLoad.unknownFormat).toLocal8Bit().constData(),
                     fileNameForDisplay(settingsPath).toLocal8Bit().constData());
        return 2;
    }

    JobList list;
    AddOptions add;
    add.correction = correction;
    add.biasMinutes = standardBiasMinutes();
    add.zone = computerTimeZone();
    // Lets a stop request end the adding early, which matters for a long list; the job's own stop
    // callback is not set until later.
    add.stopRequested = [&stop] { return stop.requested(); };
    QStringList paths;
    for (const QString &f : args.files)
        paths << absoluteFileName(f);
    const AddResult added = addFiles(list, paths, add);
    printNotes("embed", commandNotes(added, list, correction.startChosen));
    bool anyFailed = false;
    for (const NameOutcome &name : added.names) {
        // A name with a row is in the list and gets its line when its task ends; only names
        // without one are dealt with here.
        if (name.row)
            continue;
        anyFailed = true;
        QString reason = name.skip ? skipReasonText(*name.skip) : QStringLiteral("not added");
        if (name.skip == SkipReason::Duplicate)
            continue; // the file is embedded once, under its first name
        if (!name.detail.isEmpty())
            reason += QStringLiteral(": ") + name.detail;
        printReport(name.path, QString(), QStringLiteral("error"), reason);
    }
    // Stopped while adding: no task starts, and every file not reported above says so.
    const auto stoppedBeforeStart = [&] {
        // Names the adding reached are reported from added.names, the rest from paths. With five
        // paths and a stop after two names, the second loop covers indexes 2 to 4; this relies on
        // one name per path, in order.
        for (const NameOutcome &name : added.names)
            if (name.row)
                printReport(name.path, QString(), QStringLiteral("stopped"), QString());
        for (qsizetype i = qsizetype(added.names.size()); i < paths.size(); ++i)
            printReport(paths[i], QString(), QStringLiteral("stopped"), QString());
        std::fputs("marvane embed: stopped\n", stderr);
        return 1;
    };
    // The second test catches a signal that came after the adding last asked.
    if (added.stopped || stop.requested())
        return stoppedBeforeStart();
    if (list.isEmpty()) {
        std::fputs("marvane embed: no file could be added\n", stderr);
        return 1;
    }

    // The stamp's look and place belong to the frame size of the batch.
    const FileEntry &first = list.at(0);
    inputs.frame = {first.Width, first.Height};
    inputs.hasHDSource = added.HasHDSource;
    inputs.hasWideSource = added.HasWideSource;
    // Loaded again now that the frame and source kinds are known. The overrides below come after
    // this last load, so that it cannot undo them.
    loadSettings(settingsPath, true, options, inputs);
    // The custom bit rate is not kept in the settings: like the window, start from the value the
    // last added file suggests.
    if (added.customBitrateKbps)
        options.customBitrateValue = *added.customBitrateKbps;
    if (!args.format.isEmpty())
        options.outputFormat = canonicalFormat(args.format);
    if (!args.output.isEmpty())
        options.outputFolder = absoluteFileName(args.output);
    if (args.threads)
        options.threads = *args.threads;

    RunnerEnvironment env;
    env.dataFolder = dataFolder;
    env.language = LanguageSlot::English;
    env.previewSize = inputs.frame;
    env.idleDelayMs = 0;
    // Asked only after --format has been applied, so that it judges the format the job will use.
    const bool copies = copiesOriginal(options.outputFormat);
    if (copies)
        printNotes("embed", {copyNote()});
    // A copy of the original picture always carries the time as a track: it shows it nowhere else.
    if (options.softTimeTrack || copies) {
        const IniFile settings(settingsPath);
        CaptionContext context{RegionalSettings::system(), interfaceIsSimplifiedChinese(settings)};
        context.keepRecordingDate = options.keepRecordingDate;
        context.biasMinutes = add.biasMinutes;
        context.zone = add.zone;
        // True unless --offset was given, since offsetOn is set by nothing else.
        context.dvFrameDates = !correction.offsetOn;
        const SubtitleStamp stamp = SubtitleStamp::fromOptions(options);
        env.timeTrackCues = timeTrackCueMaker(stamp, context);
        env.timeTrackFile = timeTrackFileWriter(chosenSubtitleKind(settings), stamp, context,
                                                LanguageSlot::English);
    }
    // Declared before the runner and so destroyed after it: engine notes that come while the
    // runner is being taken down still reach the log.
    const EngineNotesToLog engineNotes(dataFolder + QLatin1String(kDebugLogName));
    JobRunner runner(list, env);

    ProgressBar bar;
    LinesInFileOrder lines;
    bool interrupted = false;
    QObject::connect(&runner, &JobRunner::progressChanged, [&](const JobProgress &p) {
        // Once stopping has been announced, late progress would draw the bar again beneath that
        // message.
        if (!interrupted)
            bar.show(p);
    });
    QObject::connect(&runner, &JobRunner::taskEnded, [&](const TaskReport &report) {
        bar.close();
        // A finished file with a warning is mentioned too, with the tag. These messages appear as
        // tasks end, while the JSON lines wait for their turn in file order.
        if (report.outcome == TaskOutcome::Failed || report.warning != TaskWarning::None)
            std::fprintf(stderr, "marvane embed: %s\n",
                         messageAboutFile(report.source, report.message,
                                          report.outcome == TaskOutcome::Failed
                                              ? QString()
                                              : QStringLiteral("warning: "))
                             .toLocal8Bit()
                             .constData());
        lines.add(report);
    });
    QObject::connect(&runner, &JobRunner::idle, &app, [&] {
        // Flushed before the loop is told to quit, so that lines held back by a gap are printed.
        lines.flush();
        QCoreApplication::quit();
    });

    // The signal comes on the watcher thread; the runner is stopped on this one. The callback goes
    // before the runner does.
    struct StopCallbackGuard
    {
        StopSignals &stopSignals;
        ~StopCallbackGuard() { stopSignals.onStop({}); }
    } stopCallbackGuard{stop};
    stop.onStop([&] {
        // Queued to the runner's thread, so bar and interrupted are touched only on the main
        // thread and need no lock.
        QMetaObject::invokeMethod(
            &runner,
            [&] {
                bar.close();
                std::fputs("marvane embed: stopping...\n", stderr);
                interrupted = true;
                runner.stop();
            },
            Qt::QueuedConnection);
    });
    // A signal may have come while the job was being prepared. The event loop is not running yet,
    // so a queued stop could not act before start.
    if (stop.requested())
        return stoppedBeforeStart();

    // A refusal is known as soon as start returns, so the event loop is entered only for a job
    // that was accepted.
    const StartRefusal refusal = runner.start(options, correction.offsetOn);
    if (refusal != StartRefusal::None) {
        QString reason;
        switch (refusal) {
        case StartRefusal::OutputFolderNotWritable:
            reason = runner.text(msg::kNoWriteAccess) + QStringLiteral(" (")
                     + fileNameForDisplay(options.outputFolder) + QLatin1Char(')');
            break;
        case StartRefusal::FormatNotProduced:
            reason = runner.text(msg::kErrorSolution2);
            break;
        case StartRefusal::DifferentResolutions:
            reason = differentResolutionNote();
            break;
        case StartRefusal::EmptyList:
            reason = QStringLiteral("no file to embed");
            break;
        case StartRefusal::AlreadyRunning:
        case StartRefusal::None:
            break;
        }
        std::fprintf(stderr, "marvane embed: %s\n", reason.toLocal8Bit().constData());
        return 1;
    }
    app.exec();
    bar.close();

    // Added to the failures found while adding files. A stopped task counts here as well, since
    // only Finished passes.
    for (const TaskReport &report : runner.reports())
        anyFailed = anyFailed || report.outcome != TaskOutcome::Finished;
    if (interrupted)
        std::fputs("marvane embed: stopped\n", stderr);
    // The || binds tighter than the ?:, so either condition alone gives 1.
    return anyFailed || interrupted ? 1 : 0;
}

} // namespace marvane::cli
