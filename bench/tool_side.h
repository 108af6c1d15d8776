#pragma once
// The ffmpeg tool's side of a comparison, made from what the program itself uses: the output
// profile the program builds for the clip (its settings in the tool's words, engine/tooloptions.h),
// the same filter thread count the engine gives its filter graph, and the stamp drawn by drawtext
// from the same look: family, weight, em size, fill, outline width, shadow offset, colours and
// opacities, position and line spacing.
//
// Main thread only; failures abort the benchmark (see bench_support.h).

#include <string>
#include <vector>

#include <QPointF>
#include <QString>

#include "jobs/outputprofile.h"
#include "settings/options.h"
#include "stamp/stampstyle.h"

namespace marvane {
class StampFontResolver;
}

namespace marvane::bench {

// The time format both sides stamp: two lines, the clock above the date.
inline constexpr char kBenchTimeFormat[] = "hh:nn:ss\\Ryyyy-mm-dd";

// The output profile the program builds for `clip` under `options`, from the file as the add
// procedure and the decoder describe it; x264Threads as buildOutputProfile takes it.
OutputProfile profileFor(const QString &clip, const Options &options, int x264Threads = 0);

// The ffmpeg tool's command for the profile: its input and output words, the video filter chain
// with `drawtext` appended (none when empty), writing `output`.
std::vector<std::string> ffmpegToolCommand(const OutputProfile &profile, const QString &clip,
                                           const QString &drawtext, const QString &output);

// Writes drawtext's text file for kBenchTimeFormat: the frame's presentation time added to
// `epoch` (UTC seconds), one line each.
void writeDrawtextTimeFile(const QString &path, qint64 epoch);

// The font file fontconfig gives for the family the program resolved, in the style's weight.
QString fontFileFor(const StampStyle &style, const QString &resolvedFamily);

// The drawtext filter for the style at em size `em` with line 1's box at `origin`, as the
// program's renderer lays the two lines out. Needs the font database (a QGuiApplication).
QString drawtextFilter(const StampStyle &style, int em, QPointF origin, const QString &fontFile,
                       const QString &textFile, StampFontResolver *fonts);

} // namespace marvane::bench
