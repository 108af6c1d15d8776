#pragma once
// A copy task: the source's video stream and every audio stream go to the output packet for
// packet, demux -> mux, nothing decoded or encoded, with their timestamps moved to start at 0;
// the output's text track, chapters and metadata are written around them. Runs on the calling
// (worker) thread and returns when the task has ended; pause and stop act between packets.
//
// Failures: never throws; the result names the file, the operation and FFmpeg's own text. A
// stream the container cannot hold refuses the task before any file is made. The output is
// written under a temporary name and takes the target's name only when the task finishes, as for
// a transcode.

#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>

#include "engine/resolveoutput.h"
#include "engine/transcoder.h"

namespace marvane {

// A copy output as it will be made: the muxer its settings name (or its file name suggests),
// both kinds of stream copied. None, and why in *error, when no muxer fits.
std::optional<ResolvedOutput> resolveCopyOutput(const EncodeSettings &settings,
                                                const std::string &fileName, QString *error);

// Whether muxer's container holds a copied stream of this codec. FFmpeg's answer at normal
// compliance, except that Matroska holds any other picture or sound too, as Video for Windows or
// ACM data, which its muxer writes unasked (DV from a tape, for one); an answer FFmpeg cannot
// give counts as yes, and the header then says.
bool containerHolds(const AVOutputFormat *muxer, AVCodecID codec);

TaskResult runStreamCopy(const TranscodeJob &job);

} // namespace marvane
