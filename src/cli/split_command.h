#pragma once
// `marvane split`: one file per recording of each DV tape capture, copied frame for frame, named
// by the recording's start. One JSON line per part on stdout, reasons on stderr. Main thread;
// Ctrl+C (SIGINT) and SIGTERM stop between two frames, leaving the parts already finished.

#include <QStringList>

#include "cli/commands.h"

namespace marvane::cli {

// args: the words after "split". Exit status 0 when every file was split, 1 when some were
// refused or failed or the run was stopped, 2 for a usage error.
int runSplit(const QStringList &args, const SettingsPathProvider &defaultSettingsPath);

} // namespace marvane::cli
