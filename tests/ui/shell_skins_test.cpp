// Skins, the slider balloon hint and the about window.

#include "ui/common/skins.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "base/inifile.h"
#include "ui/common/skins_sliderhint.h"
#include "ui/dialogs/aboutwindow.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// The children of the main window that the after-change rule touches, by their control names.
struct FakeMainWindow
{
    // Held by value and parent of the widgets below, so its destructor deletes them; the plain
    // pointers need no cleanup of their own.
    QWidget window;
    QTableView *list = new QTableView(&window);
    QStatusBar *status = new QStatusBar(&window);
    QWidget *autoDelay = new QWidget(&window);
    QList<QLabel *> labels;
    QPushButton *speedButton = new QPushButton(&window);

    FakeMainWindow()
    {
        list->setObjectName("lvFiles");
        status->setObjectName("StatusBarEx1");
        autoDelay->setObjectName("AUTO_delay");
        speedButton->setObjectName("sSpeedButton2");
        for (const char *name : {"sLabel2", "sLabel3", "sLabel4", "sLabel5"}) {
            labels << new QLabel(name, &window);
            labels.last()->setObjectName(name);
        }
        // A colour found in no expected skin value marks this widget, so a test can tell that the
        // labels took their text colour from here and not from the skin.
        QPalette p = autoDelay->palette();
        p.setColor(QPalette::WindowText, QColor(200, 10, 10));
        autoDelay->setPalette(p);
    }
};

} // namespace

