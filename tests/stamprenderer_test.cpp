/*
 * Draws stamps into small images and judges the renderer by the pixels that come out. Text,
 * outline, shadow and box get colours that simple predicates can tell apart; inkRect turns the
 * matching pixels into a rectangle, and the tests compare such rectangles with one another or with
 * the renderer's own measurements. Later tests compare whole images instead: direct drawing
 * against render plus blendStamp, worker threads against the main thread, a used renderer against
 * a fresh one. The font test expects the Liberation and WenQuanYi families to be installed.
 */
#include "stamp/stamprenderer.h"

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <QPainter>

#include "stamp/stampfonts.h"
#include "test_support.h"

using namespace marvane;

namespace {

// Text, outline and shadow each fill a single channel, so a pixel can still be assigned to its
// layer after blurring or blending has weakened it.
constexpr QRgb kText = 0xFF00FF00;    // green
constexpr QRgb kOutline = 0xFFFF0000; // red
constexpr QRgb kShadow = 0xFF0000FF;  // blue
constexpr QRgb kBox = 0xFFFFFF00;     // yellow

// Switches no effect on, but already makes outline and shadow fully opaque: a test that merely
// sets outlineOn or shadowOn gets the strong colour the predicates look for.
StampStyle plainStyle()
{
    StampStyle s;
    s.fontName = QStringLiteral("Liberation Sans");
    s.bold = true;
    s.textColor = kText;
    s.outlineColor = kOutline;
    s.shadowColor = kShadow;
    s.boxColor = kBox;
    s.outlineAlpha = 255;
    s.shadowAlpha = 255;
    return s;
}

// An outline grown by one pixel, then blurred, and a blurred shadow: every step of the effects.
StampStyle withOutlineAndShadow(StampStyle s)
{
    s.outlineOn = true;
    s.shadowOn = true;
    // Size 3 less expansion 1 leaves two pixels for the blurred part, so growing and blurring both
    // have work to do.
    s.outlineSize = 3;
    s.outlineExpansion = 1;
    s.shadowBlur = 4;
    s.shadowDistance = 3;
    return s;
}

QImage transparentTarget(int w = 400, int h = 200)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, anyInk would count leftovers as ink.
    image.fill(0);
    return image;
}

QImage drawn(const StampStyle &style, const QString &text, int em = 48, QPointF at = {20, 20},
             QSize size = {400, 200})
{
    QImage image = transparentTarget(size.width(), size.height());
    const StampRenderer renderer(style, em);
    StampLayout layout;
    layout.line1 = {text, at};
    renderer.draw(image, layout);
    return image;
}

