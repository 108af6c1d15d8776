/*
 * Keeps the help texts as constants and joins them into the help of one command or of the whole
 * program. The blocks for options and notes are shared by both, so a change to one shows up in
 * both places, and the pieces fit only in the order in which they are joined here. Finding the
 * paths is kept apart from printing them: one function works out where the files are, and the
 * program help prints what it is handed. The test for --help works on the raw arguments and needs
 * neither.
 */
#include "cli/usage.h"

#include <cstring>

#include <QDir>

#include "i18n/languagepack.h"
#include "platform/datafolder.h"
#include "platform/programfiles.h"
#include "settings/settingsstore.h"

namespace marvane::cli {

namespace {

// Explanations start in column 24, as in the other option blocks and in line(). The block ends
// without a blank line, so that a command's own options can follow in the same list. Nothing ties
// these words to the parsers: an option added to a command has to be written here as well.
constexpr char kCommonOptions[]
    = "  --settings PATH       the settings file to use (default: configx.ini in the data\n"
      "                        folder)\n"
      "  --end                 times from the file's metadata tags and file times mark the end\n"
      "                        of the recording (the default unless the window was last set\n"
      "                        otherwise)\n"
      "  --start               those times mark the start of the recording\n"
      "  --offset [+|-]H:M:S   switch on the all-files offset and set it, e.g. -8:0:0\n";

// Goes after a command's own options, so that these two close the list.
constexpr char kCommandEnd[] = "  --help                print this help\n"
                               "  --                    every later word is a file name\n";

// Used by commandUsage and programHelp, which put the blank lines around it; the text itself
// therefore ends with a single line break.
constexpr char kCommandNotes[]
    = "The commands read the settings file and never write it. Ctrl+C or SIGTERM stops a\n"
      "command at any stage (press it again to quit at once); a stopped command exits 1.\n"
      "\n"
      "File names in the JSON lines (\"file\", \"output\", \"written\") are text. A name that\n"
      "is not valid UTF-8 shows U+FFFD there for each byte that is not, and its exact bytes\n"
      "follow as lowercase hexadecimal in \"file_bytes\" (\"output_bytes\", \"written_bytes\").\n";

// The short form for the help of a command. kProgramEnd spells out the same three numbers for the
// program help, and the run functions return them, so a change of meaning touches all three.
constexpr char kExitStatus[] = "Exit status: 0 every file was handled, 1 some files failed, "
                               "2 usage error.\n";

// Ends with the heading of the option list, so the common options must come directly after it. The
// same holds for the embed and subtitles texts.
constexpr char kProbe[]
    = "Usage: marvane probe [OPTION...] FILE...\n"
      "Add the files as the window would and print one JSON object per file, in add order:\n"
      "its picture, its duration, where its recording time came from and its recording\n"
      "interval. A file the window would leave out prints {\"file\": ..., \"skipped\": REASON}\n"
      "(duplicate, extension, unreadable, no_video). Warnings go to standard error.\n"
      "\n"
      "Options:\n";

// The keys file, output, state and message are also the ones `split` prints for a source that gave
// no part.
constexpr char kEmbed[]
    = "Usage: marvane embed [OPTION...] FILE...\n"
      "Stamp the recording time into every file, re-encoded to the output format. Progress is\n"
      "shown on standard error; one JSON object per file on standard output:\n"
      "{\"file\": ..., \"output\": ..., \"state\": \"finished\"|\"error\"|\"stopped\", "
      "\"message\": ...}.\n"
      "Ctrl+C stops the job; files already finished are kept. The stamp's look and position,\n"
      "the output folder and the file naming come from the settings.\n"
      "\n"
      "Options:\n";

// Follows the common options in the help of `embed`, but stands under a heading of its own in the
// program help, so it carries no heading itself.
constexpr char kEmbedOptions[]
    = "  --format NAME         the output format: VCD, SVCD, DVD, WMV, FLV, AVI(H264), MOV,\n"
      "                        MP4(MPEG4), MP4(H264), M2TS, AVI(MPEG4), WEBM, or MKV(ORIGINAL),\n"
      "                        MOV(ORIGINAL) or MP4(ORIGINAL), which copy the picture and sound\n"
      "                        untouched and add the recording time as a text track, chapters\n"
      "                        and dates, in any letter case (default: the format of the\n"
      "                        settings)\n"
      "  --output DIR          write the new files into DIR\n"
      "  --threads N           encode up to N files at once (1 to 64)\n";

constexpr char kSubtitles[]
    = "Usage: marvane subtitles [OPTION...] FILE...\n"
      "Write subtitle files next to each video, one caption per second of footage showing the\n"
      "recording time of that second. Older subtitle files of that name go to the trash; a name\n"
      "that another file of the batch already took gets a number. One JSON object per file:\n"
      "{\"file\": ..., \"written\": [paths], \"trashed\": [paths]}.\n"
      "\n"
      "Options:\n";

// The six kind names also stand in the error message of runSubtitles; a new kind has to be added
// in both.
constexpr char kSubtitlesOptions[]
    = "  --kind KIND           ass, ssa, srt, srt-style (an .srt with a .srt.style companion),\n"
      "                        lrc or utf (SRT content in a .utf file); default: the kind last\n"
      "                        chosen in the window\n";

// Brings its own option list instead of the common one, because runSplit knows neither --start,
// --end nor --offset. The text for --settings is therefore a second copy to keep in step. The two
// JSON shapes are those of printPart and printProblem, with the keys in the same order as they are
// set there.
constexpr char kSplit[]
    = "Usage: marvane split [OPTION...] FILE...\n"
      "Split each DV tape capture (DV-AVI or raw .dv) into one file per recording: a recording\n"
      "starts where the frames' date jumps on by more than 2 s or goes back. Each part is a copy\n"
      "of its frames and their sound, in the source's kind of file, named by its start (the\n"
      "settings' name pattern, else \"yyyy.mm.dd hhmmss\"), dated by it as creation_time and as\n"
      "its file time; a name that is taken gets a number. A DV-AVI of type 1 gives parts of\n"
      "type 2. The source is never changed; a file that is not DV is refused. One JSON object\n"
      "per part: {\"file\": ..., \"output\": ..., \"recording\": N, \"start\": ..., \"end\": ...,\n"
      "\"frames\": N, \"state\": \"finished\"}; a file that gave none: {\"file\": ..., "
      "\"output\":\n"
      "\"\", \"state\": \"error\"|\"stopped\", \"message\": ...}.\n"
      "\n"
      "Options:\n"
      "  --settings PATH       the settings file to use (default: configx.ini in the data\n"
      "                        folder)\n"
      "  --output DIR          write the parts into DIR (default: the settings' output folder)\n";

// A complete text: `ini` is shown without options, so nothing is appended to it.
constexpr char kIni[] = "Usage: marvane ini [FILE...]\n"
                        "Replace the settings file with an empty one, so that every option "
                        "starts at its\n"
                        "default, then open the window with the files in its list.\n";

// Ends with the heading for the common options, which programHelp must append next.
constexpr char kProgram[]
    = "Usage:\n"
      "  marvane [FILE...]                    open the window, with the files in its list\n"
      "  marvane ini [FILE...]                reset the settings file, then open the window\n"
      "  marvane probe [OPTION...] FILE...    add the files as the window would; one JSON\n"
      "                                       object per file\n"
      "  marvane embed [OPTION...] FILE...    stamp the recording time into the files,\n"
      "                                       re-encoded to the output format\n"
      "  marvane subtitles [OPTION...] FILE...\n"
      "                                       write subtitle files next to the videos\n"
      "  marvane split [OPTION...] FILE...    one file per recording of a DV tape, copied\n"
      "  marvane COMMAND --help               print the usage of a command and its options\n"
      "  marvane --version                    print the version\n"
      "  marvane --help                       print this help\n"
      "\n"
      "Options of probe, embed and subtitles:\n";

// Begins with the blank line that parts it from the notes and ends with the heading "Files:",
// under which programHelp puts the paths.
constexpr char kProgramEnd[]
    = "\n"
      "Exit status:\n"
      "  0  every file was handled\n"
      "  1  some files failed (unreadable, not encoded, or the job was stopped)\n"
      "  2  usage error: an unknown option, a missing or wrong value, or no file\n"
      "\n"
      "Environment:\n"
      "  MARVANE_DATA_DIR      names the data folder (settings, schemes, logs) outright\n"
      "  XDG_CONFIG_HOME       the data folder is $XDG_CONFIG_HOME/supermarvane3/ (default\n"
      "                        ~/.config/supermarvane3/)\n"
      "  LANG, LC_ALL, LC_TIME\n"
      "                        month and day names and separators of the time format; with no\n"
      "                        language chosen yet, the language of the window\n"
      "  TZ                    the time zone whose standard offset converts UTC times\n"
      "\n"
      "Files:\n";

QString line(const char *label, const QString &value)
{
    // A negative width pads on the right: "settings" has 8 letters and gets 14 spaces, so with the
    // two leading ones the value starts in column 24. A label longer than 22 is not cut and pushes
    // its value along. The path is put in last, so a %1 inside it stays as it is.
    return QStringLiteral("  %1%2\n").arg(QLatin1String(label), -22).arg(value);
}

} // namespace

QString commandUsage(const QString &command)
{
    const QString common = QLatin1String(kCommonOptions);
    // The tail that the commands with options share: the last two options, a blank line, the
    // notes, another blank line and the exit status.
    const QString end = QLatin1String(kCommandEnd) + QLatin1Char('\n')
                        + QLatin1String(kCommandNotes) + QLatin1Char('\n')
                        + QLatin1String(kExitStatus);
    if (command == QLatin1String("probe"))
        return QLatin1String(kProbe) + common + end;
    if (command == QLatin1String("embed"))
        return QLatin1String(kEmbed) + common + QLatin1String(kEmbedOptions) + end;
    if (command == QLatin1String("subtitles"))
        return QLatin1String(kSubtitles) + common + QLatin1String(kSubtitlesOptions) + end;
    // Without the common block, since the text of `split` already lists its options.
    if (command == QLatin1String("split"))
        return QLatin1String(kSplit) + end;
    if (command == QLatin1String("ini"))
        return QLatin1String(kIni);
    // An unknown name gives a null string, by which a caller can tell it from a help text. The
    // comparison minds letter case, so "Probe" ends here too.
    return QString();
}

HelpFiles helpFilesOfThisProgram()
{
    // Read once, so that the three paths below rest on the same view of the environment.
    const DataFolderEnvironment env = DataFolderEnvironment::fromSystem();
    HelpFiles files;
    // Folder and file name are joined with nothing in between, so the folder has to bring its
    // closing slash.
    files.settingsFile
        = likelyDataFolder(QLatin1String(kDataFolderName), env) + QLatin1String(kSettingsFileName);
    files.languagesFolder = programFilesFolder(env.programFolder, QLatin1String(kLanguagesFolder));
    // Here filePath supplies the separator. It builds a name without looking whether the page
    // exists.
    files.manualIndex = QDir(programFilesFolder(env.programFolder, QLatin1String(kManualFolder)))
                            .filePath(QStringLiteral("index.html"));
    return files;
}

QString programHelp(const HelpFiles &files)
{
    // The order is bound by the headings: kProgram ends with the one for the common options and
    // kProgramEnd with the one for the paths. The options of `split` are pointed to rather than
    // listed. The remark about the portable copy is indented by 24 spaces to line up with the
    // values, and it has to stay directly under the settings row it speaks of.
    return QLatin1String(kProgram) + QLatin1String(kCommonOptions)
           + QLatin1String("\nOptions of embed:\n") + QLatin1String(kEmbedOptions)
           + QLatin1String("\nOptions of subtitles:\n") + QLatin1String(kSubtitlesOptions)
           + QLatin1String("\nOptions of split: --settings, --output (see marvane split --help)\n")
           + QLatin1Char('\n') + QLatin1String(kCommandNotes) + QLatin1String(kProgramEnd)
           + line("settings", files.settingsFile)
           + QStringLiteral("                        (a copy with a file named \"portable\" "
                            "beside the program\n"
                            "                        keeps them in its own folder)\n")
           + line("language packs", files.languagesFolder) + line("manual", files.manualIndex);
}

// Has to be asked before a command runs: the parsers of probe, split and subtitles do not know
// --help and would answer with a usage error and status 2.
bool asksForHelp(int argc, char **argv)
{
    // Starts at 2, past the program name and the command, so `marvane --help` is not found here,
    // and with fewer than three arguments the loop does not run.
    for (int i = 2; i < argc; ++i) {
        // After a bare -- the words are file names, so `marvane probe -- --help` is about a file
        // of that name. Before it the word counts wherever it stands, even as the value of an
        // option: `marvane probe --settings --help` asks for help.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0)
            return true;
    }
    return false;
}

} // namespace marvane::cli
