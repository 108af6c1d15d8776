#pragma once
// The headless command line: probe, embed, subtitles, --version, --help. Runs on the main thread.
// The commands that only read media (runLightCommand) are kept apart from the ones that transcode
// or write, so that a program entry can run them without loading the engine's libraries.

#include <functional>
#include <optional>

#include <QString>

#include "batch/streamprober.h"

namespace marvane::cli {

// Gives the settings file a command uses when --settings names none (the data folder's
// "configx.ini"). Called only by commands that need settings, so that --version and --help
// touch no files.
using SettingsPathProvider = std::function<QString()>;

// The half of `marvane probe` that opens files with FFmpeg: probeStreams, with FFmpeg's own
// messages silenced, as the command prints its reasons itself. Kept apart from runLightCommand,
// which links without FFmpeg and is given it (at once, or loaded late: batch/streamprober.h).
ProbeStreams linkedStreamProber();

// The provider a program entry hands to the commands: it locates the settings when first asked,
// says on stderr what it found wrong there, and answers from that one look after.
SettingsPathProvider settingsLocatedOnce();

// Runs the command named by argv[1]. No value when argv[1] is not a command word: the caller then
// opens the window.
std::optional<int> run(int argc, char **argv, const SettingsPathProvider &defaultSettingsPath);

// Runs argv[1] when it needs neither the engine nor the window: probe, a command's usage,
// --version, --help, and the message for an unknown option. No value for any other word (embed,
// subtitles, or the window's): run() then does the rest. Nothing in it reaches the engine.
std::optional<int> runLightCommand(int argc, char **argv,
                                   const SettingsPathProvider &defaultSettingsPath,
                                   const StreamProberSource &streamProber);

} // namespace marvane::cli
