// Running a job from the window: the running look, the progress and state columns, status panel 3,
// the return to Ready, Stop, and the power-off countdown after a run that ended by itself.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/poweroff.h"
#include "ui/common/notices.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/runcontrol.h"
#include "ui/options/optionsdialog.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// Drives the main window through its real buttons while real encoding jobs run on small generated
// clips. SetUp joins the window, an options window and a RunControl over one temporary folder, so
// settings, output and messages stay with the test. A test adds clips, connects its watchers,
// clicks run_btn and then lets the event loop turn until a signal comes or the buttons look idle
// again. Watchers and short timer intervals have to be in place before the click, because a short
// run can be over soon after it.
class RunFromWindow : public ::testing::Test
{
protected:
    // cachedFixture is given the name and the maker but not the length, so keep one length to a
    // name: run20.mp4 goes with 20.0 everywhere here. A clip that could not be made is reported
    // under its name, and the empty path is still returned.
    static QString clip(const char *name, double seconds)
    {
        const QString n = QLatin1String(name);
        const QString path = uitest::cachedFixture(
            n, [seconds](const QString &out) { return uitest::makeMp4(out, seconds); });
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    }

    void SetUp() override
    {
        // Set before the options window and RunControl are built. The variable belongs to the
        // whole process, so TearDown takes it away again for the tests that follow.
        qputenv("MARVANE_DATA_DIR", f.dir.path().toUtf8());
        options = std::make_unique<OptionsWindow>(f.window.get());
        OptionsPrompts prompts = OptionsPrompts::standard();
        // Only this prompt is replaced. Its texts join the main window's own in one list, so a
        // single isEmpty() check covers both windows.
        prompts.showMessage
            = [this](QWidget *, const QString &text) { f.prompts->messages.append(text); };
        options->setPrompts(prompts);
        OptionsContext context;
        context.settingsPath = f.dir.filePath(QStringLiteral("configx.ini"));
        options->setContext(context);
        options->loadSettings(true);
        // Starts from the loaded options and changes two fields, so the rest keep their loaded
        // values. Loading must come first, or it would overwrite these two.
        Options o = options->options();
        o.outputFormat = QStringLiteral("MP4(H264)");
        o.outputFolder = f.dir.filePath(QStringLiteral("out"));
        options->setOptions(o);
        options->saveSettings();
        f.window->setOptionsWindow(options.get());

        RunnerEnvironment env;
        env.dataFolder = f.dir.path();
        env.language = LanguageSlot::English;
        run = std::make_unique<RunControl>(*f.window, *options, f.prompts, env);
        f.window->show();
        // A child widget's isVisible() is false until its window is shown, and the tests rely on
        // it for the buttons and the checkbox. A failure here is fatal, so the test body does not
        // run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }
    void TearDown() override { qunsetenv("MARVANE_DATA_DIR"); }

    QString cell(int row, int column) const { return f.window->jobListView()->cell(row, column); }
    QCheckBox *box() const { return f.find<QCheckBox>("checkbox1"); }
    QPushButton *button(const char *name) const { return f.find<QPushButton>(name); }
    // Ready is read from run_btn being both visible and enabled, while qWaitFor keeps events
    // moving. That also holds before a run, so call this only after the click, which hides the
    // button at once. Gives false when the time is up.
    bool waitForIdle(int ms = 60000)
    {
        return QTest::qWaitFor(
            [&] { return button("run_btn")->isVisible() && button("run_btn")->isEnabled(); }, ms);
    }

    // Members are destroyed from the last to the first: run goes before the options and window it
    // was built on, and options before f, whose window is its Qt parent and would otherwise delete
    // it a second time.
    WindowFixture f;
    std::unique_ptr<OptionsWindow> options;
    std::unique_ptr<RunControl> run;
};

TEST_F(RunFromWindow, ShortJobRunsToFinishedAndReturnsToReady)
{
    // Frequent progress reports, so that the status bar shows them however fast the machine is.
    run->runner().setProgressInterval(10);
    addAndWait(*f.window, {clip("run20.mp4", 20.0)});
    ASSERT_EQ(f.window->jobListView()->rowCount(), 1);
    EXPECT_FALSE(box()->isVisible());
    // wait() counts only signals that arrive while it is running, so nothing between the click and
    // the wait may turn the event loop.
    QSignalSpy idle(&run->runner(), &JobRunner::idle);
    f.window->closeAllNotices(); // the add operation's tips

    button("run_btn")->click();
    // The running look.
    EXPECT_FALSE(button("run_btn")->isVisible());
    EXPECT_TRUE(button("stop_btn")->isEnabled());
    EXPECT_TRUE(button("pause_btn")->isVisible());
    EXPECT_TRUE(box()->isVisible());

    ASSERT_TRUE(idle.wait(60000));
    EXPECT_EQ(cell(0, JobListView::ColState), "Finished");
    EXPECT_EQ(cell(0, JobListView::ColProgress), "100%");
    EXPECT_TRUE(f.window->statusText(3).startsWith("Elapsed:"))
        << f.window->statusText(3).toStdString();
    // The runner's idle signal and the window's Ready look are separate events, so the buttons are
    // waited for and not read straight after the signal.
    EXPECT_TRUE(waitForIdle());
    EXPECT_FALSE(box()->isVisible());
    EXPECT_FALSE(button("stop_btn")->isEnabled());
    EXPECT_EQ(f.window->jobListView()->toolTip(), f.window->text("ID_listhint2"));
    // All notices were closed before the click, so the one open now comes from the run.
    ASSERT_EQ(f.window->notices().openCount(), 1);
    EXPECT_EQ(run->runner().reports().at(0).outcome, TaskOutcome::Finished);
    const QString output = run->runner().reports().at(0).output;
    EXPECT_TRUE(QFile::exists(output));
    // Double-click plays the output, the output-folder button reveals it.
    f.window->jobListView()->selectRow(0);
    f.window->openSelectedFile();
    EXPECT_TRUE(f.desktop->opened.contains(output)) << f.desktop->opened.join('|').toStdString();
    f.window->onOutputFolderClicked();
    EXPECT_TRUE(f.desktop->revealed.contains(output));
    EXPECT_TRUE(f.prompts->messages.isEmpty()) << f.prompts->messages.join('|').toStdString();
}

TEST_F(RunFromWindow, OutputFolderButtonShowsWhereOutputGoesWithoutMakingTheFolder)
{
    const QString out = f.dir.filePath(QStringLiteral("out"));
    f.window->onOutputFolderClicked();
    // SetUp named "out" as the output folder, but no run has created it, so the click falls back
    // to the folder above. Comparing the whole list also rules out a second opening.
    EXPECT_EQ(f.desktop->opened, QStringList{f.dir.path()});
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(RunFromWindow, StopGivesStoppedAndNoCountdown)
{
    addAndWait(*f.window, {clip("run20.mp4", 20.0)});
    int countdowns = 0;
    QObject::connect(&run->shutdown(), &ShutdownAfterRun::countdownShown,
                     [&](ShutdownDialog *window) {
                         // Cancelling through a zero timer lets the signal finish first. A
                         // countdown that did appear would be counted and closed without reaching
                         // its end.
                         ++countdowns;
                         QTimer::singleShot(0, window, &ShutdownDialog::cancel);
                     });
    // With a 10 ms delay, the 200 ms wait after the stop gives an unwanted countdown about twenty
    // times the time it needs to appear.
    run->shutdown().delayTimer()->setInterval(10);
    // Stop as soon as the first frame is encoded.
    QObject::connect(&run->runner(), &JobRunner::rowChanged, f.window.get(), [&] {
        // rowChanged can come many times in a run. The enabled check lets a click through only
        // while there is something to stop.
        if (!cell(0, JobListView::ColState).isEmpty() && button("stop_btn")->isEnabled())
            button("stop_btn")->click();
    });
    button("run_btn")->click();
    // The box is hidden until a run begins, so it is ticked after the click. Ticked, it makes the
    // zero count below mean that Stop itself holds the countdown back.
    box()->setChecked(true);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(cell(0, JobListView::ColState), "Stopped");
    QTest::qWait(200);
    EXPECT_EQ(countdowns, 0);
    EXPECT_FALSE(box()->isVisible());
}

// Pause and resume from the window: the button's caption turns, the running rows' progress holds
// while paused and goes on after (two H.264 files run side by side); Stop while paused turns both
// begun rows "Stopped".
TEST_F(RunFromWindow, PauseHoldsTheRowsAndStopWhilePausedStopsThem)
{
    run->runner().setProgressInterval(10);
    addAndWait(*f.window, {clip("run20.mp4", 20.0), clip("run20b.mp4", 20.0)});
    ASSERT_EQ(f.window->jobListView()->rowCount(), 2);
    f.window->closeAllNotices();
    button("run_btn")->click();
    // Both rows must have begun with some progress before the pause; otherwise the later checks
    // for held values and for two "Stopped" rows would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return cell(0, JobListView::ColState) == "Please wait..."
                   && !cell(0, JobListView::ColProgress).isEmpty()
                   && cell(1, JobListView::ColState) == "Please wait..."
                   && !cell(1, JobListView::ColProgress).isEmpty();
        },
        60000));
    QPushButton *pause = button("pause_btn");
    EXPECT_EQ(pause->text(), "Pause");
    pause->click();
    EXPECT_EQ(pause->text(), "Resume");
    EXPECT_TRUE(run->runner().isPaused());
    // What was under way when the pause came settles first; after that nothing moves.
    QTest::qWait(300);
    const QString held = cell(0, JobListView::ColProgress);
    const QString heldToo = cell(1, JobListView::ColProgress);
    QTest::qWait(400);
    EXPECT_EQ(cell(0, JobListView::ColProgress), held);
    EXPECT_EQ(cell(1, JobListView::ColProgress), heldToo);

    pause->click();
    EXPECT_EQ(pause->text(), "Pause");
    EXPECT_FALSE(run->runner().isPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(0, JobListView::ColProgress) != held; }, 60000));

    pause->click();
    ASSERT_TRUE(run->runner().isPaused());
    button("stop_btn")->click();
    // Read before any event is handled: Stop disables the pause button at once, and the return to
    // Ready hides it later.
    EXPECT_FALSE(pause->isEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(cell(0, JobListView::ColState), "Stopped");
    EXPECT_EQ(cell(1, JobListView::ColState), "Stopped");
    EXPECT_FALSE(pause->isVisible());
    // QDir::Hidden makes leftovers with a hidden name count too. A folder that was never created
    // also gives an empty list.
    EXPECT_TRUE(QDir(f.dir.filePath(QStringLiteral("out")))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(RunFromWindow, FinishedRunWithTheBoxTickedCountsDownAndPowersOff)
{
    const QString mark = f.dir.filePath(QStringLiteral("powered-off"));
    // The power-off command is replaced by one that creates a marker file, so the action can run
    // to its end without turning the machine off.
    qputenv(PowerOff::kCommandVariable, QStringLiteral("touch \"%1\"").arg(mark).toUtf8());
    // The callback records the exit code in place of ending the test process.
    run->shutdown().setPowerOffAction(ShutdownAfterRun::powerOffAction(
        f.dir.filePath(QStringLiteral("configx.ini")), [&](int code) { f.exits.append(code); }));
    run->shutdown().delayTimer()->setInterval(10);
    QStringList counts;
    QObject::connect(
        &run->shutdown(), &ShutdownAfterRun::countdownShown, [&](ShutdownDialog *window) {
            QTimer::singleShot(0, window, [window, &counts] {
                // Steps the countdown by hand until the window hides itself, so the test need not
                // wait in real time. The label is read after every step, the last one included, so
                // the window must outlive its own hiding. section(-2, -2) takes the last word but
                // one: "in 14 seconds" gives "14".
                while (window->isVisible()) {
                    window->countDown();
                    counts.append(window->countdownLabel()->text().section(' ', -2, -2));
                }
            });
        });
    QSignalSpy closed(&run->shutdown(), &ShutdownAfterRun::countdownClosed);
    addAndWait(*f.window, {clip("run1.mp4", 1.0)});
    f.window->closeAllNotices(); // the add operation's tips
    button("run_btn")->click();
    box()->setChecked(true);
    ASSERT_TRUE(closed.wait(60000));
    qunsetenv(PowerOff::kCommandVariable);
    EXPECT_EQ(cell(0, JobListView::ColState), "Finished");
    EXPECT_EQ(counts.value(0), "14");
    // If no countdown was shown, value() gives an empty string for the index -1, so the check
    // fails without reading outside the list.
    EXPECT_EQ(counts.value(counts.size() - 1), "0");
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_EQ(f.exits, QList<int>{0});
    EXPECT_EQ(f.window->notices().openCount(), 0); // no "Job finished." with the box ticked
}

} // namespace
