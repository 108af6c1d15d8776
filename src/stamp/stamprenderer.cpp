/*
 * Lays out and paints a stamp of one or two text lines with optional box, shadow and outline.
 * StampLayout holds line origins in target pixels; layOut divides them by the style's scale and
 * splits each line into characters, and the painter's transform scales them back. draw paints
 * straight onto an image, while render paints into a new image cut to bounds, which blendStamp can
 * then lay over a frame. Effect images are built per character and kept in m_canvases, which const
 * methods change without a lock, so one renderer must not draw on two threads at once.
 */
#include "stamp/stamprenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

#include "stamp/stampfonts.h"

namespace marvane {

namespace {

// Round to nearest, halves to the even neighbour.
qreal roundEven(qreal v)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// The glyph's part of an effect canvas, before the effect's reach on every side.
QSize glyphCanvasSize(const QRectF &glyphBox)
{
    // Half a pixel is added before rounding, so 10.2 becomes 11. Whole sizes depend on parity: 10
    // stays 10, since 10.5 rounds to even, but 11 becomes 12. bounds repeats this formula and has
    // to match it.
    return QSize(int(roundEven(glyphBox.width() + 0.5)), int(roundEven(glyphBox.height() + 0.5)));
}

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// The characters of a line: code points, a surrogate pair kept whole so that it draws as one
// glyph instead of two broken halves.
std::vector<qsizetype> characterStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.push_back(i);
        // A letter, a surrogate pair and a letter give the starts 0, 1 and 3. A lone surrogate
        // counts as a character of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return starts;
}

QColor withAlpha(QRgb rgb, int alpha)
{
    // fromRgb ignores any alpha in the value, so opacity comes solely from the second argument.
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha);
    return c;
}

// Alpha bytes of an ARGB32 image, row after row.
std::vector<uint8_t> alphaPlane(const QImage &image)
{
    std::vector<uint8_t> plane(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            plane[size_t(y) * size_t(image.width()) + size_t(x)] = uint8_t(qAlpha(row[x]));
    }
    return plane;
}

// The dilation's structuring element: an anti-aliased filled ellipse of (2e + 1)² pixels in the
// effect's alpha.
std::vector<uint8_t> ellipseElement(int e, uint8_t alpha)
{
    const int side = 2 * e + 1;
    QImage element(side, side, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. The painter below is scoped so that it has finished
    // before the pixels are read.
    element.fill(0);
    {
        QPainter p(&element);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, alpha));
        p.drawEllipse(QRectF(0, 0, side, side));
    }
    return alphaPlane(element);
}

} // namespace

BlurKernel blurKernel(int reach)
{
    BlurKernel k;
    k.reach = std::max(0, reach);
    double sigma = k.reach / 2.0;
    // A reach of 0 would divide by zero below; 0.1 leaves a single positive weight, so the sum
    // stays usable as a divisor.
    if (sigma == 0)
        sigma = 0.1;
    const double twoSigma2 = 2 * sigma * sigma;
    for (int dy = -k.reach; dy <= k.reach; ++dy) {
        for (int dx = -k.reach; dx <= k.reach; ++dx) {
            // Gaussian weights scaled by 1000 and rounded to integers. For reach 1, sigma is 0.5
            // and the weights are 637 in the centre, 86 at the sides and 12 in the corners, with
            // the sum 1029. Dividing by that sum later removes the scale and the rounding error of
            // the total.
            const double w = 1000.0 * std::exp(-double(dx * dx + dy * dy) / twoSigma2)
                             / (std::numbers::pi * twoSigma2);
            k.weights.push_back(int(std::nearbyint(w)));
            k.sum += k.weights.back();
        }
    }
    return k;
}

