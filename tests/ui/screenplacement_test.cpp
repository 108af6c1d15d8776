// Windows open wholly on their screen: the arithmetic, and the options window beside a main
// window that leaves it no room.

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "ui/common/formlayout.h"
#include "ui/options/optionsdialog.h"
#include "ui_fakes.h"

using namespace marvane::ui;

TEST(ScreenPlacement, AWindowCrossingAnEdgeIsMovedInAndAnOversizedOneShrunk)
{
    // A 1366 x 768 laptop screen with a 40-line task bar at the bottom.
    const QRect laptop(0, 0, 1366, 728);
    struct Case
    {
        const char *name;
        QRect wanted;
        QRect placed;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 50, 360, 640), QRect(100, 50, 360, 640)},
        {"beside a wide main window, off the right", QRect(1016, 5, 360, 680),
         QRect(1006, 5, 360, 680)},
        {"below the bottom", QRect(100, 200, 360, 680), QRect(100, 48, 360, 680)},
        {"above and left of the screen", QRect(-30, -10, 360, 680), QRect(0, 0, 360, 680)},
        {"taller than the screen", QRect(1016, 5, 360, 800), QRect(1006, 0, 360, 728)},
        {"larger both ways", QRect(10, 10, 1500, 900), QRect(0, 0, 1366, 728)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedOnScreen(c.wanted, laptop), c.placed);
    }
    // A screen that does not start at the origin (the right one of two).
    EXPECT_EQ(fittedOnScreen(QRect(3000, 5, 360, 680), QRect(1920, 0, 1366, 728)),
              QRect(2926, 5, 360, 680));
}

TEST(ScreenPlacement, TheOptionsWindowBesideAMainWindowAtTheRightEdgeStaysOnTheScreen)
{
    WindowFixture f;
    const QRect area = f.window->screen()->availableGeometry();
    // Its top half way down: the options window, which starts level with it, would reach below.
    f.window->resize(area.width() - 100, area.height() / 2 - 10);
    f.window->move(area.topLeft() + QPoint(60, area.height() / 2));
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    OptionsWindow options(f.window.get());
    f.window->setOptionsWindow(&options);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    EXPECT_TRUE(area.contains(options.frameGeometry()))
        << options.frameGeometry().x() << "," << options.frameGeometry().y() << " "
        << options.frameGeometry().width() << "x" << options.frameGeometry().height() << " in "
        << area.width() << "x" << area.height();
}
