#include "jobs/outputprofile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QDir>
#include <QFileInfo>
#include <QThread>

extern "C" {
#include <libavutil/parseutils.h>
}

#include "base/nativename.h"
#include "base/outputnames.h"
#include "jobs/outputname.h"
#include "settings/outputformats.h"
#include "settings/settingsstore.h"

namespace marvane {

namespace {

using Disc = DiscKind;

// The values the profile steps set and the common tail completes.
struct Working
{
    EncodeSettings s;
    int channels = 2;
    int sampleRate = 0;
    bool sized = false; // a size step, to sizeWidth x sizeHeight
    int sizeWidth = 0;
    int sizeHeight = 0;
    std::optional<AVRational> frameRate;
    std::optional<EncoderChoice> audio; // none: the disc's own
    std::optional<EncoderChoice> video;
    bool aacExperimental = false;
    bool x264 = false;
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;

    void codec(const char *key, std::string value) { s.codecOptions.emplace_back(key, value); }
    void codec(const char *key, const char *value) { codec(key, std::string(value)); }
    void codec(const char *key, const QString &value) { codec(key, value.toStdString()); }
};

// Banker's rounding, as the rest of the program rounds.
int64_t roundHalfEven(double v)
{
    return static_cast<int64_t>(std::nearbyint(v));
}

// A plain decimal number ("1.778"), not a ratio text.
std::optional<double> plainNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

// A number or a ratio ("16:9", "4/3").
std::optional<double> ratioValue(const QString &text)
{
    // The plain number is tried first, so "1.778" never reaches the split. "16:9" gives 1.7778,
    // while "0:1" has a zero side and gives no value, which also keeps the division from meeting a
    // zero.
    if (auto v = plainNumber(text))
        return v;
    for (QChar sep : {QLatin1Char(':'), QLatin1Char('/')}) {
        const QStringList parts = text.trimmed().split(sep);
        if (parts.size() != 2)
            continue;
        bool okA = false, okB = false;
        const double a = parts[0].toDouble(&okA);
        const double b = parts[1].toDouble(&okB);
        if (okA && okB && a > 0 && b > 0)
            return a / b;
    }
    return std::nullopt;
}

// Stores in w the black border, in pixels per side, that fits the picture into the disc frame.
// buildOutputProfile takes it off the frame to get the scaled size and gives it back in the pad
// filter, so both have to use the same values. Opposite sides are equal, which centres the
// picture. Combinations without a branch keep zero pads.
void setPads(Working &w, Disc disc, bool pal, bool turned, const Options &o, const ProfileSource &s)
{
    const bool wide = s.is16x9;
    if (disc == Disc::Vcd || disc == Disc::Svcd) {
        // Rows: VCD PAL, VCD NTSC, SVCD PAL, SVCD NTSC; columns: wide, wide turned, other,
        // other turned.
        static const int table[4][4]
            = {{36, 83, 0, 63}, {30, 70, 0, 52}, {72, 167, 0, 126}, {60, 139, 0, 105}};
        // An SVCD in NTSC with a narrow source turned sideways gives row 2 + 1 = 3 and column 2 +
        // 1 = 3, so a pad of 105: the picture is 480 - 2 * 105 = 270 lines high.
        const int row = (disc == Disc::Vcd ? 0 : 2) + (pal ? 0 : 1);
        const int col = (wide ? 0 : 2) + (turned ? 1 : 0);
        w.padTop = w.padBottom = table[row][col];
        return;
    }
    if (disc != Disc::Dvd)
        return;
    const AspectMode a = o.aspect;
    int v = 0;
    // A wide source on a 4:3 PAL DVD, not turned, gets 71 lines above and below, which leaves 576
    // - 142 = 434 lines for the picture.
    if (wide) {
        if (a == AspectMode::Auto || a == AspectMode::Ratio169)
            v = turned ? (pal ? 197 : 164) : 0;
        else if (a == AspectMode::Ratio43)
            v = turned ? (pal ? 166 : 139) : (pal ? 71 : 59);
        w.padTop = w.padBottom = v;
    } else {
        if (a == AspectMode::Auto || a == AspectMode::Ratio43) {
            v = turned ? (pal ? 126 : 105) : 0;
            w.padTop = w.padBottom = v;
        } else if (a == AspectMode::Ratio169) {
            if (turned) {
                w.padTop = w.padBottom = pal ? 166 : 139;
            } else {
                // The one case that pads the sides: 720 - 2 * 90 = 540 columns remain for a narrow
                // picture in a wide frame.
                w.padLeft = w.padRight = 90;
            }
        }
    }
}

// The audio stream the profile describes: the highest stream index up to the audio stream count
// whose information names a codec.
const AudioStreamFacts *chosenAudio(const ProfileSource &s)
{
    // The count can lie past the last index, so it is capped before it is used as one. With no
    // entries the start is -1 and neither loop runs.
    const int last = std::min<int>(s.audioStreamCount, static_cast<int>(s.streams.size()) - 1);
    for (int i = last; i >= 0; --i)
        if (!s.streams[static_cast<size_t>(i)].codecName.isEmpty())
            return &s.streams[static_cast<size_t>(i)];
    // The count says there is audio but no index up to it is: take the last audio stream there
    // is rather than another file's.
    for (int i = static_cast<int>(s.streams.size()) - 1; i >= 0; --i)
        if (!s.streams[static_cast<size_t>(i)].codecName.isEmpty())
            return &s.streams[static_cast<size_t>(i)];
    // Null means no entry names a codec, and the rules below then use their values for silent
    // sources. Any other result points into s.streams and is valid only as long as that vector is
    // unchanged.
    return nullptr;
}

// Source rule: the chosen stream's channels, bit rate and sample rate, or fixed values without
// audio. Gives the audio bit rate.
void sourceRule(Working &w, const ProfileSource &s)
{
    const AudioStreamFacts *a = s.audioStreamCount > 0 ? chosenAudio(s) : nullptr;
    if (!a) {
        w.channels = 2;
        w.sampleRate = 48000;
        w.codec("b:a", "256000");
        return;
    }
    w.channels = a->channels;
    w.sampleRate = a->sampleRate;
    w.codec("b:a", QString::number(a->bitRate));
}

// AC-3 rule: AC-3 audio is copied, anything else becomes AC-3 by the source rule.
void ac3Rule(Working &w, const ProfileSource &s)
{
    const AudioStreamFacts *a = s.audioStreamCount > 0 ? chosenAudio(s) : nullptr;
    // The decoder names codecs by their short name ("ac3"); the long form is accepted too.
    const bool ac3 = a
                     && (a->codecName.compare(QLatin1String("ac3"), Qt::CaseInsensitive) == 0
                         || a->codecName.startsWith(QLatin1String("ac3(ATSC A/52A (AC-3))"),
                                                    Qt::CaseInsensitive));
    if (ac3) {
        w.audio = EncoderChoice{{}, true};
        return;
    }
    w.audio = EncoderChoice{"ac3"};
    sourceRule(w, s);
}

// What a disc standard fixes: its muxer, encoders, size, rates and the limits its players
// expect. The codec and muxer options go after those the profile gave, and only where the
// profile gave none of its own.
void discPreset(Working &w, Disc disc, bool pal)
{
    EncodeSettings &s = w.s;
    const auto preset = [](std::vector<OptionEntry> &list, const char *key, const char *value) {
        for (const OptionEntry &e : list)
            if (e.first == key)
                return;
        list.emplace_back(key, value);
    };
    const auto codec
        = [&](const char *key, const char *value) { preset(s.codecOptions, key, value); };
    const auto muxer
        = [&](const char *key, const char *value) { preset(s.formatOptions, key, value); };
    s.frameRate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
    const char *gop = pal ? "15" : "18";
    if (disc == Disc::Vcd) {
        s.muxer = "vcd";
        s.video = {"mpeg1video"};
        s.audio = {"mp2"};
        s.width = 352;
        s.height = pal ? 288 : 240;
        codec("g", gop);
        codec("b:v", "1150000");
        codec("maxrate:v", "1150000");
        codec("minrate:v", "1150000");
        codec("bufsize:v", "327680");
        codec("b:a", "224000");
        s.sampleRate = 44100;
        s.channels = 2;
        muxer("packetsize", "2324");
        muxer("muxrate", "1411200");
        // The system header's delay and three packets' worth, in 90 kHz ticks.
        s.muxPreloadSeconds = (36000 + 3 * 1200) / 90000.0;
    } else if (disc == Disc::Svcd) {
        s.muxer = "svcd";
        s.video = {"mpeg2video"};
        s.audio = {"mp2"};
        s.width = 480;
        s.height = pal ? 576 : 480;
        s.pixelFormat = AV_PIX_FMT_YUV420P;
        codec("g", gop);
        codec("b:v", "2040000");
        codec("maxrate:v", "2516000");
        codec("minrate:v", "0");
        codec("bufsize:v", "1835008");
        codec("scan_offset", "1");
        codec("b:a", "224000");
        s.sampleRate = 44100;
        muxer("packetsize", "2324");
    } else {
        s.muxer = "dvd";
        s.video = {"mpeg2video"};
        s.audio = {"ac3"};
        s.width = 720;
        s.height = pal ? 576 : 480;
        s.pixelFormat = AV_PIX_FMT_YUV420P;
        codec("g", gop);
        codec("b:v", "6000000");
        codec("maxrate:v", "9000000");
        codec("minrate:v", "0");
        codec("bufsize:v", "1835008");
        muxer("packetsize", "2048");
        muxer("muxrate", "10080000");
        codec("b:a", "448000");
        s.sampleRate = 48000;
    }
}

// A display aspect ratio the way FFmpeg reads one, at most 255 in either term: "a:b" reduced,
// any other number approximated.
std::optional<AVRational> aspectOf(const QString &text)
{
    AVRational q{0, 0};
    if (av_parse_ratio(&q, text.toUtf8().constData(), 255, 0, nullptr) < 0 || q.num <= 0
        || q.den <= 0)
        return std::nullopt;
    return q;
}

bool pathTaken(const QString &path)
{
    return fileNameExists(path);
}

} // namespace

// The divisor grows by one with each index: for 11100000, index 0 gives 11100000 / 1.11 = 10000000
// and index 1 gives 11100000 / 2.11, rounded to 5260664.
int64_t compressedBitRate(int64_t fileBitRate, int itemIndex)
{
    return roundHalfEven(static_cast<double>(fileBitRate) / (itemIndex + 1.11));
}

std::optional<QString> firstFreeNumberedPath(const QString &path, const BatchPaths *batch)
{
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = numberedPath(path, n);
        if (!pathTaken(candidate) && !(batch && batch->reserved(candidate)))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> outputPathFor(const Options &o, const ProfileSource &s,
                                     const OutputFormatInfo &info, ProfileError *error,
                                     const BatchPaths *batch)
{
    const QString name = o.renameByTime && s.startTime
                             ? timeName(*s.startTime, o.keepPath, o.namePattern, s.sourcePath)
                             : baseName(s.sourcePath);
    QString folder = o.outputFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (o.keepPath) {
        QString sourceFolder = QFileInfo(s.sourcePath).absolutePath();
        while (sourceFolder.startsWith(QLatin1Char('/')))
            sourceFolder.remove(0, 1);
        if (!sourceFolder.isEmpty())
            folder += sourceFolder + QLatin1Char('/');
    }
    if (!QDir().mkpath(folder)) {
        error->message = QStringLiteral("Cannot create the output folder %1").arg(folder);
        return std::nullopt;
    }
    const QString extension = QString::fromLatin1(info.extension);

    // A long source name with the format's extension may not fit in one folder entry.
    QString path = folder + stemWithinNameLimit(name, nameBytes(extension)) + extension;
    // An existing output with overwrite off, or a path the batch reads from or another of its
    // tasks writes: the first free numbered name.
    const bool reserved = batch && batch->reserved(path);
    if ((!o.overwrite && pathTaken(path)) || reserved) {
        const auto free = firstFreeNumberedPath(path, batch);
        if (!free) {
            // Never delete what the user has: with no free name the output is refused.
            error->message = QStringLiteral("The output file %1 %2 and no free numbered "
                                            "name is left beside it (up to 999)")
                                 .arg(path, reserved ? QStringLiteral("is taken by this job")
                                                     : QStringLiteral("exists"));
            return std::nullopt;
        }
        path = *free;
    }

    // An existing output that cannot be replaced in place (a folder of that name, a folder we
    // cannot write) gets a numbered name; a replaceable one is replaced only when the new output
    // is complete.
    if (pathTaken(path)) {
        const QFileInfo info(path);
        const bool replaceable = info.isFile() && QFileInfo(info.absolutePath()).isWritable();
        if (!replaceable) {
            const auto free = firstFreeNumberedPath(path, batch);
            if (!free) {
                error->message = QStringLiteral("The output file %1 cannot be replaced and no "
                                                "free numbered name is left beside it")
                                     .arg(path);
                return std::nullopt;
            }
            path = *free;
        }
    }
    return path;
}

std::optional<OutputProfile> buildOutputProfile(const Options &o, const ProfileSource &s,
                                                ProfileError *error, int x264Threads,
                                                const BatchPaths *batch)
{
    ProfileError scratch;
    if (!error)
        error = &scratch;
    const QString format = o.outputFormat;
    const std::optional<OutputFormat> known = outputFormatNamed(format);
    if (known == OutputFormat::DvAvi) {
        error->message = QStringLiteral("The DV-AVI output format is not produced by this edition");
        error->dvAviRefused = true;
        return std::nullopt;
    }
    if (!known) {
        error->message = unknownFormatText(format);
        return std::nullopt;
    }
    const OutputFormatInfo &info = outputFormatInfo(*known);
    const Disc disc = info.disc;
    const bool turned = isSideways(o.rotation);
    const bool pal = o.pal;
    // 1. Output path.
    const std::optional<QString> path = outputPathFor(o, s, info, error, batch);
    if (!path)
        return std::nullopt;

    Working w;
    // 2. Pads, 3. disc step.
    if (disc != Disc::None) {
        setPads(w, disc, pal, turned, o, s);
        int baseW = 0, baseH = 0;
        if (disc == Disc::Vcd) {
            baseW = 352;
            baseH = pal ? 288 : 240;
        } else if (disc == Disc::Svcd) {
            baseW = 480;
            baseH = pal ? 576 : 480;
        } else {
            baseW = 720;
            baseH = pal ? 576 : 480;
        }
        if (disc != Disc::Dvd)
            w.s.aspect = AVRational{4, 3};
        if (disc == Disc::Dvd) {
            // Above the standard's 6 Mbit/s, within its 9.8 Mbit/s peak; interlaced motion
            // estimation for camcorder footage.
            w.codec("b:v", "9000k");
            w.codec("flags", "ilme");
        }
        discPreset(w, disc, pal);
        w.sized = true;
        w.sizeWidth = baseW - w.padLeft - w.padRight;
        w.sizeHeight = baseH - w.padTop - w.padBottom;
        w.frameRate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
    }

    // 4. Profile step.
    const QString bitRate = o.customBitrate
                                ? QString::number(static_cast<int64_t>(o.customBitrateValue) * 1000)
                                : QString::number(compressedBitRate(
                                    s.fileBitRate, std::clamp(o.bitRateChoice, 1, 8) - 1));
    const auto videoRate = [&] { w.codec("b:v", bitRate); };
    const auto rateCap = [&] { w.codec("maxrate", bitRate); };
    const auto x264 = [&] {
        w.video = EncoderChoice{"libx264"};
        w.x264 = true;
    };
    const auto setAudio = [&w](const char *codec, int channels, int rate) {
        w.audio = EncoderChoice{codec};
        w.channels = channels;
        w.sampleRate = rate;
    };
    // FFmpeg's AAC encoder once counted as experimental; the flag keeps older builds taking it.
    const auto aacExperimental = [&](int rate) {
        setAudio("aac", 2, rate);
        w.aacExperimental = true;
    };
    const auto flvWmvSize = [&](bool autoWide, bool autoNarrow) {
        const int h = s.height;
        if (o.aspect == AspectMode::Ratio169 || (o.aspect == AspectMode::Auto && autoWide)) {
            w.sized = true;
            w.sizeWidth = h * 16 / 9;
            w.sizeHeight = h;
        } else if (o.aspect == AspectMode::Ratio43
                   || (o.aspect == AspectMode::Auto && autoNarrow)) {
            w.sized = true;
            w.sizeWidth = h * 4 / 3;
            w.sizeHeight = h;
        }
    };
    if (disc == Disc::None)
        w.frameRate = AVRational{30, 1};
    if (*known == OutputFormat::Flv) {
        videoRate();
        x264();
        setAudio("libmp3lame", 2, 44100);
        flvWmvSize(false, false);
    } else if (*known == OutputFormat::AviH264) {
        videoRate();
        rateCap();
        x264();
        setAudio("adpcm_ima_wav", 2, 48000);
    } else if (*known == OutputFormat::Mp4H264) {
        w.codec("b:a", "128000");
        videoRate();
        x264();
        aacExperimental(48000);
    } else if (*known == OutputFormat::Mp4Mpeg4) {
        w.codec("b:a", "256000");
        w.codec("mbd", "2");
        w.codec("cmp", "rd");
        w.s.muxer = "mp4";
        videoRate();
        w.video = EncoderChoice{"mpeg4"};
        aacExperimental(48000);
    } else if (*known == OutputFormat::M2ts) {
        // Blu-ray compatible H.264 in a 192-byte-packet transport stream: interlaced top field
        // first, open GOPs of 15, at most 4 slices and a 15000k buffer. The rate cap is the
        // chosen bit rate (rateCap below).
        w.s.muxer = "mpegts";
        w.s.formatOptions.emplace_back("mpegts_m2ts_mode", "1");
        for (const auto &[key, value] : {std::pair{"bf", "1"},
                                         {"b-bias", "0"},
                                         {"refs", "2"},
                                         {"g", "15"},
                                         {"keyint_min", "2"},
                                         {"sc_threshold", "15"},
                                         {"flags", "ilme-cgop"},
                                         {"level", "4.1"},
                                         {"bluray-compat", "1"},
                                         {"slices", "4"},
                                         {"bufsize", "15000k"}})
            w.codec(key, std::string(value));
        w.s.topFieldFirst = 1;
        w.s.pixelFormat = AV_PIX_FMT_YUV420P;
        ac3Rule(w, s);
        videoRate();
        rateCap();
        w.frameRate = AVRational{30000, 1001};
        x264();
    } else if (*known == OutputFormat::Webm) {
        w.s.muxer = "webm";
        w.audio = EncoderChoice{"libvorbis"};
        sourceRule(w, s);
        w.codec("mbd", "2");
        w.codec("cmp", "rd");
        w.codec("rc_lookahead", "16");
        videoRate();
        rateCap();
        w.video = EncoderChoice{"libvpx"};
    } else if (*known == OutputFormat::AviMpeg4) {
        ac3Rule(w, s);
        videoRate();
        w.video = EncoderChoice{"mpeg4"};
    } else if (*known == OutputFormat::Mov) {
        videoRate();
        rateCap();
        x264();
        aacExperimental(44100);
    } else if (*known == OutputFormat::Wmv) {
        videoRate();
        w.video = EncoderChoice{"wmv2"};
        setAudio("wmav2", 2, 44100);
        flvWmvSize(s.is16x9, s.is4x3);
    }

    // 7. Common tail.
    EncodeSettings &out = w.s;
    const QString suffix = QFileInfo(s.sourcePath).suffix();
    if (o.copyTimestamp
        && !(suffix.compare(QLatin1String("VOB"), Qt::CaseInsensitive) == 0
             && s.durationText.trimmed() == QLatin1String("00:00:06")))
        out.copyTimestamps = true;
    if (o.removeAudio)
        out.noAudio = true;
    if (disc != Disc::Vcd && disc != Disc::Svcd) {
        const bool sourcePortrait = isSideways(s.rotation);
        const bool turnedNotDvd = turned && disc != Disc::Dvd;
        const bool portrait = sourcePortrait != turnedNotDvd;
        if (o.aspect == AspectMode::Ratio43) {
            out.aspect = portrait ? AVRational{3, 4} : AVRational{4, 3};
        } else if (o.aspect == AspectMode::Ratio169) {
            out.aspect = portrait ? AVRational{9, 16} : AVRational{16, 9};
        } else if (o.aspect == AspectMode::Auto && !s.displayAspect.isEmpty()) {
            const QString d = s.displayAspect;
            std::optional<AVRational> aspect;
            bool given = true;
            if (!turnedNotDvd && !sourcePortrait) {
                aspect = aspectOf(d);
            } else {
                // Turned by the user: only a plain number can be turned over. Portrait from the
                // file alone: a ratio text such as "16:9" is read as its value. Four decimals,
                // as the ratio has always been rounded.
                const std::optional<double> v = turnedNotDvd ? plainNumber(d) : ratioValue(d);
                given = v.has_value();
                if (v)
                    aspect = aspectOf(QString::number(portrait ? 1.0 / *v : *v, 'f', 4));
            }
            if (given && !aspect) {
                error->message
                    = QStringLiteral("The display aspect ratio \"%1\" of %2 is not a ratio")
                          .arg(d, s.sourcePath);
                return std::nullopt;
            }
            if (aspect)
                out.aspect = aspect;
        }
    }
    if (s.interlaced && disc != Disc::Vcd && disc != Disc::Dvd)
        // FFmpeg's own -deinterlace did this: yadif, one frame per frame, fields as the source
        // flags them, every frame.
        out.videoFilters.push_back({"yadif", "0:-1:0"});
    if (o.rotation == Rotation::Half)
        out.videoFilters.push_back(
            {"rotate", QString::number(std::numbers::pi, 'g', 15).toStdString()});
    else if (o.rotation == Rotation::Cw90)
        out.videoFilters.push_back({"transpose", "1"});
    else if (o.rotation == Rotation::Cw270)
        out.videoFilters.push_back({"transpose", "2"});
    // The size step follows the turns, so the even size is that of the picture as it will be
    // shown: stood upright from how it is stored, then turned by the user. Taken from the stored
    // size it would squeeze a turned picture into the unturned frame.
    const bool shownSideways = isSideways(s.rotation) != turned;
    const int shownWidth = shownSideways ? s.height : s.width;
    const int shownHeight = shownSideways ? s.width : s.height;
    if (disc == Disc::None && (shownWidth % 2 != 0 || shownHeight % 2 != 0)) {
        w.sized = true;
        w.sizeWidth = shownWidth + shownWidth % 2;
        w.sizeHeight = shownHeight + shownHeight % 2;
    }
    if (w.sized)
        out.videoFilters.push_back(
            {"scale", std::to_string(w.sizeWidth) + ':' + std::to_string(w.sizeHeight)});
    if (w.padTop || w.padBottom || w.padLeft || w.padRight)
        out.videoFilters.push_back({"pad", QStringLiteral("%1:%2:%3:%4:black")
                                               .arg(w.sizeWidth + w.padLeft + w.padRight)
                                               .arg(w.sizeHeight + w.padTop + w.padBottom)
                                               .arg(w.padLeft)
                                               .arg(w.padTop)
                                               .toStdString()});
    if (w.sampleRate != 0)
        out.sampleRate = w.sampleRate;
    if (w.channels != 0) {
        if (w.channels < 0 || w.channels > 64) {
            error->message = QStringLiteral("The audio of %1 has %2 channels, which no encoder "
                                            "takes")
                                 .arg(s.sourcePath)
                                 .arg(w.channels);
            return std::nullopt;
        }
        out.channels = w.channels;
    }
    if (o.manualFrame) {
        if (o.manualFrameRate <= 0) {
            error->message
                = QStringLiteral("The frame rate %1 is not a frame rate").arg(o.manualFrameRate);
            return std::nullopt;
        }
        w.frameRate = AVRational{o.manualFrameRate, 1};
    }
    if (w.frameRate)
        out.frameRate = w.frameRate;
    if (w.video)
        out.video = *w.video;
    if (w.x264) {
        // Named even when one: unnamed, x264 would take half as many again as the processors.
        out.encoderThreads = x264Threads > 0 ? x264Threads : QThread::idealThreadCount();
        out.pixelFormat = AV_PIX_FMT_YUV420P;
    }
    if (w.audio)
        out.audio = *w.audio;
    if (w.aacExperimental)
        w.codec("astrict", "experimental");

    out.noSubtitles = true;
    // Sparse or late-starting audio must not fail the mux for want of queue room.
    out.maxMuxingQueueSize = 9999;

    OutputProfile p;
    p.outputPath = *path;
    p.settings = std::move(w.s);
    p.inputFormat = s.forceFormat;
    p.videoOutputHook = true;
    p.padTop = w.padTop;
    p.padBottom = w.padBottom;
    p.padLeft = w.padLeft;
    p.padRight = w.padRight;
    return p;
}

} // namespace marvane
