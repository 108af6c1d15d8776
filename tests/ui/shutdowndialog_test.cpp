// Power-off after a job: the countdown window, the wait after a run, Stop and Cancel, and the
// power-off command that replaces logind (tests never reach the real one).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "base/inifile.h"
#include "platform/poweroff.h"
#include "ui/dialogs/shutdowndialog.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// A command that leaves a mark instead of switching anything off.
QString markCommand(const QString &mark)
{
    // The quotes keep a folder name with spaces in one piece. The file's existence afterwards
    // proves that the command ran.
    return QStringLiteral("touch \"%1\"").arg(mark);
}

// The steps are called directly and no events are processed, so the real timer never interferes.
// The text starts at 15; call 1 shows 14, call 14 shows 1, and call 15 shows 0 and powers off.
TEST(ShutdownCountdown, CountsDownFromFourteenAndPowersOffAtZeroOnly)
{
    int powerOffs = 0;
    ShutdownDialog window(LanguageSlot::English, [&] { ++powerOffs; });
    EXPECT_EQ(window.size(), QSize(505, 61));
    EXPECT_TRUE(window.countdownTimer()->isActive());
    // The opening text stays for 2 s and the other 14 steps take 1 s each, so a real countdown
    // lasts 16 s.
    EXPECT_EQ(window.countdownTimer()->interval(), 2000);
    EXPECT_EQ(window.countdownLabel()->text(), "All done. The computer shuts down in 15 s.");
    window.show();

    window.countDown();
    EXPECT_EQ(window.countdownTimer()->interval(),
              1000); // the first step after 2 s, then every second
    EXPECT_EQ(window.countdownLabel()->text(), "All done. The computer shuts down in 14 s.");
    for (int step = 2; step <= 14; ++step) {
        window.countDown();
        EXPECT_EQ(window.countdownLabel()->text(),
                  QStringLiteral("All done. The computer shuts down in %1 s.").arg(15 - step));
        EXPECT_EQ(powerOffs, 0);
    }
    EXPECT_TRUE(window.isVisible());
    window.countDown();
    EXPECT_EQ(window.countdownLabel()->text(), "All done. The computer shuts down in 0 s.");
    EXPECT_EQ(powerOffs, 1);
    // The timer must stop at zero, or its next tick would ask for the power-off again.
    EXPECT_FALSE(window.countdownTimer()->isActive());
}

TEST(ShutdownCountdown, CancelOrClosingStopsTheCountdown)
{
    int powerOffs = 0;
    ShutdownDialog cancelled(LanguageSlot::SimplifiedChinese, [&] { ++powerOffs; });
    EXPECT_EQ(cancelled.cancelButton()->text(), QString::fromUtf8("取消"));
    cancelled.show();
    // Fourteen steps leave one second, the last moment at which Cancel can still prevent the
    // power-off.
    for (int i = 0; i < 14; ++i)
        cancelled.countDown();
    EXPECT_EQ(cancelled.countdownLabel()->text(),
              QString::fromUtf8("任务完成，电脑将在  1 秒内关闭"));
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.countdownTimer()->isActive());
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);

    ShutdownDialog closed(LanguageSlot::English, [&] { ++powerOffs; });
    closed.show();
    // Closing by the window frame does not go through the button, so it has to stop the timer as
    // well. The counter is shared with the first dialog and covers both.
    closed.close();
    EXPECT_FALSE(closed.countdownTimer()->isActive());
    EXPECT_EQ(powerOffs, 0);
}

TEST(PowerOffCommand, EnvironmentWinsOverTheSettingsFile)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("configx.ini"));
    {
        IniFile ini(settings);
        ini.writeString(QStringLiteral("poweroff"), QStringLiteral("command"),
                        QStringLiteral("true"));
        // The entry has to be on disk before configuredCommand opens the file for itself.
        ASSERT_TRUE(ini.flush());
    }
    // A value inherited from the shell that runs the tests would win over the file and spoil the
    // next two checks.
    qunsetenv(PowerOff::kCommandVariable);
    EXPECT_EQ(PowerOff::configuredCommand(settings), "true");
    EXPECT_EQ(PowerOff::configuredCommand(dir.filePath(QStringLiteral("none.ini"))), "");
    qputenv(PowerOff::kCommandVariable, "echo replaced");
    EXPECT_EQ(PowerOff::configuredCommand(settings), "echo replaced");
    qunsetenv(PowerOff::kCommandVariable);
}

