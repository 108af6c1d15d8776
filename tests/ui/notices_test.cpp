// Pop-up notices: placement, stacking by the number open, lifetime and the same-text rule.

#include <algorithm>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/common/formlayout.h"
#include "ui/common/notices.h"
#include "ui/mainwindow/joblistview.h"
#include "ui_fakes.h"

using namespace marvane::ui;

TEST(NoticeGeometry, StopsAboveTheTaskbarOrAlongTheMainWindow)
{
    // Scale 1.5, none open: 111 * 1.5 = 166.5 rounds to the even 166.
    const NoticeGeometry g
        = noticeGeometry(0, 1.5f, {215, 111}, {1920, 1080}, 40, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(g.startTop, 1080 - 3);
    EXPECT_EQ(g.targetTop, 1080 - 40 - 166);
    EXPECT_EQ(g.left, 1920 - 338); // (215 + 10) * 1.5 = 337.5 -> 338

    // A main window ending higher and further left: the notice hugs its bottom right corner.
    const NoticeGeometry m
        = noticeGeometry(1, 1.0f, {215, 111}, {1920, 1080}, 40, QRect(100, 100, 800, 600));
    EXPECT_EQ(m.targetTop, 700 - (2 * 111 + 5));
    EXPECT_EQ(m.left, 900);
}

TEST(Notices, StackByCountAndRepeatedTextOnlyChangesTheLifetime)
{
    WindowFixture f;
    f.window->show();
    NoticeBoard &board = f.window->notices();
    board.showNotice(QStringLiteral("t"), QStringLiteral("one"), 0);
    board.showNotice(QStringLiteral("t"), QStringLiteral("two"), 0);
    board.showNotice(QStringLiteral("t"), QStringLiteral("three"), 0);
    ASSERT_EQ(board.openCount(), 3);
    const QList<NoticePopup *> open = board.notices();
    // Each rises into its place, and its lifetime starts there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(open.begin(), open.end(),
                               [](NoticePopup *n) { return n->lifetimeTimer()->isActive(); });
        },
        2000));
    const int h = open[0]->height();
    EXPECT_EQ(open[0]->y() - open[1]->y(), h);
    EXPECT_EQ(open[1]->y() - open[2]->y(), h);
    EXPECT_EQ(open[0]->lifetimeTimer()->interval(), 3000); // 0 seconds: 3 s for a new notice
    EXPECT_TRUE(open[0]->lifetimeTimer()->isActive());

    // The same text again: no new notice; 0 s stops its timer, 300 s restarts it.
    board.showNotice(QStringLiteral("t"), QStringLiteral("two"), 0);
    EXPECT_EQ(board.openCount(), 3);
    EXPECT_FALSE(open[1]->lifetimeTimer()->isActive());
    board.showNotice(QStringLiteral("t"), QStringLiteral("two"), 300);
    EXPECT_EQ(board.openCount(), 3);
    EXPECT_TRUE(open[1]->lifetimeTimer()->isActive());
    EXPECT_EQ(open[1]->lifetimeTimer()->interval(), 300000);

    // Closing the lowest and opening a fourth places the fourth where the third stands.
    const int thirdTop = open[2]->y();
    QTest::mouseClick(open[0], Qt::LeftButton);
    EXPECT_EQ(board.openCount(), 2);
    board.showNotice(QStringLiteral("t"), QStringLiteral("four"), 5);
    ASSERT_EQ(board.openCount(), 3);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return board.notices().last()->lifetimeTimer()->isActive(); }, 2000));
    EXPECT_EQ(board.notices().last()->y(), thirdTop);

    board.closeNoticesWithText(QStringLiteral("four"));
    EXPECT_EQ(board.openCount(), 2);
    board.closeAllNotices();
    EXPECT_EQ(board.openCount(), 0);
}

TEST(Notices, CloseWhenTheirLifetimeEnds)
{
    WindowFixture f;
    NoticeBoard &board = f.window->notices();
    board.showNotice(QString(), QStringLiteral("short"), 1);
    ASSERT_EQ(board.openCount(), 1);
    board.notices().first()->lifetimeTimer()->setInterval(20);
    board.notices().first()->lifetimeTimer()->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return board.openCount() == 0; }, 2000));
}

TEST(NoticeGeometry, OverTheMainWindowANoticeStandsWhereTheWindowHasNoControls)
{
    // A main window as wide as a 1366 x 768 screen; its banner right of the preview is free.
    const QRect main(0, 0, 1366, 728);
    const QRect free(900, 30, 400, 340);
    struct Case
    {
        const char *name;
        int open;
        QRect freeArea;
        int left;
        int top;
    };
    const Case cases[] = {
        {"first notice: the free part's lower right", 0, free, 1300 - 215, 370 - 111},
        {"third: stacked upwards inside it", 2, free, 1300 - 215, 370 - 3 * 111},
        // A fourth does not fit: it goes where it always went, along the window's corner.
        {"fourth: no room left", 3, free, 1366 - 225, 728 - (4 * 111 + 5)},
        {"no free part known", 0, QRect(), 1366 - 225, 728 - (111 + 5)},
        {"a free part too narrow", 0, QRect(900, 30, 200, 340), 1366 - 225, 728 - (111 + 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NoticeGeometry g
            = noticeGeometry(c.open, 1.0f, {215, 111}, {1366, 768}, 40, main, c.freeArea);
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.targetTop, c.top);
    }
    // Beside a main window that leaves room on the right, the free part is not needed.
    const NoticeGeometry beside
        = noticeGeometry(0, 1.0f, {215, 111}, {1920, 1080}, 40, QRect(100, 100, 800, 600), free);
    EXPECT_EQ(beside.left, 900);
}

TEST(Notices, ANoticeOnAScreenWideMainWindowCoversNoButtonAndNotTheList)
{
    WindowFixture f;
    f.window->setGeometry(f.window->screen()->availableGeometry());
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    NoticeBoard &board = f.window->notices();
    board.showNotice(QStringLiteral("t"), QStringLiteral("one"), 0);
    board.showNotice(QStringLiteral("t"), QStringLiteral("two"), 0);
    ASSERT_EQ(board.openCount(), 2);
    QList<QWidget *> controls{f.window->jobListView()};
    for (QPushButton *b : f.window->findChildren<QPushButton *>())
        if (b->isVisible())
            controls << b;
    for (const NoticePopup *notice : board.notices())
        for (const QWidget *c : std::as_const(controls)) {
            const QRect onScreen(c->mapToGlobal(QPoint(0, 0)), c->size());
            EXPECT_FALSE(notice->frameGeometry().intersects(onScreen))
                << c->objectName().toStdString();
        }
}
