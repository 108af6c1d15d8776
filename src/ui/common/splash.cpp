/*
 * Shows a small frameless window, centred on the primary screen, that paints nothing but the
 * program name. The constructor fixes the text and the place; painting needs no further state and
 * recomputes the layout from the font each time.
 */
#include "ui/common/splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace marvane::ui {

Tflashfrm::Tflashfrm(bool chineseEdition)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(chineseEdition ? QStringLiteral("   Marvane") : QStringLiteral("Marvane"))
{
    setObjectName(QStringLiteral("Tflashfrm"));
    setFixedSize(255, 64);
    // The fixed size must be set first, as rect() is used for centring: on a 1920 x 1080 screen at
    // the origin the corner lands at (832, 508).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void Tflashfrm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(40, 40, 48));
    back.setColorAt(1, QColor(10, 10, 14));
    p.fillRect(rect(), back);

    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(19 * 2); // large type; the title is the window's only content
    font.setBold(true);
    QPainterPath path;
    const QFontMetrics metrics(font);
    const int x = 16;
    // Baseline that centres the line: height 64, ascent 33 and descent 7 give 45, leaving 12
    // pixels above and below.
    const int y = (height() + metrics.ascent() - metrics.descent()) / 2;
    // The text becomes a path so that it can be filled with a gradient and drawn again, shifted,
    // as its shadow.
    path.addText(x, y, font, m_title);

    p.fillPath(path.translated(2, 2), QColor(0, 0, 0, 160)); // shadow
    QLinearGradient fill(0, y - metrics.ascent(), 0, y);
    fill.setColorAt(0, QColor(230, 40, 20));
    fill.setColorAt(1, QColor(255, 230, 0));
    p.fillPath(path, fill);
}

} // namespace marvane::ui