TEST(Skins, NamesIndexFallbackAndStepping)
{
    const QStringList names = SkinEngine::builtinSkinNames();
    // The settings file stores a position in this list, not a name, so the order matters: 0 is
    // "Blue paper", 3 is "Cold" and 9 is "Wood". A skin inserted in the middle would change what a
    // stored number selects.
    EXPECT_EQ(names, QStringList({"Blue paper", "Blue sky", "Blue2", "Cold", "Golden",
                                  "Green world", "Metal", "Red paper", "Shine", "Wood"}));
    for (const QString &n : names)
        EXPECT_TRUE(SkinEngine::builtinLook(n).has_value()) << n.toStdString();

    // With ten names the valid positions are 0 to 9. Nothing stored gives 3, "Cold"; 0 and 9 are
    // the edges and are kept; 10, -1 and 250 lie outside and give 1, "Blue sky". The -99 below
    // only labels the empty case in a failure message.
    struct Case
    {
        std::optional<int> stored;
        int index;
    } cases[] = {{std::nullopt, 3}, {0, 0}, {9, 9}, {10, 1}, {-1, 1}, {250, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(SkinEngine::initialIndex(c.stored, names), c.index) << c.stored.value_or(-99);
    // The last position steps to the first: 9 + 1 reaches the count of 10 and becomes 0.
    EXPECT_EQ(SkinEngine::nextIndex(9, 10), 0);
    EXPECT_EQ(SkinEngine::nextIndex(3, 10), 4);

    // The stored value: missing or garbage reads as nothing, so the start skin is "Cold".
    QTemporaryDir dir;
    const QString settings = dir.filePath("configx.ini");
    EXPECT_FALSE(storedSkinIndex(settings).has_value());
    {
        // The block destroys the writer before the same path is read again. "Wood" is a real skin
        // name, yet the entry must hold a number, so it counts as nothing stored.
        IniFile ini(settings);
        ini.writeString("skin", "name", "Wood");
    }
    EXPECT_FALSE(storedSkinIndex(settings).has_value());

    FakeMainWindow main;
    SkinEngine skins;
    selectStartSkin(skins, settings, &main.window);
    EXPECT_EQ(skins.currentName(), "Cold");

    // Stepping walks the sorted list, wraps after "Wood" and stores every index.
    QStringList seen;
    // Starting from "Cold" at 3, ten steps visit 4 to 9 and then 0 to 3. So seen[0] is index 4,
    // seen[5] is 9, seen[6] is 0 after the wrap, and the last step is back at the start.
    for (int i = 0; i < 10; ++i) {
        stepSkin(skins, settings, &main.window);
        seen << skins.currentName();
        EXPECT_EQ(storedSkinIndex(settings), skins.index());
    }
    EXPECT_EQ(seen.first(), "Golden");
    EXPECT_EQ(seen[5], "Wood");
    EXPECT_EQ(seen[6], "Blue paper");
    EXPECT_EQ(seen.last(), "Cold");

    // A stored index outside the list selects index 1.
    storeSkinIndex(settings, 42);
    selectStartSkin(skins, settings, &main.window);
    EXPECT_EQ(skins.currentName(), "Blue sky");
}

TEST(Skins, AfterChangeRuleForColdAndGreenWorld)
{
    FakeMainWindow main;
    SkinEngine skins;
    // One window and one engine serve the rows in turn, so the order matters: "Cold" hides the
    // grid and sets brightness 100, and the rows after it prove that both are put back. "Wood"
    // stands for the skins without a special rule, whose status text has the colour of the look
    // itself.
    struct Case
    {
        const char *skin;
        bool grid;
        QColor status;
        int brightness;
    } cases[] = {{"Cold", false, QColor(0x80, 0x80, 0x80), 100},
                 {"Green world", true, QColor(29, 62, 11), 0},
                 {"Wood", true, SkinEngine::builtinLook("Wood")->text, 0}};
    for (const Case &c : cases) {
        skins.select(int(skins.names().indexOf(c.skin)));
        applySkinAfterChange(&main.window, skins);
        EXPECT_EQ(skins.currentName(), c.skin);
        EXPECT_EQ(main.list->showGrid(), c.grid) << c.skin;
        EXPECT_EQ(main.status->palette().color(QPalette::WindowText), c.status) << c.skin;
        // The colour must be in the style sheet too, since a style sheet takes precedence over the
        // palette when Qt draws. name() gives the form "#808080".
        EXPECT_TRUE(main.status->styleSheet().contains(c.status.name())) << c.skin;
        EXPECT_EQ(skins.brightness(), c.brightness);
        // The expected colour is that of AUTO_delay under each of the three skins, so the labels
        // follow that widget.
        for (QLabel *label : main.labels)
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(200, 10, 10));
        EXPECT_TRUE(main.speedButton->isFlat());
    }
    // The looks differ where the user sees them.
    skins.select(int(skins.names().indexOf("Blue2")));
    const QColor dark = qApp->palette().color(QPalette::Window);
    skins.select(int(skins.names().indexOf("Golden")));
    EXPECT_NE(qApp->palette().color(QPalette::Window), dark);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST(SliderHint, AnchorsFollowTheSliderPosition)
{
    // Left 100, top 50, width 200, height 300. Vertical at 50 of 100: half the height is 150, so y
    // is 50 + 150 + 20 = 220, and x is the middle, 200. Horizontal at 25 of 100: a quarter of the
    // width is 50, so x is 100 + 50 + 10 = 160, and y is the lower edge, 350. With a maximum of 0
    // the share counts as 0, leaving x at 110.
    const QRect g(100, 50, 200, 300);
    EXPECT_EQ(balloonAnchor(g, Qt::Vertical, 50, 100), QPoint(200, 50 + 150 + 20));
    EXPECT_EQ(balloonAnchor(g, Qt::Horizontal, 25, 100), QPoint(100 + 50 + 10, 350));
    EXPECT_EQ(balloonAnchor(g, Qt::Horizontal, 7, 0), QPoint(110, 350)); // no division by zero
}

TEST(SliderHint, SequenceOfTheFirstStarts)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *barx = new QSlider(Qt::Horizontal);
    auto *bary = new QSlider(Qt::Vertical);
    barx->setObjectName("barx");
    bary->setObjectName("bary");
    layout->addWidget(barx);
    layout->addWidget(bary);
    window.show();
    window.activateWindow();
    // The balloon is shown only over an active window, so without this wait the first tick could
    // pass unseen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // 5 is the last start counter that still shows the hint; the case with 6 at the end is the
    // first that does not.
    SliderHintSequence hint(&window, /*startCounter=*/5);
    hint.setIntervals(40, 120);
    hint.setTexts("Note", "Drag the sliders to move the stamp.");
    hint.afterAdd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.ticks() == 1; }, 2000));
    EXPECT_TRUE(hint.balloon()->isVisible());
    const QPoint atX = hint.balloon()->tip();
    // A slider's geometry is in its parent's coordinates, so the anchor is mapped through the
    // parent and not through the slider. The tip then lies 1 pixel left of and 2 above that point.
    EXPECT_EQ(atX, barx->parentWidget()->mapToGlobal(balloonAnchor(barx->geometry(), Qt::Horizontal,
                                                                   barx->value(), barx->maximum()))
                       - QPoint(1, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.ticks() == 2; }, 2000));
    EXPECT_TRUE(hint.balloon()->isVisible());
    EXPECT_NE(hint.balloon()->tip(), atX); // moved to the vertical slider
    // The sequence is over after the second tick although the balloon is still up; hiding it is a
    // separate, later step.
    EXPECT_FALSE(hint.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hint.balloon()->isVisible(); }, 2000));
    EXPECT_EQ(hint.balloon()->text(), "Drag the sliders to move the stamp.");

    // A later add operation shows it once more at most, never in a loop.
    hint.afterAdd();
    QTest::qWait(200);
    // The second add gave exactly one more tick, the third in all. From then on adding files no
    // longer starts the sequence.
    EXPECT_EQ(hint.ticks(), 3);
    EXPECT_FALSE(hint.running());
    hint.afterAdd();
    EXPECT_FALSE(hint.running());

    // After the sixth start nothing is shown.
    SliderHintSequence late(&window, 6);
    late.afterAdd();
    EXPECT_FALSE(late.running());
}

