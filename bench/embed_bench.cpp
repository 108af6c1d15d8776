// Whole-process comparison of `marvane embed` on a 1920x1080 30 fps clip to MP4(H264) with a
// two-line stamp (outline and shadow), against `marvane embed` converting only, and against the
// ffmpeg tool drawing the same two lines with drawtext under the same encoder options. The order
// changes every round (ABC BCA CAB CBA ACB BAC); the first failed run ends the benchmark; after
// every round the three outputs must show the same encoder settings (read back from the files),
// and after the first the two stamped outputs must both show a stamp. Prints wall time, CPU time
// and peak memory of every run, their medians and ratios.
//
//   embed_bench [ROUNDS [SECONDS]] [--keep]
//   embed_bench --instructions [SECONDS] [--keep]
//
// ROUNDS defaults to 6 (a multiple of 6 puts every side in every place equally often), SECONDS
// to 10. The source clip is made afresh in a new temporary folder; --keep leaves that folder
// behind.
//
// Times on a shared host swing by several percent from run to run, more than the differences
// this compares. --instructions runs every side once under callgrind instead (SECONDS defaults
// to 2; each run takes minutes) and compares the instructions executed, which the host cannot
// change: the work itself, though not what waiting on memory costs.

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "bench_support.h"
#include "engine/tooloptions.h"
#include "settings/settingsstore.h"
#include "stamp/frametime.h"
#include "stamp/stampfonts.h"
#include "stamp/stampstyle.h"
#include "tool_side.h"

using namespace marvane;
using namespace marvane::bench;

namespace {

// The source's creation time, 2009-03-05 04:34:56 UTC: both sides stamp from it.
constexpr qint64 kCreation = 1236227696;
constexpr double kStampDifference = 24; // mean |ΔY| of a 16x16 block the stamp covers
constexpr int kStampBlocks = 8;         // two lines at em 44 cover far more blocks than this

} // namespace

