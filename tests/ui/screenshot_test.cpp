// A picture of the window with a DV clip and an MP4 clip in its list, for people to look at.
// A second picture shows a row whose recording-time sources disagree, with the time-source cell's
// tooltip open (MARVANE_SCREENSHOT_TOOLTIP).
// Runs only when MARVANE_SCREENSHOT names the PNG file to write (for example under xvfb-run with
// QT_QPA_PLATFORM=xcb); otherwise skipped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolTip>

#include "../media_fixtures.h"
#include "ui/common/screenplacement.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/options/optionsdialog.h"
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
    addAndWait(*f.window, {dv, mp4});
    f.prompts->messages.clear(); // the mixed-resolution warning
    f.window->closeAllNotices();
    ASSERT_EQ(f.window->jobListView()->rowCount(), 2);
    f.window->jobListView()->selectRow(1);
    f.window->previewSelectedRow();
    auto *trc = f.find<QSlider>("trcPreview");
    trc->setValue(trc->maximum() / 3);
    f.window->onScrubberReleased();
    f.find<QSlider>("barx")->setValue(60);
    f.find<QSlider>("bary")->setValue(560);
    QTest::qWait(200);
    EXPECT_TRUE(f.window->grab().save(out));
}

TEST(Screenshot, ConflictingRowWithItsTimeSourceTooltip)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT_TOOLTIP");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT_TOOLTIP to a PNG path";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The AVCHD record says 12:34:56 (+09:00), the file name 04:34:56.
    const QString mts = dir.filePath(QStringLiteral("20090305_043456.MTS"));
    ASSERT_TRUE(QFile::link(mediaFixture("20090305_043456.MTS"), mts));
    const QString mp4 = uitest::cachedFixture(QStringLiteral("holiday.mp4"), [](const QString &p) {
        return uitest::makeMp4(p, 12.0, QStringLiteral("1280x720"), 25,
                               QStringLiteral("2014-07-19T09:41:07Z"));
    });
    ASSERT_FALSE(mp4.isEmpty());

    WindowFixture f(marvane::LanguageSlot::English);
    f.window->resize(1100, 640);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    addAndWait(*f.window, {mts, mp4});
    f.prompts->messages.clear();
    f.window->closeAllNotices();
    marvane::ui::JobListView *list = f.window->jobListView();
    ASSERT_EQ(list->rowCount(), 2);
    const QTableWidgetItem *cell = list->item(0, marvane::ui::JobListView::ColTimeSource);
    ASSERT_TRUE(cell);
    const QRect rect = list->visualItemRect(cell);
    const QPoint at = list->viewport()->mapToGlobal(rect.center());
    QToolTip::showText(at, cell->toolTip(), list->viewport(), rect);
    QTest::qWait(300);

    // The tooltip is a window of its own: painted onto the main window's picture where it shows.
    QPixmap picture = f.window->grab();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String("qtooltip_label") || !top->isVisible())
            continue;
        QPainter painter(&picture);
        painter.drawPixmap(f.window->mapFromGlobal(top->pos()), top->grab());
    }
    EXPECT_TRUE(picture.save(out));
}

// The English windows as a laptop shows them: the main window as it opens, with two clips, and
// the options window beside it. The whole screen is saved, so that what lies off it shows too.
// Runs only when MARVANE_SCREENSHOT_SCREEN names the PNG file (under xvfb-run with a 1366x768
// screen and QT_QPA_PLATFORM=xcb; QT_SCALE_FACTOR=2 for the doubled scale).
TEST(Screenshot, EnglishWindowsOnTheScreen)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT_SCREEN");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT_SCREEN to a PNG path";
    const QString mp4 = uitest::cachedFixture(QStringLiteral("holiday.mp4"), [](const QString &p) {
        return uitest::makeMp4(p, 12.0, QStringLiteral("1280x720"), 25,
                               QStringLiteral("2014-07-19T09:41:07Z"));
    });
    ASSERT_FALSE(mp4.isEmpty());
    WindowFixture f(marvane::LanguageSlot::English);
    marvane::ui::OptionsWindow options(f.window.get());
    options.setLanguage(marvane::LanguageSlot::English);
    f.window->setOptionsWindow(&options);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    marvane::ui::centreWhollyOnScreen(f.window.get());
    addAndWait(*f.window, {mp4, mediaFixture("clip_utc.mp4")});
    f.prompts->messages.clear(); // the notices of the batch stay, to be seen beside the controls
    f.window->jobListView()->setFocus();
    QTest::keyClick(f.window->jobListView(), Qt::Key_Down);
    QTest::qWait(1500);
    f.find<QPushButton>("option_btn")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    QTest::qWait(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(out));

    // The main window grown to the whole screen: the preview grows with it.
    options.hide();
    f.window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QTest::qWait(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString(out).replace(QStringLiteral(".png"), QStringLiteral("_grown.png"))));
}

// The question before a tape of three recordings is split, and the list after it, for people
// to look at: MARVANE_SCREENSHOT_SPLIT names the PNG of the question; the list goes beside it
// with "-after" before the extension.
TEST(Screenshot, SplitOfATapeOfThreeRecordings)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT_SPLIT");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT_SPLIT to a PNG path";
    WindowFixture f(marvane::LanguageSlot::English);
    f.window->resize(1100, 640);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    addAndWait(*f.window, {mediaFixture("three.avi")});
    // After the window has read its settings, so that the parts stay in the test's folder.
    f.window->options().outputFolder = f.dir.filePath(QStringLiteral("parts"));
    f.window->closeAllNotices();
    f.window->jobListView()->selectRow(0);
    bool saved = false;
    f.prompts->onConfirm = [&](QDialog &dialog) {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            QTest::qWait(200);
            saved = dialog.grab().save(out);
        }
        dialog.hide();
    };
    f.window->splitSelectedTape();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !f.window->isSplitting() && !f.window->isAdding(); }, 60000));
    f.window->closeAllNotices();
    QTest::qWait(200);
    QString after = out;
    after.insert(after.lastIndexOf(QLatin1Char('.')), QStringLiteral("-after"));
    EXPECT_TRUE(f.window->grab().save(after));
}

// The options window with a name pattern typed and its example, for people to look at:
// MARVANE_SCREENSHOT_NAME_PATTERN names the PNG.
TEST(Screenshot, NamePatternAndItsExample)
{
    const QString out = qEnvironmentVariable("MARVANE_SCREENSHOT_NAME_PATTERN");
    if (out.isEmpty())
        GTEST_SKIP() << "set MARVANE_SCREENSHOT_NAME_PATTERN to a PNG path";
    WindowFixture f(marvane::LanguageSlot::English);
    marvane::ui::OptionsWindow options(f.window.get());
    options.setLanguage(marvane::LanguageSlot::English);
    f.window->setOptionsWindow(&options);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    addAndWait(*f.window, {mediaFixture("three.avi")});
    f.find<QPushButton>("option_btn")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    auto *edit = options.findChild<QLineEdit *>(QStringLiteral("edtNamePattern"));
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, QStringLiteral("{name} yyyy-mm-dd hhnnss"));
    QTest::qWait(300);
    EXPECT_TRUE(options.grab().save(out));
}
