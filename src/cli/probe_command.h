#pragma once
// `marvane probe [common] FILE...`: adds the files as the window would and prints one JSON object
// per name on stdout, warnings and reasons on stderr. Main thread.

#include <QStringList>

#include "cli/commands.h"

namespace marvane::cli {

// args: the words after "probe". Exit status 0 when every file was handled, 1 when some could not
// be read, 2 for a usage error.
int runProbe(const QStringList &args, const SettingsPathProvider &defaultSettingsPath);

} // namespace marvane::cli
