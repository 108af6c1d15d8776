/*
 * Splits the given captures one after another on the calling thread. The words fill a SplitArgs,
 * the settings supply the name pattern and, without --output, the folder; then each file is
 * planned and its plan is carried out. Finished parts are reported through a callback while the
 * file is still being worked on, and the returned result adds a line just for a failure or a stop,
 * so one file can show several finished lines and then an error. A refused or failed file does not
 * end the run; it turns the final status to 1.
 */
#include "cli/split_command.h"

#include <cstdio>

#include <QDir>

extern "C" {
#include <libavutil/log.h>
}

#include "base/nativename.h"
#include "cli/command_support.h"
#include "cli/jsonline.h"
#include "cli/stopsignals.h"
#include "jobs/dvsplit.h"
#include "media/zonedtime.h"
#include "platform/timezone.h"
#include "settings/settingsstore.h"

namespace marvane::cli {

namespace {

struct SplitArgs
{
    QString settingsPath;
    QString output;
    QStringList files;
};

int usage(const QString &reason)
{
    std::fprintf(stderr, "marvane split: %s (see marvane split --help)\n", qPrintable(reason));
    return 2;
}

QString dateText(const std::optional<LocalTime> &time)
{
    // Nineteen characters are an ISO date and time to the second, as in 2004-05-01T12:30:00 (10 +
    // 1 + 8); whatever follows is cut. A recording without a time gives a null string.
    return time ? toIsoText(*time).left(19) : QString();
}

// A source that gave no part: the line embed prints for a task that did not finish.
void printProblem(const QString &file, const QString &state, const QString &message)
{
    JsonLine(kEmbedDialect)
        .name("file", file)
        .name("output", QString())
        .text("state", state)
        .text("message", fileNameForDisplay(message))
        .print();
}

// Called once for a written part, so the source name repeats from line to line and the recording
// number tells the lines apart.
void printPart(const QString &file, const SplitPart &part)
{
    JsonLine(kEmbedDialect)
        .name("file", file)
        .name("output", part.output)
        .number("recording", part.recording.number)
        .text("start", dateText(part.recording.start))
        .text("end", dateText(part.recording.end))
        .number("frames", part.recording.frameCount)
        .text("state", QStringLiteral("finished"))
        .print();
}

} // namespace

int runSplit(const QStringList &words, const SettingsPathProvider &defaultSettingsPath)
{
    SplitArgs a;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // Takes the word after the option and moves the loop's own index onto it. For `--output
        // out a.dv`, i goes from 0 to 1 here and the loop's step then reaches a.dv at 2. At the
        // end of the words it gives nothing and leaves i alone.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= words.size())
                return std::nullopt;
            return words.at(++i);
        };
        if (word == QLatin1String("--settings")) {
            const auto path = value();
            if (!path || path->isEmpty())
                return usage(QStringLiteral("--settings needs a path"));
            a.settingsPath = *path;
        } else if (word == QLatin1String("--output")) {
            const auto path = value();
            // An empty value is refused because an empty `output` means further down that the
            // folder of the settings is used.
            if (!path || path->isEmpty())
                return usage(QStringLiteral("--output needs a folder"));
            a.output = *path;
        } else if (word == QLatin1String("--")) {
            // Takes the rest in one go, whatever it starts with. The rest may be empty, which the
            // check after the loop catches.
            a.files << words.mid(i + 1);
            break;
        } else if (word.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option %1").arg(word));
        } else {
            a.files << word;
        }
    }
    if (a.files.isEmpty())
        return usage(QStringLiteral("no file to split"));
    // Before any thread exists, so that every thread leaves the signals to it.
    StopSignals stop;
    stop.onStop([] { std::fputs("marvane split: stopping...\n", stderr); });
    const QString settingsPath = settingsPathFor(a.settingsPath, defaultSettingsPath, "split");
    av_log_set_level(AV_LOG_FATAL);

    Options options;
    SettingsInputs inputs;
    inputs.language = LanguageSlot::English;
    inputs.readOnly = true;
    loadSettings(settingsPath, true, options, inputs);
    const QString folder = absoluteFileName(a.output.isEmpty() ? options.outputFolder : a.output);
    // mkpath also succeeds when the folder already exists, so a failure here means there is
    // nowhere to write. It is tried before any source is planned.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "marvane split: cannot create the output folder %s\n",
                     qPrintable(fileNameForDisplay(folder)));
        return 1;
    }

    const QTimeZone zone = zoneOrFixedBias(computerTimeZone(), standardBiasMinutes());
    SplitRequest request;
    request.outputFolder = folder;
    request.namePattern = options.namePattern;
    // The zone is held by reference and must live as long as the request, hence its declaration
    // before it.
    request.toUtc = [&zone](LocalTime t) { return std::optional(zoneLocalToUtc(zone, t)); };
    request.stopRequested = [&stop] { return stop.requested(); };

    bool allSplit = true;
    for (qsizetype i = 0; i < a.files.size(); ++i) {
        const QString file = absoluteFileName(a.files[i]);
        // Looks before a file is begun, so the file at i is among the untouched ones. With four
        // files and a stop during the second, the second prints its own stopped line below, and
        // the third and fourth are reported here.
        if (stop.requested()) {
            for (qsizetype k = i; k < a.files.size(); ++k)
                printProblem(absoluteFileName(a.files[k]), QStringLiteral("stopped"), QString());
            std::fputs("marvane split: stopped\n", stderr);
            return 1;
        }
        QString why;
        const std::optional<SplitPlan> plan = planDvSplit(file, &why);
        if (!plan) {
            allSplit = false;
            const QString message = messageAboutFile(file, why);
            printProblem(file, QStringLiteral("error"), message);
            std::fprintf(stderr, "marvane split: %s\n", qPrintable(fileNameForDisplay(message)));
            continue;
        }
        // Set anew in each pass, because it refers to this pass's `file`, which is gone when the
        // pass ends while the request lives on.
        request.partWritten = [&file](const SplitPart &part) { printPart(file, part); };
        const SplitResult result = splitDvTape(*plan, request);
        // A finished outcome needs no branch: its parts were printed by the callback as they were
        // written.
        if (result.outcome == TaskOutcome::Failed) {
            allSplit = false;
            const QString message = messageAboutFile(file, result.error);
            printProblem(file, QStringLiteral("error"), message);
            std::fprintf(stderr, "marvane split: %s\n", qPrintable(fileNameForDisplay(message)));
        } else if (result.outcome == TaskOutcome::Stopped) {
            allSplit = false;
            printProblem(file, QStringLiteral("stopped"), QString());
        }
    }
    return allSplit ? 0 : 1;
}

} // namespace marvane::cli
