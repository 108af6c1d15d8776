#pragma once
// An output's settings checked against the libraries before any work starts (the muxer, the
// encoders, every option value, the filter chain), and the option dictionaries each encoder and
// the muxer receive.
//
// Pure functions, callable from any thread. Failures: no value and a message in *error; an
// option no stream can use is passed over and described in `notes` so that the caller can log
// it.

#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QString>

#include "av/libav_handles.h"
#include "engine/encodesettings.h"
#include "engine/enginetypes.h"

namespace marvane {

// An output's settings with its typed metadata over them: an entry replaces a key the settings
// gave; metadataAsTags adds "+use_metadata_tags" to the muxer's movflags.
EncodeSettings outputSettings(const OutputOptions &output);

// The output as it will be made: the muxer and the encoders (nullptr when the stream is copied
// or absent).
struct ResolvedOutput
{
    const AVOutputFormat *muxer = nullptr;
    const AVCodec *videoEncoder = nullptr;
    const AVCodec *audioEncoder = nullptr;
    bool audioCopy = false;
    bool videoCopy = false;
    std::vector<std::string> notes; // options passed over, in words for the log
};
std::optional<ResolvedOutput> resolveOutput(const EncodeSettings &settings,
                                            const std::string &fileName, QString *error);

// The codec options one output stream receives, filtered the way the ffmpeg tool filters them:
// a key is kept when its stream specifier matches, when it is a generic encoding option of the
// stream's type, or when the encoder has it privately; "v"/"a"-prefixed keys lose their prefix.
// The encoder thread count comes last; no option depends on it.
av::DictionaryPtr codecOptionsForStream(const EncodeSettings &settings, const AVCodec *encoder,
                                        AVMediaType type);
av::DictionaryPtr formatOptionsForMuxer(const EncodeSettings &settings);

} // namespace marvane
