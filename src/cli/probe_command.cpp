/*
 * Turns the words after `probe` into a list of names and a set of options, adds the names to a job
 * list as one batch, and then reports on the outcome. The order matters: the words are parsed
 * first, the signals are taken over, the settings are loaded, and the switches are laid over them
 * before anything is added. The add leaves two things that belong together, the list with its rows
 * and a result whose outcomes point at a row or carry a skip reason. No JSON line goes out before
 * the add has returned, so an error that ends the batch leaves stdout empty.
 */
#include "cli/probe_command.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <exception>

#include "av/mediainfo_report.h"
#include "base/inifile.h"
#include "base/legacydays.h"
#include "base/nativename.h"
#include "batch/addfiles.h"
#include "batch/fileprobe.h"
#include "batch/joblist.h"
#include "cli/command_notes.h"
#include "cli/command_support.h"
#include "cli/jsonline.h"
#include "cli/stopsignals.h"
#include "platform/timezone.h"

namespace marvane::cli {

namespace {

// The line keeps the words it has always printed for these facts.
QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Returns the exit status as well as printing, so that the parser can leave with `return
// usage(...)`.
int usage(const char *reason)
{
    std::fprintf(stderr, "marvane probe: %s (see marvane probe --help)\n", reason);
    return 2;
}

std::vector<JsonLine> sourcesJson(const std::vector<TimeSourceValue> &sources)
{
    std::vector<JsonLine> items;
    for (const TimeSourceValue &s : sources) {
        JsonLine item(kProbeDialect);
        item.text("source", s.key).text("time", toIsoText(s.value));
        // A source without an offset gets neither utc_offset nor dst; a reader must take a missing
        // key as "not known", not as zero.
        if (s.utcOffsetMinutes) {
            item.text("utc_offset", utcOffsetText(*s.utcOffsetMinutes));
            if (s.nature == SourceNature::Content)
                item.boolean("dst", s.dst);
        }
        item.text("nature", natureName(s.nature));
        if (!s.device.isEmpty())
            item.text("device", s.device);
        items.push_back(item);
    }
    return items;
}

JsonLine conflictJson(const TimeConflict &c)
{
    return JsonLine(kProbeDialect)
        .texts("sources", {c.first, c.second})
        .number("difference_s", c.differenceSeconds);
}

void printEntry(const FileEntry &e)
{
    JsonLine line(kProbeDialect);
    line.name("file", e.SourcePath)
        .number("width", e.Width)
        .number("height", e.Height)
        .text("resolution", e.ResolutionText)
        .text("codec_class", codecClassToken(e.Codec))
        .real("frame_rate", e.FrameRate)
        .number("duration_us", e.DurationUs)
        .text("duration_text", e.DurationText)
        .number("rotation", e.Rotation)
        .text("interlaced", yesNo(e.Interlaced))
        .text("display_aspect", e.DisplayAspect)
        .text("is16x9", yesNo(e.Is16x9))
        .text("is4x3", yesNo(e.Is4x3))
        .text("time_source", e.Source == TimeSource::Content ? QStringLiteral("content")
                                                             : QStringLiteral("file_time"))
        .text("base_time", legacyIsoText(e.BaseTime))
        .text("kind", timeKindToken(e.BaseTimeKind))
        .boolean("ambiguous", e.AmbiguousEndpoint)
        .text("start", legacyIsoText(e.StartTime))
        .text("end", legacyIsoText(e.EndTime))
        .objects("sources", sourcesJson(e.TimeSources));
    // Conflict and notes are optional keys: an entry without them prints a line that lacks the
    // key, not one with an empty value.
    if (e.Conflict)
        line.object("conflict", conflictJson(*e.Conflict));
    if (!e.TimeNotes.isEmpty())
        line.texts("notes", e.TimeNotes);
    line.print();
}

// FFmpeg's own chatter about broken files would bury the reasons the command prints.
StreamProber quietStreamProber()
{
    // The level belongs to the whole process, not to one prober. It is set while the arguments of
    // addFiles are being evaluated, so it holds before the first file is opened.
    av_log_set_level(AV_LOG_FATAL);
    return readyStreamProber(probeStreams);
}

} // namespace

int runProbe(const QStringList &args, const SettingsPathProvider &defaultSettingsPath)
{
    QString settingsPath;
    // Optional, so that "no switch given" differs from a choice and leaves the value of the
    // settings alone. When both --start and --end are given, the later one wins.
    std::optional<bool> startChosen;
    std::optional<QString> offsetText;
    QStringList files;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Two dashes make an option, so a word such as -x.avi is a file. After a bare -- the test
        // is skipped: `-- --end` adds a file named --end.
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            files << a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("--settings")) {
            // The step to the next word happens inside the test, so the value is used up whatever
            // it looks like: `--settings --end` reads a file named --end and chooses nothing.
            if (++i >= args.size())
                return usage("--settings needs a path");
            settingsPath = args[i];
        } else if (a == QLatin1String("--start")) {
            startChosen = true;
        } else if (a == QLatin1String("--end")) {
            startChosen = false;
        } else if (a == QLatin1String("--offset")) {
            if (++i >= args.size())
                return usage("--offset needs [+|-]H:M:S");
            // Kept as text for now, because the correction it belongs to is replaced when the
            // settings are loaded further down.
            offsetText = args[i];
        } else {
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(a)));
        }
    }
    if (files.isEmpty())
        return usage("no file given");

    // Before any thread exists, so that every thread leaves the signals to it.
    StopSignals stop;
    // The callback captures nothing, so it need not be cleared before this function returns.
    stop.onStop([] { std::fputs("marvane probe: stopping...\n", stderr); });

    settingsPath = settingsPathFor(settingsPath, defaultSettingsPath, "probe");

    AddOptions options;
    if (!settingsPath.isEmpty()) {
        const IniFile settings(settingsPath);
        options.correction = TimeCorrection::load(settings);
    }
    // The offset switch starts off, as in the window; --offset switches it on.
    options.correction.offsetOn = false;
    // Has to come after the load above, which assigns the whole correction and would wipe out an
    // earlier result.
    if (offsetText && !parseOffsetText(*offsetText, options.correction))
        return usage("--offset needs [+|-]H:M:S (minutes and seconds -60..60)");
    if (startChosen)
        options.correction.startChosen = *startChosen;
    // No add counter: a command leaves the settings as it found them.
    options.biasMinutes = standardBiasMinutes();
    options.zone = computerTimeZone();
    // Borrows `stop`, which is declared before `options` and therefore outlives it.
    options.stopRequested = [&stop] { return stop.requested(); };

    // By default the C library hands large freed blocks back to the system at once, and every
    // next file paid for fresh, zeroed pages: a third of a batch's time. This process probes and
    // ends; the window and the commands that encode never come here.
    keepFreedMemory();

    // Keeps the order and the number of the given names; the stopped branch below uses the count
    // of outcomes as an index into this list.
    QStringList paths;
    for (const QString &f : files)
        paths << absoluteFileName(f);

    JobList list;
    AddResult result;
    try {
        result = addFiles(list, paths, options, quietStreamProber);
    } catch (const std::exception &e) {
        // Before any line: a batch that cannot be probed at all.
        std::fprintf(stderr, "marvane probe: %s\n", e.what());
        return 1;
    }
    int failed = 0;
    for (const NameOutcome &o : result.names) {
        // An outcome holds a row or a skip reason. The code below reads the reason without a test,
        // so one of the two must be set.
        if (o.row) {
            printEntry(list.at(*o.row));
            continue;
        }
        const QString reason = skipReasonText(*o.skip);
        JsonLine(kProbeDialect).name("file", o.path).text("skipped", reason).print();
        // The other reasons, such as a duplicate, get their JSON line but do not count as
        // failures. With three names, one a duplicate and one unreadable, the summary says 1 of 3
        // and the status is 1; with the duplicate alone it stays 0.
        if (*o.skip == SkipReason::Unreadable || *o.skip == SkipReason::NoVideo) {
            ++failed;
            std::fprintf(stderr, "marvane probe: %s: %s%s\n",
                         qPrintable(fileNameForDisplay(o.path)), qPrintable(reason),
                         o.detail.isEmpty() ? ""
                                            : qPrintable(QLatin1String(" (") + o.detail + ')'));
        }
    }
    // With five paths and two outcomes, the loop prints lines for indexes 2, 3 and 4. If the stop
    // came after the last outcome it prints none, and the status is still 1.
    if (result.stopped) {
        // Every name gets its line; those never reached say why.
        for (qsizetype i = qsizetype(result.names.size()); i < paths.size(); ++i)
            JsonLine(kProbeDialect)
                .name("file", paths[i])
                .text("skipped", QStringLiteral("stopped"))
                .print();
        std::fputs("marvane probe: stopped\n", stderr);
        return 1;
    }
    if (result.differentResolution)
        printNotes("probe", {differentResolutionNote()});
    printNotes("probe", commandNotes(result, list, options.correction.startChosen));
    if (failed > 0) {
        std::fprintf(stderr, "marvane probe: %d of %d files could not be read\n", failed,
                     int(files.size()));
        return 1;
    }
    return 0;
}

} // namespace marvane::cli
