// Compares the engine with the ffmpeg tool on the same job, whole process each: a 1920x1080
// 30 fps clip to MP4(H264) with the settings the program's profile gives it. Two pairs:
//   - engine with the stamping hook laying a two-line stamp (outline and shadow) over the frames,
//     as the job runner does, against the tool drawing the same lines with drawtext: the work a
//     user asks for;
//   - engine without a hook against the tool without a filter: the transcoding alone.
// The order changes every round (ABDC BCAD CDBA DACB); the first failed run ends the
// benchmark; after every round all four outputs must show the same encoder settings (read back
// from the files), and after the first both stamped outputs must show a stamp. Prints wall time,
// CPU time and peak memory of every run, their medians and ratios.
//
//   engine_vs_ffmpeg [ROUNDS [SECONDS]] [--keep]
//   engine_vs_ffmpeg --engine IN OUT (--stamp | --no-hook)
//
// ROUNDS defaults to 8 (a multiple of 4 puts every side in every place equally often), SECONDS
// to 10. The source clip is made afresh in a new temporary folder;
// --keep leaves that folder behind. The second form is one engine run (used by the first); it
// builds its output profile from IN itself, as the job runner does before a task, which costs
// it a probe of the clip.

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "base/datetime.h"
#include "bench_support.h"
#include "engine/engine.h"
#include "engine/tooloptions.h"
#include "jobs/stamphook.h"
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

// The look and place of the stamp, the same in the engine's child process and for drawtext.
StampStyle benchStyle()
{
    StampLook look;
    look.size = 44;
    look.outline = true;
    look.shadow = true;
    return stampStyleFromLook(look);
}

stamp::Placement benchPlacement()
{
    stamp::Placement p;
    p.previewWidth = 1920;
    p.previewHeight = 1080;
    p.x = 100;
    p.y = 900;
    return p;
}

// The output both sides make.
Options benchOptions(const QString &outputFolder)
{
    Options o;
    o.outputFormat = QStringLiteral("MP4(H264)");
    o.customBitrate = false;
    o.outputFolder = outputFolder;
    return o;
}

