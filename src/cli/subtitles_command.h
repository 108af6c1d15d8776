#pragma once
// `marvane subtitles [common] [--kind ass|ssa|srt|srt-style|lrc|utf] FILE...`: adds the files as
// the window would and writes their subtitle files next to them. Prints one JSON object per entry
// on stdout, reasons on stderr. Runs on the main thread.

#include <QStringList>

#include "cli/commands.h"

namespace marvane::cli {

// args: the words after "subtitles". Exit status 0 when every file got its subtitles, 1 when some
// did not, 2 for a usage error.
int runSubtitles(const QStringList &args, const SettingsPathProvider &defaultSettingsPath);

} // namespace marvane::cli
