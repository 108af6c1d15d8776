// The subtitle window: the kind list and its pages, the stored choice, and writing the files of
// every entry from the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "../trash_home.h"
#include "base/inifile.h"
#include "ui/dialogs/subtitledialog.h"
#include "ui/mainwindow/joblistview.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

// Opens the window with kind 4 stored, picks kind 2 and writes. The list position, the page, the
// number passed to the writer and the stored index must all be the same value.
TEST(SubtitleDialog, KindListTurnsThePagesAndTheChoiceIsStored)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("configx.ini"));
    {
        IniFile ini(settings);
        ini.writeInteger(QStringLiteral("subtitle"), QStringLiteral("index"), 4);
    }
    QList<int> kinds;
    QStringList shown;
    // Both callbacks only record: the first takes the kind in place of writing files, the last
    // takes the finished message in place of a message box.
    SubtitleDialog dialog(
        settings, LanguageSlot::English, 1.5f, [&](int kind) { kinds.append(kind); }, nullptr,
        [&](const QString &t) { shown.append(t); });
    dialog.show();
    EXPECT_EQ(dialog.sComboBox1()->count(), 6);
    EXPECT_EQ(dialog.sComboBox1()->currentIndex(), 4);
    EXPECT_EQ(dialog.Notebook1()->currentIndex(), 4);
    EXPECT_EQ(dialog.sComboBox1()->height(), 30); // 20 x 1.5
    dialog.sComboBox1()->setCurrentIndex(2);
    EXPECT_EQ(dialog.Notebook1()->currentIndex(), 2);

    QTest::mouseClick(dialog.writeButton(), Qt::LeftButton);
    EXPECT_EQ(kinds, QList<int>{2});
    EXPECT_EQ(
        IniFile(settings).readInteger(QStringLiteral("subtitle"), QStringLiteral("index"), -1), 2);
    EXPECT_EQ(shown, QStringList{"Done. The subtitle files are in the folders of the videos."});
    // The button has to be ready for another write, with its usual caption, once the first has
    // returned.
    EXPECT_TRUE(dialog.writeButton()->isEnabled());
    EXPECT_EQ(dialog.writeButton()->text(), QStringLiteral("Write subtitles"));
}

TEST(SubtitleDialog, WritesTheFilesOfEveryEntryNextToTheSource)
{
    WindowFixture f;
    // Set up before anything is written, so that the replaced file lands in a trash inside the
    // test's folder and can be looked up there.
    const TrashInTempHome trash(f.dir.path(), f.dir.filePath(QStringLiteral("data")));
    f.window->show();
    const QString source = f.dir.filePath(QStringLiteral("trip.mp4"));
    // The cached video is copied because the subtitles are written beside their source; this keeps
    // them out of the shared cache.
    ASSERT_TRUE(
        QFile::copy(uitest::cachedFixture(QStringLiteral("a.mp4"),
                                          [](const QString &p) { return uitest::makeMp4(p); }),
                    source));
    // An older ".ass" goes to the trash when SRT is written.
    QFile old(f.dir.filePath(QStringLiteral("trip.ass")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The content identifies this very file when it is found in the trash.
    old.write("mine");
    old.close();
    addAndWait(*f.window, {source});
    ASSERT_EQ(f.window->jobListView()->rowCount(), 1);

    // onSubtitlesClicked blocks in a modal dialog, so the clicks are queued beforehand and run
    // once that dialog is the active one. Without accept() the call would not return.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<SubtitleDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->sComboBox1()->setCurrentIndex(2);
        dialog->onWriteClicked();
        dialog->accept();
    });
    // Drops messages left from adding the file, so the count at the end covers the writing alone.
    f.prompts->messages.clear();
    f.window->onSubtitlesClicked();
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("trip.srt"))));
    EXPECT_FALSE(QFile::exists(f.dir.filePath(QStringLiteral("trip.ass"))));
    EXPECT_EQ(trash.trashed(QStringLiteral("trip.ass")), QByteArray("mine"));
    EXPECT_EQ(f.prompts->messages.size(), 1); // the finished message only
}
