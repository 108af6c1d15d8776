#pragma once
// The output profiles: for one source file and the chosen output settings, the output path, the
// demuxer to force and the encoding settings handed to the engine, as values.
//
// Called on the owner thread of the job (it creates missing output folders and looks at which
// names are taken). Failures: no value and a message; `dvAviRefused` marks the format that is
// offered but not produced.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/datetime.h"
#include "base/outputnames.h"
#include "engine/encodesettings.h"
#include "settings/options.h"
#include "settings/outputformats.h"

namespace marvane {

// What the decoder reports about one audio stream; a stream index that is not audio has an empty
// codec name. The codec name reads "name(long name)", e.g. "ac3(ATSC A/52A (AC-3))".
struct AudioStreamFacts
{
    QString codecName;
    int64_t bitRate = 0;
    int channels = 0;
    int sampleRate = 0;
};

// The source as the job list entry and the opened decoder describe it.
struct ProfileSource
{
    // From the file entry.
    QString sourcePath;
    std::optional<LocalTime> startTime; // none: the output is not named by time
    int rotation = 0; // degrees clockwise the picture is stored turned (0, 90, 180, 270)
    bool interlaced = false;
    QString displayAspect; // as stored, e.g. "16:9" or "1.778"; empty when unknown
    bool is16x9 = false;
    bool is4x3 = false;
    QString durationText; // "hh:mm:ss"
    // From the decoder.
    int64_t fileBitRate = 0; // bit/s of the whole file
    int width = 0;           // first video stream
    int height = 0;
    int audioStreamCount = 0;
    std::vector<AudioStreamFacts> streams; // by stream index
    QString forceFormat;
};

struct OutputProfile
{
    QString outputPath;
    EncodeSettings settings;
    QString inputFormat; // the demuxer the decoder was forced to use; empty for none
    bool videoOutputHook = true;
    int padTop = 0;
    int padBottom = 0;
    int padLeft = 0;
    int padRight = 0;
};

struct ProfileError
{
    QString message;
    bool dvAviRefused = false;
};

// x264Threads: the threads an x264 encoder is given (jobs/runconcurrency.h); 0 gives it one per
// logical processor. batch: the sources and outputs of the job; a path it reserves is never the
// output, whatever the overwrite setting (the next free numbered name is taken instead).
std::optional<OutputProfile> buildOutputProfile(const Options &options, const ProfileSource &source,
                                                ProfileError *error = nullptr, int x264Threads = 0,
                                                const BatchPaths *batch = nullptr);

// The output path of source in format `info`, as every profile of that format takes it: the name
// (by time when asked), the folder (made when missing, the source's own below it when the folder
// structure is kept), and a numbered name where the path is taken and may not or cannot be
// replaced, or where batch reserves it. None, and why in *error, when no name is free.
std::optional<QString> outputPathFor(const Options &options, const ProfileSource &source,
                                     const OutputFormatInfo &info, ProfileError *error,
                                     const BatchPaths *batch = nullptr);

// The first free name formed by inserting "(n)" before the extension, n = 1..999, that batch does
// not reserve; none when all are taken. The name part is shortened when "(n)" would push the name
// past the file system's limit.
std::optional<QString> firstFreeNumberedPath(const QString &path,
                                             const BatchPaths *batch = nullptr);

// The bit rate of compression choice itemIndex (0..7): the file's rate divided by itemIndex +
// 1.11, rounded half to even.
int64_t compressedBitRate(int64_t fileBitRate, int itemIndex);

} // namespace marvane