StampLayout StampLayout::place(const StampText &text, QPointF origin1, qreal y2, qreal w1, qreal w2,
                               qreal w2Box)
{
    StampLayout layout;
    layout.line1 = {text.line1, origin1};
    if (!text.hasLine2())
        return layout;
    qreal x = origin1.x() + w1 / 2 - w2 / 2;
    if (text.line2Align() == Line2Align::Left)
        x = origin1.x();
    else if (text.line2Align() == Line2Align::Right)
        x = origin1.x() + w1 - w2;
    layout.line2 = {text.line2Drawn(), QPointF(x, y2)};
    layout.line2Box = {text.line2, QPointF(origin1.x() + w1 / 2 - w2Box / 2, y2)};
    return layout;
}

StampLayout StampLayout::stack(const StampText &text, QPointF origin1, qreal lineSpacing,
                               QSizeF line1Box, qreal w2, qreal w2Box)
{
    // Spacing first, then the box: the sum is rounded the same way on every path, so a stamp
    // drawn twice lands on the same pixels.
    const qreal y2 = origin1.y() + lineSpacing + line1Box.height();
    return place(text, origin1, y2, line1Box.width(), w2, w2Box);
}

void blendStamp(QImage &frame, const RenderedStamp &stamp)
{
    if (stamp.isNull() || frame.isNull())
        return;
    QPainter p(&frame);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(stamp.topLeft, stamp.image);
}

// Without a resolver the family is resolved directly, with no memory and no notice.
StampRenderer::StampRenderer(const StampStyle &style, int emSize, RenderHints hints,
                             StampFontResolver *fonts)
    : m_style(style)
    , m_emSize(std::max(1, emSize))
    , m_hints(hints)
    , m_font(fonts ? fonts->resolve(style.fontName) : resolveStampFontFamily(style.fontName))
    , m_metrics(m_font)
    , m_padding(m_emSize * kPaddingEm)
{
    // Pixels, not points, so the size does not depend on the resolution of the paint device.
    m_font.setPixelSize(m_emSize);
    m_font.setBold(style.bold);
    m_font.setItalic(style.italic);
    // Unhinted outlines keep the advances fractional, so measuring and drawing agree.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // Characters are placed one by one from prefix widths; pair kerning would make a prefix
    // narrower than the characters it holds.
    m_font.setKerning(false);
    // QFontMetricsF keeps the font as it was when constructed, so it has to be rebuilt after the
    // last change to m_font.
    m_metrics = QFontMetricsF(m_font);
    // layOut and boxRect divide by both scales, so zero or negative values are replaced by 1.
    if (m_style.scaleWidth <= 0)
        m_style.scaleWidth = 1.0;
    if (m_style.scaleHeight <= 0)
        m_style.scaleHeight = 1.0;
}

QRectF StampRenderer::measure(const QString &text, QPointF origin) const
{
    // Empty text takes no room, not even padding. Text of blanks alone still gets two paddings and
    // a line's height.
    if (text.isEmpty())
        return QRectF(origin, QSizeF(0, 0));
    const qreal advance = m_metrics.horizontalAdvance(withoutTrailingBlanks(text));
    return QRectF(origin, QSizeF(advance + 2 * m_padding, m_metrics.lineSpacing()));
}

qreal StampRenderer::typographicWidth(const QString &text) const
{
    // Unlike measure, this counts trailing blanks and adds no padding. layOut needs that: the
    // prefix before a word often ends in a space, whose width must push the word along.
    return text.isEmpty() ? 0.0 : m_metrics.horizontalAdvance(text);
}

