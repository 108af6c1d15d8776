#pragma once
// The program's own message box (`MessageDialog`), `showmsg` and `delayms`. GUI thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace marvane::ui {

// A small modal box: the message at the left, a row of buttons centred below it. Sizes follow the
// rules of the program's message box: buttons 23 px high and their caption + 20 px wide (at least
// 80), 5 px below the label, 3 px apart; client width = max(label, buttons) + 32.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    MessageDialog(const QString &caption, const QString &text, const QStringList &buttons,
                  QWidget *parent = nullptr);

    // The index of the pressed button, -1 when the box was closed otherwise.
    int pressedButton() const { return m_pressed; }
    QLabel *messageLabel() const { return m_label; }

private:
    QLabel *m_label = nullptr;
    int m_pressed = -1;
};

// Shows text in a MessageDialog captioned with the application title and one "Ok" button,
// modally, above any stay-on-top window (those are lowered while it shows and restored after).
void showmsg(const QString &text, QWidget *parent = nullptr);
// The same box with a second button that asks for the manual; true when that one was pressed.
bool showmsgWithHelp(const QString &text, const QString &helpButton, QWidget *parent = nullptr);

// Waits the given time while the window keeps processing events (painting, timers, input).
void delayms(int milliseconds);

} // namespace marvane::ui
