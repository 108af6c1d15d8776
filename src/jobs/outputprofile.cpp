#include "jobs/outputprofile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "base/nativename.h"
#include "settings/outputformats.h"
#include "settings/settingsstore.h"

namespace marvane {

namespace {

using Disc = DiscKind;

// The values the profile steps set and the common tail turns into options.
struct Working
{
    QString text;
    int channels = 2;
    int sampleRate = 0;
    QString sizeText;
    QString frameRate;
    QString audioCodec;
    QString videoCodec;
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;

    void add(const QString &option) { text += QLatin1Char(' ') + option; }
};

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString timeName(DateTimeValue value, bool keepPath)
{
    const DateParts p = decodeDateTime(value);
    const QString date = QStringLiteral("%1.%2.%3")
                             .arg(p.year, 4, 10, QLatin1Char('0'))
                             .arg(two(p.month), two(p.day));
    if (keepPath)
        return date + QLatin1Char(' ') + two(p.hour) + QLatin1Char('.') + two(p.minute)
               + QLatin1Char('.') + two(p.second);
    return date + QLatin1Char(' ') + two(p.hour) + two(p.minute) + two(p.second);
}

QString baseName(const QString &sourcePath)
{
    QString name = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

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

void setPads(Working &w, Disc disc, bool pal, bool turned, const Options &o, const ProfileSource &s)
{
    const bool wide = s.is16x9;
    if (disc == Disc::Vcd || disc == Disc::Svcd) {
        // Rows: VCD PAL, VCD NTSC, SVCD PAL, SVCD NTSC; columns: wide, wide turned, other,
        // other turned.
        static const int table[4][4]
            = {{36, 83, 0, 63}, {30, 70, 0, 52}, {72, 167, 0, 126}, {60, 139, 0, 105}};
        const int row = (disc == Disc::Vcd ? 0 : 2) + (pal ? 0 : 1);
        const int col = (wide ? 0 : 2) + (turned ? 1 : 0);
        w.padTop = w.padBottom = table[row][col];
        return;
    }
    if (disc != Disc::Dvd)
        return;
    const AspectMode a = o.aspect;
    int v = 0;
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
                w.padLeft = w.padRight = 90;
            }
        }
    }
}

// The audio stream the profile describes: the highest stream index up to the audio stream count
// whose information names a codec.
const AudioStreamFacts *chosenAudio(const ProfileSource &s)
{
    const int last = std::min<int>(s.audioStreamCount, static_cast<int>(s.streams.size()) - 1);
    for (int i = last; i >= 0; --i)
        if (!s.streams[static_cast<size_t>(i)].codecName.isEmpty())
            return &s.streams[static_cast<size_t>(i)];
    // The count says there is audio but no index up to it is: take the last audio stream there
    // is rather than another file's.
    for (int i = static_cast<int>(s.streams.size()) - 1; i >= 0; --i)
        if (!s.streams[static_cast<size_t>(i)].codecName.isEmpty())
            return &s.streams[static_cast<size_t>(i)];
    return nullptr;
}

// Source rule: the chosen stream's channels, bit rate and sample rate, or fixed values without
// audio. Gives the "-b:a" option.
QString sourceRule(Working &w, const ProfileSource &s)
{
    const AudioStreamFacts *a = s.audioStreamCount > 0 ? chosenAudio(s) : nullptr;
    if (!a) {
        w.channels = 2;
        w.sampleRate = 48000;
        return QStringLiteral("-b:a 256000");
    }
    w.channels = a->channels;
    w.sampleRate = a->sampleRate;
    return QStringLiteral("-b:a ") + QString::number(a->bitRate);
}

// AC-3 rule: AC-3 audio is copied, anything else becomes AC-3 by the source rule. Gives the
// audio options (possibly none).
QString ac3Rule(Working &w, const ProfileSource &s)
{
    const AudioStreamFacts *a = s.audioStreamCount > 0 ? chosenAudio(s) : nullptr;
    // The decoder names codecs by their short name ("ac3"); the long form is accepted too.
    const bool ac3 = a
                     && (a->codecName.compare(QLatin1String("ac3"), Qt::CaseInsensitive) == 0
                         || a->codecName.startsWith(QLatin1String("ac3(ATSC A/52A (AC-3))"),
                                                    Qt::CaseInsensitive));
    if (ac3) {
        w.audioCodec = QStringLiteral("copy");
        return {};
    }
    w.audioCodec = QStringLiteral("ac3");
    return sourceRule(w, s);
}

