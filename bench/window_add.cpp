// A card's worth of clips dropped on the window: the longest the window's event loop goes without
// turning while the batch is added, and the batch's wall time against `marvane probe` over the same
// files. Runs the window on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//   window_add [FILES] [ROUNDS]
// FILES (default 300) are copies of the small camera-like fixtures of make_media_fixtures, each in
// a folder of its own so that no two share a name; ROUNDS (default 4) alternate which side runs
// first. Prints medians; the machine's load average is printed before and after, since the
// figures mean little on a busy machine.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/desktop.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/mainwindow.h"

namespace {

struct QuietPrompts : marvane::ui::Prompts
{
    int messages = 0;
    void message(QWidget *, const QString &) override { ++messages; }
    bool messageWithHelp(QWidget *, const QString &, const QString &) override
    {
        ++messages;
        return false;
    }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    QStringList chooseFiles(QWidget *, const QString &) override { return {}; }
    void error(QWidget *, const QString &) override { ++messages; }
    bool confirm(QDialog &) override { return false; }
};

struct QuietDesktop : marvane::Desktop
{
    bool open(const QUrl &) override { return true; }
    bool reveal(const QString &) override { return true; }
    void beep() override {}
};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "window_add: %s\n", qPrintable(why));
    std::exit(1);
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct WindowRun
{
    double wallMs = 0;
    double longestStallMs = 0;
    double stallEndMs = 0; // when the longest stall ended, from the drop
};

WindowRun addInWindow(const QStringList &files, const QString &folder)
{
    marvane::ui::MainWindowEnvironment env;
    env.settingsPath = folder + QStringLiteral("/configx.ini");
    env.helpFolder = folder + QStringLiteral("/help");
    env.language = marvane::LanguageSlot::English;
    env.prompts = std::make_shared<QuietPrompts>();
    env.desktop = std::make_shared<QuietDesktop>();
    env.endProcess = [](int) {};
    env.scaleFactor = 1.0f;
    marvane::ui::MainWindow window(env);
    window.show();
    QCoreApplication::processEvents();

    // A timer that wants to fire every 5 ms: the gap between two of its turns is how long the
    // loop was kept from turning.
    WindowRun run;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QElapsedTimer clock;
    const auto gapEnds = [&] {
        const double gap = double(sinceTick.nsecsElapsed()) / 1e6;
        if (gap > run.longestStallMs) {
            run.longestStallMs = gap;
            run.stallEndMs = double(clock.nsecsElapsed()) / 1e6;
        }
        sinceTick.restart();
    };
    QObject::connect(&tick, &QTimer::timeout, gapEnds);
    clock.start();
    sinceTick.start();
    tick.start();
    window.addDroppedFiles(files);
    // The batch runs on a thread of its own; the loop turns here until it has ended.
    while (window.isAdding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gapEnds();
    tick.stop();
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    if (window.jobs().size() != files.size())
        fail(QStringLiteral("the window added %1 of %2 files")
                 .arg(window.jobs().size())
                 .arg(files.size()));
    return run;
}

double probeProcess(const QString &marvane, const QStringList &files, const QString &folder)
{
    QProcess p;
    p.setStandardOutputFile(folder + QStringLiteral("/probe.out"));
    p.setStandardErrorFile(folder + QStringLiteral("/probe.err"));
    QElapsedTimer clock;
    clock.start();
    p.start(marvane, QStringList{QStringLiteral("probe"), QStringLiteral("--settings"),
                                 folder + QStringLiteral("/probe.ini")}
                         + files);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("marvane probe failed; see %1/probe.err").arg(folder));
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 4;
    if (count < 1 || rounds < 1)
        fail(QStringLiteral("usage: window_add [FILES] [ROUNDS]"));

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("MARVANE_DATA_DIR", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    QDir().mkpath(work.filePath(QStringLiteral("data")));
    const QString fixtures = work.filePath(QStringLiteral("fx"));
    QProcess maker;
    maker.start(QStringLiteral(MARVANE_TOOLS_DIR "/make_media_fixtures"), {fixtures});
    if (!maker.waitForFinished(-1) || maker.exitCode() != 0)
        fail(QStringLiteral("cannot make the fixtures"));

    // The small clips a card holds; the DV tapes are left out, being megabytes each.
    const QStringList kinds{QStringLiteral("00001.MTS"),     QStringLiteral("MOV001.MOD"),
                            QStringLiteral("clip_utc.mp4"),  QStringLiteral("clip_utc.mov"),
                            QStringLiteral("interlaced.ts"), QStringLiteral("portrait.mp4")};
    QStringList files;
    for (int i = 0; files.size() < count; ++i) {
        const QString folder = work.filePath(QStringLiteral("card/%1").arg(i, 3, 10, QChar('0')));
        QDir().mkpath(folder);
        for (const QString &kind : kinds) {
            if (files.size() >= count)
                break;
            const QString copy = folder + QLatin1Char('/') + kind;
            if (!QFile::copy(fixtures + QLatin1Char('/') + kind, copy))
                fail(QStringLiteral("cannot copy %1").arg(kind));
            files << copy;
        }
        QFile::copy(fixtures + QStringLiteral("/MOV001.MOI"),
                    folder + QStringLiteral("/MOV001.MOI"));
    }

    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    const QString marvane = QStringLiteral(MARVANE_TOOLS_DIR "/marvane");
    std::vector<double> windowMs, stallMs, probeMs;
    std::vector<WindowRun> windowRuns;
    for (int round = 0; round < rounds; ++round) {
        const QString folder = work.filePath(QStringLiteral("round%1").arg(round));
        QDir().mkpath(folder);
        const auto window = [&] {
            const WindowRun run = addInWindow(files, folder);
            windowMs.push_back(run.wallMs);
            stallMs.push_back(run.longestStallMs);
            windowRuns.push_back(run);
        };
        const auto probe = [&] { probeMs.push_back(probeProcess(marvane, files, folder)); };
        if (round % 2 == 0) {
            window();
            probe();
        } else {
            probe();
            window();
        }
    }
    std::printf("files: %d, rounds: %d (order alternating)\n", int(files.size()), rounds);
    std::printf("window add      median %.1f ms\n", median(windowMs));
    std::printf("marvane probe   median %.1f ms\n", median(probeMs));
    std::printf("ratio %.2f\n", median(windowMs) / median(probeMs));
    std::printf("longest event-loop stall: median %.1f ms, worst %.1f ms\n", median(stallMs),
                *std::max_element(stallMs.begin(), stallMs.end()));
    for (const WindowRun &run : windowRuns)
        std::printf("  round: add %.1f ms, longest stall %.1f ms, ending %.1f ms after the drop\n",
                    run.wallMs, run.longestStallMs, run.stallEndMs);
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
