// Whole-process comparison of `marvane embed` on a 10-second 1920x1080 clip to MP4(H264) with a
// two-line stamp (outline and shadow): stamped against convert-only, and against the ffmpeg tool
// burning a per-second timestamp with drawtext under the same encoder options. Runs the three
// commands in turn (A/B/C alternating) and prints the median wall time, CPU time and peak memory
// of each.
//
//   embed_bench [ROUNDS] [WORKDIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "av/decoder.h"
#include "batch/addfiles.h"
#include "batch/joblist.h"
#include "jobs/outputprofile.h"
#include "jobs/profilesource.h"
#include "settings/settingsstore.h"

using namespace marvane;

namespace {

struct Sample
{
    double wall = 0;
    double cpu = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs a program to its end and measures it with wait4 (children's own resource use).
Sample runMeasured(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString &a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    Sample sample;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    sample.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                 + usage.ru_stime.tv_usec / 1e6;
    sample.maxRssKb = usage.ru_maxrss;
    sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return sample;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool ffmpegTool(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                        QStringLiteral("-loglevel"), QStringLiteral("error")}
                + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// The option text split into words; a double-quoted part is one word.
QStringList words(const QString &options)
{
    QStringList out;
    const QRegularExpression re(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    for (auto it = re.globalMatch(options); it.hasNext();) {
        const auto m = it.next();
        out << (m.capturedLength(1) ? m.captured(1) : m.captured(2));
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir temp;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(work);
    const QString clip = QDir(work).filePath(QStringLiteral("clip1080.mp4"));
    if (!QFile::exists(clip)
        && !ffmpegTool({"-f",      "lavfi",     "-i",        "testsrc2=size=1920x1080:rate=30",
                        "-f",      "lavfi",     "-i",        "sine=frequency=440:sample_rate=48000",
                        "-t",      "10",        "-c:v",      "libx264",
                        "-preset", "ultrafast", "-pix_fmt",  "yuv420p",
                        "-c:a",    "aac",       "-metadata", "creation_time=2009-03-05T04:34:56Z",
                        clip})) {
        std::fputs("embed_bench: cannot make the clip\n", stderr);
        return 1;
    }

    // The stamp: two lines, outline and shadow, at the size the settings give 1080p sources.
    Options options;
    options.outputFormat = QStringLiteral("MP4(H264)");
    options.timeFormat = QStringLiteral("hh:nn:ss\\Ryyyy-mm-dd");
    options.look.size = 44;
    options.look.outline = true;
    options.look.shadow = true;
    options.customBitrate = false;
    options.threads = 2;
    options.x = 100;
    options.y = 900;
    SettingsInputs inputs;
    inputs.frame = {1920, 1080};
    const QString stamped = QDir(work).filePath(QStringLiteral("stamped.ini"));
    const QString convert = QDir(work).filePath(QStringLiteral("convert.ini"));
    options.outputFolder = QDir(work).filePath(QStringLiteral("out_stamped"));
    saveconfig(stamped, options, inputs);
    options.convertOnly = true;
    options.outputFolder = QDir(work).filePath(QStringLiteral("out_convert"));
    saveconfig(convert, options, inputs);
    options.convertOnly = false;

    // The same encoder options for the ffmpeg tool, with drawtext burning the time per second.
    JobList list;
    addFiles(list, {clip}, AddOptions{});
    Decoder decoder;
    if (list.isEmpty() || !decoder.LoadFile(clip)) {
        std::fputs("embed_bench: cannot read the clip\n", stderr);
        return 1;
    }
    options.outputFolder = QDir(work).filePath(QStringLiteral("out_ffmpeg"));
    const auto profile = buildOutputProfile(options, profileSourceFor(list.at(0), decoder));
    if (!profile) {
        std::fputs("embed_bench: no profile\n", stderr);
        return 1;
    }
    QStringList ffArgs{"-y", "-nostdin", "-loglevel", "error", "-i", clip};
    ffArgs << words(profile->options) << "-vf"
           << "drawtext=font='Times New Roman':text='%{pts\\:gmtime\\:1236227696}':fontsize=44:"
              "fontcolor=white:borderw=2:bordercolor=black:shadowx=2:shadowy=2:x=100:y=900"
           << profile->outputPath;
    std::printf("options: %s\n", qPrintable(profile->options));

    struct Contender
    {
        const char *name;
        QString program;
        QStringList args;
        std::vector<double> wall, cpu;
        long rss = 0;
    };
    std::vector<Contender> contenders = {
        {"marvane stamped",
         QStringLiteral(MARVANE_TOOLS_DIR "/marvane"),
         {"embed", "--settings", stamped, "--output", QDir(work).filePath("out_stamped"), clip},
         {},
         {},
         0},
        {"marvane convert-only",
         QStringLiteral(MARVANE_TOOLS_DIR "/marvane"),
         {"embed", "--settings", convert, "--output", QDir(work).filePath("out_convert"), clip},
         {},
         {},
         0},
        {"ffmpeg drawtext", QStringLiteral("ffmpeg"), ffArgs, {}, {}, 0},
    };
    QDir().mkpath(QDir(work).filePath("out_ffmpeg"));
    for (int round = 0; round < rounds; ++round)
        for (Contender &c : contenders) {
            const Sample s = runMeasured(c.program, c.args);
            if (s.status != 0)
                std::fprintf(stderr, "embed_bench: %s exited with %d\n", c.name, s.status);
            c.wall.push_back(s.wall);
            c.cpu.push_back(s.cpu);
            c.rss = std::max(c.rss, s.maxRssKb);
            std::printf("round %d  %-22s wall %7.2f s  cpu %7.2f s  rss %6ld MB\n", round + 1,
                        c.name, s.wall, s.cpu, s.maxRssKb / 1024);
            std::fflush(stdout);
        }
    std::printf("\nmedians over %d rounds\n", rounds);
    for (const Contender &c : contenders)
        std::printf("%-22s wall %7.2f s  cpu %7.2f s  peak rss %6ld MB\n", c.name, median(c.wall),
                    median(c.cpu), c.rss / 1024);
    const double s = median(contenders[0].wall);
    std::printf("stamped / convert-only  %.3f\n", s / median(contenders[1].wall));
    std::printf("stamped / ffmpeg        %.3f\n", s / median(contenders[2].wall));
    return 0;
}