TEST(PowerOffCommand, ReplacementCommandRunsAndReportsItsOutcome)
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("mark"));
    EXPECT_TRUE(PowerOff(markCommand(mark)).request().requested);
    EXPECT_TRUE(QFile::exists(mark));
    // This command starts without trouble but exits with 1, so the outcome depends on the exit
    // status and not just on the start. The next command cannot be started at all and has to
    // explain itself in `detail`.
    EXPECT_FALSE(PowerOff(QStringLiteral("false")).request().requested);
    const PowerOffOutcome missing = PowerOff(QStringLiteral("/nonexistent/poweroff")).request();
    EXPECT_FALSE(missing.requested);
    EXPECT_FALSE(missing.detail.isEmpty());
}

// The main window's side: a box, a run that ends, the 3-second wait, the modal countdown.
class AfterRunTest : public ::testing::Test
{
protected:
    // `main` is never shown, so isVisible() would be false for the box in any case; the tests ask
    // isVisibleTo(&main) instead. The box starts hidden and belongs to `main`.
    void SetUp() override
    {
        main.resize(300, 200);
        box = new QCheckBox(&main);
        box->hide();
        after = std::make_unique<ShutdownAfterRun>(&main, box);
        after->setLanguage(LanguageSlot::English);
    }
    QWidget main;
    QCheckBox *box = nullptr;
    // Declared after `main` so that it is destroyed first, while the window and the box it was
    // given still exist.
    std::unique_ptr<ShutdownAfterRun> after;
};

TEST_F(AfterRunTest, FinishedRunWithTheBoxTickedPowersOffThroughTheReplacedCommand)
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("mark"));
    // Has to stay set until showCountdown returns, so that the replacement is found whenever the
    // action looks for it. Unsetting it earlier could let the test reach the real power-off.
    qputenv(PowerOff::kCommandVariable, markCommand(mark).toUtf8());
    std::vector<int> exits;
    // The second argument records the exit code where the program would end; a successful
    // power-off must pass 0, and only once.
    after->setPowerOffAction(ShutdownAfterRun::powerOffAction(
        dir.filePath(QStringLiteral("configx.ini")), [&](int code) { exits.push_back(code); }));
    QStringList labels;
    // Once the countdown runs modally, step it to its end as its timer would.
    QObject::connect(after.get(), &ShutdownAfterRun::countdownShown, [&](ShutdownDialog *window) {
        // showCountdown blocks while the dialog is open, so the steps are queued here and run
        // inside the dialog's own event loop. The loop ends when the step to zero closes the
        // window.
        QTimer::singleShot(0, window, [window, &labels] {
            while (window->isVisible()) {
                window->countDown();
                // Takes the second word from the end: "All done. The computer shuts down in 14 s."
                // gives "14". It is read after each step, so the list runs from 14 to 0 and has 15
                // entries.
                labels.append(window->countdownLabel()->text().section(QLatin1Char(' '), -2, -2));
            }
        });
    });

    after->runStarted();
    EXPECT_TRUE(box->isVisibleTo(&main));
    box->setChecked(true);
    EXPECT_TRUE(after->runEnded());
    EXPECT_TRUE(after->delayTimer()->isActive());
    EXPECT_EQ(after->delayTimer()->interval(), 3000);
    // Called directly to save the 3-second wait of the timer checked above.
    after->showCountdown();
    qunsetenv(PowerOff::kCommandVariable);

    EXPECT_FALSE(box->isVisibleTo(&main));
    EXPECT_EQ(labels.first(), "14");
    EXPECT_EQ(labels.last(), "0");
    EXPECT_EQ(labels.size(), 15);
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(AfterRunTest, StoppedRunOrUntickedBoxShowsNoCountdown)
{
    int shown = 0;
    QObject::connect(after.get(), &ShutdownAfterRun::countdownShown, [&](ShutdownDialog *window) {
        ++shown;
        // Queued so that a countdown that does appear is cancelled from its own event loop instead
        // of blocking the test.
        QTimer::singleShot(0, window, &ShutdownDialog::cancel);
    });
    after->runStarted();
    box->setChecked(true);
    // A stop does not change what runEnded returns while the box is ticked; it is showCountdown
    // that then declines to open the window.
    after->runStopped();
    EXPECT_TRUE(after->runEnded());
    after->showCountdown();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(box->isVisibleTo(&main));

    after->runStarted();
    box->setChecked(false);
    EXPECT_FALSE(after->runEnded()); // the caller shows "Job finished." instead
    EXPECT_FALSE(after->delayTimer()->isActive());

    // Cancel: the program goes on, nothing powers off.
    int powerOffs = 0;
    after->setPowerOffAction([&] { ++powerOffs; });
    after->runStarted();
    box->setChecked(true);
    after->runEnded();
    after->showCountdown();
    // `shown` counts over the whole test, so this also confirms that the two earlier runs opened
    // nothing.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(powerOffs, 0);
}

} // namespace