void StampRenderer::preparePainter(QPainter &painter, QPoint targetOffset) const
{
    painter.setRenderHint(QPainter::Antialiasing, m_hints.smoothing);
    painter.setRenderHint(QPainter::TextAntialiasing, m_hints.textAntialias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.resetTransform();
    // Translation is set before scaling, so points are scaled first and then shifted; the offset
    // is therefore in target pixels.
    painter.translate(-targetOffset);
    painter.scale(m_style.scaleWidth, m_style.scaleHeight);
}

std::vector<StampRenderer::Glyph> StampRenderer::layOut(const StampLineLayout &line) const
{
    std::vector<Glyph> glyphs;
    const std::vector<qsizetype> starts = characterStarts(line.text);
    const qreal sw = m_style.scaleWidth;
    const qreal sh = m_style.scaleHeight;
    const qreal top = roundEven(line.origin.y() / sh);
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype start = starts[i];
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : line.text.size();
        const QString character = line.text.mid(start, end - start);
        // Measured from the start of the line for each character, so that rounding one position
        // does not carry over to the next.
        const qreal pw = typographicWidth(line.text.left(start));
        // Character i has i letter gaps before it. With origin 30, prefix width 20, spacing 2, i =
        // 1 and scale 1.5, x is 30 + 22 * 1.5 = 63. Dividing by the scale gives 42, which the
        // painter's transform maps back to 63.
        const qreal x = line.origin.x() + (pw + qreal(i) * m_style.letterSpacing) * sw;
        const QPointF topLeft(roundEven(x / sw), top);
        Glyph g;
        g.character = character;
        g.glyphBox = measure(character, QPointF(x, line.origin.y()));
        g.glyphBox.moveTopLeft(topLeft);
        // The two extra letters give spare room to the right and stop a blank from being trimmed.
        // Drawing uses just the top left corner; bounds uses the full rectangle.
        g.fillBox = measure(character + QStringLiteral("xx"), QPointF(x, line.origin.y()));
        g.fillBox.moveTopLeft(topLeft);
        glyphs.push_back(g);
    }
    return glyphs;
}

QRectF StampRenderer::boxRect(const StampLayout &layout) const
{
    QRectF r = measure(layout.line1.text, layout.line1.origin);
    if (!layout.line2Box.text.isEmpty()) {
        const QRectF r2 = measure(layout.line2Box.text, layout.line2Box.origin);
        if (r.x() > r2.x()) {
            r.setX(r2.x());
            r.setWidth(r2.width());
        }
        r.setHeight(r.height() + r2.height());
    }
    // Just the position is divided by the scale; the size is already in the units that the painter
    // scales.
    r.moveTopLeft(
        QPointF(roundEven(r.x() / m_style.scaleWidth), roundEven(r.y() / m_style.scaleHeight)));
    return r;
}

void StampRenderer::DrawStampBox(QPainter &painter, const StampLayout &layout) const
{
    if (!m_style.boxOn)
        return;
    painter.fillRect(boxRect(layout), QColor::fromRgb(m_style.boxColor));
}

StampRenderer::GlyphEffect StampRenderer::shadowEffect() const
{
    // With a black mask, the colour merge leaves the shadow colour in every pixel.
    return {qRgb(0, 0, 0),      m_style.shadowColor,    m_style.shadowAlpha, 2,
            m_style.shadowBlur, m_style.shadowDistance, m_style.shadowAngle};
}

StampRenderer::GlyphEffect StampRenderer::outlineEffect() const
{
    // White survives the colour merge, so the glyph's own pixels stay white while the grown rim
    // takes the outline colour. With distance 0 the angle has no effect.
    return {qRgb(255, 255, 255),
            m_style.outlineColor,
            m_style.outlineAlpha,
            m_style.outlineExpansion,
            m_style.outlineSize,
            0,
            60};
}

void StampRenderer::drawCharacter(QPainter &painter, const QString &character,
                                  QPointF topLeft) const
{
    // drawText expects the baseline, hence the ascent added to the top. The left padding is half
    // of what measure adds to the width.
    painter.drawText(QPointF(topLeft.x() + m_padding, topLeft.y() + m_metrics.ascent()), character);
}

void StampRenderer::DrawStampLine(QPainter &painter, const StampLineLayout &line) const
{
    // Each pass covers the whole line before the next begins: shadows, outlines, then text. Done
    // character by character, the effect of one would fall on the finished letter before it.
    const std::vector<Glyph> glyphs = layOut(line);
    if (m_style.shadowOn) {
        const GlyphEffect effect = shadowEffect();
        for (const Glyph &g : glyphs)
            DrawGlyphEffect(painter, g.character, g.glyphBox, effect);
    }
    if (m_style.outlineOn) {
        const GlyphEffect effect = outlineEffect();
        for (const Glyph &g : glyphs)
            DrawGlyphEffect(painter, g.character, g.glyphBox, effect);
    }
    painter.setFont(m_font);
    painter.setPen(withAlpha(m_style.textColor, m_style.textAlpha));
    for (const Glyph &g : glyphs)
        drawCharacter(painter, g.character, g.fillBox.topLeft());
}

