#pragma once
// The headless command line: probe, embed, subtitles, --version, --help. Runs on the main thread.

#include <optional>

namespace marvane::cli {

// Runs the command named by argv[1]. No value when argv[1] is not a command word: the caller then
// opens the window.
std::optional<int> run(int argc, char **argv);

} // namespace marvane::cli
