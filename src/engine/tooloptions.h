#pragma once
// An output's settings in the ffmpeg tool's words ("-c:v", "libx264", "-r", "30", ...), for the
// places a person reads them (the log) and for the benchmark that gives the tool the same
// output to make. The engine itself never reads these words back.
//
// Pure functions, callable from any thread.

#include <string>
#include <vector>

#include <QString>

#include "engine/encodesettings.h"

namespace marvane {

// The output options as the tool's arguments, one word each, with the meaning the engine gives
// the settings.
std::vector<std::string> toolOptionWords(const EncodeSettings &settings);
// The same words on one line, a word with a blank in double quotes.
QString toolOptionText(const EncodeSettings &settings);

} // namespace marvane
