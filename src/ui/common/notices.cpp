/*
 * Shows short messages as parentless top-level windows that the board creates, stacks and deletes.
 * A new notice is placed by noticeGeometry, slides up, and starts its lifetime only when the slide
 * ends. A click or the timer makes the notice emit closeRequested, and the board's closeNotice
 * then takes it off the list and schedules its deletion. The list of open notices is the shared
 * state: it decides the next slot and which texts count as already shown.
 */
#include "ui/common/notices.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>

#include "ui/common/formlayout.h"
#include "ui/common/windownames.h"

namespace marvane::ui {

namespace {

// How long a new notice takes to rise into its place.
constexpr int kSlideMs = 250;

} // namespace

NoticePopup::NoticePopup(const QString &text, const QString &clickHint, float scale)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QString(windowname::kNotice));
    setWindowTitle(QStringLiteral("Message:"));
    // Closing the window must not delete it, because the board still holds its pointer in m_open.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A notice may appear while the user is typing, so it must not take the focus from the active
    // window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(roundHalfEven(kDesignSize.width() * scale),
                 roundHalfEven(kDesignSize.height() * scale));
    setCursor(Qt::PointingHandCursor);
    setToolTip(clickHint);

    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("Label1"));
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(roundHalfEven(12 * scale));
    m_textLabel->setFont(font);
    m_textLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_textLabel->setGeometry(rect().adjusted(8, 8, -8, -8));
    m_textLabel->setCursor(Qt::PointingHandCursor);
    m_textLabel->setToolTip(clickHint);
    m_textLabel->setMouseTracking(true);
    // The label covers all but an 8 px margin, so its mouse events are caught here and those on
    // the margin reach mousePressEvent.
    m_textLabel->installEventFilter(this);

    m_lifetimeTimer.setObjectName(QStringLiteral("Timer1"));
    m_lifetimeTimer.setSingleShot(true);
    connect(&m_lifetimeTimer, &QTimer::timeout, this, [this] {
        m_lifetimeTimer.stop();
        emit closeRequested(this);
    });
}

QString NoticePopup::text() const
{
    return m_textLabel->text();
}

bool NoticePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textLabel) {
        if (event->type() == QEvent::MouseButtonPress) {
            emit closeRequested(this);
            return true;
        }
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
        if (event->type() == QEvent::MouseMove
            && static_cast<QMouseEvent *>(event)->buttons().testFlag(Qt::LeftButton)) {
            emit closeRequested(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoticePopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit closeRequested(this);
}

void NoticePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    g.setColorAt(1, QColor(0x1b, 0x3a, 0x5c));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x9c, 0xc3, 0xe6));
    // A one pixel pen draws the right and bottom lines just outside the given rectangle, so it is
    // made one pixel smaller to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

NoticeBoard::NoticeBoard(QWidget *mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
}

NoticeBoard::~NoticeBoard()
{
    // The notices have no parent widget, so nothing else deletes those still open; closed ones
    // have already left the list.
    qDeleteAll(m_open);
}

void NoticeBoard::showNotice(const QString & /*title*/, const QString &text, int seconds)
{
    // A repeated text reuses the open notice and returns before any geometry is computed, so
    // repeats do not grow the stack.
    for (NoticePopup *open : std::as_const(m_open)) {
        if (open->text() == text) {
            if (seconds == 0)
                open->lifetimeTimer()->stop();
            else
                open->lifetimeTimer()->start(seconds * 1000);
            return;
        }
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect avail = screen ? screen->availableGeometry() : full;
    const int taskbar = full.height() - avail.height();
    const QRect main = m_mainWindow ? m_mainWindow->frameGeometry() : QRect();
    // The count is taken before the new notice is appended: with none open it gets the lowest
    // slot, with two open the third.
    const NoticeGeometry g
        = noticeGeometry(openCount(), m_scale, NoticePopup::kDesignSize, full.size(), taskbar, main,
                         m_freeArea ? m_freeArea() : QRect());

    auto *notice = new NoticePopup(text, m_clickHint, m_scale);
    connect(notice, &NoticePopup::closeRequested, this, &NoticeBoard::closeNotice);
    m_open.append(notice);
    // Only the interval is set here; the timer starts when the slide has finished, so the rise
    // does not use up the reading time.
    notice->lifetimeTimer()->setInterval((seconds == 0 ? 3 : seconds) * 1000);
    // The window is first shown below the screen's bottom edge, so it does not flash up at a
    // default position.
    notice->move(g.left, full.height() + 10);
    notice->show();
    notice->raise();

    // The slide belongs to the notice, so that one clicked away while sliding takes it along.
    notice->move(g.left, g.startTop);
    auto *slide = new QVariantAnimation(notice);
    slide->setStartValue(g.startTop);
    slide->setEndValue(g.targetTop);
    slide->setDuration(kSlideMs);
    const int left = g.left;
    // The notice is the context object, so the connection ends with it and the captured pointer is
    // not used after its deletion.
    connect(slide, &QVariantAnimation::valueChanged, notice,
            [notice, left](const QVariant &top) { notice->move(left, top.toInt()); });
    connect(slide, &QVariantAnimation::finished, notice,
            [notice] { notice->lifetimeTimer()->start(); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoticeBoard::closeNoticesWithText(const QString &text)
{
    // Works on a copy, since closeNotice removes entries from m_open during the loop.
    const QList<NoticePopup *> open = m_open;
    for (NoticePopup *notice : open) {
        if (notice->text() == text)
            closeNotice(notice);
    }
}

void NoticeBoard::closeAllNotices()
{
    const QList<NoticePopup *> open = m_open;
    for (NoticePopup *notice : open)
        closeNotice(notice);
}

void NoticeBoard::closeNotice(NoticePopup *notice)
{
    // A second request for the same notice, such as a press followed by a drag, finds it gone from
    // the list and does nothing.
    if (!m_open.removeOne(notice))
        return;
    notice->lifetimeTimer()->stop();
    notice->hide();
    // The request can come from the notice's own event handler or timer, so deletion waits until
    // control is back in the event loop.
    notice->deleteLater();
}

} // namespace marvane::ui
