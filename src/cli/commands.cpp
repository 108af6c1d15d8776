/*
 * Picks what one start of the program does from its first word, and answers with an exit status,
 * or with no value when the window should open. The tests go from a command's own help through the
 * commands to the program's options, and only a word left over is looked up as a file. The
 * settings provider is passed on uncalled.
 */
#include "cli/commands.h"

#include <cstdio>
#include <memory>

#include <QFileInfo>
#include <QString>

#include "base/nativename.h"
#include "cli/command_support.h"
#include "cli/embed_command.h"
#include "cli/probe_command.h"
#include "cli/split_command.h"
#include "cli/subtitles_command.h"
#include "cli/usage.h"
#include "settings/settingslocation.h"

namespace marvane::cli {

namespace {

void print(const QString &text, std::FILE *to)
{
    // Written by length, not as a printf format, so a percent sign in the text stays as it is.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace

SettingsPathProvider settingsLocatedOnce()
{
    // A std::function can be copied; through the shared pointer all copies use one location, so
    // its problems are printed once.
    auto location = std::make_shared<std::optional<SettingsLocation>>();
    return [location]() {
        if (!*location) {
            *location = locateSettings(QString());
            for (const QString &problem : (*location)->problems)
                std::fprintf(stderr, "marvane: %s\n", qPrintable(problem));
        }
        return (*location)->settingsPath;
    };
}

std::optional<int> run(int argc, char **argv, const SettingsPathProvider &defaultSettingsPath)
{
    if (argc < 2)
        return std::nullopt;
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString usage = commandUsage(command);
    // Tested before the commands, so that asking for a command's help does not run it.
    if (!usage.isEmpty() && asksForHelp(argc, argv)) {
        print(usage, stdout);
        return 0;
    }
    if (command == QLatin1String("probe"))
        return runProbe(commandWords(argc, argv, 2), defaultSettingsPath);
    if (command == QLatin1String("embed"))
        return runEmbed(commandWords(argc, argv, 2), defaultSettingsPath);
    if (command == QLatin1String("subtitles"))
        return runSubtitles(commandWords(argc, argv, 2), defaultSettingsPath);
    if (command == QLatin1String("split"))
        return runSplit(commandWords(argc, argv, 2), defaultSettingsPath);
    if (command == QLatin1String("--version")) {
        std::printf("Marvane %s\n", MARVANE_VERSION);
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        print(programHelp(helpFilesOfThisProgram()), stdout);
        return 0;
    }
    if (command.startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "marvane: unknown option %s (see marvane --help)\n", argv[1]);
        return 2;
    }
    // The window opens on files; a word that is neither a file nor a command is a mistyped
    // command, and a window with nothing in its list would hide that.
    if (usage.isEmpty() && !QFileInfo::exists(fileNameFromBytes(QByteArray(argv[1])))) {
        std::fprintf(stderr,
                     "marvane: %s is neither a command nor a file; the commands are probe, "
                     "embed, subtitles, split and ini (see marvane --help)\n",
                     argv[1]);
        return 2;
    }
    // Reached by an existing file, and by a word that has a usage text but no branch above.
    return std::nullopt;
}

} // namespace marvane::cli