QImage StampRenderer::glyphEffectCanvas(const QString &character, const QRectF &glyphBox,
                                        const GlyphEffect &effect) const
{
    // The glyph gets the effect's reach plus one pixel on each side: a 12 by 20 glyph with size 3
    // needs a canvas of 20 by 28.
    const int s = std::max(0, effect.size);
    const QSize glyph = glyphCanvasSize(glyphBox);
    const int w = glyph.width() + 2 * s + 2;
    const int h = glyph.height() + 2 * s + 2;
    if (w <= 0 || h <= 0 || effect.alpha == 0)
        return {};
    // The glyph is drawn premultiplied (the raster engine's text blending leaves edge pixels of a
    // straight-alpha image darkened), then turned into the straight ARGB the merge works on.
    QImage drawnGlyph(w, h, QImage::Format_ARGB32_Premultiplied);
    drawnGlyph.fill(0);
    {
        QPainter p(&drawnGlyph);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(m_font);
        p.setPen(withAlpha(effect.maskColor, effect.alpha));
        // DrawGlyphEffect takes the same s + 1 off again when it places the canvas; the two must
        // change together.
        drawCharacter(p, character, QPointF(s + 1, s + 1));
    }
    QImage canvas = drawnGlyph.convertToFormat(QImage::Format_ARGB32);

    // Colour merge: the glyph keeps its mask colour where that is white, everything else takes
    // the effect's colour; alpha stays.
    const QRgb colorBits = effect.color & 0x00FFFFFFu;
    bool marked = false;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A bitwise OR: black becomes the effect colour and white stays white. Clear pixels
            // take the colour too, which matters once dilation or blur gives them alpha.
            row[x] |= colorBits;
            marked = marked || qAlpha(row[x]) != 0;
        }
    }
    if (!marked)
        return {}; // a blank: dilation and blur of nothing stay nothing

    std::vector<uint8_t> canvasAlpha = alphaPlane(canvas);
    std::vector<uint8_t> bufferAlpha = canvasAlpha;
    const auto index = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };

    // Growth and blur share the reach. Size 5 with expansion 2 grows by 2 and blurs by 3; size 3
    // with expansion 5 grows by 3 and does not blur.
    const int e = std::min(effect.expansion, s);
    if (e > 0) {
        const std::vector<uint8_t> element = ellipseElement(e, effect.alpha);
        const int side = 2 * e + 1;
        // When a blur follows, the growth goes into the buffer that the blur reads; otherwise it
        // goes straight into the final plane. The source is the other plane in both cases, so
        // grown pixels do not grow again.
        const bool intoBuffer = e < s;
        const std::vector<uint8_t> &source = intoBuffer ? canvasAlpha : bufferAlpha;
        std::vector<uint8_t> &dst = intoBuffer ? bufferAlpha : canvasAlpha;
        // Keeping e pixels from the border keeps the element, and the neighbours read below,
        // inside the plane.
        for (int y = e; y <= h - 1 - e; ++y) {
            for (int x = e; x <= w - 1 - e; ++x) {
                if (source[index(x, y)] == 0)
                    continue;
                // A pixel with four set neighbours lies inside the glyph; the outward growth comes
                // from the edge pixels, so skipping it saves a pass over the element.
                if (source[index(x - 1, y)] != 0 && source[index(x + 1, y)] != 0
                    && source[index(x, y - 1)] != 0 && source[index(x, y + 1)] != 0)
                    continue;
                for (int j = 0; j < side; ++j) {
                    for (int i = 0; i < side; ++i) {
                        uint8_t &d = dst[index(x - e + i, y - e + j)];
                        // The maximum, not the sum, so overlapping ellipses do not build up more
                        // alpha than the strongest one has.
                        d = std::max(d, element[size_t(j * side + i)]);
                    }
                }
            }
        }
    }

    const int r = s - e;
    if (r > 0) {
        const BlurKernel kernel = blurKernel(r);
        // A summed-area table of the buffer finds the all-clear windows, whose result is 0.
        std::vector<int64_t> sat(size_t(w + 1) * size_t(h + 1), 0);
        // Entry (x + 1, y + 1) holds the sum of the bytes from the top left corner through (x, y).
        // The extra row and column of zeros spare windows at the border a special case.
        for (int y = 0; y < h; ++y) {
            int64_t rowSum = 0;
            for (int x = 0; x < w; ++x) {
                rowSum += bufferAlpha[index(x, y)];
                sat[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)]
                    = sat[size_t(y) * size_t(w + 1) + size_t(x + 1)] + rowSum;
            }
        }
        // Corners are inclusive. The strips above and to the left are subtracted, and the corner
        // they share, taken off twice, is added back.
        const auto windowSum = [&](int x0, int y0, int x1, int y1) {
            const size_t stride = size_t(w + 1);
            return sat[size_t(y1 + 1) * stride + size_t(x1 + 1)]
                   - sat[size_t(y0) * stride + size_t(x1 + 1)]
                   - sat[size_t(y1 + 1) * stride + size_t(x0)]
                   + sat[size_t(y0) * stride + size_t(x0)];
        };
        const int side = 2 * r + 1;
        // Pixels nearer than r to the border keep their value, as their window would leave the
        // plane.
        for (int y = r; y <= h - 1 - r; ++y) {
            for (int x = r; x <= w - 1 - r; ++x) {
                if (windowSum(x - r, y - r, x + r, y + r) == 0) {
                    canvasAlpha[index(x, y)] = 0;
                    continue;
                }
                int64_t sum = 0;
                for (int j = 0; j < side; ++j) {
                    const uint8_t *src = &bufferAlpha[index(x - r, y - r + j)];
                    const int *weights = &kernel.weights[size_t(j * side)];
                    for (int i = 0; i < side; ++i)
                        sum += int64_t(src[i]) * weights[i];
                }
                // A weighted mean of bytes, so it fits a byte; the fraction is cut off. For reach
                // 1, a lone 255 in the centre gives 255 * 637 / 1029 = 157. Reading one plane and
                // writing the other keeps blurred values out of later sums.
                canvasAlpha[index(x, y)] = uint8_t(sum / kernel.sum);
            }
        }
    }

    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (QRgb(canvasAlpha[index(x, y)]) << 24);
    }
    return canvas;
}

