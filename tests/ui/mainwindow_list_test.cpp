// The job list in the window: adding fixtures fills the columns, the state tables after add,
// delete and clear, the delete selection rule, bad names, and queued drops.

#include <algorithm>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "../media_fixtures.h"
#include "base/inifile.h"
#include "batch/fileprobe.h"
#include "media/fileentry.h"
#include "stamp/timeformat.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/timecorrectionpanel.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// One-second clips shared by the cases of this file.
class WindowList : public ::testing::Test
{
protected:
    static QString clip(const char *name)
    {
        const QString n = QLatin1String(name);
        const QString path = uitest::cachedFixture(n, [&n](const QString &out) {
            return n == QLatin1String("small.mp4")
                       ? uitest::makeMp4(out, 2.0, QStringLiteral("160x120"))
                       : uitest::makeMp4(out);
        });
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    }
    QString scratch(const char *name) const { return f.dir.filePath(QLatin1String(name)); }

    void SetUp() override
    {
        f.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }

    JobListView *list() const { return f.window->jobListView(); }
    bool enabled(const char *name) const { return f.find<QPushButton>(name)->isEnabled(); }

    WindowFixture f;
};

} // namespace

TEST_F(WindowList, AddingFillsTheColumnsAndEntersReady)
{
    addAndWait(*f.window, {clip("a.mp4"), clip("small.mp4")});
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(list()->cell(0, JobListView::ColNumber), QStringLiteral("1"));
    EXPECT_EQ(list()->cell(1, JobListView::ColNumber), QStringLiteral("2"));
    EXPECT_EQ(list()->cell(0, JobListView::ColFile), QStringLiteral("a.mp4"));
    EXPECT_EQ(list()->cell(0, JobListView::ColResolution), QStringLiteral("320 x 240"));
    EXPECT_EQ(list()->cell(1, JobListView::ColResolution), QStringLiteral("160 x 120"));
    EXPECT_EQ(list()->cell(0, JobListView::ColTimeSource), QStringLiteral("From the video"));
    EXPECT_EQ(list()->cell(0, JobListView::ColDuration), QStringLiteral("00:00:01"));
    EXPECT_EQ(list()->cell(1, JobListView::ColDuration), QStringLiteral("00:00:02"));
    // The clip's creation tag is 2009-03-05 04:34:56 UTC, kept as it is for an .mp4 and taken by
    // default as the end of the recording, which lasts a second; written in the C locale the
    // tests run in.
    EXPECT_EQ(list()->cell(0, JobListView::ColInterval),
              QStringLiteral("5 Mar 2009 04:34:55-->5 Mar 2009 04:34:56"));

    EXPECT_EQ(f.window->state(), MainWindow::State::Ready);
    for (const char *on :
         {"add_btn", "run_btn", "del_btn", "clear_btn", "creattitle_btn", "option_btn"})
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_FALSE(enabled("stop_btn"));
    EXPECT_FALSE(f.find("pause_btn")->isVisible());
    for (const char *shown : {"barx", "bary", "trcPreview", "sPageControl1"})
        EXPECT_TRUE(f.find(shown)->isVisible()) << shown;
    EXPECT_FALSE(f.find("sPanel3")->isVisible());
    EXPECT_FALSE(f.find("waitpanel")->isVisible());
    EXPECT_EQ(list()->selectedRow(), 0);
    EXPECT_EQ(list()->toolTip(), QStringLiteral("Double-click to play the source video"));
    EXPECT_TRUE(f.window->statusText(2).startsWith(QStringLiteral("Videos:")));
    EXPECT_TRUE(f.window->statusText(2).endsWith(QStringLiteral("Total duration: 00:00:03")));
    EXPECT_EQ(f.desktop->beeps, 1);
    // Different resolutions in one batch: the warning.
    EXPECT_TRUE(
        f.prompts->messages.join(QLatin1Char('\n')).contains(QStringLiteral("one resolution")));
}

