#pragma once
// What one output is made of, as values: the muxer, the encoders, the picture's size, rate,
// aspect and filter steps, the audio's rate and channels, and the options the libraries take
// through their own AVOption interface (codec and muxer options, as key and value).
//
// Filled by whoever decides the output (the output profile); the engine takes the values as
// they are and checks them before any work starts (engine/resolveoutput.h). Plain data.

#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace marvane {

// One AVOption as the libraries take it. A codec option's key may carry a stream specifier
// ("b:v", "maxrate:v"); "v"/"a"-prefixed keys ("astrict") go to that stream's encoder without
// their prefix.
using OptionEntry = std::pair<std::string, std::string>;

// One step of the video filter chain: a libavfilter filter and its argument text.
struct FilterStep
{
    std::string name;      // "scale"
    std::string arguments; // "720:480"; empty: the filter's defaults

    bool operator==(const FilterStep &) const = default;
};

// An encoder by its FFmpeg name, or the stream copied as it is.
struct EncoderChoice
{
    std::string name; // empty (and not copy): the muxer's default encoder
    bool copy = false;

    bool operator==(const EncoderChoice &) const = default;
};

struct EncodeSettings
{
    std::string muxer; // empty: the one the file name suggests
    EncoderChoice video;
    EncoderChoice audio;
    bool noAudio = false;
    bool noSubtitles = false;
    bool copyTimestamps = false; // the output's clock keeps the source's start
    std::optional<AVRational> frameRate;
    std::optional<AVRational> aspect; // display aspect ratio
    int width = 0;                    // the encoded size; 0: the filtered picture's
    int height = 0;
    std::vector<FilterStep> videoFilters; // run in this order before the hook
    int sampleRate = 0;                   // 0: the source's
    int channels = 0;                     // 0: the source's
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    int topFieldFirst = -1; // -1 auto, 0 bottom first, 1 top first
    // The encoders' thread count, which also sizes the filter graphs and tells the decoder how
    // busy the encoder keeps the cores; 0 when FFmpeg decides.
    int encoderThreads = 0;
    int maxMuxingQueueSize = 128;  // packets held per stream before the muxer has every stream
    double muxPreloadSeconds = -1; // the muxer's "preload"; negative: its default
    // In the order the libraries receive them: a later option can depend on an earlier one.
    std::vector<OptionEntry> codecOptions;
    std::vector<OptionEntry> formatOptions;
    std::vector<OptionEntry> metadata; // the output's global metadata

    // The filter steps as libavfilter reads a chain: "name=arguments", joined by commas.
    std::string filterChain() const;
};

} // namespace marvane
