// The preview in the window: the scrubber's range, the overlay moving without being drawn again,
// the stamp position kept per frame size, the two-line stamp where a run draws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QPainter>
#include <QSlider>
#include <QTest>

#include "base/inifile.h"
#include "engine/enginetypes.h"
#include "jobs/stamphook.h"
#include "settings/settingsstore.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/previewview.h"
#include "ui_fakes.h"
#include "ui_fixtures.h"

using namespace marvane;
using namespace marvane::ui;

namespace {

// Tests the preview of the real main window: clips are generated, added to the window's job list,
// and the resulting sliders, overlay and pictures are compared with exact numbers. The sliders are
// driven by value, so a test that needs a stamp position committed calls the release handler
// itself afterwards. Row changes go through a helper that selects and then loads the preview,
// except where the keyboard has to do both. GoogleTest builds a fresh fixture object for each
// test, so positions and options set in one test don't reach the next through the window.
class WindowPreview : public ::testing::Test
{
protected:
    // Picks the generator by name: "long.mp4" and "small.mp4" have their own recipes, and any
    // other name gets the default clip, which the tests below expect to be 320x240. The check is
    // EXPECT rather than ASSERT because a fatal GoogleTest assertion can't be used in a function
    // that returns a value; on failure the empty path is still returned.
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

    // isVisible() on a child is true only once its window is shown, so the window goes up first. A
    // failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        f.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    }
    QSlider *slider(const char *name) const { return f.find<QSlider>(name); }
    // Selects the row and then asks for the preview explicitly, so tests using this helper don't
    // depend on the selection change alone loading it.
    void select(int row)
    {
        f.window->jobListView()->selectRow(row);
        f.window->previewSelectedRow();
    }

    WindowFixture f;
};

} // namespace

TEST_F(WindowPreview, ScrubberOfAHundredSecondClip)
{
    addAndWait(*f.window, {clip("long.mp4")});
    ASSERT_EQ(f.window->jobListView()->rowCount(), 1);
    EXPECT_EQ(f.window->scrubber().step, 10000);
    EXPECT_EQ(f.window->scrubber().maximum, 10000);
    QSlider *trc = slider("trcPreview");
    EXPECT_TRUE(trc->isVisible());
    EXPECT_EQ(trc->maximum(), 10000);
    // One page step is a twentieth of the range: 10000 / 500 = 20 pages across the whole clip.
    EXPECT_EQ(trc->pageStep(), 500);
    EXPECT_EQ(trc->value(), 0);
    EXPECT_EQ(f.window->previewPictureSize(), QSize(64, 48));
}

TEST_F(WindowPreview, MovingBarxMovesTheOverlayWithoutDrawingItAgain)
{
    addAndWait(*f.window, {clip("a.mp4")});
    PreviewView *view = f.window->previewView();
    ASSERT_EQ(view->overlayCount(), 2);
    // The overlay is 300 pixels wider than the 320-pixel frame. That margin lies on the left,
    // which is why the offset checked below subtracts 300.
    EXPECT_EQ(view->overlay().size(), QSize(320 + 300, 240));
    EXPECT_FALSE(view->picture().isNull());
    // Taken before the sliders move, so the comparison below counts only the renders that the
    // moves cause.
    const int renders = view->overlayRenderCount();
    slider("barx")->setValue(77);
    slider("bary")->setValue(33);
    // With barx at 77 the overlay starts at x = -223, so its column 300 falls on frame column 77.
    // Vertically there is no margin and bary is used as it is.
    EXPECT_EQ(view->overlayOffset(), QPoint(77 - 300, 33));
    EXPECT_EQ(view->overlayRenderCount(), renders);
    // The overlay holds the stamp: some pixel of it is not transparent.
    const QImage overlay = view->overlay();
    // The scan starts at column 300, past the left margin, and both loops stop at the first pixel
    // with a non-zero alpha.
    bool drawn = false;
    for (int y = 0; y < overlay.height() && !drawn; ++y)
        for (int x = 300; x < overlay.width() && !drawn; ++x)
            drawn = qAlpha(overlay.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn);
}

TEST_F(WindowPreview, StampPositionIsKeptPerFrameSize)
{
    addAndWait(*f.window, {clip("a.mp4"), clip("small.mp4")});
    ASSERT_EQ(f.window->jobListView()->rowCount(), 2);
    select(0);
    ASSERT_EQ(f.window->frameSize(), (FrameSize{320, 240}));
    slider("barx")->setValue(50);
    slider("bary")->setValue(40);
    // setValue() doesn't emit the slider's released signal, so the handler is called directly; the
    // settings file is read right after it.
    f.window->onStampSliderReleased();
    {
        const IniFile settings(f.dir.filePath(QStringLiteral("configx.ini")));
        const QString section = perSizeSuffix({320, 240}, Rotation::None);
        // The fallback of -1 differs from both expected values, so a missing section or key fails
        // the check instead of passing by chance.
        EXPECT_EQ(settings.readInteger(section, QStringLiteral("x"), -1), 50);
        EXPECT_EQ(settings.readInteger(section, QStringLiteral("y"), -1), 40);
    }

    select(1);
    ASSERT_EQ(f.window->frameSize(), (FrameSize{160, 120}));
    // The slider's range has to follow the smaller frame: a position is never offered beyond its
    // 160-pixel width.
    EXPECT_LE(slider("barx")->maximum(), 160);
    slider("barx")->setValue(10);
    slider("bary")->setValue(5);
    f.window->onStampSliderReleased();

    // The two sizes hold different numbers on purpose. If one position were shared, returning to
    // the first row would show 10 and 5 instead of 50 and 40.
    select(0);
    EXPECT_EQ(slider("barx")->value(), 50);
    EXPECT_EQ(slider("bary")->value(), 40);
    EXPECT_EQ(f.window->stampPosition(), QPoint(50, 40));
    select(1);
    EXPECT_EQ(slider("barx")->value(), 10);
    EXPECT_EQ(slider("bary")->value(), 5);
}