// The time-source cell tells where the time came from: its tooltip lists every source with its
// time and zone, and a row whose records disagree (an AVCHD record and a dated file name eight
// hours apart: a camera set to the wrong zone) carries a warning mark, in each language.
TEST_F(WindowList, TimeSourceCellListsTheSourcesAndMarksAConflict)
{
    const QString mts = scratch("20090305_043456.MTS");
    ASSERT_TRUE(QFile::link(mediaFixture("20090305_043456.MTS"), mts));
    addAndWait(*f.window, {mts, clip("a.mp4")});
    f.window->closeAllNotices();
    ASSERT_EQ(list()->rowCount(), 2);
    const QTableWidgetItem *conflicting = list()->item(0, JobListView::ColTimeSource);
    const QTableWidgetItem *agreeing = list()->item(1, JobListView::ColTimeSource);
    ASSERT_TRUE(conflicting && agreeing);
    EXPECT_FALSE(conflicting->icon().isNull());
    EXPECT_TRUE(agreeing->icon().isNull());
    EXPECT_FALSE(agreeing->toolTip().contains(QLatin1String("Warning")))
        << agreeing->toolTip().toStdString();

    struct Case
    {
        LanguageSlot slot;
        QStringList lines; // that the conflicting row's tooltip holds, by hand
    };
    const Case cases[] = {
        {LanguageSlot::English,
         {"Warning: AVCHD stream data and File name are 08:00:00 apart",
          "Where the recording time came from:",
          "AVCHD stream data: 5 Mar 2009 12:34:56 (UTC+09:00)  ← used",
          "File name: 5 Mar 2009 04:34:56"}},
        {LanguageSlot::SimplifiedChinese,
         {"警告：AVCHD 录像记录 与 文件名 相差 08:00:00", "拍摄时间的来源：",
          "AVCHD 录像记录: 5 Mar 2009 12:34:56 (UTC+09:00)  ← 采用"}},
        {LanguageSlot::TraditionalChinese,
         {"警告：AVCHD 錄像記錄 與 檔案名稱 相差 08:00:00", "拍攝時間的來源：",
          "檔案名稱: 5 Mar 2009 04:34:56"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.slot));
        f.window->setLanguage(c.slot);
        const QStringList tip = conflicting->toolTip().split(QLatin1Char('\n'));
        for (const QString &line : c.lines)
            EXPECT_TRUE(tip.contains(line)) << conflicting->toolTip().toStdString();
        EXPECT_FALSE(conflicting->icon().isNull());
    }
}

// The newer clocks are named in each language: a phone's creation-date key, a drone's frame
// subtitles, and a Sony clip file with the camera it names, here renamed by a computer whose
// clock was ten hours behind the camera's: the file name and the clip file disagree.
TEST_F(WindowList, TimeSourceTooltipNamesTheNewerClocksAndTheirConflict)
{
    const QString sony = scratch("20220925_015759.MP4");
    ASSERT_TRUE(QFile::link(mediaFixture("C0001.MP4"), sony));
    ASSERT_TRUE(QFile::link(mediaFixture("C0001M01.XML"), scratch("20220925_015759M01.XML")));
    const QString phone = scratch("IMG_0001.MOV");
    ASSERT_TRUE(QFile::link(mediaFixture("IMG_0001.MOV"), phone));
    const QString drone = scratch("DJI_0001.MP4");
    ASSERT_TRUE(QFile::link(mediaFixture("DJI_0001.MP4"), drone));
    ASSERT_TRUE(QFile::link(mediaFixture("DJI_0001.SRT"), scratch("DJI_0001.SRT")));
    addAndWait(*f.window, {sony, phone, drone});
    f.window->closeAllNotices();
    ASSERT_EQ(list()->rowCount(), 3);
    const auto tipOf = [this](int row) {
        return list()->item(row, JobListView::ColTimeSource)->toolTip().split(QLatin1Char('\n'));
    };
    EXPECT_FALSE(list()->item(0, JobListView::ColTimeSource)->icon().isNull());
    EXPECT_TRUE(list()->item(1, JobListView::ColTimeSource)->icon().isNull());

    struct Case
    {
        LanguageSlot slot;
        QStringList sony, phone, drone; // lines each row's tooltip holds, by hand
    };
    const Case cases[] = {
        {LanguageSlot::English,
         {"Warning: Sony M01.XML file and File name are 10:00:00 apart",
          "Sony M01.XML file: 25 Sep 2022 11:57:59 (UTC+10:00) — Sony ILCE-7M3  ← used"},
         {"Phone creation date tag: 14 Jul 2023 18:30:05 (UTC+02:00)  ← used"},
         {"DJI frame subtitles: 2 Aug 2023 09:15:40  ← used"}},
        {LanguageSlot::SimplifiedChinese,
         {"警告：索尼 M01.XML 文件 与 文件名 相差 10:00:00",
          "索尼 M01.XML 文件: 25 Sep 2022 11:57:59 (UTC+10:00) — Sony ILCE-7M3  ← 采用"},
         {"手机创建日期标签: 14 Jul 2023 18:30:05 (UTC+02:00)  ← 采用"},
         {"大疆逐帧字幕: 2 Aug 2023 09:15:40  ← 采用"}},
        {LanguageSlot::TraditionalChinese,
         {"警告：索尼 M01.XML 檔案 與 檔案名稱 相差 10:00:00",
          "索尼 M01.XML 檔案: 25 Sep 2022 11:57:59 (UTC+10:00) — Sony ILCE-7M3  ← 採用"},
         {"手機建立日期標籤: 14 Jul 2023 18:30:05 (UTC+02:00)  ← 採用"},
         {"大疆逐幀字幕: 2 Aug 2023 09:15:40  ← 採用"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.slot));
        f.window->setLanguage(c.slot);
        for (const auto &[row, lines] : {std::pair{0, c.sony}, {1, c.phone}, {2, c.drone}})
            for (const QString &line : lines)
                EXPECT_TRUE(tipOf(row).contains(line)) << tipOf(row).join('\n').toStdString();
    }
}

