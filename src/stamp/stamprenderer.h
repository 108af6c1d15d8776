#pragma once
// Draws the stamp: an optional box behind the text, then per line a blurred shadow, a soft outline
// and the fill, each character by character so that letter spacing and the width/height stretch
// apply.
//
// Coordinates: line origins are in target pixels. The painter works in "world units": target
// pixels divided by the stretch (scaleWidth, scaleHeight), the way the glyph and box positions are
// rounded. A character's place comes from the typographic width of the text before it (trailing
// blanks counted); its box from the padded measure, which adds kPaddingEm of the em size on each
// side of the advance, on measuring and on drawing alike.
//
// Threads: an instance belongs to one thread at a time (its font metrics are not shared, and even
// its const calls keep the effect canvases they draw); any number of instances may draw on
// different threads at once, each into its own image. QPainter on a QImage needs no GUI thread,
// only a QGuiApplication for the font database.
// Failures: none; an empty text draws nothing and measures as an empty box.

#include <map>
#include <tuple>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"

class QPainter;

namespace marvane {

class StampFontResolver;

// Anti-aliasing of the target. The preview wants both, the per-frame hook only the text one, the
// options sample only the smoothing (its text is anti-aliased anyway).
struct RenderHints
{
    bool smoothing = true;     // box edges
    bool textAntialias = true; // glyphs drawn straight onto the target
    static RenderHints preview() { return {true, true}; }
    static RenderHints frameHook() { return {false, true}; }
    static RenderHints optionsSample() { return {true, true}; }
};

struct StampLineLayout
{
    QString text;
    QPointF origin; // target pixels
};

// Where a caller puts the stamp's lines.
struct StampLayout
{
    StampLineLayout line1;
    StampLineLayout line2;    // as drawn, marker removed; an empty text means one line
    StampLineLayout line2Box; // line 2 with its marker at the centred start: what the box measures

    // Line 1 at origin1; line 2 at top y2, placed by its marker against line 1's width w1 and its
    // own drawn width w2; the box uses the centred start computed with w2Box (the per-frame hook
    // passes the width of the previous frame's line 2 there, the preview the same w2).
    static StampLayout place(const StampText &text, QPointF origin1, qreal y2, qreal w1, qreal w2,
                             qreal w2Box);
    // The two lines stacked, as the preview and the per-frame hook both stack them: line 2's top
    // lies lineSpacing (target pixels) below line 1's top plus the height of line 1's box, and
    // line 2 is placed against the width of that box as place() does.
    static StampLayout stack(const StampText &text, QPointF origin1, qreal lineSpacing,
                             QSizeF line1Box, qreal w2, qreal w2Box);
};

// A stamp drawn once into a transparent premultiplied image covering the target rectangle
// [topLeft, topLeft + image size): blend it onto any number of frames of the same geometry.
struct RenderedStamp
{
    QImage image;
    QPoint topLeft;
    bool isNull() const { return image.isNull(); }
};

// Source-over of the stamp at its place; parts outside the frame are cut off.
void blendStamp(QImage &frame, const RenderedStamp &stamp);

// The integer Gaussian of the blur: (2 reach + 1)² weights, row by row, and their sum.
struct BlurKernel
{
    int reach = 0;
    std::vector<int> weights;
    int64_t sum = 0;
    int at(int dx, int dy) const
    {
        return weights[size_t((dy + reach) * (2 * reach + 1) + dx + reach)];
    }
};
BlurKernel blurKernel(int reach);

class StampRenderer
{
public:
    // The text engine's padding on each side of a measured text, as a fraction of the em size.
    static constexpr qreal kPaddingEm = 1.0 / 6.0;

    // emSize: the font's em size in target pixels (the caller scales and rounds it). fonts may be
    // null: the style's family is then resolved without notices.
    StampRenderer(const StampStyle &style, int emSize, RenderHints hints = RenderHints::preview(),
                  StampFontResolver *fonts = nullptr);

    const StampStyle &style() const { return m_style; }
    const QFont &font() const { return m_font; }
    int emSize() const { return m_emSize; }
    qreal padding() const { return m_padding; }

    // The padded box of text laid out at origin, in world units: origin, advance without trailing
    // blanks plus the padding, the font's line height. Empty text: an empty box at origin.
    QRectF measure(const QString &text, QPointF origin = {}) const;
    // The advance of text, trailing blanks counted (the prefix measure).
    qreal typographicWidth(const QString &text) const;

    // Box, line 1, line 2 straight onto the target.
    void draw(QImage &target, const StampLayout &layout) const;
    // The same into a transparent image holding everything drawn, cut to clip when clip is valid
    // (the frame's rectangle). Blending it reproduces draw() on that frame.
    RenderedStamp render(const StampLayout &layout, const QRect &clip = QRect()) const;
    // Target pixels that draw() may touch, cut to ±kMaxTargetCoordinate: no picture reaches that
    // far, and whole-pixel arithmetic on the rectangle stays inside int however far off the
    // layout lies (a stamp that far out touches nothing and renders as null).
    static constexpr int kMaxTargetCoordinate = 1 << 24;
    QRect bounds(const StampLayout &layout) const;

    // The steps, on a painter prepared with preparePainter().
    void preparePainter(QPainter &painter, QPoint targetOffset = {}) const;
    void DrawStampBox(QPainter &painter, const StampLayout &layout) const;
    void DrawStampLine(QPainter &painter, const StampLineLayout &line) const;

    struct GlyphEffect
    {
        QRgb maskColor;
        QRgb color;
        uint8_t alpha;
        int expansion;
        int size;
        int distance;
        int angle; // degrees
    };
    // The shadow or outline canvas of one character whose glyph box (world units) is glyphBox, and
    // where it goes (world units). An empty image when the character leaves no mark.
    QImage glyphEffectCanvas(const QString &character, const QRectF &glyphBox,
                             const GlyphEffect &effect) const;
    void DrawGlyphEffect(QPainter &painter, const QString &character, const QRectF &glyphBox,
                         const GlyphEffect &effect) const;

private:
    struct Glyph
    {
        QString character; // one code point (a surrogate pair stays whole)
        QRectF glyphBox;   // padded box of the character, world units, origin rounded
        QRectF fillBox;    // padded box of the character and "xx", world units, origin rounded
    };
    std::vector<Glyph> layOut(const StampLineLayout &line) const;
    QRectF boxRect(const StampLayout &layout) const;
    GlyphEffect shadowEffect() const;
    GlyphEffect outlineEffect() const;
    void drawCharacter(QPainter &painter, const QString &character, QPointF topLeft) const;

    StampStyle m_style;
    int m_emSize;
    RenderHints m_hints;
    QFont m_font;
    QFontMetricsF m_metrics;
    qreal m_padding;
    // The effect canvases drawn so far, by everything a canvas depends on: a stamp that changes
    // every second redraws mostly the characters it drew the second before, and each canvas
    // (a glyph dilated and blurred) costs far more than a blend.
    using CanvasKey = std::tuple<QString, int, int, QRgb, QRgb, int, int, int>;
    mutable std::map<CanvasKey, QImage> m_canvases;
};

} // namespace marvane
