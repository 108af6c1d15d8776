// Whole-process comparison of a card of short clips stamped to MP4(H264): `marvane embed` over the
// whole batch, scheduling its own tasks, against GNU parallel running the ffmpeg tool once per
// clip, as many at once as there are processors, each drawing the same two-line stamp with
// drawtext under the same encoder settings. The order changes every round (AB BA); the first
// failed run ends the benchmark; after every round each clip's two outputs must show the same
// encoder settings, x264's own record of them included (threads, rate control, look-ahead). Prints
// wall time, CPU time and peak memory of every run, their medians and the ratio.
//
//   batch_bench [ROUNDS [CLIPS [SECONDS [WxH]]]] [--keep]
//
// ROUNDS defaults to 6, CLIPS to 12, SECONDS to 4 and the size to 1280x720 (30 fps, H.264 at
// 8 Mb/s, AAC: a phone's clips). The clips are made afresh in a new temporary folder; --keep
// leaves it behind. Both sides see the processors this process may run on, so on a larger host
// `taskset -c 0,1 batch_bench` measures a two-processor machine.

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include "bench_support.h"
#include "jobs/runconcurrency.h"
#include "settings/settingsstore.h"
#include "stamp/frametime.h"
#include "stamp/stampfonts.h"
#include "stamp/stampstyle.h"
#include "tool_side.h"

using namespace marvane;
using namespace marvane::bench;

namespace {

// Every clip's creation time, 2009-03-05 04:34:56 UTC: both sides stamp from it.
constexpr qint64 kCreation = 1236227696;
constexpr qint64 kSourceBitRate = 8'000'000;

// One word for the shell that GNU parallel runs each line of its input with.
std::string shellWord(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

int main(int argc, char **argv)
{
    setBenchName("batch_bench");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    const int rounds = args.value(0).isEmpty() ? 6 : std::max(1, args[0].toInt());
    const int clipCount = args.value(1).isEmpty() ? 12 : std::max(1, args[1].toInt());
    const int seconds = args.value(2).isEmpty() ? 4 : std::max(1, args[2].toInt());
    const QString size = args.value(3, QStringLiteral("1280x720"));
    const QStringList wh = size.split(QLatin1Char('x'));
    if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0)
        abortBench(QStringLiteral("the size %1 is not WxH").arg(size));
    const int width = wh[0].toInt();
    const int height = wh[1].toInt();

    QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/batch_bench-XXXXXX"));
    if (!temp.isValid())
        abortBench(QStringLiteral("cannot make a temporary folder"));
    temp.setAutoRemove(!keep);
    setWorkFolder(temp.path(), keep);
    const QDir work(temp.path());
    const int processors = QThread::idealThreadCount();
    std::printf("work folder %s%s\n%d clips of %d s at %s, %d processors\nload average at the "
                "start: %s\n",
                qPrintable(work.path()), keep ? " (kept)" : "", clipCount, seconds,
                qPrintable(size), processors, qPrintable(loadAverage()));
    QStringList clips;
    for (int i = 1; i <= clipCount; ++i) {
        clips << work.filePath(QStringLiteral("clip%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
        makeSourceClip(clips.back(), seconds, kCreation, size, kSourceBitRate);
    }

    // The stamp: two lines, outline and shadow. The user's bound on tasks is the processors.
    Options options;
    options.outputFormat = QStringLiteral("MP4(H264)");
    options.timeFormat = QLatin1String(kBenchTimeFormat);
    options.look.size = 32;
    options.look.outline = true;
    options.look.shadow = true;
    options.customBitrate = false;
    options.threads = processors;
    options.x = 60;
    options.y = height - 140;
    options.outputFolder = work.filePath(QStringLiteral("out_marvane"));
    SettingsInputs inputs;
    inputs.frame = {width, height};
    const QString ini = work.filePath(QStringLiteral("settings.ini"));
    if (!saveSettings(ini, options, inputs).ok)
        abortBench(QStringLiteral("cannot write %1").arg(ini));
    // What the program's run gives each x264 encoder, so that the tool's encoders match.
    const RunConcurrency shared
        = runConcurrency(options.threads, processors, clipCount, true, false);
    std::printf("marvane's rule: %d tasks at once, %d x264 threads each; the tool: %d at once\n",
                shared.tasks, shared.x264Threads, processors);

    const StampStyle style = stampStyleFromLook(options.look);
    stamp::Placement placement;
    placement.previewWidth = width;
    placement.previewHeight = height;
    placement.x = options.x;
    placement.y = options.y;
    const stamp::ScaleFactors k = stamp::scaleFactors(placement, width, height, false);
    const int em = stamp::fontEmSize(style.fontSize, placement, k, width, height);
    StampFontResolver fonts;
    const QString textFile = work.filePath(QStringLiteral("drawtext_time.txt"));
    writeDrawtextTimeFile(textFile, kCreation);
    const QString drawtext
        = drawtextFilter(style, em, stamp::dvLineOneOrigin(placement, k),
                         fontFileFor(style, fonts.resolve(style.fontName)), textFile, &fonts);

    Options toolOptions = options;
    toolOptions.outputFolder = work.filePath(QStringLiteral("out_ffmpeg"));
    QStringList marvaneOutputs;
    QStringList toolOutputs;
    QByteArray commands;
    for (const QString &clip : clips) {
        marvaneOutputs << QDir(options.outputFolder).filePath(QFileInfo(clip).fileName());
        const OutputProfile profile = profileFor(clip, toolOptions, shared.x264Threads);
        toolOutputs << profile.outputPath;
        std::string line;
        for (const std::string &word :
             ffmpegToolCommand(profile, clip, drawtext, profile.outputPath))
            line += (line.empty() ? "" : " ") + shellWord(word);
        commands += QByteArray::fromStdString(line) + '\n';
    }
    const QString commandFile = work.filePath(QStringLiteral("ffmpeg_commands.txt"));
    {
        QFile f(commandFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(commands) != commands.size())
            abortBench(QStringLiteral("cannot write %1").arg(commandFile));
    }
    std::printf("one ffmpeg command: %s", commands.left(commands.indexOf('\n') + 1).constData());

    std::vector<std::string> marvane{MARVANE_TOOLS_DIR "/marvane", "embed", "--start", "--settings",
                                     ini.toStdString()};
    for (const QString &clip : clips)
        marvane.push_back(clip.toStdString());
    std::vector<Contender> contenders{
        {QStringLiteral("marvane embed"),
         marvane,
         marvaneOutputs.back(),
         {QStringLiteral("MARVANE_DATA_DIR=") + work.filePath("data"),
          QStringLiteral("QT_QPA_PLATFORM=offscreen")},
         {}},
        {QStringLiteral("parallel ffmpeg"),
         {"parallel", "-j", std::to_string(processors), "--halt", "now,fail=1", "-a",
          commandFile.toStdString()},
         toolOutputs.back(),
         {},
         {}},
    };
    QDir().mkpath(work.filePath(QStringLiteral("data")));
    QDir().mkpath(work.filePath(QStringLiteral("logs")));
    runRounds(contenders, rounds, work.filePath(QStringLiteral("logs")), [&](int round) {
        // Every clip, both sides, then cleared: no round finds another's files.
        for (int i = 0; i < clipCount; ++i)
            requireSameEncoding(
                {{contenders[0].name, marvaneOutputs[i]}, {contenders[1].name, toolOutputs[i]}},
                round == 0 && i == 0);
        for (const QString &f : marvaneOutputs + toolOutputs)
            QFile::remove(f);
    });
    printSummary(contenders, {{0, 1}});
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