TEST_F(WindowList, BadNamesAreSkippedQuietlyAndTheListStays)
{
    const QString text = scratch("notes.txt");
    QFile out(text);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a video");
    out.close();
    const QString broken = scratch("broken.mp4");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, '\x17'));
    bad.close();

    addAndWait(*f.window, {clip("a.mp4")});
    addAndWait(*f.window, {clip("a.mp4"), text, broken, f.dir.path(), scratch("missing.mp4")});
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(f.window->jobs().size(), 1);
    EXPECT_TRUE(enabled("add_btn"));
    EXPECT_TRUE(enabled("run_btn"));
}

// A batch that cannot be probed at all (the half that opens files with FFmpeg cannot be had) ends
// in the error box, which names why; the window stays and takes the next batch.
TEST_F(WindowList, ABatchThatCannotBeProbedEndsInTheErrorBoxAndTheWindowGoesOn)
{
    bool probeMissing = true;
    f.env.streamProber = [&probeMissing] {
        std::promise<ProbeStreams> probe;
        if (probeMissing)
            probe.set_exception(std::make_exception_ptr(std::runtime_error("no FFmpeg")));
        else
            probe.set_value(probeStreams);
        return probe.get_future().share();
    };
    f.window = std::make_unique<MainWindow>(f.env);
    f.window->show();

    addAndWait(*f.window, {clip("a.mp4")});
    EXPECT_EQ(f.prompts->errors, QStringList{QStringLiteral("no FFmpeg")});
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_TRUE(enabled("add_btn"));

    probeMissing = false;
    addAndWait(*f.window, {clip("a.mp4")});
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(f.prompts->errors.size(), 1);
}

