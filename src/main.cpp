// The program's entry: a command named by the first word, or else the window.

#include <clocale>

#include "cli/commands.h"
#include "ui/startwindow.h"

int main(int argc, char **argv)
{
    // MediaInfo converts paths and text with the C library's character locale; without a UTF-8
    // one it cannot open non-ASCII paths.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    if (const auto status = marvane::cli::run(argc, argv, marvane::cli::settingsLocatedOnce()))
        return *status;
    // The window locates the settings itself (with the "ini" switch), after the guest check and
    // before any window.
    return marvane::ui::runWindow(argc, argv);
}
