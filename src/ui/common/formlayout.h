#pragma once
// The main window's proportional layout, the placement arithmetic of the pop-up notices and of
// windows on their screen, as plain functions of sizes so that they can be checked without a
// screen.

#include <array>

#include <QRect>
#include <QSize>

namespace marvane::ui {

// Nearest integer, halves to the even neighbour (166.5 -> 166, 167.5 -> 168).
int roundHalfEven(double value);

// Where the resizable parts of the main window go for an outer window size W x H.
struct FormLayout
{
    int bannerHeight = 0;              // Image1: H * 351 / 748
    QRect preview;                     // ImageEn1: W * 346 / 1008 wide, H * 262 / 748 high, centred
    QRect barx;                        // as wide as the preview, directly below it
    QRect trcPreview;                  // 17 px wider than the preview, directly below barx
    QRect bary;                        // as high as the preview, 4 px to its right
    std::array<int, 4> statusPanels{}; // panel 0 takes what 1..3 leave
    std::array<int, 8> columns{};      // lvFiles, in column order
};

// previewTop is where the preview starts inside the banner area; sliderThickness the height of
// barx and trcPreview and the width of bary; statusWidth and listWidth the widths those widgets
// have after the window's own layout ran.
FormLayout computeFormLayout(QSize window, int previewTop, int sliderThickness, int statusWidth,
                             int listWidth);

// The display scale of a screen (1.0, 1.25, 1.5, 2.0) from its logical dots per inch and the
// height it offers above the task bar. Below 96 dpi counts as 96.
float scaleFactorFor(int dpi, int heightAboveTaskbar);

// Where a new notice slides to, given how many notices are open.
struct NoticeGeometry
{
    int left = 0;
    int targetTop = 0; // the top where the slide stops
    int startTop = 0;  // the slide starts here (just above the screen's bottom edge)
};
// freeArea: the part of the main window that holds no control (its banner beside the preview),
// in screen coordinates; a notice that would stand over the main window stands there instead, as
// long as it fits, so that it covers neither the buttons nor the list.
NoticeGeometry noticeGeometry(int openCount, float scale, QSize noticeDesignSize, QSize screenSize,
                              int taskbarHeight, QRect mainWindow, QRect freeArea = QRect());

// Where a window whose frame would be `wanted` goes so that all of it lies in `available` (the
// part of its screen outside the task bars): moved in across any edge it crosses, and no larger
// than the area.
QRect fittedOnScreen(const QRect &wanted, const QRect &available);

} // namespace marvane::ui