bool pathTaken(const QString &path)
{
    return fileNameExists(path);
}

} // namespace

int64_t compressedBitRate(int64_t fileBitRate, int itemIndex)
{
    return roundHalfEven(static_cast<double>(fileBitRate) / (itemIndex + 1.11));
}

std::optional<QString> firstFreeNumberedPath(const QString &path, const BatchPaths *batch)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = static_cast<int>(path.size());
    const QString folder = path.left(slash + 1);
    const QString stem = path.mid(slash + 1, dot - slash - 1);
    const QString extension = path.mid(dot);
    for (int n = 1; n <= 999; ++n) {
        const QString number = QStringLiteral("(%1)").arg(n);
        const QString candidate = folder + stemWithinNameLimit(stem, nameBytes(number + extension))
                                  + number + extension;
        if (!pathTaken(candidate) && !(batch && batch->reserved(candidate)))
            return candidate;
    }
    return std::nullopt;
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
    const QString name
        = o.renameByTime ? timeName(s.startTime, o.keepPath) : baseName(s.sourcePath);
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

    Working w;
    // 2. Pads, 3. target step.
    if (disc != Disc::None) {
        setPads(w, disc, pal, turned, o, s);
        const QString system = pal ? QStringLiteral("pal") : QStringLiteral("ntsc");
        int baseW = 0, baseH = 0;
        QString kind;
        if (disc == Disc::Vcd) {
            kind = QStringLiteral("vcd");
            baseW = 352;
            baseH = pal ? 288 : 240;
        } else if (disc == Disc::Svcd) {
            kind = QStringLiteral("svcd");
            baseW = 480;
            baseH = pal ? 576 : 480;
        } else {
            kind = QStringLiteral("dvd");
            baseW = 720;
            baseH = pal ? 576 : 480;
        }
        if (disc != Disc::Dvd)
            w.add(QStringLiteral("-aspect 4:3"));
        w.add(QStringLiteral("-target ") + system + QLatin1Char('-') + kind);
        if (disc == Disc::Dvd) {
            w.add(QStringLiteral("-b:v 9000k"));
            w.add(QStringLiteral("-flags ilme"));
        }
        w.sizeText = QString::number(baseW - w.padLeft - w.padRight) + QLatin1Char('x')
                     + QString::number(baseH - w.padTop - w.padBottom);
        w.frameRate = pal ? QStringLiteral("25") : QStringLiteral("30000/1001");
    }

    // 4. Profile step.
    const QString bitRate = o.customBitrate
                                ? QString::number(static_cast<int64_t>(o.customBitrateValue) * 1000)
                                : QString::number(compressedBitRate(
                                    s.fileBitRate, std::clamp(o.bitRateChoice, 1, 8) - 1));
    const QString B = QStringLiteral("-b:v ") + bitRate;
    const QString M = QStringLiteral("-maxrate ") + bitRate;
    QString x264 = QStringLiteral("libx264");
    x264 += QStringLiteral(" -threads ")
            + QString::number(x264Threads > 0 ? x264Threads : QThread::idealThreadCount());
    x264 += QStringLiteral(" -pix_fmt yuv420p");
    const QString aacExperimental = QStringLiteral("aac -astrict experimental");
    const auto setAudio = [&w](const QString &codec, int channels, int rate) {
        w.audioCodec = codec;
        w.channels = channels;
        w.sampleRate = rate;
    };
    const auto flvWmvSize = [&](bool autoWide, bool autoNarrow) {
        const int h = s.height;
        if (o.aspect == AspectMode::Ratio169 || (o.aspect == AspectMode::Auto && autoWide))
            w.sizeText = QString::number(h * 16 / 9) + QLatin1Char('X') + QString::number(h);
        else if (o.aspect == AspectMode::Ratio43 || (o.aspect == AspectMode::Auto && autoNarrow))
            w.sizeText = QString::number(h * 4 / 3) + QLatin1Char('X') + QString::number(h);
    };
    if (disc == Disc::None)
        w.frameRate = QStringLiteral("30");
    if (*known == OutputFormat::Flv) {
        w.add(B);
        w.videoCodec = x264;
        setAudio(QStringLiteral("libmp3lame"), 2, 44100);
        flvWmvSize(false, false);
    } else if (*known == OutputFormat::AviH264) {
        w.add(B);
        w.add(M);
        w.videoCodec = x264;
        setAudio(QStringLiteral("adpcm_ima_wav"), 2, 48000);
    } else if (*known == OutputFormat::Mp4H264) {
        w.add(QStringLiteral("-b:a 128000"));
        w.add(B);
        w.videoCodec = x264;
        setAudio(aacExperimental, 2, 48000);
    } else if (*known == OutputFormat::Mp4Mpeg4) {
        for (const char *opt : {"-b:a 256000", "-mbd 2", "-cmp rd", "-f mp4"})
            w.add(QLatin1String(opt));
        w.add(B);
        w.videoCodec = QStringLiteral("mpeg4");
        setAudio(aacExperimental, 2, 48000);
    } else if (*known == OutputFormat::M2ts) {
        for (const char *opt : {"-f mpegts", "-mpegts_m2ts_mode 1", "-bf 1", "-b-bias 0", "-refs 2",
                                "-g 15", "-keyint_min 2", "-sc_threshold 15", "-flags ilme",
                                "-top 1", "-pix_fmt yuv420p", "-level 4.1", "-bluray-compat 1",
                                "-flags -cgop", "-slices 4", "-bufsize 15000k", "-maxrate 15200k"})
            w.add(QLatin1String(opt));
        const QString audio = ac3Rule(w, s);
        if (!audio.isEmpty())
            w.add(audio);
        w.add(B);
        w.add(M);
        w.frameRate = QStringLiteral("30000/1001");
        w.videoCodec = x264;
    } else if (*known == OutputFormat::Webm) {
        w.add(QStringLiteral("-f webm"));
        w.audioCodec = QStringLiteral("libvorbis");
        w.add(sourceRule(w, s));
        for (const char *opt : {"-mbd 2", "-cmp rd", "-rc_lookahead 16"})
            w.add(QLatin1String(opt));
        w.add(B);
        w.add(M);
        w.videoCodec = QStringLiteral("libvpx");
    } else if (*known == OutputFormat::AviMpeg4) {
        const QString audio = ac3Rule(w, s);
        if (!audio.isEmpty())
            w.add(audio);
        w.add(B);
        w.videoCodec = QStringLiteral("mpeg4");
    } else if (*known == OutputFormat::Mov) {
        w.add(B);
        w.add(M);
        w.videoCodec = x264;
        setAudio(aacExperimental, 2, 44100);
    } else if (*known == OutputFormat::Wmv) {
        w.add(B);
        w.videoCodec = QStringLiteral("wmv2");
        setAudio(QStringLiteral("wmav2"), 2, 44100);
        flvWmvSize(s.is16x9, s.is4x3);
    }

    // A long source name with the format's extension may not fit in one folder entry.
    QString path = folder + stemWithinNameLimit(name, nameBytes(extension)) + extension;
    // 6. An existing output with overwrite off, or a path the batch reads from or another of its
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

    // 7. Common tail.
    const QString suffix = QFileInfo(s.sourcePath).suffix();
    if (o.copyTimestamp
        && !(suffix.compare(QLatin1String("VOB"), Qt::CaseInsensitive) == 0
             && s.durationText.trimmed() == QLatin1String("00:00:06")))
        w.add(QStringLiteral("-copyts"));
    if (o.removeAudio)
        w.add(QStringLiteral("-an"));
    if (disc != Disc::Vcd && disc != Disc::Svcd) {
        const bool sourcePortrait = isSideways(s.rotation);
        const bool turnedNotDvd = turned && disc != Disc::Dvd;
        const bool portrait = sourcePortrait != turnedNotDvd;
        if (o.aspect == AspectMode::Ratio43) {
            w.add(portrait ? QStringLiteral("-aspect 3:4") : QStringLiteral("-aspect 4:3"));
        } else if (o.aspect == AspectMode::Ratio169) {
            w.add(portrait ? QStringLiteral("-aspect 9:16") : QStringLiteral("-aspect 16:9"));
        } else if (o.aspect == AspectMode::Auto && !s.displayAspect.isEmpty()) {
            const QString d = s.displayAspect;
            if (!turnedNotDvd && !sourcePortrait) {
                w.add(QStringLiteral("-aspect ") + d);
            } else {
                // Turned by the user: only a plain number can be turned over. Portrait from the
                // file alone: a ratio text such as "16:9" is read as its value.
                const std::optional<double> v = turnedNotDvd ? plainNumber(d) : ratioValue(d);
                if (v)
                    w.add(QStringLiteral("-aspect ")
                          + QString::number(portrait ? 1.0 / *v : *v, 'f', 4));
            }
        }
    }
    QStringList filters;
    if (o.rotation == Rotation::Half)
        filters << QStringLiteral("rotate=") + QString::number(std::numbers::pi, 'g', 15);
    else if (o.rotation == Rotation::Cw90)
        filters << QStringLiteral("transpose=1");
    else if (o.rotation == Rotation::Cw270)
        filters << QStringLiteral("transpose=2");
    if (s.interlaced && disc != Disc::Vcd && disc != Disc::Dvd)
        w.add(QStringLiteral("-deinterlace"));
    // The size step follows the turns, so the even size is that of the picture as it will be
    // shown: stood upright from how it is stored, then turned by the user. Taken from the stored
    // size it would squeeze a turned picture into the unturned frame.
    const bool shownSideways = isSideways(s.rotation) != turned;
    const int shownWidth = shownSideways ? s.height : s.width;
    const int shownHeight = shownSideways ? s.width : s.height;
    if (disc == Disc::None && (shownWidth % 2 != 0 || shownHeight % 2 != 0))
        w.sizeText = QString::number(shownWidth + shownWidth % 2) + QLatin1Char('x')
                     + QString::number(shownHeight + shownHeight % 2);
    if (!w.sizeText.isEmpty()) {
        QString scale = w.sizeText;
        scale.replace(QLatin1Char('x'), QLatin1Char(':'))
            .replace(QLatin1Char('X'), QLatin1Char(':'));
        filters << QStringLiteral("scale=") + scale;
    }
    if (w.padTop || w.padBottom || w.padLeft || w.padRight) {
        const int x = static_cast<int>(w.sizeText.indexOf(QLatin1Char('x')));
        const int sw = w.sizeText.left(x).toInt();
        const int sh = w.sizeText.mid(x + 1).toInt();
        filters << QStringLiteral("pad=%1:%2:%3:%4:black")
                       .arg(sw + w.padLeft + w.padRight)
                       .arg(sh + w.padTop + w.padBottom)
                       .arg(w.padLeft)
                       .arg(w.padTop);
    }
    if (!filters.isEmpty())
        w.add(QStringLiteral("-vf \"") + filters.join(QLatin1Char(',')) + QLatin1Char('"'));
    if (w.sampleRate != 0)
        w.add(QStringLiteral("-ar ") + QString::number(w.sampleRate));
    if (w.channels != 0)
        w.add(QStringLiteral("-ac ") + QString::number(w.channels));
    QString rate = w.frameRate;
    if (o.manualFrame)
        rate = QString::number(o.manualFrameRate);
    if (!rate.isEmpty())
        w.add(QStringLiteral("-r ") + rate);
    if (!w.videoCodec.isEmpty())
        w.add(QStringLiteral("-c:v ") + w.videoCodec);
    if (!w.audioCodec.isEmpty())
        w.add(QStringLiteral("-c:a ") + w.audioCodec);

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
    w.add(QStringLiteral("-sn"));
    w.add(QStringLiteral("-max_muxing_queue_size 9999"));

    OutputProfile p;
    p.outputPath = path;
    p.options = w.text;
    p.inputFormat = s.forceFormat;
    p.videoOutputHook = true;
    p.encodesWithX264 = w.videoCodec == x264;
    p.padTop = w.padTop;
    p.padBottom = w.padBottom;
    p.padLeft = w.padLeft;
    p.padRight = w.padRight;
    return p;
}

} // namespace marvane