// The preview promises what a run will burn in: a two-line stamp, its second line placed under
// the first with a gap, lands on the same pixels of the first frame in both.
TEST_F(WindowPreview, TwoLineStampShowsWhereTheRunDrawsIt)
{
    addAndWait(*f.window, {clip("a.mp4")});
    ASSERT_EQ(f.window->frameSize(), (FrameSize{320, 240}));
    struct Case
    {
        const char *format;
        int lineSpacing;
    };
    // The cases vary the format on each side of the line break as well as the spacing, which is
    // positive, negative and, at 23, larger than the font size of 18.
    for (const Case c : {Case{"yyyy-mm-dd\\Rhh:nn:ss", 9}, Case{"hh:nn\\R(R)yyyy-mm-dd", -4},
                         Case{"yyyy\\R(L)hh:nn:ss", 23}}) {
        // This is a reference into the window's own options, so the assignments below change what
        // the window draws with, and the run further down is built from the same values.
        Options &options = f.window->options();
        options.timeFormat = QString::fromLatin1(c.format);
        options.look.lineSpacing = c.lineSpacing;
        options.look.size = 18;
        options.look.box = false;
        slider("barx")->setValue(40);
        slider("bary")->setValue(30);
        f.window->onStampSliderReleased();
        ASSERT_EQ(f.window->stampPosition(), QPoint(40, 30));
        // Moving the sliders only shifts the existing overlay, so the new format and look need
        // this explicit redraw before the overlay is compared.
        f.window->drawPreviewFrame();

        constexpr QRgb kGrey = 0xFF404040;
        // Both images start as the same opaque grey, so the video picture plays no part and any
        // difference comes from the stamp alone.
        QImage previewed(320, 240, QImage::Format_ARGB32);
        previewed.fill(kGrey);
        {
            QPainter painter(&previewed);
            PreviewView *view = f.window->previewView();
            painter.drawImage(view->overlayOffset(), view->overlay());
        }

        StampRun run;
        run.style = stampStyleFromLook(options.look);
        run.timeFormat = options.timeFormat;
        // The preview size given to the run equals the size of the image it draws on, so position
        // (40, 30) means the same pixel on both sides.
        run.placement.previewWidth = 320;
        run.placement.previewHeight = 240;
        run.placement.x = f.window->stampPosition().x();
        run.placement.y = f.window->stampPosition().y();
        StampHook hook(run, nullptr);
        const FileEntry &entry = f.window->jobs().at(0);
        // The task is registered under index 0, the same index that the frame information carries
        // below; the two have to match for the hook to find this entry.
        hook.addTask(0, {entry.SourcePath, entry.StartTime, false, false});
        QImage burnt(320, 240, QImage::Format_ARGB32);
        burnt.fill(kGrey);
        HookInfo info;
        info.taskIndex = 0;
        // The hook draws straight into this image through the pointer, so it must outlive the
        // call.
        info.bitmap = &burnt;
        info.frameNumber = 1;
        info.frameSize = burnt.size();
        hook(info);

        int worst = 0;
        // Guards against an empty success: if neither side drew anything, both images would stay
        // grey and the difference would be 0.
        bool stamped = false;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const QRgb p = previewed.pixel(x, y);
                const QRgb q = burnt.pixel(x, y);
                stamped = stamped || q != kGrey;
                // Keeps the largest difference of any single colour channel over all 320x240
                // pixels. A limit of 2 leaves room for rounding in blending, while a stamp shifted
                // by a pixel would give far larger differences at its edges.
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_TRUE(stamped) << c.format;
        EXPECT_LE(worst, 2) << c.format;
    }
}

TEST_F(WindowPreview, SelectingARowWithTheKeyboardLoadsItsPreviewAsAClickDoes)
{
    addAndWait(*f.window, {clip("long.mp4"), clip("small.mp4")});
    f.window->closeAllNotices();
    ASSERT_EQ(f.window->jobListView()->rowCount(), 2);
    select(0);
    ASSERT_EQ(f.window->previewPictureSize(), QSize(64, 48));
    JobListView *list = f.window->jobListView();
    list->setFocus();
    // No preview call follows the key press, unlike in the helper, so the picture size can change
    // only if the key itself loads the new row. The clips differ in size, 64x48 against 160x120,
    // which makes the loaded one recognisable.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ(f.window->previewPictureSize(), QSize(160, 120));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(f.window->previewPictureSize(), QSize(64, 48));
}