// The smallest rectangle of the pixels that pass.
QRect inkRect(const QImage &image, const std::function<bool(QRgb)> &pass)
{
    // Starts null, and uniting a null rectangle with another gives the other, so an image without
    // a match returns null, which callers test with isNull(). Matches at (3,5) and (7,6) give left
    // 3, top 5, width 5, height 2. QRect's right() and bottom() are inclusive: they name the last
    // matching column and row.
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (pass(image.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

// Alpha 1 is enough, so rectangles found with this include the faintest anti-aliased edge.
bool anyInk(QRgb p)
{
    return qAlpha(p) > 0;
}
// Compares channels by ratio, which premultiplying leaves nearly unchanged, so faded pixels are
// still recognised. (200,90,0) passes because 200 > 180; (200,110,0) fails against 220. The alpha
// limit drops the thin end of a blur.
bool mostlyRed(QRgb p)
{
    return qAlpha(p) > 64 && qRed(p) > 2 * qGreen(p) && qRed(p) > 2 * qBlue(p);
}
// An even mix of outline and shadow, such as (128,0,128), passes neither this nor mostlyRed.
bool mostlyBlue(QRgb p)
{
    return qAlpha(p) > 64 && qBlue(p) > 2 * qGreen(p) && qBlue(p) > 2 * qRed(p);
}
// The yellow box fails here, as its green 255 is not above twice its red. That lets the box test
// find the text lying on the box.
bool mostlyGreen(QRgb p)
{
    return qAlpha(p) > 64 && qGreen(p) > 2 * qRed(p) && qGreen(p) > 2 * qBlue(p);
}

} // namespace

TEST(StampRenderer, BlurWeightsForReachOne)
{
    const BlurKernel k = blurKernel(1);
    // The weights equal 1000 times a Gaussian density with sigma at half the reach, rounded. For
    // sigma 0.5 the centre is 636.6, so 637; one step away it is 86.2, so 86; on the diagonal
    // 11.7, so 12.
    EXPECT_EQ(k.at(0, 0), 637);
    for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_EQ(k.at(dx, dy), 86);
    for (const auto &[dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
        EXPECT_EQ(k.at(dx, dy), 12);
    // 637 + 4 * 86 + 4 * 12 = 1029. The total is not a round 1000, so it has to be taken from the
    // kernel.
    EXPECT_EQ(k.sum, 1029);
    const BlurKernel k2 = blurKernel(2);
    // Offsets run from -reach to +reach on both axes: 5 * 5 for reach 2.
    EXPECT_EQ(k2.weights.size(), 25u);
    EXPECT_EQ(k2.at(0, 0), 159); // sigma 1
    EXPECT_EQ(k2.at(2, 2), k2.at(-2, -2));
}

TEST(StampRenderer, OutlineShowsOnlyWhenOnAndReachesItsSize)
{
    StampStyle style = plainStyle();
    style.outlineSize = 5;
    style.outlineExpansion = 3;
    const QString text = QStringLiteral("H");
    // Serves twice: it shows that sizes alone draw no outline, and it gives the bare glyph's edges
    // to measure the outline from.
    const QImage off = drawn(style, text);
    EXPECT_TRUE(inkRect(off, mostlyRed).isNull());
    const QRect fill = inkRect(off, anyInk);
    ASSERT_FALSE(fill.isNull());

    style.outlineOn = true;
    const QImage on = drawn(style, text);
    const QRect outline = inkRect(on, mostlyRed);
    ASSERT_FALSE(outline.isNull());
    // The solid part reaches e pixels; the blurred rest fades towards s.
    for (const int reach : {fill.left() - outline.left(), outline.right() - fill.right(),
                            fill.top() - outline.top(), outline.bottom() - fill.bottom()}) {
        // With expansion 3 and size 5 each side must reach 2 to 6 pixels. The one pixel of slack
        // covers anti-aliased edges and the point where the fading red drops below mostlyRed's
        // limits.
        EXPECT_GE(reach, style.outlineExpansion - 1);
        EXPECT_LE(reach, style.outlineSize + 1);
    }
    // Where the fill is, the fill shows (the outline's glyph is white under it).
    EXPECT_TRUE(inkRect(on, mostlyGreen).contains(inkRect(off, mostlyGreen).center()));
}

TEST(StampRenderer, ShadowFollowsItsAngle)
{
    StampStyle style = plainStyle();
    style.shadowOn = true;
    style.shadowBlur = 1; // expansion cut to 1, no blur: a crisp shadow
    style.shadowDistance = 8;
    const QString text = QStringLiteral("I");
    // Taken from plainStyle() because style already has its shadow on, and anyInk would then
    // measure glyph and shadow together.
    const QRect fill = inkRect(drawn(plainStyle(), text), anyInk);

    style.shadowAngle = 0;
    const QRect right = inkRect(drawn(style, text), mostlyBlue);
    // The shadow is moved by the distance 8 and grown by 1 pixel, so its far edge lies 9 beyond
    // the fill's. Across the direction of movement just the 1 pixel of growth remains, which is
    // what the next two checks expect.
    EXPECT_NEAR(right.right() - fill.right(), 8 + 1, 2);
    EXPECT_NEAR(right.top(), fill.top() - 1, 2);
    EXPECT_NEAR(right.bottom(), fill.bottom() + 1, 2);

    // Image y grows downwards, so angles turn clockwise on screen: 0 is right, 90 is down.
    style.shadowAngle = 90;
    const QRect down = inkRect(drawn(style, text), mostlyBlue);
    EXPECT_NEAR(down.bottom() - fill.bottom(), 8 + 1, 2);
    EXPECT_NEAR(down.left(), fill.left() - 1, 2);
    EXPECT_NEAR(down.right(), fill.right() + 1, 2);
}

TEST(StampRenderer, BoxLiesBehindBothLines)
{
    StampStyle style = plainStyle();
    style.boxOn = true;
    const StampRenderer renderer(style, 40);
    const auto layoutOf = [&](const StampText &text) {
        const qreal w1 = renderer.measure(text.line1).width();
        const qreal h1 = renderer.measure(text.line1).height();
        const qreal w2 = renderer.measure(text.line2Drawn()).width();
        return StampLayout::place(text, {200, 10}, 10 + h1, w1, w2, w2);
    };
    const qreal h1 = renderer.measure(QStringLiteral("12:34:56")).height();
    // Exact equality leaves out box pixels mixed with text. The rectangle still comes out full
    // size, because the padding keeps the text away from the box's border.
    const auto isBox = [](QRgb p) { return p == kBox; };

    // Line 2 longer than line 1 and centred: the box takes line 2's start and width and the
    // height of both lines, and the text lies on top of it.
    QImage image = transparentTarget(600, 200);
    renderer.draw(image, layoutOf({QStringLiteral("12:34:56"), QStringLiteral("2010.05.13 Thu")}));
    const QRect box = inkRect(image, isBox);
    const QRect line1Ink = inkRect(image.copy(0, 0, 600, int(10 + h1)), mostlyGreen);
    const QRect allText = inkRect(image, mostlyGreen);
    ASSERT_FALSE(box.isNull());
    EXPECT_LT(allText.left(), line1Ink.left());
    EXPECT_TRUE(box.contains(allText));
    EXPECT_NEAR(box.height(), 2 * h1, 1.5);
    EXPECT_EQ(image.pixel(box.left(), box.bottom()), kBox);
    // One pixel left of the box must still be transparent; the box has a hard edge.
    EXPECT_EQ(qAlpha(image.pixel(box.left() - 1, box.top())), 0);

    // "(R)": the box is still measured on the marked text at the centred start.
    const StampText marked{QStringLiteral("12:34:56"), QStringLiteral("(R)2010.05.13 Thu")};
    const StampLayout layout = layoutOf(marked);
    QImage right = transparentTarget(600, 200);
    renderer.draw(right, layout);
    const QRect markedBox = inkRect(right, isBox);
    EXPECT_NEAR(markedBox.left(), layout.line2Box.origin.x(), 1);
    EXPECT_NEAR(markedBox.width(), renderer.measure(marked.line2).width(), 1.5);
    EXPECT_LT(layout.line2.origin.x(), layout.line2Box.origin.x());
}

TEST(StampRenderer, LetterSpacingAndWidthStretchWidenTheLine)
{
    const QString text = QStringLiteral("12:34:56");
    StampStyle style = plainStyle();
    // The target is far wider than the longest variant. Ink beyond the edge would be lost and the
    // line measured too short.
    const QRect plain = inkRect(drawn(style, text, 32, {10, 10}, {700, 120}), anyInk);

    style.letterSpacing = 6;
    const QRect spaced = inkRect(drawn(style, text, 32, {10, 10}, {700, 120}), anyInk);
    // Eight characters have seven gaps, so 7 * 6 = 42 more pixels. Spacing after the last
    // character leaves no ink, and none may be put before the first, which the unchanged left edge
    // confirms.
    EXPECT_NEAR(spaced.width(), plain.width() + 7 * 6, 2);
    EXPECT_EQ(spaced.left(), plain.left());

    // Back to zero so that the stretch is measured by itself.
    style.letterSpacing = 0;
    style.scaleWidth = 2.0;
    const QRect wide = inkRect(drawn(style, text, 32, {10, 10}, {700, 120}), anyInk);
    EXPECT_NEAR(wide.width(), 2 * plain.width(), 4);
    EXPECT_EQ(wide.height(), plain.height());

    style.scaleWidth = 2.0;
    style.letterSpacing = 6; // the spacing is stretched too
    const QRect both = inkRect(drawn(style, text, 32, {10, 10}, {700, 120}), anyInk);
    // If the stretch left the spacing alone, the line would be 2 * plain + 42 wide, 42 short of
    // this value and far outside the tolerance.
    EXPECT_NEAR(both.width(), 2 * (plain.width() + 7 * 6), 5);
}

TEST(StampRenderer, FaintTextHidesAStrongOutline)
{
    StampLook look;
    look.fontName = QStringLiteral("Liberation Sans");
    look.fontAlpha = 10;
    look.outlineAlpha = 90;
    look.outline = true;
    StampStyle style = stampStyleFromLook(look);
    // The text's opacity is applied twice: 90 * 10 / 100 = 9, then 9 * 10 / 100 = 0 in whole
    // numbers.
    EXPECT_EQ(style.outlineAlpha, 0);
    const QImage with = drawn(style, QStringLiteral("12:34"));
    style.outlineOn = false;
    const QImage without = drawn(style, QStringLiteral("12:34"));
    // outlineOn is still set in the first picture. At outline alpha 0 the white mask under the
    // glyph has to go as well, or it would lighten the faint text and the pictures would differ.
    EXPECT_EQ(with, without);
    // Two empty pictures would also be equal, so some ink is required.
    EXPECT_FALSE(inkRect(without, anyInk).isNull());
}

TEST(StampRenderer, RenderedOnceAndBlendedMatchesDrawingOnTheFrame)
{
    StampStyle style = withOutlineAndShadow(plainStyle());
    style.boxOn = true;
    style.shadowAngle = 60;
    style.textAlpha = 200;
    style.shadowAlpha = 120;
    style.scaleWidth = 1.3;
    style.scaleHeight = 0.9;
    style.letterSpacing = 2;
    const StampRenderer renderer(style, 30, RenderHints::frameHook());
    const StampText text{QStringLiteral("2010年05月13日"), QStringLiteral("14:05:09")};
    const qreal w1 = renderer.measure(text.line1).width();
    const qreal h1 = renderer.measure(text.line1).height();
    const qreal w2 = renderer.measure(text.line2).width();
    // The fractional origin makes both ways of drawing agree on positions between pixels too, not
    // just on whole ones.
    const StampLayout layout = StampLayout::place(text, {37.4, 21.6}, 21.6 + h1 + 4, w1, w2, w2);

    QImage frame(420, 160, QImage::Format_ARGB32_Premultiplied);
    // A gradient background makes neighbouring pixels differ, so a stamp blended at the wrong
    // offset mixes with the wrong values. It is opaque, which is why the comparison below can
    // leave alpha out.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    QImage direct = frame;
    renderer.draw(direct, layout);
    const RenderedStamp stamp = renderer.render(layout, frame.rect());
    ASSERT_FALSE(stamp.isNull());
    // The rendered stamp must cover less than the frame, so blending it touches fewer pixels than
    // a frame-sized layer would.
    EXPECT_LT(stamp.image.width() * stamp.image.height(), frame.width() * frame.height());
    QImage blended = frame;
    blendStamp(blended, stamp);

    int worst = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb a = direct.pixel(x, y);
            const QRgb b = blended.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Blending one finished stamp rounds at other points than drawing layer after layer onto the
    // frame, so the results may differ by two levels per channel.
    EXPECT_LE(worst, 2);
    // Guards against a pass in which neither way drew anything.
    EXPECT_NE(direct, frame);
}

TEST(StampRenderer, FontsResolveToInstalledFamiliesAndUnknownOnesAreReportedOnce)
{
    QStringList notices;
    StampFontResolver fonts(
        [&](const QString &requested, const QString &used) { notices << requested + "->" + used; });
    EXPECT_EQ(fonts.resolve(QStringLiteral("Times New Roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(fonts.resolve(QStringLiteral("宋体")), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(fonts.resolve(QStringLiteral("黑体")), QStringLiteral("WenQuanYi Micro Hei"));
    // Known substitutions are silent, even though the family returned differs from the one asked
    // for.
    EXPECT_TRUE(notices.isEmpty());
    const QString used = fonts.resolve(QStringLiteral("No Such Family 42"));
    EXPECT_FALSE(used.isEmpty());
    EXPECT_EQ(fonts.resolve(QStringLiteral("No Such Family 42")), used);
    // The unknown name was resolved twice, yet one notice is expected. This is an ASSERT because
    // the next line reads notices[0].
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("No Such Family 42->")));

    // Chinese and Latin text both leave ink with a Chinese family.
    StampStyle style = plainStyle();
    style.fontName = QStringLiteral("宋体");
    const StampRenderer renderer(style, 40, RenderHints::preview(), &fonts);
    EXPECT_EQ(renderer.font().family(), QStringLiteral("WenQuanYi Micro Hei"));
    QImage image = transparentTarget();
    StampLayout layout;
    layout.line1 = {QStringLiteral("年"), {10, 10}};
    layout.line2 = {QStringLiteral("A"), {10, 80}};
    renderer.draw(image, layout);
    EXPECT_GT(inkRect(image.copy(0, 0, 400, 70), anyInk).width(), 20);
    EXPECT_GT(inkRect(image.copy(0, 70, 400, 130), anyInk).width(), 10);
}

TEST(StampRenderer, CharactersFollowPrefixWidthsAndPaddedBoxes)
{
    const StampRenderer renderer(plainStyle(), 40);
    // Trailing blanks count in the prefix measure, not in the padded one.
    EXPECT_GT(renderer.typographicWidth(QStringLiteral("1 ")), renderer.typographicWidth("1"));
    EXPECT_DOUBLE_EQ(renderer.measure(QStringLiteral("1 ")).width(),
                     renderer.measure(QStringLiteral("1")).width());
    // The measured box is the advance width plus padding on the left and on the right.
    EXPECT_DOUBLE_EQ(renderer.measure(QStringLiteral("1")).width(),
                     renderer.typographicWidth(QStringLiteral("1")) + 2 * renderer.padding());
    // An empty text gives an empty rectangle, not one made of padding, even at a given origin.
    EXPECT_TRUE(renderer.measure(QString(), {3, 4}).isEmpty());
    // A string drawn character by character lines up with its own advance.
    const QImage whole = drawn(plainStyle(), QStringLiteral("1111"), 40, {10, 10});
    const QRect ink = inkRect(whole, anyInk);
    const QRect one = inkRect(drawn(plainStyle(), QStringLiteral("1"), 40, {10, 10}), anyInk);
    // Four equal digits span three advances plus the ink of one digit; the last digit's own
    // advance adds no ink.
    EXPECT_NEAR(ink.width(), one.width() + 3 * renderer.typographicWidth("1"), 1.5);
}

TEST(StampRenderer, WorkerThreadsDrawTheSamePixels)
{
    StampStyle style = plainStyle();
    style.outlineOn = true;
    style.shadowOn = true;
    style.boxOn = true;
    StampFontResolver fonts;
    // Each call builds its own renderer, so the threads share just the style, which is read, and
    // the font resolver.
    const auto render = [&] {
        const StampRenderer renderer(style, 36, RenderHints::frameHook(), &fonts);
        StampLayout layout;
        layout.line1 = {QStringLiteral("2010年05月13日 14:05:09"), {12.5, 8}};
        return renderer.render(layout).image;
    };
    const QImage reference = render();
    // Sized before the threads start: the workers hold references to the elements, and growing the
    // vector would leave these dangling. Each worker writes a different element, so no lock is
    // needed.
    std::vector<QImage> results(4);
    std::vector<std::thread> workers;
    for (QImage &result : results)
        workers.emplace_back([&result, &render] { result = render(); });
    // The results may be read once the writers are joined. Destroying a thread that is still
    // joinable would also end the program.
    for (std::thread &worker : workers)
        worker.join();
    for (const QImage &result : results)
        EXPECT_EQ(result, reference);
}

// The per-frame hook keeps one renderer for a whole file and draws a new time every second.
TEST(StampRenderer, TextsDrawnBeforeLeaveNoTraceInTheNextOne)
{
    const StampStyle style = withOutlineAndShadow(plainStyle());
    const auto layoutOf = [](const QString &text, QPointF at) {
        StampLayout layout;
        layout.line1 = {text, at};
        return layout;
    };
    // This one renderer lives through the whole test. render() is const, so anything it keeps
    // between calls can show up only as a pixel difference from a fresh one.
    const StampRenderer used(style, 36, RenderHints::frameHook());
    // The texts vary in length, script and fraction of a pixel, so that leftovers of several sizes
    // and positions could remain.
    for (const auto &[text, at] : std::vector<std::pair<QString, QPointF>>{
             {QStringLiteral("14:05:08"), {12.5, 8}},
             {QStringLiteral("2010年05月13日 14:05:09"), {3.25, 11.75}},
             {QStringLiteral("Wi 1:0:8"), {40, 2.5}}})
        used.render(layoutOf(text, at));

    // One character at a time, each against a renderer that has drawn nothing else: digits share
    // one box size, so a longer text could not tell them apart.
    for (const QChar c : QStringLiteral("0123456789:W年")) {
        const StampRenderer fresh(style, 36, RenderHints::frameHook());
        const StampLayout next = layoutOf(QString(c), {12.5, 8});
        EXPECT_EQ(used.render(next).image, fresh.render(next).image) << QString(c).toStdString();
    }
}

TEST(StampRenderer, ZeroSizeOutlineLeavesAWhiteMaskUnderAFaintFill)
{
    StampStyle style = plainStyle();
    style.textColor = 0xFF000000;
    // Half-transparent black over the opaque white mask comes out at a grey of about 127 with
    // alpha 255; without the mask there is no white to show through.
    style.textAlpha = 128;
    style.outlineSize = 0;
    const QImage without = drawn(style, QStringLiteral("I"), 60);
    style.outlineOn = true;
    const QImage with = drawn(style, QStringLiteral("I"), 60);
    // Nothing reaches beyond the glyph, and no outline colour shows.
    EXPECT_EQ(inkRect(with, anyInk), inkRect(without, anyInk));
    EXPECT_TRUE(inkRect(with, mostlyRed).isNull());
    // Inside the glyph the white mask shows through the half-transparent black.
    const QPoint inside = inkRect(without, anyInk).center();
    EXPECT_LT(qGray(without.pixel(inside)), 10);
    EXPECT_GT(qGray(with.pixel(inside)), 100);
    EXPECT_EQ(qAlpha(with.pixel(inside)), 255);
}

TEST(StampRenderer, StraightAlphaTargetsKeepTheTextColourAtTheEdges)
{
    StampStyle style = plainStyle();
    style.textColor = 0xFFFFFFFF;
    style.outlineOn = true;
    style.outlineSize = 0;
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(200, 100, format);
        image.fill(0);
        const StampRenderer renderer(style, 60);
        StampLayout layout;
        layout.line1 = {QStringLiteral("IA"), {20, 20}};
        renderer.draw(image, layout);
        // Converting divides the premultiplied colour by its alpha, so a half-covered white edge
        // reads 255 rather than 128, and both formats can be held to the same limit.
        const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        int soft = 0;
        for (int y = 0; y < straight.height(); ++y) {
            for (int x = 0; x < straight.width(); ++x) {
                const QRgb p = straight.pixel(x, y);
                // At very low alpha a premultiplied channel has few steps left, and its straight
                // value becomes too coarse to judge.
                if (qAlpha(p) > 16) {
                    EXPECT_GT(qGray(p), 200) << x << "," << y << " format " << int(format);
                    soft += qAlpha(p) < 255;
                }
            }
        }
        EXPECT_GT(soft, 0); // the edges are anti-aliased
    }
}

// A layout placed at the far ends of int (a stored position of 2147483647 scaled up) touches no
// picture: its bounds are empty and it renders as nothing, without int arithmetic overflowing on
// the way (QRect::adjusted on an edge at INT_MAX). A stamp just beside the picture still has its
// rectangle, so that an off-picture stamp can be told.
TEST(StampRenderer, FarOffLayoutsTouchNothingAndStayInsideInt)
{
    StampStyle style = plainStyle();
    style.boxOn = true;
    style.outlineOn = true;
    style.shadowOn = true;
    const StampRenderer renderer(style, 48);
    constexpr double kMax = 2147483647.0;
    constexpr double kMin = -2147483648.0;
    struct Case
    {
        QPointF origin;
        bool touches; // has a non-empty rectangle
    };
    const Case cases[] = {
        {{20, 20}, true},      {{-150, 500}, true},
        {{kMax, kMax}, false}, {{kMin, kMin}, false},
        {{kMax, 20}, false},   {{20, kMin}, false},
        {{1e9, 1e9}, false},   {{kMax - 60, kMax - 60}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.origin.x()) + ", " + std::to_string(c.origin.y()));
        StampLayout layout;
        layout.line1 = {QStringLiteral("2009-03-05 12:34:56"), c.origin};
        layout.line2 = layout.line2Box = {QStringLiteral("12:34"), c.origin + QPointF(0, 60)};
        const QRect r = renderer.bounds(layout);
        EXPECT_EQ(!r.isEmpty(), c.touches);
        if (c.touches) {
            EXPECT_TRUE(r.contains(c.origin.toPoint()));
            continue;
        }
        // Checked with and without a clip rectangle, as the clip must not be what keeps the
        // far-off layout from being drawn.
        EXPECT_TRUE(renderer.render(layout).isNull());
        EXPECT_TRUE(renderer.render(layout, QRect(0, 0, 320, 240)).isNull());
    }
}
