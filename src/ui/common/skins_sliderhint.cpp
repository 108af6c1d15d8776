/*
 * Draws a balloon with its tail on top and times its appearance at two sliders of the main window.
 * afterAdd() starts a repeating step timer; step() finds the slider, balloonAnchor() computes the
 * point and BalloonHint moves its tail tip there. A second, single-shot timer removes the balloon
 * again. The tick counter is never reset, so it limits the hints over the object's whole life.
 */
#include "ui/common/skins_sliderhint.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace marvane::ui {

namespace {

constexpr int kTail = 12; // tail height
constexpr int kPad = 10;  // inner padding
constexpr int kIcon = 20; // icon size
// Width in pixels at which the text wraps.
constexpr int kMaxText = 320;
constexpr int kTailX = 24; // tail tip from the balloon's left edge

} // namespace

BalloonHint::BalloonHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("balloonHint"));
    // Leaves the area beside the tail and outside the round corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The main window stays active when the balloon appears; step() requires that for the next
    // hint.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

// Sizes the balloon to its content. A title 80 by 16 and a wrapped text 200 by 30 give a width of
// max(106, 200) + 22 = 222 and a height of 20 + 6 + 30 + 20 + 12 = 88.
void BalloonHint::setContent(const QString &title, const QString &text)
{
    m_title = title;
    m_text = text;
    QFont bold = font();
    bold.setBold(true);
    const QRect titleRect = QFontMetrics(bold).boundingRect(m_title);
    const QRect textRect
        = fontMetrics().boundingRect(QRect(0, 0, kMaxText, 1000), Qt::TextWordWrap, m_text);
    const int w = std::max(kIcon + 6 + titleRect.width(), textRect.width()) + 2 * kPad + 2;
    const int h = std::max(kIcon, titleRect.height()) + 6 + textRect.height() + 2 * kPad + kTail;
    // The minimum width of 58 keeps the tail, which reaches to x = 40, under a short text.
    resize(std::max(w, 2 * kTailX + 10), h);
    update();
}

QPoint BalloonHint::tip() const
{
    // The inverse of the shift in showAt(); both must use the same tail offset.
    return pos() + QPoint(kTailX, 0);
}

void BalloonHint::showAt(const QPoint &globalTip)
{
    move(globalTip - QPoint(kTailX, 0));
    show();
    raise();
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixels centre the one-pixel outline on the pixel grid.
    const QRectF body(0.5, kTail + 0.5, width() - 1.0, height() - kTail - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath tail;
    tail.moveTo(kTailX, 0.5);
    // The base lies slightly inside the body, so that united() merges both into one outline with
    // no line across the tail.
    tail.lineTo(kTailX + 2, kTail + 1);
    tail.lineTo(kTailX + 16, kTail + 1);
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(path);

    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon.paint(&p, QRect(kPad, kTail + kPad, kIcon, kIcon));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(QRect(kPad + kIcon + 6, kTail + kPad, width(), kIcon), Qt::AlignVCenter, m_title);
    p.setFont(font());
    p.drawText(QRect(kPad, kTail + kPad + kIcon + 6, width() - 2 * kPad, height()),
               Qt::TextWordWrap, m_text);
}

void BalloonHint::mousePressEvent(QMouseEvent *)
{
    hide();
}

QPoint balloonAnchor(const QRect &g, Qt::Orientation orientation, int position, int maximum)
{
    // Scales a length by the slider position: 200 pixels at 30 of 120 give 50. The product is
    // formed in 64 bits so that large slider ranges do not overflow.
    const auto part
        = [&](int length) { return maximum == 0 ? 0 : int(qint64(length) * position / maximum); };
    if (orientation == Qt::Vertical)
        return {g.left() + g.width() / 2, g.top() + part(g.height()) + 20};
    return {g.left() + part(g.width()) + 10, g.top() + g.height()};
}

// A given main window owns the balloon as its child, and m_window becomes null when that window is
// destroyed.
SliderHintSequence::SliderHintSequence(QWidget *mainWindow, int startCounter, QObject *parent)
    : QObject(parent)
    , m_window(mainWindow)
    , m_startCounter(startCounter)
    , m_balloon(new BalloonHint(mainWindow))
{
    m_stepTimer.setInterval(3000);
    m_hideTimer.setInterval(5000);
    m_hideTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &SliderHintSequence::step);
    connect(&m_hideTimer, &QTimer::timeout, this, &SliderHintSequence::hideBalloon);
}

void SliderHintSequence::setIntervals(int tickMs, int hideMs)
{
    m_stepTimer.setInterval(tickMs);
    m_hideTimer.setInterval(hideMs);
}

void SliderHintSequence::setTexts(const QString &title, const QString &text)
{
    m_balloon->setContent(title, text);
}

void SliderHintSequence::afterAdd()
{
    // Each add restarts the running interval, so the wait counts from the latest add. After three
    // ticks further adds do nothing.
    if (m_startCounter <= kShowTimes && m_ticks < 3)
        m_stepTimer.start();
}

// Keeps the tick count: if the first hint was already shown, the next add continues at the
// vertical slider.
void SliderHintSequence::stop()
{
    m_stepTimer.stop();
    hideBalloon();
}

void SliderHintSequence::hideBalloon()
{
    // Cancels a pending hide, which could otherwise remove a balloon shown later.
    m_hideTimer.stop();
    m_balloon->hide();
}

void SliderHintSequence::showAt(QAbstractSlider *slider)
{
    if (!slider || !m_window)
        return;
    // balloonAnchor() expects a range starting at 0, so the minimum is subtracted: value 35 in 10
    // to 110 becomes 25 of 100.
    const QPoint anchor
        = balloonAnchor(slider->geometry(), slider->orientation(),
                        slider->value() - slider->minimum(), slider->maximum() - slider->minimum());
    // geometry() is relative to the slider's parent, so the point is mapped through that parent.
    const QWidget *parent = slider->parentWidget() ? slider->parentWidget() : m_window.data();
    m_balloon->showAt(parent->mapToGlobal(anchor) - QPoint(1, 2));
}

void SliderHintSequence::step()
{
    if (!m_window)
        return;
    // Any tick after the first ends the sequence, so a restart after an add operation shows the
    // hint once more at the vertical slider and does not repeat it forever.
    if (m_ticks >= 1) {
        m_stepTimer.stop();
        // Has to come before the hide timer is started below, because it stops that timer.
        hideBalloon();
    }
    auto *barx = m_window->findChild<QAbstractSlider *>(QStringLiteral("barx"));
    // The visibility of `barx` decides for both hints.
    if (barx && barx->isVisible() && m_window->isActiveWindow()) {
        if (m_ticks == 0) {
            showAt(barx);
        } else {
            showAt(m_window->findChild<QAbstractSlider *>(QStringLiteral("bary")));
            m_hideTimer.start();
        }
    }
    // Counted even when no hint could be shown, so a missed hint is not made up for.
    ++m_ticks;
}

} // namespace marvane::ui
