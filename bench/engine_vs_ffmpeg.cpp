// Compares the engine with the ffmpeg tool on the same job: a 10-second 1920x1080 clip to
// MP4(H264) with the profile's option text, whole process each, A/B alternating. Reports wall
// time, CPU time and peak resident memory of every run and the ratio of the medians.
//
//   engine_vs_ffmpeg [rounds] [work folder]      run the comparison (default 3 rounds)
//   engine_vs_ffmpeg --engine IN OUT OPTIONS [--no-hook]   one engine run (used by the above)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include "engine/engine.h"
#include "engine/engineoptions.h"
#include "jobs/outputprofile.h"

extern char **environ;

namespace {

struct Run
{
    double wall = 0;
    double cpu = 0;
    long peakKb = 0;
    int status = -1;
};

Run spawnAndMeasure(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = 0;
    Run r;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return r;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    posix_spawn_file_actions_destroy(&actions);
    r.wall = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakKb = usage.ru_maxrss;
    r.status = status;
    return r;
}

int runEngine(const QString &in, const QString &out, const QString &options, bool hook)
{
    marvane::Engine engine;
    bool ended = false;
    bool ok = false;
    QObject::connect(&engine, &marvane::Engine::OnTerminate, &engine,
                     [&](const marvane::TerminateInfo &info) {
                         if (info.taskIndex >= 0) {
                             ok = info.finished;
                             if (info.exception)
                                 std::fprintf(stderr, "%s\n", qPrintable(info.exceptionMsg));
                         } else {
                             ended = true;
                         }
                     });
    engine.setOnVideoOutputHook([](marvane::HookInfo &) {});
    QString error;
    const int t = engine.AddTask({in, {}}, &error);
    if (t < 0 || engine.SetOutput(t, {out, options, hook}, &error) < 0) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(error));
        return 2;
    }
    QEventLoop loop;
    QObject::connect(&engine, &marvane::Engine::OnTerminate, &loop,
                     [&loop](const marvane::TerminateInfo &info) {
                         if (info.taskIndex < 0)
                             loop.quit();
                     });
    engine.Start(1);
    if (!ended)
        loop.exec();
    return ok ? 0 : 1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--engine"))
        return runEngine(args[2], args[3], args[4], !args.contains(QLatin1String("--no-hook")));

    const int rounds = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    const QString work
        = args.size() > 2 ? args[2] : QDir::tempPath() + QLatin1String("/marvane-bench");
    QDir().mkpath(work);
    const QString clip = work + QLatin1String("/clip1080.mp4");
    if (!QFileInfo::exists(clip)) {
        const Run make = spawnAndMeasure({"ffmpeg",
                                          "-y",
                                          "-v",
                                          "error",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=1920x1080:rate=30",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=440:sample_rate=48000",
                                          "-t",
                                          "10",
                                          "-c:v",
                                          "libx264",
                                          "-preset",
                                          "veryfast",
                                          "-pix_fmt",
                                          "yuv420p",
                                          "-c:a",
                                          "aac",
                                          "-ac",
                                          "2",
                                          clip.toStdString()});
        if (make.status != 0) {
            std::fprintf(stderr, "could not make the clip\n");
            return 1;
        }
    }

    // The option text the MP4(H264) profile gives this clip.
    marvane::Options o;
    o.outputFormat = QStringLiteral("MP4(H264)");
    o.customBitrate = false;
    o.outputFolder = work + QLatin1String("/out");
    marvane::ProfileSource s;
    s.sourcePath = clip;
    s.interlaced = QStringLiteral("NO");
    s.displayAspect = QStringLiteral("16:9");
    s.is16x9 = QStringLiteral("YES");
    s.fileBitRate = 8000000;
    s.width = 1920;
    s.height = 1080;
    s.audioStreamCount = 1;
    s.streams = {{}, {QStringLiteral("aac"), 128000, 2, 48000}};
    const auto profile = marvane::buildOutputProfile(o, s);
    if (!profile)
        return 1;
    std::printf("options:%s\n", qPrintable(profile->options));
    const auto words = marvane::splitOptionText(profile->options, nullptr);

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::vector<double> engineWall, toolWall, noHookWall;
    for (int r = 0; r < rounds; ++r) {
        const std::string engineOut = (work + QLatin1String("/engine.mp4")).toStdString();
        const std::string toolOut = (work + QLatin1String("/tool.mp4")).toStdString();
        std::vector<std::string> tool{"ffmpeg", "-y", "-nostdin", "-i", clip.toStdString()};
        tool.insert(tool.end(), words->begin(), words->end());
        tool.push_back(toolOut);
        const std::vector<std::string> engine{self, "--engine", clip.toStdString(), engineOut,
                                              profile->options.toStdString()};
        std::vector<std::string> noHook = engine;
        noHook.push_back("--no-hook");
        // Alternate which goes first so that warm caches and load favour neither.
        const bool engineFirst = r % 2 == 0;
        Run a = spawnAndMeasure(engineFirst ? engine : tool);
        Run b = spawnAndMeasure(engineFirst ? tool : engine);
        const Run &e = engineFirst ? a : b;
        const Run &t = engineFirst ? b : a;
        const Run n = spawnAndMeasure(noHook);
        std::printf(
            "round %d: engine %.2f s (cpu %.2f s, peak %ld MB) | ffmpeg %.2f s (cpu %.2f s, "
            "peak %ld MB) | engine without hook %.2f s (peak %ld MB)%s\n",
            r + 1, e.wall, e.cpu, e.peakKb / 1024, t.wall, t.cpu, t.peakKb / 1024, n.wall,
            n.peakKb / 1024, (e.status || t.status || n.status) ? "  [a run failed]" : "");
        std::fflush(stdout);
        engineWall.push_back(e.wall);
        toolWall.push_back(t.wall);
        noHookWall.push_back(n.wall);
    }
    const double ratio = median(engineWall) / median(toolWall);
    std::printf("median: engine %.2f s, ffmpeg %.2f s, ratio %.3f; engine without hook %.2f s "
                "(ratio %.3f)\n",
                median(engineWall), median(toolWall), ratio, median(noHookWall),
                median(noHookWall) / median(toolWall));
    return 0;
}
