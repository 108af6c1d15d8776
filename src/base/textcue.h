#pragma once
// One timed line of text for a track of captions beside the picture: the plain value the
// caption makers hand down to the engine, which knows nothing of how the text was made.

#include <cstdint>

#include <QString>

namespace marvane {

struct TextCue
{
    int64_t startMs = 0; // from the output's first moment
    int64_t endMs = 0;
    QString text; // lines joined by "\N"
};

} // namespace marvane
