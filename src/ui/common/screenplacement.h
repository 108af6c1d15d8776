#pragma once
// Moving a top-level window so that all of it, frame included, lies on the screen it belongs to.
// GUI thread.

#include <QPoint>

class QWidget;

namespace marvane::ui {

// Puts the window's frame at wantedFrameTopLeft, or as near as the available area of the
// window's screen allows; a window larger than that area is made smaller to fit it.
void placeWhollyOnScreen(QWidget *window, QPoint wantedFrameTopLeft);

// The same, centred on its screen: where a main window first opens.
void centreWhollyOnScreen(QWidget *window);

} // namespace marvane::ui
