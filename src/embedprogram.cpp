// The embedding module's entry (see programmodule.h).

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/embed_command.h"
#include "programmodule.h"

// C linkage and default visibility export the entry under its plain, unmangled name, where a
// lookup by name finds it.
extern "C" __attribute__((visibility("default"))) int marvane_run_embed(int argc, char **argv)
{
    return marvane::cli::runEmbed(marvane::cli::commandWords(argc, argv, 2),
                                  marvane::cli::settingsLocatedOnce());
}