int main(int argc, char **argv)
{
    setBenchName("embed_bench");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const bool countInstructions = args.removeAll(QStringLiteral("--instructions")) > 0;
    // Counted once each: the count does not change from run to run.
    const int rounds = countInstructions ? 1 : args.isEmpty() ? 6 : std::max(1, args[0].toInt());
    const QString secondsArg = args.value(countInstructions ? 0 : 1);
    const int seconds
        = secondsArg.isEmpty() ? (countInstructions ? 2 : 10) : std::max(2, secondsArg.toInt());

    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/embed_bench-XXXXXX"));
    if (!temp.isValid())
        abortBench(QStringLiteral("cannot make a temporary folder"));
    temp.setAutoRemove(!keep);
    setWorkFolder(temp.path(), keep);
    const QDir work(temp.path());
    std::printf("work folder %s%s\nload average at the start: %s\n", qPrintable(work.path()),
                keep ? " (kept)" : "", qPrintable(loadAverage()));
    const QString clip = work.filePath(QStringLiteral("embed_bench_source_1080p30.mp4"));
    makeSourceClip(clip, seconds, kCreation);

    // The stamp: two lines, outline and shadow, at the size the settings give 1080p sources.
    Options options;
    options.outputFormat = QStringLiteral("MP4(H264)");
    options.timeFormat = QLatin1String(kBenchTimeFormat);
    options.look.size = 44;
    options.look.outline = true;
    options.look.shadow = true;
    options.customBitrate = false;
    options.threads = 2;
    options.x = 100;
    options.y = 900;
    SettingsInputs inputs;
    inputs.frame = {1920, 1080};
    const auto writeSettingsFile
        = [&](const QString &name, bool convertOnly, const QString &folder) {
              Options o = options;
              o.convertOnly = convertOnly;
              o.outputFolder = work.filePath(folder);
              const QString path = work.filePath(name);
              if (!saveSettings(path, o, inputs).ok)
                  abortBench(QStringLiteral("cannot write %1").arg(path));
              return path;
          };
    const QString stampedIni
        = writeSettingsFile(QStringLiteral("stamped.ini"), false, QStringLiteral("out_stamped"));
    const QString convertIni
        = writeSettingsFile(QStringLiteral("convert.ini"), true, QStringLiteral("out_convert"));
    const auto outputIn = [&](const QString &folder) {
        Options o = options;
        o.outputFolder = work.filePath(folder);
        return profileFor(clip, o);
    };
    const OutputProfile stampedProfile = outputIn(QStringLiteral("out_stamped"));
    const OutputProfile convertProfile = outputIn(QStringLiteral("out_convert"));
    const OutputProfile toolProfile = outputIn(QStringLiteral("out_ffmpeg"));
    std::printf("options: %s\n", qPrintable(toolOptionText(toolProfile.settings)));

    // drawtext from the same look, at the em size and place the per-frame hook uses (the stamp
    // position was chosen on a picture of the clip's own size).
    const StampStyle style = stampStyleFromLook(options.look);
    stamp::Placement placement;
    placement.previewWidth = 1920;
    placement.previewHeight = 1080;
    placement.x = options.x;
    placement.y = options.y;
    const stamp::ScaleFactors k = stamp::scaleFactors(placement, 1920, 1080, false);
    const int em = stamp::fontEmSize(style.fontSize, placement, k, 1920, 1080);
    StampFontResolver fonts;
    const QString textFile = work.filePath(QStringLiteral("drawtext_time.txt"));
    writeDrawtextTimeFile(textFile, kCreation);
    const QString drawtext
        = drawtextFilter(style, em, stamp::dvLineOneOrigin(placement, k),
                         fontFileFor(style, fonts.resolve(style.fontName)), textFile, &fonts);
    std::printf("drawtext: %s\n", qPrintable(drawtext));

    // --start: the creation time is when the recording began, as drawtext counts from it.
    const std::string marvane = MARVANE_TOOLS_DIR "/marvane";
    const QStringList marvaneEnv{QStringLiteral("MARVANE_DATA_DIR=") + work.filePath("data"),
                                 QStringLiteral("QT_QPA_PLATFORM=offscreen")};
    std::vector<Contender> contenders{
        {QStringLiteral("marvane stamped"),
         {marvane, "embed", "--start", "--settings", stampedIni.toStdString(), "--output",
          work.filePath(QStringLiteral("out_stamped")).toStdString(), clip.toStdString()},
         stampedProfile.outputPath,
         marvaneEnv,
         {}},
        {QStringLiteral("marvane convert-only"),
         {marvane, "embed", "--start", "--settings", convertIni.toStdString(), "--output",
          work.filePath(QStringLiteral("out_convert")).toStdString(), clip.toStdString()},
         convertProfile.outputPath,
         marvaneEnv,
         {}},
        {QStringLiteral("ffmpeg drawtext"),
         ffmpegToolCommand(toolProfile, clip, drawtext, toolProfile.outputPath),
         toolProfile.outputPath,
         {},
         {}},
    };
    QDir().mkpath(work.filePath(QStringLiteral("data")));
    QDir().mkpath(work.filePath(QStringLiteral("logs")));
    if (countInstructions)
        for (Contender &c : contenders) {
            c.argv.insert(c.argv.begin(), {"valgrind", "--tool=callgrind",
                                           "--callgrind-out-file="
                                               + work.filePath("logs/callgrind.%p").toStdString()});
            c.environment << QStringLiteral("LD_PRELOAD=" MARVANE_HWY_TIMER_STANDIN);
        }

    runRounds(contenders, rounds, work.filePath(QStringLiteral("logs")), [&](int round) {
        requireSameEncoding({{contenders[0].name, contenders[0].output},
                             {contenders[1].name, contenders[1].output},
                             {contenders[2].name, contenders[2].output}},
                            round == 0);
        if (round != 0)
            return;
        // Both stamped pictures against the unstamped one, 1.5 s in.
        for (const int i : {0, 2}) {
            const BlockDifference d = lumaDifference(contenders[size_t(i)].output,
                                                     contenders[1].output, 45, kStampDifference);
            std::printf("stamp seen in %s: %d blocks of 16x16 differ by more than %.0f "
                        "(largest %.1f)\n",
                        qPrintable(contenders[size_t(i)].name), d.blocks, kStampDifference,
                        d.largest);
            if (d.blocks < kStampBlocks)
                abortBench(QStringLiteral("%1 shows no stamp").arg(contenders[size_t(i)].name));
        }
    });
    if (countInstructions)
        printInstructions(contenders, work.filePath(QStringLiteral("logs")), {{0, 1}, {0, 2}});
    else
        printSummary(contenders, {{0, 1}, {0, 2}});
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
