#include "cli/commands.h"

#include <cstdio>

#include <QString>
#include <QStringList>

#include "cli/command_support.h"
#include "cli/embed_command.h"
#include "cli/probe_command.h"
#include "cli/subtitles_command.h"

namespace marvane::cli {

namespace {

constexpr const char kHelp[]
    = "Usage:\n"
      "  marvane                              open the window\n"
      "  marvane ini                          reset the settings file, then open the window\n"
      "  marvane probe     [common] FILE...   add the files as the window would; one JSON object\n"
      "                                       per line\n"
      "  marvane embed     [common] [--format NAME] [--output DIR] [--threads N] FILE...\n"
      "                                       stamp the recording time into the files, re-encoded\n"
      "                                       to the format; progress on stderr, one JSON object\n"
      "                                       per file on stdout; Ctrl+C stops\n"
      "  marvane subtitles [common] [--kind ass|ssa|srt|srt-style|lrc|utf] FILE...\n"
      "                                       write subtitle files next to the videos; older\n"
      "                                       ones there go to the trash\n"
      "  marvane --version                    print the version\n"
      "  marvane --help                       print this help\n"
      "\n"
      "common: --settings PATH    the settings file to use (default: the data folder's "
      "\"configx.ini\")\n"
      "        --end | --start    obtained times mark the end / the start of the recording\n"
      "        --offset [+|-]H:M:S the all-files offset, switched on\n"
      "\n"
      "The commands read the settings file and never write it. Ctrl+C or SIGTERM stops a\n"
      "command at any stage (press it again to quit at once); a stopped command exits 1.\n"
      "\n"
      "File names in the JSON lines (\"file\", \"output\", \"written\") are text. A name that\n"
      "is not valid UTF-8 shows U+FFFD there for each byte that is not, and its exact bytes\n"
      "follow as lowercase hexadecimal in \"file_bytes\" (\"output_bytes\", \"written_bytes\").\n"
      "\n"
      "Settings: the data folder's \"configx.ini\" (the program folder when it is writable,\n"
      "else ~/.config/supermarvane3/); MARVANE_DATA_DIR names another data folder.\n";

} // namespace

std::optional<int> run(int argc, char **argv, const SettingsPathProvider &defaultSettingsPath)
{
    if (argc < 2)
        return std::nullopt;
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == QLatin1String("probe")) {
        return runProbe(commandWords(argc, argv, 2), defaultSettingsPath);
    }
    if (command == QLatin1String("embed")) {
        return runEmbed(commandWords(argc, argv, 2), defaultSettingsPath);
    }
    if (command == QLatin1String("--version")) {
        std::printf("Marvane %s\n", MARVANE_VERSION);
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command == QLatin1String("subtitles")) {
        return runSubtitles(commandWords(argc, argv, 2), defaultSettingsPath);
    }
    if (command.startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "marvane: unknown option %s (see marvane --help)\n", argv[1]);
        return 2;
    }
    return std::nullopt;
}

} // namespace marvane::cli
