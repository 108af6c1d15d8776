// Entry: a command word runs headless; anything else opens the window.

#include <clocale>
#include <cstdio>
#include <optional>

#include <QString>

#include "cli/commands.h"
#include "settings/settingslocation.h"
#include "ui/startwindow.h"

namespace {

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

    // The window path locates the settings itself (with the "ini" switch), after the guest
    // check and before any window.
    return marvane::ui::runWindow(argc, argv);
}
