#pragma once
// How the ffmpeg tool looks an option name up: stream specifiers, and the muxer AVOptions a
// generic option may belong to. Used by the output check. Pure functions, callable from any
// thread.

#include <string>
#include <utility>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/opt.h>
}

namespace marvane::engine {

// The option name without its stream specifier, and the specifier.
std::pair<std::string, std::string> splitSpecifier(const std::string &name);
// Does a stream specifier ("v", "a:0", "") select a stream of this type? We only ever have one
// stream per type, so an index of 0 matches and any other does not.
bool specifierMatches(const std::string &spec, AVMediaType type);
// The looked-up form of a muxer option, as the tool's opt_default finds it; null: none.
const AVOption *findFormatOption(const std::string &name);

} // namespace marvane::engine