int runEngine(const QString &in, const QString &out, bool stamped)
{
    const OutputProfile profile = profileFor(in, benchOptions(QFileInfo(out).absolutePath()));
    StampRun run;
    run.style = benchStyle();
    run.timeFormat = QLatin1String(kBenchTimeFormat);
    run.placement = benchPlacement();
    StampFontResolver fonts;
    StampHook hook(run, nullptr, &fonts);

    Engine engine;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&engine, &Engine::taskEnded, &loop, [&](const TaskEndInfo &info) {
        if (info.taskIndex >= 0) {
            finished = info.result.finished();
            if (info.result.failed())
                std::fprintf(stderr, "%s\n", qPrintable(info.result.error));
        } else {
            loop.quit();
        }
    });
    QString error;
    const int task = engine.addTask({in, profile.inputFormat}, &error);
    if (task < 0 || engine.setOutput(task, {out, profile.settings, stamped}, &error) < 0) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(error));
        return 2;
    }
    if (stamped) {
        StampTask t;
        t.sourcePath = in;
        t.startTime = utcClockReading(UtcTime{std::chrono::seconds{kCreation}});
        hook.addTask(task, t);
        // As the job runner hands it over: an overlay blended in the frame's own format.
        engine.setVideoOverlayHook([&hook](HookInfo &info) { return hook.overlay(info); });
    }
    if (!engine.start(1)) {
        std::fprintf(stderr, "the engine did not start\n");
        return 2;
    }
    loop.exec();
    if (stamped && hook.renderedStampCount() == 0) {
        std::fprintf(stderr, "the hook drew no stamp\n");
        return 1;
    }
    return finished ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    setBenchName("engine_vs_ffmpeg");
    // Both engine runs start the same application, fonts or not, so neither pays for it alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("--engine"))
        return runEngine(args[1], args[2], args[3] == QLatin1String("--stamp"));

    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const int rounds = args.size() > 0 ? std::max(1, args[0].toInt()) : 8;
    const int seconds = args.size() > 1 ? std::max(2, args[1].toInt()) : 10;
    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/engine_vs_ffmpeg-XXXXXX"));
    if (!temp.isValid())
        abortBench(QStringLiteral("cannot make a temporary folder"));
    temp.setAutoRemove(!keep);
    setWorkFolder(temp.path(), keep);
    const QDir work(temp.path());
    std::printf("work folder %s%s\nload average at the start: %s\n", qPrintable(work.path()),
                keep ? " (kept)" : "", qPrintable(loadAverage()));
    const QString clip = work.filePath(QStringLiteral("engine_vs_ffmpeg_source_1080p30.mp4"));
    makeSourceClip(clip, seconds, kCreation);

    const OutputProfile profile
        = profileFor(clip, benchOptions(work.filePath(QStringLiteral("out"))));
    std::printf("options: %s\n", qPrintable(toolOptionText(profile.settings)));

    const StampStyle style = benchStyle();
    const stamp::Placement placement = benchPlacement();
    const stamp::ScaleFactors k = stamp::scaleFactors(placement, 1920, 1080, false);
    StampFontResolver fonts;
    const QString textFile = work.filePath(QStringLiteral("drawtext_time.txt"));
    writeDrawtextTimeFile(textFile, kCreation);
    const QString drawtext
        = drawtextFilter(style, stamp::fontEmSize(style.fontSize, placement, k, 1920, 1080),
                         stamp::dvLineOneOrigin(placement, k),
                         fontFileFor(style, fonts.resolve(style.fontName)), textFile, &fonts);
    std::printf("drawtext: %s\n", qPrintable(drawtext));

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const auto output = [&](const char *name) { return work.filePath(QLatin1String(name)); };
    const auto engineRun = [&](const QString &out, const char *mode) {
        return std::vector<std::string>{self, "--engine", clip.toStdString(), out.toStdString(),
                                        mode};
    };
    const QString engineStamped = output("engine_stamped.mp4");
    const QString toolStamped = output("ffmpeg_drawtext.mp4");
    const QString enginePlain = output("engine_plain.mp4");
    const QString toolPlain = output("ffmpeg_plain.mp4");
    std::vector<Contender> contenders{
        {QStringLiteral("engine stamped"),
         engineRun(engineStamped, "--stamp"),
         engineStamped,
         {},
         {}},
        {QStringLiteral("ffmpeg drawtext"),
         ffmpegToolCommand(profile, clip, drawtext, toolStamped),
         toolStamped,
         {},
         {}},
        {QStringLiteral("engine without hook"),
         engineRun(enginePlain, "--no-hook"),
         enginePlain,
         {},
         {}},
        {QStringLiteral("ffmpeg without filter"),
         ffmpegToolCommand(profile, clip, QString(), toolPlain),
         toolPlain,
         {},
         {}},
    };
    QDir().mkpath(work.filePath(QStringLiteral("logs")));

    runRounds(contenders, rounds, work.filePath(QStringLiteral("logs")), [&](int round) {
        std::vector<std::pair<QString, QString>> files;
        for (const Contender &c : contenders)
            files.emplace_back(c.name, c.output);
        requireSameEncoding(files, round == 0);
        if (round != 0)
            return;
        // Each stamped picture against its own side's unstamped one, 1.5 s in.
        for (const auto &[stamped, plain] : {std::pair{0, 2}, std::pair{1, 3}}) {
            const Contender &c = contenders[size_t(stamped)];
            const BlockDifference d
                = lumaDifference(c.output, contenders[size_t(plain)].output, 45, kStampDifference);
            std::printf("stamp seen in %s: %d blocks of 16x16 differ by more than %.0f "
                        "(largest %.1f)\n",
                        qPrintable(c.name), d.blocks, kStampDifference, d.largest);
            if (d.blocks < kStampBlocks)
                abortBench(QStringLiteral("%1 shows no stamp").arg(c.name));
        }
    });
    printSummary(contenders, {{0, 1}, {2, 3}, {0, 2}, {1, 3}});
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
