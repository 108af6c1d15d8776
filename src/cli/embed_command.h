#pragma once
// `marvane embed`: stamps the recording time into every file and re-encodes it, headless, with
// the settings file's options. Progress goes to stderr, one JSON line per task to stdout.
// Runs on the main thread; Ctrl+C (SIGINT) and SIGTERM stop the job cleanly.

#include <QStringList>

#include "cli/commands.h"

namespace marvane::cli {

// args: the words after "embed". Exit status 0 when every file was embedded, 1 when some failed
// or the job was stopped, 2 for a usage error.
int runEmbed(const QStringList &args, const SettingsPathProvider &defaultSettingsPath);

} // namespace marvane::cli
