/*
 * Adds the given files as one batch, then writes their subtitle files entry by entry and prints a
 * JSON line for each outcome. The settings file is read twice: for the time correction, kind and
 * language before the add, and for the stamp after it, because that reading needs the frame size
 * of the first entry. Switches from the command line are laid over the first reading. The same
 * stop object is asked during the add, after it and before each entry, and both places that give
 * up end in one local reporter. A single flag gathers the exit status: a skipped name or a failed
 * outcome clears it.
 */
#include "cli/subtitles_command.h"

#include <cstdio>

#include <QFileInfo>

#include "base/inifile.h"
#include "base/nativename.h"
#include "base/outputnames.h"
#include "base/settingskeys.h"
#include "batch/addfiles.h"
#include "cli/command_support.h"
#include "cli/jsonline.h"
#include "cli/stopsignals.h"
#include "i18n/edition.h"
#include "platform/timezone.h"
#include "settings/settingsstore.h"
#include "subtitles/subtitlewriter.h"

namespace marvane::cli {

namespace {

// The optional fields tell "not given" from a value, so that a missing switch leaves the settings'
// choice in place.
struct Arguments
{
    QString settingsPath;
    std::optional<bool> startChosen;
    std::optional<QString> offset;
    std::optional<SubtitleKind> kind;
    QStringList files;
};

int usage(const QString &reason)
{
    std::fprintf(stderr, "marvane subtitles: %s (see marvane subtitles --help)\n",
                 qPrintable(reason));
    return 2;
}

// "file" (and its bytes when the name is not UTF-8), and the rest in key order.
JsonLine lineFor(const QString &file)
{
    JsonLine line(kSubtitlesDialect);
    line.name("file", file);
    return line;
}

// Builds two lists that run side by side, so that a reader can match them by index. Once one path
// needs its raw bytes, the others appear in hexadecimal too: a.srt becomes 612e737274. When none
// needs them, written_bytes is left out.
void insertWritten(JsonLine &line, const QStringList &written)
{
    QStringList shown, bytes;
    bool anyRaw = false;
    for (const QString &path : written) {
        shown.append(fileNameForDisplay(path));
        const auto raw = nameBytesField(path);
        anyRaw = anyRaw || raw.has_value();
        bytes.append(raw.value_or(QString::fromLatin1(path.toUtf8().toHex())));
    }
    line.texts("written", shown);
    if (anyRaw)
        line.texts("written_bytes", bytes);
}

} // namespace

int runSubtitles(const QStringList &args, const SettingsPathProvider &defaultSettingsPath)
{
    Arguments a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &word = args.at(i);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args.at(++i);
        };
        if (word == QLatin1String("--settings")) {
            const auto path = value();
            if (!path || path->isEmpty())
                return usage(QStringLiteral("--settings needs a path"));
            a.settingsPath = *path;
        } else if (word == QLatin1String("--start")) {
            a.startChosen = true;
        } else if (word == QLatin1String("--end")) {
            a.startChosen = false;
        } else if (word == QLatin1String("--offset")) {
            // Tests just that a word follows; its form is checked after the settings are loaded.
            // The word is taken as it stands, so -8:0:0 is not mistaken for a file name.
            a.offset = value();
            if (!a.offset)
                return usage(QStringLiteral("--offset needs [+|-]H:M:S"));
        } else if (word == QLatin1String("--kind")) {
            const auto name = value();
            // A missing word and an unknown name both end as an empty kind and share the message
            // below.
            a.kind = name ? subtitleKindFromName(*name) : std::nullopt;
            if (!a.kind)
                return usage(QStringLiteral("--kind takes ass, ssa, srt, srt-style, lrc or utf"));
        } else if (word == QLatin1String("--")) {
            a.files << args.mid(i + 1);
            break;
        } else if (word.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option %1").arg(word));
        } else {
            a.files << word;
        }
    }
    if (a.files.isEmpty())
        return usage(QStringLiteral("no files given"));
    // Before any thread exists, so that every thread leaves the signals to it.
    StopSignals stop;
    stop.onStop([] { std::fputs("marvane subtitles: stopping...\n", stderr); });
    a.settingsPath = settingsPathFor(a.settingsPath, defaultSettingsPath, "subtitles");

    TimeCorrection correction;
    SubtitleKind kind = SubtitleKind::Ass;
    bool simplifiedChinese = true;
    {
        // The block ends the life of this settings object before loadSettings reads the same path
        // again below.
        const IniFile settings(a.settingsPath);
        correction = TimeCorrection::load(settings);
        kind = chosenSubtitleKind(settings);
        simplifiedChinese = interfaceIsSimplifiedChinese(settings);
    }
    if (a.kind)
        kind = *a.kind;
    if (a.startChosen)
        correction.startChosen = *a.startChosen;
    if (a.offset) {
        // Works on the loaded correction, so it must follow the load. A bad text ends the command
        // before any file has been added.
        if (!parseOffsetText(*a.offset, correction))
            return usage(QStringLiteral("--offset takes [+|-]H:M:S, not %1").arg(*a.offset));
        correction.offsetOn = true;
    }

    QStringList names;
    for (const QString &file : a.files)
        names << absoluteFileName(file);
    JobList list;
    AddOptions addOptions;
    addOptions.correction = correction;
    addOptions.biasMinutes = standardBiasMinutes();
    addOptions.zone = computerTimeZone();
    addOptions.stopRequested = [&stop] { return stop.requested(); };
    const AddResult added = addFiles(list, names, addOptions);

    bool allHandled = true;
    for (const NameOutcome &name : added.names) {
        if (!name.skip)
            continue;
        // Any skip reason clears the flag, a duplicate included. This is stricter than `probe`,
        // where a duplicate alone still exits with 0.
        allHandled = false;
        JsonLine line = lineFor(name.path);
        line.text("skipped", skipReasonText(*name.skip)).print();
        std::fprintf(stderr, "marvane subtitles: %s skipped (%s)%s%s\n",
                     qPrintable(fileNameForDisplay(name.path)),
                     qPrintable(skipReasonText(*name.skip)), name.detail.isEmpty() ? "" : ": ",
                     qPrintable(name.detail));
    }
    // Every name gets its line: those that stopping left untouched say so.
    const auto reportStopped = [&](const QStringList &untouched) {
        for (const QString &path : untouched) {
            JsonLine line = lineFor(path);
            line.text("skipped", QStringLiteral("stopped")).print();
        }
        std::fputs("marvane subtitles: stopped\n", stderr);
        return 1;
    };
    // Asks the signals as well, because one may arrive after the add has finished, when
    // added.stopped is still false.
    if (added.stopped || stop.requested()) {
        QStringList untouched;
        for (const NameOutcome &name : added.names)
            if (name.row)
                untouched << name.path;
        // Joins the names that were added but not written with those the add never reached. For
        // five names of which three have an outcome, one of them skipped, the skipped one already
        // has its line; two added names and two from the tail follow here, which makes five.
        return reportStopped(untouched + names.mid(qsizetype(added.names.size())));
    }
    // Nothing was added, and the skipped names have had their lines. The frame size below is taken
    // from row 0, so the list must not be empty past this point.
    if (list.isEmpty())
        return 1;

    // The stamp's look and position of the first file's frame size, as the window shows them
    // once that file is selected.
    Options options;
    SettingsInputs inputs;
    inputs.frame = {list.at(0).Width, list.at(0).Height};
    inputs.language = simplifiedChinese ? LanguageSlot::SimplifiedChinese : LanguageSlot::English;
    // Read, never written; what is wrong with the file was said when it was chosen.
    inputs.readOnly = true;
    loadSettings(a.settingsPath, true, options, inputs);

    CaptionContext context{RegionalSettings::system(), simplifiedChinese};
    context.keepRecordingDate = options.keepRecordingDate;
    context.biasMinutes = standardBiasMinutes();
    context.zone = computerTimeZone();
    // Read after --offset has had its say, so that switch turns this flag off.
    context.dvFrameDates = !correction.offsetOn;
    const SubtitleStamp stamp = SubtitleStamp::fromOptions(options);
    // The messages stay in English even when the captions follow a Simplified Chinese interface.
    const LanguageSlot messages = LanguageSlot::English;
    // A reference into the list, so the list must not change while the loops below run.
    const std::vector<FileEntry> &entries = list.entries();
    // Written one entry at a time, so that a stop comes between two files, as one batch: no
    // entry's files go over a source or over what an earlier entry wrote.
    BatchPaths batch;
    // All sources are made known before the first write. Registering them one by one in the
    // writing loop would leave the first entry unaware of the sources after it.
    for (const FileEntry &entry : entries)
        batch.addSource(entry.SourcePath);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries before i already have their lines, so the report starts at i itself, which has
        // not been begun.
        if (stop.requested()) {
            QStringList untouched;
            for (size_t k = i; k < entries.size(); ++k)
                untouched << entries[k].SourcePath;
            return reportStopped(untouched);
        }
        // Passes a batch of one entry, and so the calls know of each other just through `batch`,
        // which has to outlive the loop.
        for (const SubtitleOutcome &outcome :
             generateSubtitles({entries[i]}, kind, stamp, context, decoderDuration, &batch)) {
            JsonLine line = lineFor(outcome.sourcePath);
            insertWritten(line, outcome.written);
            if (!outcome.trashed.isEmpty())
                line.texts("trashed", outcome.trashed);
            // Kept files are reported in the line and on stderr, but they do not clear the flag;
            // that is left to an outcome that is not ok.
            if (!outcome.kept.isEmpty()) {
                QStringList kept;
                for (const QString &path : outcome.kept)
                    kept << fileNameForDisplay(path);
                line.texts("kept", kept);
                std::fprintf(stderr, "marvane subtitles: %s\n",
                             qPrintable(fileNameForDisplay(subtitleKeptText(outcome, messages))));
            }
            if (!outcome.ok()) {
                allHandled = false;
                const QString text = fileNameForDisplay(subtitleProblemText(outcome, messages));
                line.text("error", text);
                std::fprintf(stderr, "marvane subtitles: %s\n", qPrintable(text));
            }
            // Printed last, so that an outcome which wrote some files and then failed shows both
            // facts in one object.
            line.print();
        }
    }
    // A signal during the last entry is not looked at again here: if that entry was handled, the
    // status is still 0.
    return allHandled ? 0 : 1;
}

} // namespace marvane::cli
