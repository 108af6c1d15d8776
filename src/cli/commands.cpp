/*
 * Dispatches on the first argument: the light commands get the first try, then embed and
 * subtitles, and any other word gives no value.
 */
#include "cli/commands.h"

#include <QString>

#include "cli/command_support.h"
#include "cli/embed_command.h"
#include "cli/subtitles_command.h"

namespace marvane::cli {

std::optional<int> run(int argc, char **argv, const SettingsPathProvider &defaultSettingsPath)
{
    // FFmpeg is linked here, so the prober is ready at once; the lambda builds it only when it is
    // called.
    if (const auto status = runLightCommand(argc, argv, defaultSettingsPath,
                                            [] { return readyStreamProber(linkedStreamProber()); }))
        return status;
    if (argc < 2)
        return std::nullopt;
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == QLatin1String("embed")) {
        return runEmbed(commandWords(argc, argv, 2), defaultSettingsPath);
    }
    if (command == QLatin1String("subtitles")) {
        return runSubtitles(commandWords(argc, argv, 2), defaultSettingsPath);
    }
    return std::nullopt;
}

} // namespace marvane::cli
