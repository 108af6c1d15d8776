#include "jobs/stamphook.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "base/debuglog.h"
#include "stamp/stampfonts.h"
#include "stamp/stamprenderer.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"
#include "test_support.h"

using namespace marvane;

namespace {

constexpr QRgb kGrey = 0xFF404040;
const QString kFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");

LocalTime at(int y, int mo, int d, int h, int mi, int s)
{
    return *tryEncodeDateTime({y, mo, d, h, mi, s, 0});
}

StampRun boxedRun()
{
    StampLook look;
    look.size = 20;
    look.fontColor = 0xFFFFFF;
    look.box = true;
    look.boxColor = 0x0000FF; // red in 0x00BBGGRR
    StampRun run;
    run.style = stampStyleFromLook(look);
    run.timeFormat = kFormat;
    run.placement.previewWidth = 320;
    run.placement.previewHeight = 240;
    run.placement.x = 20;
    run.placement.y = 30;
    return run;
}

QImage greyFrame(int w = 640, int h = 480)
{
    QImage frame(w, h, QImage::Format_ARGB32);
    frame.fill(kGrey);
    return frame;
}

HookInfo call(StampHook &hook, QImage &frame, int64_t frameNumber, int64_t ptsUs, int task = 0)
{
    HookInfo info;
    info.taskIndex = task;
    info.bitmap = &frame;
    info.frameNumber = frameNumber;
    info.pts = ptsUs;
    hook(info);
    return info;
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The stamp drawn straight onto a grey frame, as the drawing rules place it.
QImage drawnDirectly(const StampRun &run, const QString &text, QPointF origin, int em)
{
    QImage frame = greyFrame();
    StampRenderer renderer(run.style, em, RenderHints::frameHook());
    renderer.draw(frame, StampLayout::place(splitStampText(text), origin, 0, 0, 0, 0));
    return frame;
}

} // namespace

TEST(StampHook, StampsPresentationTimeAtTheScaledPlaceWithTheDrawingsPixels)
{
    const StampRun run = boxedRun();
    StampHook hook(run, nullptr);
    const LocalTime start = at(2009, 3, 5, 4, 34, 56);
    hook.addTask(0, {QStringLiteral("a.mp4"), start, false, false});
    int firstFrames = 0;
    hook.setFirstFrameNotice([&](int task) {
        EXPECT_EQ(task, 0);
        ++firstFrames;
    });

    QImage early = greyFrame();
    call(hook, early, 1, 500'000);
    // 640 x 480 from a 320 x 240 preview: twice the position and twice the font.
    const QImage expected
        = drawnDirectly(run, QStringLiteral("2009-03-05 04:34:56"), QPointF(40, 60), 40);
    EXPECT_LE(maxChannelDifference(early, expected), 2);
    EXPECT_EQ(early.pixel(41, 61), 0xFFFF0000u); // the box, in the style's colour
    EXPECT_EQ(early.pixel(38, 58), kGrey);

    QImage late = greyFrame();
    call(hook, late, 138, 5'500'000);
    EXPECT_LE(maxChannelDifference(late, drawnDirectly(run, QStringLiteral("2009-03-05 04:35:01"),
                                                       QPointF(40, 60), 40)),
              2);
    EXPECT_GT(maxChannelDifference(early, late), 100);
    EXPECT_EQ(firstFrames, 1);
    EXPECT_EQ(hook.lastStampTime(0), at(2009, 3, 5, 4, 35, 1));
}

TEST(StampHook, DrawsEachDistinctStampOnceAndBlendsItOntoTheOthers)
{
    StampHook hook(boxedRun(), nullptr);
    hook.addTask(0, {QStringLiteral("a.mp4"), at(2009, 3, 5, 4, 34, 56), false, false});
    QImage reference;
    for (int n = 1; n <= 50; ++n) { // two seconds at 25 fps
        QImage frame = greyFrame();
        call(hook, frame, n, (n - 1) * 40'000);
        if (n == 2)
            reference = frame;
        if (n > 2 && n <= 25) {
            EXPECT_EQ(frame, reference) << n;
        }
    }
    EXPECT_EQ(hook.renderedStampCount(), 2);
}

// A stamp is let go once no task shows it any more; never while its task still does, nor while a
// DV task goes back and forth between a date and its presentation time: either would draw a stamp
// anew for every frame. Tasks running side by side take turns at the hook frame by frame.
TEST(StampHook, StampsATaskStillShowsAreNotDrawnAgain)
{
    StampHook hook(boxedRun(), nullptr);
    const int tasks = 3;
    for (int t = 0; t < tasks; ++t)
        hook.addTask(
            t, {QStringLiteral("%1.mp4").arg(t), at(2009, 3, 5, 4, 34, 10 * t), false, false});
    for (int n = 1; n <= 50; ++n) // two seconds at 25 fps each
        for (int t = 0; t < tasks; ++t) {
            QImage frame = greyFrame();
            call(hook, frame, n, (n - 1) * 40'000, t);
        }
    EXPECT_EQ(hook.renderedStampCount(), 2 * tasks);

    // A tape whose every other step (five frames) has no date: its one date, and the two seconds
    // of presentation time.
    StampHook dv(boxedRun(), nullptr);
    dv.addTask(0, {QStringLiteral("tape.dv"), at(2001, 1, 1, 0, 0, 0), false, true});
    dv.setReaderRequest([](int, const QString &) -> std::optional<DvDateReader> {
        return DvDateReader([](int64_t n) -> std::optional<DateParts> {
            if ((n - 1) / 5 % 2 == 1)
                return std::nullopt;
            return DateParts{2009, 3, 5, 4, 34, 56, 0};
        });
    });
    for (int n = 1; n <= 50; ++n) {
        QImage frame = greyFrame();
        call(dv, frame, n, (n - 1) * 40'000);
    }
    EXPECT_EQ(dv.renderedStampCount(), 3);
}

TEST(StampHook, OnlyFirstSecondsStopsTheHookAndConvertOnlyDrawsNothing)
{
    StampRun run = boxedRun();
    run.onlyHead = true;
    run.onlyHeadSeconds = 2;
    StampHook hook(run, nullptr);
    hook.addTask(0, {QStringLiteral("a.mp4"), at(2009, 3, 5, 4, 34, 56), false, false});
    QImage frame = greyFrame();
    EXPECT_FALSE(call(hook, frame, 1, 1'960'000).stopHook);
    EXPECT_NE(frame, greyFrame());
    frame = greyFrame();
    EXPECT_TRUE(call(hook, frame, 2, 2'000'000).stopHook);
    EXPECT_EQ(frame, greyFrame());

    run.onlyHead = false;
    run.convertOnly = true;
    StampHook convert(run, nullptr);
    convert.addTask(0, {QStringLiteral("a.mp4"), at(2009, 3, 5, 4, 34, 56), false, false});
    bool told = false;
    convert.setFirstFrameNotice([&](int) { told = true; });
    for (int n = 1; n < 5; ++n) {
        frame = greyFrame();
        EXPECT_FALSE(call(convert, frame, n, n * 40'000).stopHook);
        EXPECT_EQ(frame, greyFrame());
    }
    EXPECT_FALSE(told);
}

TEST(StampHook, DvFramesShowTheirOwnDatesPerSceneAndFallBackWithoutAReader)
{
    StampRun run = boxedRun();
    run.onlyHead = true;
    run.onlyHeadSeconds = 5; // 5 steps of 0.2 s: one second per scene
    StampHook hook(run, nullptr);
    const LocalTime start = at(2001, 1, 1, 0, 0, 0);
    hook.addTask(0, {QStringLiteral("tape.dv"), start, false, true});
    hook.addTask(1, {QStringLiteral("other.dv"), start, false, true});

    // Frames 1..50 recorded 2009-03-05 04:34:56 on, frames 51.. recorded 2010-07-14 18:05:00 on.
    std::map<int64_t, int> reads;
    hook.setReaderRequest([&](int task, const QString &) -> std::optional<DvDateReader> {
        if (task == 1)
            return std::nullopt;
        return DvDateReader([&](int64_t n) -> std::optional<DateParts> {
            ++reads[n];
            if (n <= 50)
                return DateParts{2009, 3, 5, 4, 34, int(56 + (n - 1) / 25), 0};
            return DateParts{2010, 7, 14, 18, 5, int((n - 51) / 25), 0};
        });
    });

    const auto stampOf = [&](int task, int64_t n) {
        QImage frame = greyFrame();
        const HookInfo info = call(hook, frame, n, (n - 1) * 40'000, task);
        EXPECT_FALSE(info.stopHook);
        return frame;
    };
    const auto looksLike = [&](const QImage &frame, const QString &text) {
        return maxChannelDifference(frame, drawnDirectly(run, text, QPointF(40, 60), 40)) <= 2;
    };
    for (int64_t n = 1; n <= 100; ++n) {
        const QImage frame = stampOf(0, n);
        if (n == 26 || n == 27 || n == 29) { // frame 26 starts step 5: past the scene's head
            EXPECT_EQ(frame, greyFrame()) << n;
        }
        if (n == 1 || n == 25) {
            EXPECT_TRUE(looksLike(frame, QStringLiteral("2009-03-05 04:34:56"))) << n;
        }
        if (n == 51 || n == 75) {
            EXPECT_TRUE(looksLike(frame, QStringLiteral("2010-07-14 18:05:00"))) << n;
        }
        if (n == 76) {
            EXPECT_EQ(frame, greyFrame()) << n;
        }
    }
    // One read per 0.2-second step (five frames), never per frame.
    EXPECT_EQ(reads.size(), 20u);
    EXPECT_EQ(reads.count(2), 0u);
    EXPECT_EQ(reads.count(26), 1u);

    // Task 1 got no reader: stamped from its start time and presentation time.
    EXPECT_TRUE(looksLike(stampOf(1, 1), QStringLiteral("2001-01-01 00:00:00")));
}

// A drone's frames carry their own clock in its subtitles: the stamp follows it across a jump
// (set by satellite time here) instead of counting on from the start.
TEST(StampHook, FramesWithTheirOwnClockShowItAcrossAJump)
{
    const StampRun run = boxedRun();
    StampHook hook(run, nullptr);
    auto clock = std::make_shared<DjiFrameClock>();
    for (int frame = 0; frame < 50; ++frame) {
        const int64_t ms = frame * 40;
        clock->frames.push_back(
            {ms, frame < 25
                     ? at(2023, 8, 2, 9, 15, 40) + std::chrono::milliseconds{120 + ms}
                     : at(2023, 8, 2, 9, 20, 0) + std::chrono::milliseconds{(frame - 25) * 40}});
    }
    StampTask task{QStringLiteral("DJI_0001.MP4"), clock->frames.front().clock, false, false};
    task.frameClock = clock;
    hook.addTask(0, task);
    // The same clock with the recording start moved an hour on (the all-files offset).
    StampTask moved = task;
    moved.startTime = *task.startTime + std::chrono::hours{1};
    hook.addTask(1, moved);

    const auto looksLike = [&](int taskIndex, int64_t ptsUs, const char *text) {
        QImage frame = greyFrame();
        call(hook, frame, ptsUs / 40'000 + 1, ptsUs, taskIndex);
        return maxChannelDifference(frame,
                                    drawnDirectly(run, QLatin1String(text), QPointF(40, 60), 40))
               <= 2;
    };
    EXPECT_TRUE(looksLike(0, 0, "2023-08-02 09:15:40"));
    // 40.120 + 0.840: still the 40th second, not rounded up to the 41st.
    EXPECT_TRUE(looksLike(0, 840'000, "2023-08-02 09:15:40"));
    EXPECT_TRUE(looksLike(0, 880'000, "2023-08-02 09:15:41"));
    // The last frame shows the subtitles' last second, not the start plus two seconds.
    EXPECT_TRUE(looksLike(0, 1'960'000, "2023-08-02 09:20:00"));
    EXPECT_EQ(hook.lastStampTime(0), at(2023, 8, 2, 9, 20, 0));
    EXPECT_TRUE(looksLike(1, 1'960'000, "2023-08-02 10:20:00"));
}

TEST(StampHook, DvFrameWithoutDateUsesPresentationTimeForItsStep)
{
    StampRun run = boxedRun();
    StampHook hook(run, nullptr);
    hook.addTask(0, {QStringLiteral("tape.dv"), at(2001, 1, 1, 0, 0, 0), false, true});
    hook.setReaderRequest([&](int, const QString &) -> std::optional<DvDateReader> {
        return DvDateReader([&](int64_t n) -> std::optional<DateParts> {
            if (n > 25 && n <= 30)
                return std::nullopt;
            return DateParts{2009, 3, 5, 4, 34, 56, 0};
        });
    });
    QImage frame;
    for (int64_t n = 1; n <= 31; ++n) {
        frame = greyFrame();
        call(hook, frame, n, (n - 1) * 40'000);
        const QString expected = n > 25 && n <= 30 ? QStringLiteral("2001-01-01 00:00:01")
                                                   : QStringLiteral("2009-03-05 04:34:56");
        EXPECT_LE(maxChannelDifference(frame, drawnDirectly(run, expected, QPointF(40, 60), 40)), 2)
            << n;
    }
}

TEST(StampHook, LineTwoKeepsItsPlaceAgainstTheFirstMeasuredLineOne)
{
    StampRun run = boxedRun();
    run.style.boxOn = false;
    run.timeFormat = QStringLiteral("hh:nn:ss\\R(R)yyyy.mm.dd");
    StampHook hook(run, nullptr);
    hook.addTask(0, {QStringLiteral("a.mp4"), at(2009, 3, 5, 4, 34, 56), false, false});
    QImage frame = greyFrame();
    call(hook, frame, 1, 0);

    StampRenderer renderer(run.style, 40, RenderHints::frameHook());
    const QRectF box1 = renderer.measure(QStringLiteral("04:34:56"));
    const double w2 = renderer.measure(QStringLiteral("2009.03.05")).width();
    const StampText text = splitStampText(QStringLiteral("04:34:56\\R(R)2009.03.05"));
    QImage expected = greyFrame();
    renderer.draw(expected,
                  StampLayout::place(text, QPointF(40, 60), 60 + box1.height(), box1.width(), w2,
                                     renderer.measure(text.line2).width()));
    EXPECT_LE(maxChannelDifference(frame, expected), 2);
}

TEST(StampHook, LineTwoTakesTheWidthOfItsNewTextOnceItChanges)
{
    StampRun run = boxedRun();
    run.style.boxOn = false;
    run.timeFormat = QStringLiteral("yyyy.mm.dd\\R(R)h:nn:ss");
    StampHook hook(run, nullptr);
    hook.addTask(0, {QStringLiteral("a.mp4"), at(2009, 3, 5, 9, 59, 59), false, false});
    QImage frame = greyFrame();
    call(hook, frame, 1, 0);
    frame = greyFrame();
    call(hook, frame, 2, 1000000); // 10:00:00, one digit wider than the frame before
    frame = greyFrame();
    call(hook, frame, 3, 1500000);

    StampRenderer renderer(run.style, 40, RenderHints::frameHook());
    const QRectF box1 = renderer.measure(QStringLiteral("2009.03.05"));
    const StampText text = splitStampText(QStringLiteral("2009.03.05\\R(R)10:00:00"));
    const double w2 = renderer.measure(text.line2Drawn()).width();
    QImage expected = greyFrame();
    renderer.draw(expected, StampLayout::place(text, QPointF(40, 60), 60 + box1.height(),
                                               box1.width(), w2, w2));
    EXPECT_LE(maxChannelDifference(frame, expected), 2);
}

TEST(StampHook, FailuresAreLoggedAndLeaveTheFrameAlone)
{
    QTemporaryDir dir;
    DebugLog log(dir.filePath(QLatin1String(kDebugLogName)));
    StampRun run = boxedRun();
    StampHook hook(run, &log);
    hook.addTask(0, {QStringLiteral("tape.dv"), at(2001, 1, 1, 0, 0, 0), false, true});
    hook.setReaderRequest([](int, const QString &) -> std::optional<DvDateReader> {
        return DvDateReader(
            [](int64_t) -> std::optional<DateParts> { throw std::runtime_error("reader broke"); });
    });
    // A reader that throws counts as no date: presentation time.
    QImage frame = greyFrame();
    call(hook, frame, 1, 0);
    EXPECT_LE(maxChannelDifference(frame, drawnDirectly(run, QStringLiteral("2001-01-01 00:00:00"),
                                                        QPointF(40, 60), 40)),
              2);
    // No reader at all is logged.
    hook.addTask(1, {QStringLiteral("b.dv"), at(2001, 1, 1, 0, 0, 0), false, true});
    hook.setReaderRequest([](int, const QString &) { return std::optional<DvDateReader>(); });
    frame = greyFrame();
    call(hook, frame, 1, 0, 1);
    QFile file(log.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QLatin1String(" Output2:")));
}

// A frame whose stamping fails part-way goes to the encoder as it came, and the failure is logged
// with its own text.
TEST(StampHook, AFailingDrawLeavesTheFrameAsItCame)
{
    struct Case
    {
        const char *name;
        bool dvTask;        // asks for a DV reader on its first frame
        const char *family; // of the stamp's font
    };
    const Case cases[] = {
        {"reader request throws", true, "Liberation Serif"},
        {"font look-up throws while the renderer is made", false, "No Such Family Marvane"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DebugLog log(dir.filePath(QLatin1String(kDebugLogName)));
        StampRun run = boxedRun();
        run.style.fontName = QLatin1String(c.family);
        StampFontResolver fonts([](const QString &requested, const QString &) {
            throw std::runtime_error("no font " + requested.toStdString());
        });
        StampHook hook(run, &log, &fonts);
        hook.addTask(0, {QStringLiteral("tape.dv"), at(2001, 1, 1, 0, 0, 0), false, c.dvTask});
        hook.setReaderRequest([](int, const QString &) -> std::optional<DvDateReader> {
            throw std::runtime_error("reader request broke");
        });
        QImage frame = greyFrame();
        call(hook, frame, 1, 0);
        EXPECT_EQ(frame, greyFrame());
        QFile file(log.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(logged.contains(QLatin1String(" Output2:"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(c.dvTask ? QLatin1String("reader request broke")
                                             : QLatin1String("no font No Such Family")))
            << logged.toStdString();
    }
}

// Handed over as an overlay, the stamp must be the one the hook would draw, and a frame the hook
// leaves alone must get none at all (the engine then skips the 32-bit picture): past the first
// seconds, past a DV scene's head, with a frame whose date cannot be read, and when converting
// only. Two hooks set up alike see the same frames; one draws, the other hands over.
TEST(StampHook, OverlayIsWhatTheHookDrawsAndNothingWhereItDrawsNothing)
{
    // Every frame up to the last one listed is handed over, 25 a second; the listed ones are
    // checked.
    struct Case
    {
        const char *name;
        bool dv;
        bool onlyHead;
        bool convertOnly;
        std::map<int64_t, bool> stamped; // frame number -> shows a stamp
    };
    const std::vector<Case> cases = {
        {"first two seconds",
         false,
         true,
         false,
         {{1, true}, {50, true}, {51, false}, {90, false}}},
        {"every second", false, false, false, {{1, true}, {51, true}}},
        {"DV scene heads",
         true,
         true,
         false,
         {{1, true},
          {25, true},
          {26, false},
          {40, false},
          {51, true},
          {60, true},
          {101, true}, // undated: from presentation time, still in the first seconds
          {151, false}}},
        {"converting only", false, false, true, {{1, false}, {2, false}}},
    };
    // Frames 1..50 and 51..100 are two scenes; from frame 101 no date can be read at all.
    const auto reader = [](int64_t n) -> std::optional<DateParts> {
        if (n <= 50)
            return DateParts{2009, 3, 5, 4, 34, int(56 + (n - 1) / 25), 0};
        if (n <= 100)
            return DateParts{2010, 7, 14, 18, 5, int((n - 51) / 25), 0};
        throw std::runtime_error("tape ends");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StampRun run = boxedRun();
        run.onlyHead = c.onlyHead;
        run.onlyHeadSeconds = c.dv ? 5 : 2;
        run.convertOnly = c.convertOnly;
        StampHook drawing(run, nullptr);
        StampHook handing(run, nullptr);
        for (StampHook *hook : {&drawing, &handing}) {
            hook->addTask(0, {QStringLiteral("tape.dv"), at(2001, 1, 1, 0, 0, 0), false, c.dv});
            hook->setReaderRequest(
                [&](int, const QString &) -> std::optional<DvDateReader> { return reader; });
        }
        bool drawingStopped = false, handingStopped = false;
        for (int64_t n = 1; n <= c.stamped.rbegin()->first; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            QImage drawn = greyFrame();
            if (!drawingStopped)
                drawingStopped = call(drawing, drawn, n, (n - 1) * 40'000).stopHook;
            FrameOverlay overlay;
            if (!handingStopped) {
                HookInfo info;
                info.taskIndex = 0;
                info.frameNumber = n;
                info.pts = (n - 1) * 40'000;
                info.frameSize = QSize(640, 480);
                overlay = handing.overlay(info);
                handingStopped = info.stopHook;
            }
            EXPECT_EQ(handingStopped, drawingStopped);
            QImage laid = greyFrame();
            if (!overlay.image.isNull())
                blendStamp(laid, RenderedStamp{overlay.image, overlay.topLeft});
            EXPECT_TRUE(laid == drawn);
            const auto listed = c.stamped.find(n);
            if (listed != c.stamped.end()) {
                EXPECT_EQ(!overlay.image.isNull(), listed->second);
                EXPECT_EQ(drawn != greyFrame(), listed->second);
            }
        }
    }
}