// The batch runs beside the window's event loop, not inside a loop of its own: the drop returns
// at once, and the rows arrive while the loop turns. A window closed meanwhile stops its batch
// and waits for it, so that no worker is left writing to what is gone.
TEST_F(WindowList, TheAddRunsBesideTheEventLoopAndEndsWithTheWindow)
{
    const QStringList names{clip("a.mp4"), clip("b.mp4"), clip("c.mp4")};
    f.window->addDroppedFiles(names);
    EXPECT_TRUE(f.window->isAdding());
    EXPECT_FALSE(enabled("add_btn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.window->isAdding(); }, 60000));
    EXPECT_EQ(list()->rowCount(), 3);
    EXPECT_TRUE(enabled("add_btn"));

    f.window->onClearClicked();
    f.window->addDroppedFiles(names);
    ASSERT_TRUE(f.window->isAdding());
    f.window.reset();
}

TEST_F(WindowList, DeletingTheMiddleRowSelectsTheRowThatMovedUp)
{
    addAndWait(*f.window, {clip("a.mp4"), clip("b.mp4"), clip("c.mp4")});
    ASSERT_EQ(list()->rowCount(), 3);
    list()->selectRow(1);
    f.window->onRemoveClicked();
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(list()->cell(0, JobListView::ColNumber), QStringLiteral("1"));
    EXPECT_EQ(list()->cell(1, JobListView::ColNumber), QStringLiteral("2"));
    EXPECT_EQ(list()->cell(1, JobListView::ColFile), QStringLiteral("c.mp4"));
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_EQ(f.window->jobs().at(1).FileName, QStringLiteral("c.mp4"));
    EXPECT_EQ(f.window->statusText(2), QStringLiteral("Videos: 2/2    Total duration: 00:00:02"));

    // The last row: the new last row is selected.
    f.window->onRemoveClicked();
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->selectedRow(), 0);

    // The only row: back to Empty.
    f.window->onRemoveClicked();
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(f.window->state(), MainWindow::State::Empty);
    for (const char *off :
         {"del_btn", "clear_btn", "run_btn", "stop_btn", "option_btn", "creattitle_btn"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(f.find("sPanel3")->isVisible());
    EXPECT_TRUE(list()->toolTip().isEmpty());
}

TEST_F(WindowList, DeleteWithoutSelectionAsksForOne)
{
    addAndWait(*f.window, {clip("a.mp4"), clip("b.mp4")});
    list()->clearSelection();
    f.prompts->messages.clear();
    f.window->onRemoveClicked();
    EXPECT_EQ(f.prompts->messages, QStringList{"Select the videos to remove first."});
    EXPECT_EQ(list()->rowCount(), 2);
}

TEST_F(WindowList, ClearReturnsToEmpty)
{
    addAndWait(*f.window, {clip("a.mp4"), clip("b.mp4")});
    f.window->onClearClicked();
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_TRUE(f.window->jobs().isEmpty());
    EXPECT_EQ(f.window->state(), MainWindow::State::Empty);
    EXPECT_EQ(f.window->statusText(2), QStringLiteral("Videos: 0    Total duration: 00:00:00"));
    for (const char *hidden : {"barx", "bary", "trcPreview", "checkbox1", "sPageControl1"})
        EXPECT_FALSE(f.find(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(enabled("add_btn"));
}

TEST_F(WindowList, DialogAddRemembersTheFolderAndCancelAddsNothing)
{
    f.prompts->files = {};
    f.window->onAddClicked();
    EXPECT_EQ(f.prompts->dialogs, 1);
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(f.desktop->beeps, 1); // the final steps ran
    EXPECT_TRUE(enabled("add_btn"));

    f.prompts->files = {clip("b.mp4"), clip("a.mp4")};
    f.window->onAddClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.window->isAdding(); }, 60000));
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(list()->cell(0, JobListView::ColFile), QStringLiteral("b.mp4")); // dialog order
    IniFile settings(f.dir.filePath(QStringLiteral("configx.ini")));
    EXPECT_EQ(settings.readString(QStringLiteral("openpath"), QStringLiteral("path"), {}),
              QFileInfo(clip("b.mp4")).absolutePath());
}

TEST_F(WindowList, ADropDuringABatchIsAddedAfterIt)
{
    bool dropped = false;
    // The batch lets events run between files; a drop arriving then waits for the batch.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, f.window.get(), [&] {
        if (f.window->isAdding() && !dropped) {
            f.window->addDroppedFiles({clip("c.mp4")});
            dropped = true;
            EXPECT_LT(f.window->jobListView()->rowCount(), 3);
        }
    });
    poll.start();
    addAndWait(*f.window, {clip("a.mp4"), clip("b.mp4")});
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list()->rowCount() == 3; }, 5000));
    EXPECT_EQ(list()->cell(2, JobListView::ColFile), QStringLiteral("c.mp4"));
}

TEST_F(WindowList, PlayingAVanishedFileSaysSo)
{
    const QString gone = scratch("gone.mp4");
    ASSERT_TRUE(QFile::copy(clip("a.mp4"), gone));
    addAndWait(*f.window, {gone});
    ASSERT_EQ(list()->rowCount(), 1);
    list()->selectRow(0);
    f.window->openSelectedFile();
    EXPECT_EQ(f.desktop->opened, QStringList{gone});

    QFile::remove(gone);
    f.prompts->messages.clear();
    f.window->openSelectedFile();
    EXPECT_EQ(f.desktop->opened.size(), 1);
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_TRUE(f.prompts->messages.first().contains(gone));
}

