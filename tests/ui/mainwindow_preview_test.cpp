// The preview in the window: the scrubber's range, the overlay moving without being drawn again,
// the stamp position kept per frame size.

#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "base/inifile.h"
#include "settings/settingsstore.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/previewview.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

class WindowPreview : public ::testing::Test
{
protected:
    static QString clip(const char *name)
    {
        const QString n = QLatin1String(name);
        const QString path = uitest::cachedFixture(n, [&n](const QString &out) {
            if (n == QLatin1String("long.mp4"))
                return uitest::makeLongClip(out, 100);
            if (n == QLatin1String("small.mp4"))
                return uitest::makeMp4(out, 2.0, QStringLiteral("160x120"));
            return uitest::makeMp4(out);
        });
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    }

    void SetUp() override
    {
        f.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }
    QSlider *slider(const char *name) const { return f.find<QSlider>(name); }
    void select(int row)
    {
        f.window->lvFiles()->selectRow(row);
        f.window->lvFilesClick();
    }

    WindowFixture f;
};

} // namespace

TEST_F(WindowPreview, ScrubberOfAHundredSecondClip)
{
    f.window->addDroppedFiles({clip("long.mp4")});
    ASSERT_EQ(f.window->lvFiles()->rowCount(), 1);
    EXPECT_EQ(f.window->scrubber().step, 10000);
    EXPECT_EQ(f.window->scrubber().maximum, 10000);
    QSlider *trc = slider("trcPreview");
    EXPECT_TRUE(trc->isVisible());
    EXPECT_EQ(trc->maximum(), 10000);
    EXPECT_EQ(trc->pageStep(), 500);
    EXPECT_EQ(trc->value(), 0);
    EXPECT_EQ(f.window->previewPictureSize(), QSize(64, 48));
}

TEST_F(WindowPreview, MovingBarxMovesTheOverlayWithoutDrawingItAgain)
{
    f.window->addDroppedFiles({clip("a.mp4")});
    PreviewView *view = f.window->ImageEn1();
    ASSERT_EQ(view->overlayCount(), 2);
    EXPECT_EQ(view->overlay().size(), QSize(320 + 300, 240));
    EXPECT_FALSE(view->picture().isNull());
    const int renders = view->overlayRenderCount();
    slider("barx")->setValue(77);
    slider("bary")->setValue(33);
    EXPECT_EQ(view->overlayOffset(), QPoint(77 - 300, 33));
    EXPECT_EQ(view->overlayRenderCount(), renders);
    // The overlay holds the stamp: some pixel of it is not transparent.
    const QImage overlay = view->overlay();
    bool drawn = false;
    for (int y = 0; y < overlay.height() && !drawn; ++y)
        for (int x = 300; x < overlay.width() && !drawn; ++x)
            drawn = qAlpha(overlay.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn);
}

TEST_F(WindowPreview, StampPositionIsKeptPerFrameSize)
{
    f.window->addDroppedFiles({clip("a.mp4"), clip("small.mp4")});
    ASSERT_EQ(f.window->lvFiles()->rowCount(), 2);
    select(0);
    ASSERT_EQ(f.window->frameSize(), (FrameSize{320, 240}));
    slider("barx")->setValue(50);
    slider("bary")->setValue(40);
    f.window->BarxMouseUp();
    {
        const IniFile settings(f.dir.filePath(QStringLiteral("configx.ini")));
        const QString section = perSizeSuffix({320, 240}, Rotation::None);
        EXPECT_EQ(settings.readInteger(section, QStringLiteral("x"), -1), 50);
        EXPECT_EQ(settings.readInteger(section, QStringLiteral("y"), -1), 40);
    }

    select(1);
    ASSERT_EQ(f.window->frameSize(), (FrameSize{160, 120}));
    EXPECT_LE(slider("barx")->maximum(), 160);
    slider("barx")->setValue(10);
    slider("bary")->setValue(5);
    f.window->BarxMouseUp();

    select(0);
    EXPECT_EQ(slider("barx")->value(), 50);
    EXPECT_EQ(slider("bary")->value(), 40);
    EXPECT_EQ(f.window->stampPosition(), QPoint(50, 40));
    select(1);
    EXPECT_EQ(slider("barx")->value(), 10);
    EXPECT_EQ(slider("bary")->value(), 5);
}
