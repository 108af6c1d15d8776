/*
 * Shows modal message boxes and provides a wait that keeps events running. The dialog lays itself
 * out once, in its constructor, from the measured text and captions, and its size is then fixed.
 * The free functions build the box on the stack, run it and turn the pressed index into their
 * result. Both exec and delayms run nested event loops, so a caller may find its own state changed
 * when they return.
 */
#include "ui/common/messagedialog.h"
#include "ui/common/windownames.h"

#include <algorithm>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace marvane::ui {

namespace {
constexpr int kLabelLeft = 10;
constexpr int kLabelTop = 3;
constexpr int kMinLabelHeight = 32;
constexpr int kButtonHeight = 23;
constexpr int kMinButtonWidth = 80;
constexpr int kButtonGap = 3;
} // namespace

MessageDialog::MessageDialog(const QString &caption, const QString &text,
                             const QStringList &buttons, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString(windowname::kMessageDialog));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    // Must come before the metrics below, which measure text and captions with this font.
    setFont(QApplication::font("QMessageBox"));

    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("Message"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QFontMetrics metrics(font());
    const QRect textRect = metrics.boundingRect(QRect(0, 0, 1000, 10000), Qt::TextWordWrap, text);
    const int labelWidth = textRect.width();
    // A single short line still gets 32 px. The buttons then start at 3 + 32 + 5 = 40, and the
    // dialog is 3 + 32 + 23 + 21 = 79 high, which leaves 16 px under them.
    const int labelHeight = std::max(kMinLabelHeight, textRect.height());
    m_label->setGeometry(kLabelLeft, kLabelTop, labelWidth, labelHeight);

    QList<QPushButton *> row;
    int rowWidth = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons[i], this);
        button->setObjectName(QStringLiteral("Btns%1").arg(i));
        const int width = std::max(kMinButtonWidth, metrics.horizontalAdvance(buttons[i]) + 20);
        button->resize(width, kButtonHeight);
        rowWidth += width + (i ? kButtonGap : 0);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Stored before accept() ends the box. Closing it by the title bar or Escape skips
            // this and leaves -1.
            m_pressed = i;
            accept();
        });
        if (i == 0)
            button->setDefault(true);
        row.append(button);
    }
    const int clientWidth = std::max(labelWidth, rowWidth) + 32;
    const int buttonTop = kLabelTop + labelHeight + 5;
    // Two 80 px buttons make a row of 163. With a 200 px label the client width is 232, so they
    // start at x = 34 and 117.
    int x = (clientWidth - rowWidth) / 2;
    for (QPushButton *button : row) {
        button->move(x, buttonTop);
        x += button->width() + kButtonGap;
    }
    setFixedSize(clientWidth, kLabelTop + labelHeight + kButtonHeight + 21);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

namespace {

int showButtons(const QString &text, const QStringList &buttons, QWidget *parent)
{
    // Stay-on-top windows (notices) would hide the modal box; lower them while it shows.
    QList<QPointer<QWidget>> lowered;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Held as QPointer because a window may be deleted while the box runs its event loop.
            lowered.append(w);
            w->lower();
        }
    }
    MessageDialog box(QApplication::applicationDisplayName(), text, buttons, parent);
    box.exec();
    for (const QPointer<QWidget> &w : lowered) {
        if (w)
            w->raise();
    }
    return box.pressedButton();
}

} // namespace

void showmsg(const QString &text, QWidget *parent)
{
    showButtons(text, {QStringLiteral("Ok")}, parent);
}

bool showmsgWithHelp(const QString &text, const QString &helpButton, QWidget *parent)
{
    // Index 1 is the help button; "Ok" (0) and a closed box (-1) both give false.
    return showButtons(text, {QStringLiteral("Ok"), helpButton}, parent) == 1;
}

void delayms(int milliseconds)
{
    // A nested loop woken by a timer: every queued event runs while we wait, and the loop ends
    // on time even when nothing else happens.
    QDeadlineTimer deadline(std::max(0, milliseconds));
    // Checked again after each loop, since a timer may fire slightly early. Zero or a negative
    // time returns at once without running any event; the clamp matters because -1 would mean a
    // deadline that never expires.
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace marvane::ui