TEST_F(WindowList, TheOffsetMovesTheIntervalColumn)
{
    addAndWait(*f.window, {clip("a.mp4")});
    ASSERT_EQ(list()->rowCount(), 1);
    const FileEntry before = f.window->jobs().at(0);
    auto *autoDelay = f.find<QCheckBox>("AUTO_delay");
    auto *hours = f.find<QSpinBox>("sSpinEdit1");
    auto *minutes = f.find<QSpinBox>("sSpinEdit2");
    auto *seconds = f.find<QSpinBox>("sSpinEdit3");
    f.window->timeCorrectionPanel()->setCurrentWidget(f.window->timeCorrectionPanel()->manualTab());
    ASSERT_TRUE(autoDelay->isVisible());
    QTest::mouseClick(autoDelay, Qt::LeftButton, {}, QPoint(4, autoDelay->height() / 2));
    ASSERT_TRUE(autoDelay->isChecked());
    EXPECT_TRUE(hours->isEnabled());
    hours->setValue(25);
    minutes->setValue(0);
    seconds->setValue(0);
    const FileEntry &after = f.window->jobs().at(0);
    ASSERT_TRUE(before.StartTime && before.EndTime && after.StartTime && after.EndTime);
    EXPECT_EQ(toIsoText(*after.StartTime), toIsoText(*before.StartTime + std::chrono::hours{25}));
    EXPECT_EQ(toIsoText(*after.EndTime), toIsoText(*before.EndTime + std::chrono::hours{25}));
    // 25 hours on: the next day, an hour later.
    EXPECT_EQ(list()->cell(0, JobListView::ColInterval),
              QStringLiteral("6 Mar 2009 05:34:55-->6 Mar 2009 05:34:56"));

    // Unticking restores the times from the base.
    QTest::mouseClick(autoDelay, Qt::LeftButton, {}, QPoint(4, autoDelay->height() / 2));
    EXPECT_EQ(f.window->jobs().at(0).StartTime, before.StartTime);
    EXPECT_FALSE(hours->isEnabled());
}

// A FIFO dropped on the window is refused before it is opened: the batch ends (the wait panel
// does not stay up forever) and a message names it.
TEST_F(WindowList, AFifoDroppedIsRefusedWithAMessage)
{
    const QString fifo = scratch("pipe.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    f.prompts->messages.clear();
    addAndWait(*f.window, {fifo, clip("a.mp4")});
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_FALSE(f.find("waitpanel")->isVisible());
    const QString shown = f.prompts->messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("not ordinary files"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(fifo)) << shown.toStdString();
}

// A card's worth of clips is probed off the window's thread and merged back: the rows still come
// in the order the names were dropped, the bad names are still refused with the same message, and
// meanwhile the status bar counts the names handled.
TEST_F(WindowList, ABigDropKeepsItsOrderAndCountsInTheStatusBar)
{
    const QString broken = scratch("broken.mp4");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, '\x17'));
    bad.close();
    QStringList names;
    QStringList added;
    for (int i = 1; i <= 24; ++i) {
        // Named so that their order is not the order of their names.
        const QString copy = scratch(qPrintable(QStringLiteral("clip%1.mp4").arg((i * 7) % 24)));
        ASSERT_TRUE(QFile::copy(clip(i % 2 ? "a.mp4" : "b.mp4"), copy));
        names << copy;
        added << QFileInfo(copy).fileName();
        if (i == 5)
            names << broken;
        if (i == 9)
            names << f.dir.path();
        if (i == 13) {
            names << clip("a.mp4") << copy; // the copy again: a duplicate
            added << QStringLiteral("a.mp4");
        }
    }
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, f.window.get(), [&] {
        if (f.window->isAdding())
            seen << f.window->statusText(2);
    });
    poll.start();
    f.prompts->messages.clear();
    addAndWait(*f.window, names);
    poll.stop();

    ASSERT_EQ(list()->rowCount(), added.size());
    for (int r = 0; r < added.size(); ++r)
        EXPECT_EQ(list()->cell(r, JobListView::ColFile), added[r]) << r;
    const QString shown = f.prompts->messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("not ordinary files"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(f.dir.path())) << shown.toStdString();
    EXPECT_FALSE(shown.contains(broken)) << shown.toStdString();
    const QRegularExpression counting(QStringLiteral("^Adding:(\\d+) / %1$").arg(names.size()));
    const auto counted = std::find_if(
        seen.cbegin(), seen.cend(), [&](const QString &t) { return counting.match(t).hasMatch(); });
    EXPECT_NE(counted, seen.cend()) << seen.join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(f.window->statusText(2).startsWith(QStringLiteral("Videos:")));
}
