// "Split into recordings" in the window: it shows the recordings of the selected DV tape before it
// writes, and the parts then stand in the list where the tape stood.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../media_fixtures.h"
#include "ui/mainwindow/joblistview.h"
#include "ui_fakes.h"

using marvane::ui::JobListView;

namespace {

QStringList tableRows(QDialog &dialog)
{
    QStringList rows;
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("splitRecordings"));
    if (!table)
        return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(WindowSplit, TheRecordingsAreShownFirstAndThePartsTakeTheTapesPlace)
{
    WindowFixture f(marvane::LanguageSlot::English);
    addAndWait(*f.window, {mediaFixture("three.avi")});
    // After the window has read its settings, so that the parts stay in the test's folder.
    const QString out = f.dir.filePath(QStringLiteral("parts"));
    f.window->options().outputFolder = out;
    JobListView *list = f.window->jobListView();
    ASSERT_EQ(list->rowCount(), 1);
    list->selectRow(0);

    // Refused: nothing is written.
    QStringList shown;
    f.prompts->onConfirm = [&shown](QDialog &d) { shown = tableRows(d); };
    f.prompts->confirmAnswer = false;
    auto *action = f.window->findChild<QAction *>(QStringLiteral("SplitRecordings"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Split into recordings"));
    action->trigger();
    // Number, start, end and length, from the fixture's three takes of 25, 30 and 15 frames.
    EXPECT_EQ(shown, (QStringList{"1|1998-02-03 10:00:00|1998-02-03 10:00:00|00:00:01",
                                  "2|2005-07-04 23:59:59|2005-07-05 00:00:00|00:00:01",
                                  "3|2001-01-01 12:00:00|2001-01-01 12:00:00|00:00:01"}));
    EXPECT_FALSE(QDir(out).exists() && !QDir(out).isEmpty());
    EXPECT_EQ(list->rowCount(), 1);

    f.prompts->confirmAnswer = true;
    action->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !f.window->isSplitting() && !f.window->isAdding(); }, 60000));
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->cell(0, JobListView::ColFile), QStringLiteral("1998.02.03 100000.avi"));
    EXPECT_EQ(list->cell(1, JobListView::ColFile), QStringLiteral("2005.07.04 235959.avi"));
    EXPECT_EQ(list->cell(2, JobListView::ColFile), QStringLiteral("2001.01.01 120000.avi"));
    EXPECT_TRUE(f.prompts->errors.isEmpty()) << f.prompts->errors.join('\n').toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
}

TEST(WindowSplit, AFileThatIsNotDvIsNotSplit)
{
    WindowFixture f(marvane::LanguageSlot::English);
    addAndWait(*f.window, {mediaFixture("clip_utc.mp4")});
    f.prompts->messages.clear();
    f.window->jobListView()->selectRow(0);
    f.window->splitSelectedTape();
    EXPECT_EQ(f.prompts->confirms, 0);
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_TRUE(f.prompts->messages[0].contains(QStringLiteral("DV")));
    EXPECT_EQ(f.window->jobListView()->rowCount(), 1);
}
