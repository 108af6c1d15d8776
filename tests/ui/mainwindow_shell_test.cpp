// The main window's shell: start state, proportional layout, closing, the message box, the error
// box text and the display scale.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

#include "ui/common/formlayout.h"
#include "ui/common/messagedialog.h"
#include "ui/mainwindow/joblistview.h"
#include "ui_fakes.h"

using namespace marvane::ui;

namespace {

// Checks the window around the preview: which controls are enabled or visible in each state, how
// the layout scales, and when closing has to ask first. The window tests each build their own
// fixture and drive the window through its state methods, looking controls up by object name. The
// remaining tests call the layout and scale arithmetic, the message box, the error text and the
// delay directly, without a main window. This struct pairs a button's object name with the enabled
// state expected of it.
struct Expect
{
    const char *name;
    bool enabled;
};

} // namespace

TEST(MainWindowShell, StartsEmptyWithTheControlTableOfTheEmptyState)
{
    WindowFixture f;
    f.window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    EXPECT_EQ(f.window->state(), MainWindow::State::Empty);
    for (const Expect e :
         {Expect{"add_btn", true}, Expect{"del_btn", false}, Expect{"clear_btn", false},
          Expect{"run_btn", false}, Expect{"stop_btn", false}, Expect{"option_btn", false},
          Expect{"creattitle_btn", false}})
        EXPECT_EQ(f.find<QPushButton>(e.name)->isEnabled(), e.enabled) << e.name;
    EXPECT_TRUE(f.find("sPanel3")->isVisible());
    // isVisible() is also false for every child of a hidden window, so this loop proves something
    // only because the window has been shown above.
    for (const char *hidden :
         {"barx", "bary", "trcPreview", "checkbox1", "sPageControl1", "waitpanel", "Button1"})
        EXPECT_FALSE(f.find(hidden)->isVisible()) << hidden;
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Marvane  12.80"));
    EXPECT_EQ(f.find<QPushButton>("run_btn")->text(), QStringLiteral("Start"));
}