void StampRenderer::DrawGlyphEffect(QPainter &painter, const QString &character,
                                    const QRectF &glyphBox, const GlyphEffect &effect) const
{
    // A character's canvas depends on the size of its box, not on where the box lies.
    const int s = std::max(0, effect.size);
    const QSize glyph = glyphCanvasSize(glyphBox);
    // Distance and angle are left out because they move the canvas without changing it. The font
    // is not in the key because it stays fixed after construction.
    const CanvasKey key{character,    glyph.width(), glyph.height(),   effect.maskColor,
                        effect.color, effect.alpha,  effect.expansion, s};
    auto found = m_canvases.find(key);
    if (found == m_canvases.end()) {
        // Dates and times use a few dozen characters; a text that keeps bringing new ones starts
        // the record afresh rather than growing it without end.
        constexpr size_t kMaxCanvases = 512;
        // Clearing invalidates iterators, but found is at the end here and is set anew by the
        // emplace. Null canvases of blanks are kept too, so they are not rebuilt.
        if (m_canvases.size() >= kMaxCanvases)
            m_canvases.clear();
        found = m_canvases.emplace(key, glyphEffectCanvas(character, glyphBox, effect)).first;
    }
    const QImage &canvas = found->second;
    if (canvas.isNull())
        return;
    const qreal theta = effect.angle * std::numbers::pi / 180.0;
    // The angle is in degrees and y points down, so it turns clockwise: 45 degrees at distance 4
    // moves the effect about 2.83 right and 2.83 down. Subtracting s + 1 lines the canvas's glyph
    // up with the box again.
    const QPointF at(glyphBox.x() + std::cos(theta) * effect.distance - s - 1,
                     glyphBox.y() + std::sin(theta) * effect.distance - s - 1);
    painter.drawImage(QRectF(at, QSizeF(canvas.width(), canvas.height())), canvas);
}