TEST(SliderHint, InactiveWindowCountsTicksWithoutShowing)
{
    QWidget window;
    auto *barx = new QSlider(Qt::Horizontal, &window);
    barx->setObjectName("barx");
    // A tick counts even when nothing can be shown, so an inactive window uses up its turns and
    // the sequence does not wait for it.
    SliderHintSequence hint(&window, 0); // the window is not even shown
    hint.setIntervals(20, 50);
    hint.afterAdd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.ticks() == 2; }, 2000));
    EXPECT_FALSE(hint.balloon()->isVisible());
    // Pressing a slider stops the sequence.
    SliderHintSequence other(&window, 0);
    other.afterAdd();
    // No events are processed between the two calls, so the sequence is stopped before its first
    // tick can come.
    other.stop();
    EXPECT_FALSE(other.running());
}

TEST(AboutWindow, OwnLanguageVersionsAndLink)
{
    // The English edition ignores the locale, as the Chinese one in the first row shows. The
    // Chinese edition goes by it: Taiwan gives Traditional texts, and the United States an English
    // caption with a Chinese button.
    struct Case
    {
        Edition edition;
        QLocale locale;
        const char *caption, *button;
    } cases[] = {
        {Edition::English, QLocale(QLocale::Chinese, QLocale::China), "About Marvane", "Close"},
        {Edition::Chinese, QLocale(QLocale::Chinese, QLocale::Taiwan), "關於我們", "關閉"},
        {Edition::Chinese, QLocale(QLocale::English, QLocale::UnitedStates), "About us", "退出"},
    };
    for (const Case &c : cases) {
        int clicks = 0;
        // Created with new because the window deletes itself on closing; an object on the stack
        // would be destroyed twice.
        auto *about = new AboutWindow(c.edition, c.locale, [&] { ++clicks; });
        QSignalSpy destroyed(about, &QObject::destroyed);
        about->show();
        // Only the start is compared, since the version numbers after it depend on the libraries
        // in use.
        EXPECT_TRUE(about->windowTitle().startsWith(QString(c.caption) + "  (FFmpeg "))
            << about->windowTitle().toStdString();
        EXPECT_TRUE(about->windowTitle().contains("MediaInfoLib"));
        EXPECT_EQ(about->findChild<QPushButton *>("Button1")->text(), c.button);
        EXPECT_TRUE(about->findChild<QLabel *>("Label7")->text().isEmpty());
        QTest::mouseClick(about->findChild<QLabel *>("Label2"), Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        QTest::mouseClick(about->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        // A deferred delete normally waits for the event loop, which does not run here, so it is
        // delivered by hand. After this line `about` must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(destroyed.count(), 1); // closing frees the window
    }
}
