/*
 * Turns window, list and screen sizes into rectangles and widths by plain arithmetic, so callers
 * measure before and move widgets after. The main layout scales its proportional parts as
 * fractions of a 1008 x 748 window and rounds each product on its own, while its gaps and
 * thicknesses stay in unscaled pixels. No function keeps state between calls.
 */
#include "ui/common/formlayout.h"

#include <algorithm>
#include <cmath>

namespace marvane::ui {

int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

FormLayout computeFormLayout(QSize window, int previewTop, int sliderThickness, int statusWidth,
                             int listWidth)
{
    const double w = window.width();
    const double h = window.height();
    FormLayout l;
    l.bannerHeight = roundHalfEven(h * 351 / 748);
    const int pw = roundHalfEven(w * 346 / 1008);
    const int ph = roundHalfEven(h * 262 / 748);
    // Both divisions drop a half pixel; a 1008 px wide window gives pw 346 and left 504 - 173 =
    // 331.
    const int left = window.width() / 2 - pw / 2;
    l.preview = QRect(left, previewTop, pw, ph);
    // QRect::bottom() is top + height - 1, so the + 1 makes the bar touch the preview without
    // overlapping its last row.
    l.barx = QRect(left, l.preview.bottom() + 1, pw, sliderThickness);
    const int tw = pw + 17;
    l.trcPreview = QRect(left + pw / 2 - tw / 2, l.barx.bottom() + 1, tw, sliderThickness);
    l.bary = QRect(l.preview.right() + 1 + 4, previewTop, sliderThickness, ph);

    const int p1 = roundHalfEven(statusWidth * 150.0 / 1008);
    const int p2 = roundHalfEven(statusWidth * 240.0 / 1008);
    const int p3 = roundHalfEven(statusWidth * 270.0 / 1008);
    // Taking the remainder keeps the sum equal to statusWidth whatever the rounding did: 1008
    // gives 348, 150, 240, 270.
    l.statusPanels = {statusWidth - p1 - p2 - p3, p1, p2, p3};

    static constexpr std::array<int, 8> kParts = {38, 150, 120, 100, 347, 90, 60, 80};
    for (size_t i = 0; i < kParts.size(); ++i)
        l.columns[i] = roundHalfEven(listWidth * double(kParts[i]) / 1008);
    return l;
}

float scaleFactorFor(int dpi, int heightAboveTaskbar)
{
    if (dpi <= 96)
        return 1.0f;
    if (dpi < 144)
        return 1.25f;
    if (dpi < 192)
        return 1.5f;
    return heightAboveTaskbar < 1270 ? 1.5f : 2.0f;
}

NoticeGeometry noticeGeometry(int openCount, float scale, QSize noticeDesignSize, QSize screenSize,
                              int taskbarHeight, QRect mainWindow, QRect freeArea)
{
    const double s = scale;
    const int k = openCount;
    const int nh = noticeDesignSize.height();
    const int nw = noticeDesignSize.width();
    NoticeGeometry g;
    g.targetTop = screenSize.height() - taskbarHeight - roundHalfEven((k + 1) * nh * s);
    const int alongWindow
        = mainWindow.top() + mainWindow.height() - roundHalfEven(((k + 1) * nh + 5) * s);
    // A smaller top is higher on the screen, so the higher of the two places wins.
    if (alongWindow < g.targetTop)
        g.targetTop = alongWindow;
    g.left = screenSize.width() - roundHalfEven((nw + 10) * s);
    const int windowRight = mainWindow.left() + mainWindow.width();
    if (windowRight < g.left)
        g.left = windowRight;
    g.startTop = screenSize.height() - 3;

    const int width = roundHalfEven(nw * s);
    const int height = roundHalfEven(nh * s);
    if (freeArea.isValid() && QRect(g.left, g.targetTop, width, height).intersects(mainWindow)) {
        // Slots stack upward from the bottom of the free area; a notice that would pass its top or
        // is too wide keeps the place found above.
        const int top = freeArea.top() + freeArea.height() - roundHalfEven((k + 1) * nh * s);
        if (top >= freeArea.top() && width <= freeArea.width()) {
            g.left = freeArea.left() + freeArea.width() - width;
            g.targetTop = top;
        }
    }
    return g;
}

QRect fittedOnScreen(const QRect &wanted, const QRect &available)
{
    // Shrinking first keeps the upper bounds below from falling under the lower ones, which
    // std::clamp does not allow.
    const QSize size = wanted.size().boundedTo(available.size());
    const int left = std::clamp(wanted.left(), available.left(),
                                available.left() + available.width() - size.width());
    const int top = std::clamp(wanted.top(), available.top(),
                               available.top() + available.height() - size.height());
    return QRect(QPoint(left, top), size);
}

} // namespace marvane::ui