void StampRenderer::draw(QImage &target, const StampLayout &layout) const
{
    QPainter painter(&target);
    preparePainter(painter);
    // The box is an opaque fill and has to come before the lines. render keeps the same order.
    DrawStampBox(painter, layout);
    DrawStampLine(painter, layout.line1);
    if (!layout.line2.text.isEmpty())
        DrawStampLine(painter, layout.line2);
}

QRect StampRenderer::bounds(const StampLayout &layout) const
{
    const qreal sw = m_style.scaleWidth;
    const qreal sh = m_style.scaleHeight;
    const auto toTarget = [&](const QRectF &world) {
        return QRectF(world.x() * sw, world.y() * sh, world.width() * sw, world.height() * sh);
    };
    QRectF all;
    if (m_style.boxOn)
        all |= toTarget(boxRect(layout));
    const qreal margin = m_emSize * 0.5 + 2; // overhangs beyond the padded box (italics, accents)
    // Repeats the placement in DrawGlyphEffect and the size from glyphEffectCanvas. If either
    // changes without this, render cuts effects off or allocates too much.
    const auto effectRect = [&](const QRectF &g, int size, int distance, int angle) {
        const int s = std::max(0, size);
        const qreal theta = angle * std::numbers::pi / 180.0;
        return QRectF(
            g.x() + std::cos(theta) * distance - s - 1, g.y() + std::sin(theta) * distance - s - 1,
            roundEven(g.width() + 0.5) + 2 * s + 2, roundEven(g.height() + 0.5) + 2 * s + 2);
    };
    for (const StampLineLayout *line : {&layout.line1, &layout.line2}) {
        for (const Glyph &g : layOut(*line)) {
            all |= toTarget(g.fillBox.adjusted(-margin, -margin, margin, margin));
            if (m_style.shadowOn)
                all |= toTarget(effectRect(g.glyphBox, m_style.shadowBlur, m_style.shadowDistance,
                                           m_style.shadowAngle));
            if (m_style.outlineOn)
                all |= toTarget(effectRect(g.glyphBox, m_style.outlineSize, 0, 60));
        }
    }
    // Cut before rounding to whole pixels: a far-off layout would overflow int there.
    constexpr qreal kReach = kMaxTargetCoordinate;
    all &= QRectF(-kReach, -kReach, 2 * kReach, 2 * kReach);
    if (all.isEmpty())
        return {};
    // toAlignedRect rounds outwards to whole pixels; one more on each side leaves room for
    // smoothed edges.
    return all.toAlignedRect().adjusted(-1, -1, 1, 1);
}

RenderedStamp StampRenderer::render(const StampLayout &layout, const QRect &clip) const
{
    QRect area = bounds(layout);
    // An invalid clip, such as a default QRect, means no clipping. A valid one is in target
    // pixels, and if it misses the stamp the result is a null stamp.
    if (clip.isValid())
        area &= clip;
    if (area.isEmpty())
        return {};
    RenderedStamp stamp;
    stamp.topLeft = area.topLeft();
    stamp.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    stamp.image.fill(0);
    QPainter painter(&stamp.image);
    // Shifts the drawing so that the target point area.topLeft() lands on pixel (0, 0);
    // stamp.topLeft keeps that point for blendStamp.
    preparePainter(painter, area.topLeft());
    DrawStampBox(painter, layout);
    DrawStampLine(painter, layout.line1);
    if (!layout.line2.text.isEmpty())
        DrawStampLine(painter, layout.line2);
    return stamp;
}

} // namespace marvane
