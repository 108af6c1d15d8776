#pragma once
// FFmpeg command-line option texts read with the meaning the ffmpeg tool gives them, for an
// engine that drives the libraries directly. Tool-level options (-f, -target, -c, -r, -aspect,
// -vf, -copyts, -an, -sn, -metadata ...) become fields; every other option is looked up among the
// codec and muxer AVOptions exactly as the tool does and kept for the encoder or muxer to receive.
//
// Pure functions, callable from any thread. Failures: malformed text gives no value and a
// message in *error; an option FFmpeg no longer has, or one no stream can use, is passed over
// and described in `notes` so that the caller can log it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include <QString>

#include "av/libav_handles.h"
#include "engine/enginetypes.h"

namespace marvane {

// One generic option as written: the key keeps its stream specifier ("b:v", "maxrate").
using OptionEntry = std::pair<std::string, std::string>;

struct EncodeSettings
{
    std::string target;                  // "-target" as given ("pal-dvd"), empty when absent
    std::string format;                  // "-f": the muxer name
    std::string videoCodec;              // "-c:v": an encoder name or "copy"
    std::string audioCodec;              // "-c:a": an encoder name or "copy"
    bool noAudio = false;                // "-an"
    bool noSubtitles = false;            // "-sn"
    bool copyTimestamps = false;         // "-copyts"
    bool deinterlace = false;            // "-deinterlace", given as a yadif step before the chain
    std::optional<AVRational> frameRate; // "-r"
    std::optional<AVRational> aspect;    // "-aspect": display aspect ratio
    int width = 0;                       // "-s" (the -target presets set it)
    int height = 0;
    std::string videoFilters;                    // "-vf" as given
    int sampleRate = 0;                          // "-ar"
    int channels = 0;                            // "-ac"
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE; // "-pix_fmt"
    int topFieldFirst = -1;                      // "-top": -1 auto, 0 bottom first, 1 top first
    int maxMuxingQueueSize = 128;                // "-max_muxing_queue_size"
    double muxPreloadSeconds = -1;               // set by the VCD preset
    std::vector<OptionEntry> codecOptions;       // in the order the tool keeps them
    std::vector<OptionEntry> formatOptions;
    std::vector<OptionEntry> metadata; // "-metadata key=value": the output's global metadata
    std::vector<std::string> notes;    // options passed over, in words for the log

    // The video filter chain the engine runs before the hook: yadif for -deinterlace, then -vf.
    std::string filterChain() const;
    // "-threads" as given for the encoder, which also sizes the filter graphs and tells the
    // decoder how busy the encoder keeps the cores; 0 when FFmpeg decides.
    int threadsAsked() const;
};

// Splits an option text into words at blanks; a pair of double quotes groups a word and is
// removed. An unbalanced quote is malformed.
std::optional<std::vector<std::string>> splitOptionText(const QString &text, QString *error);

std::optional<EncodeSettings> parseOutputOptions(const QString &text, QString *error);
// An output's settings: its option text read as above, then its typed metadata over them.
std::optional<EncodeSettings> outputSettings(const OutputOptions &output, QString *error);

// The output as it will be made: the muxer and the encoders (nullptr when the stream is copied
// or absent). Checks every value the way the libraries will, so that a malformed value refuses
// the output before any work starts.
struct ResolvedOutput
{
    const AVOutputFormat *muxer = nullptr;
    const AVCodec *videoEncoder = nullptr;
    const AVCodec *audioEncoder = nullptr;
    bool audioCopy = false;
    bool videoCopy = false;
};
std::optional<ResolvedOutput> resolveOutput(const EncodeSettings &settings,
                                            const std::string &fileName, EncodeSettings *withNotes,
                                            QString *error);

// The codec options one output stream receives, filtered the way the tool filters them: a key
// is kept when its stream specifier matches, when it is a generic encoding option of the stream's
// type, or when the encoder has it privately; "v"/"a"-prefixed keys lose their prefix.
av::DictionaryPtr codecOptionsForStream(const EncodeSettings &settings, const AVCodec *encoder,
                                        AVMediaType type);
av::DictionaryPtr formatOptionsForMuxer(const EncodeSettings &settings);

} // namespace marvane
