// The module's entry (see programmodule.h): the full command line, then the window.

#include "cli/commands.h"
#include "programmodule.h"
#include "ui/startwindow.h"

extern "C" __attribute__((visibility("default"))) int marvane_run_program(int argc, char **argv)
{
    if (const auto status = marvane::cli::run(argc, argv, marvane::cli::settingsLocatedOnce()))
        return *status;
    // The window path locates the settings itself (with the "ini" switch), after the guest
    // check and before any window.
    return marvane::ui::runWindow(argc, argv);
}
