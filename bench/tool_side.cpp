#include "tool_side.h"

#include <cmath>
#include <numbers>

#include <QFile>
#include <QFontMetricsF>
#include <QProcess>

#include "av/decoder.h"
#include "batch/addfiles.h"
#include "batch/joblist.h"
#include "bench_support.h"
#include "engine/tooloptions.h"
#include "jobs/profilesource.h"
#include "stamp/stamprenderer.h"

namespace marvane::bench {

namespace {

QString colour(QRgb rgb, int alpha)
{
    return QStringLiteral("0x%1@%2")
        .arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
        .arg(double(alpha) / 255.0, 0, 'f', 3);
}

// A path that goes into a filter argument unquoted.
QString filterSafe(const QString &path)
{
    for (const char c : {':', '\'', '\\', ',', ';', '[', ']', '=', ' '})
        if (path.contains(QLatin1Char(c)))
            abortBench(QStringLiteral("the path %1 cannot go into a filter argument").arg(path));
    return path;
}

} // namespace

OutputProfile profileFor(const QString &clip, const Options &options, int x264Threads)
{
    JobList list;
    addFiles(list, {clip}, AddOptions{});
    Decoder decoder;
    if (list.isEmpty() || !decoder.open(clip))
        abortBench(QStringLiteral("cannot read %1").arg(clip));
    ProfileError error;
    const auto profile
        = buildOutputProfile(options, profileSourceFor(list.at(0), decoder), &error, x264Threads);
    if (!profile)
        abortBench(QStringLiteral("no output profile: %1").arg(error.message));
    return *profile;
}

std::vector<std::string> ffmpegToolCommand(const OutputProfile &profile, const QString &clip,
                                           const QString &drawtext, const QString &output)
{
    std::vector<std::string> out = toolOptionWords(profile.settings);
    // The engine gives its filter graph the encoder's thread count; the tool's own default is
    // the processor count, so it is named here.
    std::string filterThreads;
    if (profile.settings.encoderThreads > 0)
        filterThreads = std::to_string(profile.settings.encoderThreads);
    if (!drawtext.isEmpty()) {
        bool merged = false;
        for (size_t i = 0; i + 1 < out.size(); ++i)
            if (out[i] == "-vf") {
                out[i + 1] += "," + drawtext.toStdString();
                merged = true;
            }
        if (!merged) {
            out.push_back("-vf");
            out.push_back(drawtext.toStdString());
        }
    }
    std::vector<std::string> cmd{"ffmpeg", "-nostdin", "-y", "-v", "error"};
    if (!filterThreads.empty()) {
        cmd.push_back("-filter_threads");
        cmd.push_back(filterThreads);
    }
    if (!profile.inputFormat.isEmpty()) {
        cmd.push_back("-f");
        cmd.push_back(profile.inputFormat.toStdString());
    }
    cmd.push_back("-i");
    cmd.push_back(clip.toStdString());
    cmd.insert(cmd.end(), out.begin(), out.end());
    cmd.push_back(output.toStdString());
    return cmd;
}

void writeDrawtextTimeFile(const QString &path, qint64 epoch)
{
    // Inside %{...} a colon separates arguments, so the clock's colons are escaped.
    const QByteArray text = QStringLiteral("%{pts:gmtime:%1:%H\\:%M\\:%S}\n"
                                           "%{pts:gmtime:%1:%Y-%m-%d}")
                                .arg(epoch)
                                .toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
        || !file.flush())
        abortBench(QStringLiteral("cannot write %1").arg(path));
}

QString fontFileFor(const StampStyle &style, const QString &resolvedFamily)
{
    QString pattern = resolvedFamily;
    if (style.bold)
        pattern += QStringLiteral(":bold");
    if (style.italic)
        pattern += QStringLiteral(":italic");
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("--format=%{file}"), pattern});
    if (!fcMatch.waitForFinished(30000) || fcMatch.exitCode() != 0)
        abortBench(QStringLiteral("fc-match cannot find a font for %1").arg(pattern));
    const QString file = QString::fromLocal8Bit(fcMatch.readAllStandardOutput()).trimmed();
    if (file.isEmpty() || !QFile::exists(file))
        abortBench(QStringLiteral("fc-match names no font file for %1").arg(pattern));
    return filterSafe(file);
}

QString drawtextFilter(const StampStyle &style, int em, QPointF origin, const QString &fontFile,
                       const QString &textFile, StampFontResolver *fonts)
{
    // drawtext puts the top of the text's ink at y and steps lines by the ink's height plus
    // line_spacing; the program puts line 1's box at the origin (baseline one ascent below, text
    // one padding in) and line 2 one line height plus the spacing below. Matched here so that
    // both sides cover the same pixels.
    const StampRenderer renderer(style, em, RenderHints::frameHook(), fonts);
    const QFontMetricsF metrics(renderer.font());
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("04:34:56 2009-03-05"));
    const double pitch = metrics.lineSpacing() + style.lineSpacing;
    // Left out, since drawtext has no such thing: the blur of the outline's rim and of the shadow
    // (the program blurs once per distinct stamp, not per frame), letter spacing, stretch, and
    // line 2's own alignment (drawtext starts every line at x).
    QString f = QStringLiteral("drawtext=fontfile=%1:textfile=%2:fontsize=%3:fontcolor=%4:"
                               "line_spacing=%5:x=%6:y=%7")
                    .arg(filterSafe(fontFile), filterSafe(textFile))
                    .arg(em)
                    .arg(colour(style.textColor, style.textAlpha))
                    .arg(qRound(pitch - ink.height()))
                    .arg(qRound(origin.x() + renderer.padding()))
                    .arg(qRound(origin.y() + metrics.ascent() + ink.top()));
    if (style.outlineOn && style.outlineSize > 0)
        f += QStringLiteral(":borderw=%1:bordercolor=%2")
                 .arg(style.outlineSize)
                 .arg(colour(style.outlineColor, style.outlineAlpha));
    if (style.shadowOn) {
        const double a = style.shadowAngle * std::numbers::pi / 180.0;
        f += QStringLiteral(":shadowx=%1:shadowy=%2:shadowcolor=%3")
                 .arg(qRound(style.shadowDistance * std::cos(a)))
                 .arg(qRound(style.shadowDistance * std::sin(a)))
                 .arg(colour(style.shadowColor, style.shadowAlpha));
    }
    if (style.boxOn)
        f += QStringLiteral(":box=1:boxcolor=%1").arg(colour(style.boxColor, 255));
    return f;
}

} // namespace marvane::bench
