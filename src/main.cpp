// Entry: a command word runs headless; anything else opens the window.

#include <clocale>
#include <cstdio>
#include <optional>

#include <QString>

#include "cli/commands.h"
#include "settings/settingslocation.h"

namespace {

QString firstArgument(int argc, char **argv)
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
}

void reportProblems(const marvane::SettingsLocation &location)
{
    for (const QString &problem : location.problems)
        std::fprintf(stderr, "marvane: %s\n", qPrintable(problem));
}

} // namespace

int main(int argc, char **argv)
{
    // MediaInfo converts paths and text with the C library's character locale; without a UTF-8
    // one it cannot open non-ASCII paths.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    // Commands locate the settings only when they need them; the location step runs once.
    std::optional<marvane::SettingsLocation> commandLocation;
    const auto defaultSettingsPath = [&]() {
        if (!commandLocation) {
            commandLocation = marvane::locateSettings(QString());
            reportProblems(*commandLocation);
        }
        return commandLocation->settingsPath;
    };
    if (const auto status = marvane::cli::run(argc, argv, defaultSettingsPath))
        return *status;

    // The window path: settings location first (with the "ini" switch), before any window.
    const marvane::SettingsLocation location = marvane::locateSettings(firstArgument(argc, argv));
    reportProblems(location);
    std::fputs("marvane: the window is not built yet; see marvane --help\n", stderr);
    return 2;
}
