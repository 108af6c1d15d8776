#pragma once
// The headless command line: probe, embed, subtitles, --version, --help. Runs on the main thread.

#include <functional>
#include <optional>

#include <QString>

namespace marvane::cli {

// Gives the settings file a command uses when --settings names none (the data folder's
// "configx.ini"). Called only by commands that need settings, so that --version and --help
// touch no files.
using SettingsPathProvider = std::function<QString()>;

// The provider a program entry hands to the commands: it locates the settings when first asked,
// says on stderr what it found wrong there, and answers from that one look after.
SettingsPathProvider settingsLocatedOnce();

// Runs the command named by argv[1]: probe, embed, subtitles, a command's usage, --version,
// --help, and the message for an unknown option. No value when argv[1] is not a command word: the
// caller then opens the window.
std::optional<int> run(int argc, char **argv, const SettingsPathProvider &defaultSettingsPath);

} // namespace marvane::cli
