// A picture of the window with a DV clip and an MP4 clip in its list, for people to look at.
// Runs only when MARVANE_SCREENSHOT names the PNG file to write (for example under xvfb-run with
// QT_QPA_PLATFORM=xcb); otherwise skipped.

#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "ui/mainwindow/joblistview.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

TEST(Screenshot, WindowWithTwoClipsAndTheStamp)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT to a PNG path";
    const QString dv = uitest::cachedFixture(QStringLiteral("tape.avi"),
                                             [](const QString &p) { return uitest::makeDvAvi(p); });
    const QString mp4 = uitest::cachedFixture(QStringLiteral("holiday.mp4"), [](const QString &p) {
        return uitest::makeMp4(p, 12.0, QStringLiteral("1280x720"), 25,
                               QStringLiteral("2014-07-19T09:41:07Z"));
    });
    ASSERT_FALSE(dv.isEmpty());
    ASSERT_FALSE(mp4.isEmpty());

    WindowFixture f(marvane::LanguageSlot::SimplifiedChinese);
    f.window->resize(1100, 760);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->addDroppedFiles({dv, mp4});
    f.prompts->messages.clear(); // the mixed-resolution warning
    f.window->closeAllNotices();
    ASSERT_EQ(f.window->lvFiles()->rowCount(), 2);
    f.window->lvFiles()->selectRow(1);
    f.window->lvFilesClick();
    auto *trc = f.find<QSlider>("trcPreview");
    trc->setValue(trc->maximum() / 3);
    f.window->trcPreviewMouseUp();
    f.find<QSlider>("barx")->setValue(60);
    f.find<QSlider>("bary")->setValue(560);
    QTest::qWait(200);
    EXPECT_TRUE(f.window->grab().save(out));
}
