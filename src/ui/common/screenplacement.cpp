#include "ui/common/screenplacement.h"

#include <QScreen>
#include <QWidget>

#include "ui/common/formlayout.h"

namespace marvane::ui {

namespace {

// The frame's size around the client area; before the first show, when the window manager has
// not framed the window yet, the last frame seen or nothing.
QSize decoration(const QWidget *window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

} // namespace

void placeWhollyOnScreen(QWidget *window, QPoint wantedFrameTopLeft)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QSize frame = window->frameGeometry().size();
    const QRect fitted
        = fittedOnScreen(QRect(wantedFrameTopLeft, frame), screen->availableGeometry());
    if (fitted.size() != frame)
        window->resize(fitted.size() - decoration(window));
    window->move(fitted.topLeft());
}

void centreWhollyOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size().boundedTo(area.size());
    placeWhollyOnScreen(window, area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

} // namespace marvane::ui