// Walks one window through working, stopping and ready in that order. Each step starts from what
// the previous one left behind, so the last part also proves that the changes are undone.
TEST(MainWindowShell, WorkingStoppingAndBackToReady)
{
    WindowFixture f;
    f.window->show();
    f.window->showWorkingState();
    // The start and pause buttons trade places: while working only pause is visible, and the ready
    // state reverses that.
    EXPECT_FALSE(f.find<QPushButton>("run_btn")->isVisible());
    EXPECT_TRUE(f.find<QPushButton>("pause_btn")->isVisible());
    EXPECT_TRUE(f.find<QPushButton>("stop_btn")->isEnabled());
    EXPECT_TRUE(f.find<QCheckBox>("checkbox1")->isVisible());

    f.window->showStoppingState();
    EXPECT_FALSE(f.find<QPushButton>("stop_btn")->isEnabled());
    EXPECT_EQ(f.find<QPushButton>("stop_btn")->text(), QStringLiteral("Please wait..."));
    EXPECT_TRUE(f.find("waitpanel")->isVisible());

    f.window->returnToReady();
    EXPECT_EQ(f.window->state(), MainWindow::State::Ready);
    EXPECT_FALSE(f.find("waitpanel")->isVisible());
    for (const char *on :
         {"add_btn", "del_btn", "clear_btn", "option_btn", "creattitle_btn", "run_btn"})
        EXPECT_TRUE(f.find<QPushButton>(on)->isEnabled()) << on;
    EXPECT_FALSE(f.find<QPushButton>("stop_btn")->isEnabled());
    // Stopping replaced this caption with the waiting text, so returning to ready has to restore
    // it as well as hide the wait panel.
    EXPECT_EQ(f.find<QPushButton>("stop_btn")->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(f.find("run_btn")->isVisible());
    EXPECT_FALSE(f.find("pause_btn")->isVisible());
    for (const char *shown : {"sPageControl1", "trcPreview", "barx", "bary"})
        EXPECT_TRUE(f.find(shown)->isVisible()) << shown;
    EXPECT_FALSE(f.find("checkbox1")->isVisible());
}

TEST(MainWindowShell, LayoutFollowsTheWindowSizeInProportion)
{
    WindowFixture f;
    f.window->show();
    // 1008x748 is the reference size that the proportions are written against; the second size
    // shows that they scale.
    for (const QSize size : {QSize(1008, 748), QSize(1400, 900)}) {
        f.window->resize(size);
        // Lets pending resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        // resize() sets the size without the window frame, but the proportions are taken from the
        // outer size, so the expected numbers must start from frameGeometry().
        const QSize outer = f.window->frameGeometry().size();
        const int w = outer.width();
        const int h = outer.height();
        auto *preview = f.find("ImageEn1");
        EXPECT_EQ(f.find("Image1")->height(), roundHalfEven(h * 351.0 / 748)) << w;
        // For an outer width of 1400 this is 1400 * 346 / 1008 = 480.56, so 481 pixels; the
        // integer halves then put the left edge at 700 - 240 = 460.
        EXPECT_EQ(preview->width(), roundHalfEven(w * 346.0 / 1008)) << w;
        EXPECT_EQ(preview->height(), roundHalfEven(h * 262.0 / 748)) << w;
        EXPECT_EQ(preview->x(), w / 2 - preview->width() / 2);
        auto *barx = f.find("barx");
        EXPECT_EQ(barx->width(), preview->width());
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // beneath it. The same holds for right() below, where a further gap of 4 pixels follows.
        EXPECT_EQ(barx->y(), preview->geometry().bottom() + 1);
        auto *trc = f.find("trcPreview");
        EXPECT_EQ(trc->width(), preview->width() + 17);
        EXPECT_EQ(trc->y(), barx->geometry().bottom() + 1);
        auto *bary = f.find("bary");
        EXPECT_EQ(bary->height(), preview->height());
        EXPECT_EQ(bary->x(), preview->geometry().right() + 1 + 4);

        auto *list = f.find<JobListView>("lvFiles");
        // Columns scale with the list's viewport, not with the window, though the divisor is still
        // 1008. The eight parts add up to 985, so they don't fill the whole width.
        const int lw = list->viewport()->width();
        const int parts[8] = {38, 150, 120, 100, 347, 90, 60, 80};
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(list->columnWidth(c), roundHalfEven(lw * parts[c] / 1008.0)) << c;
    }
}

TEST(MainWindowShell, LayoutArithmetic)
{
    // At the reference size each factor is 1, so the results are the base measures themselves.
    const FormLayout l = computeFormLayout(QSize(1008, 748), 10, 20, 1008, 1008);
    EXPECT_EQ(l.bannerHeight, 351);
    EXPECT_EQ(l.preview, QRect(504 - 173, 10, 346, 262));
    EXPECT_EQ(l.trcPreview.width(), 363);
    // The scrubber is centred under the preview: left edge 331 plus half the preview, 173, minus
    // half of 363 rounded down, 181, gives 323.
    EXPECT_EQ(l.trcPreview.left(), 331 + 173 - 181);
    // The four panels add up to the full 1008.
    const std::array<int, 4> panels{348, 150, 240, 270};
    EXPECT_EQ(l.statusPanels, panels);
    const std::array<int, 8> columns{38, 150, 120, 100, 347, 90, 60, 80};
    EXPECT_EQ(l.columns, columns);
}

TEST(MainWindowShell, ScaleFactorFromScreenDensity)
{
    struct Case
    {
        int dpi;
        int height;
        float factor;
    };
    // The factor is the density over 96 but not below 1, so 72 still gives 1.0. At 192 it also
    // depends on the height: 1269 is held at 1.5 and 1270 gets the full 2.0. These factors are
    // exact in binary, so comparing floats for equality is sound here.
    for (const Case c : {Case{72, 800, 1.0f}, Case{96, 800, 1.0f}, Case{120, 800, 1.25f},
                         Case{144, 800, 1.5f}, Case{192, 1269, 1.5f}, Case{192, 1270, 2.0f}})
        EXPECT_EQ(scaleFactorFor(c.dpi, c.height), c.factor) << c.dpi << " " << c.height;
}

TEST(MainWindowShell, ClosingIdleEndsAtOnceAndClosingWhileWorkingAsks)
{
    {
        WindowFixture f;
        f.window->show();
        EXPECT_TRUE(f.window->close());
        // Comparing the whole list checks both that the exit code is 0 and that the exit was
        // requested just once.
        EXPECT_EQ(f.exits, QList<int>{0});
        EXPECT_TRUE(f.prompts->questions.isEmpty());
    }
    {
        WindowFixture f;
        f.window->show();
        f.window->jobListView()->appendRow({"", "a.mp4"});
        f.window->showWorkingState();
        // The faked answer is no, so close() must return false, no exit may be recorded and the
        // window has to stay up.
        f.prompts->answer = false;
        EXPECT_FALSE(f.window->close());
        EXPECT_EQ(f.prompts->questions, QStringList{"Marvane is still working. Quit anyway?"});
        EXPECT_TRUE(f.exits.isEmpty());
        EXPECT_TRUE(f.window->isVisible());
    }
}

TEST(MessageDialog, SizesFollowTheLabelAndButtons)
{
    MessageDialog box(QStringLiteral("Marvane"), QStringLiteral("x"), {QStringLiteral("Ok")});
    const QLabel *label = box.messageLabel();
    auto *ok = box.findChild<QPushButton *>(QStringLiteral("Btns0"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(label->pos(), QPoint(10, 3));
    EXPECT_GE(label->height(), 32);
    EXPECT_EQ(ok->size(), QSize(80, 23)); // short caption: the minimum width
    // The wider of label and button decides the width, plus 32 in total for the margins. With a
    // label narrower than 80 the box is 112 wide and the button sits at x = 16.
    EXPECT_EQ(box.width(), std::max(label->width(), 80) + 32);
    // The button starts 5 pixels below the label and is 23 high, which leaves 16 of the last 21
    // pixels beneath it.
    EXPECT_EQ(box.height(), 3 + label->height() + 23 + 21);
    EXPECT_EQ(ok->y(), 3 + label->height() + 5);
    EXPECT_EQ(ok->x(), (box.width() - 80) / 2);

    // Here the label is the wider part, so the box has to grow with it instead of staying at the
    // button's minimum.
    const QString longText(300, QLatin1Char('w'));
    MessageDialog wide(QStringLiteral("Marvane"), longText, {QStringLiteral("Ok")});
    EXPECT_EQ(wide.width(), wide.messageLabel()->width() + 32);
}

// The rule compares the last character with the full stop by code: "l" sorts after it and gets one
// added, while "!" sorts before it and "." is equal, so both texts stay as they are. An empty text
// has no last character and stays empty.
TEST(ErrorBox, AppendsAFullStopOnlyAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(errorBoxText(QStringLiteral("Disk full")), QStringLiteral("Disk full."));
    EXPECT_EQ(errorBoxText(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(errorBoxText(QStringLiteral("Really!")), QStringLiteral("Really!"));
    EXPECT_EQ(errorBoxText(QString()), QString());
}

TEST(Delay, KeepsProcessingEventsWhileWaiting)
{
    bool fired = false;
    // A single-shot timer fires only when this thread processes events, so a delay that merely
    // slept would leave the flag false.
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    delayms(60);
    EXPECT_TRUE(fired);
    // elapsed() counts whole milliseconds, so the limit is one below the 60 asked for.
    EXPECT_GE(clock.elapsed(), 59);
}
