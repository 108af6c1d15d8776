#pragma once
// The window's modal conversations (message box, yes/no question, file choice, error box) behind
// one interface, so that tests can answer them without a person. GUI thread only.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace marvane::ui {

class Prompts
{
public:
    virtual ~Prompts() = default;
    virtual void message(QWidget *parent, const QString &text) = 0; // showmsg
    // A message that the manual explains further: true when the user asked for the manual.
    virtual bool messageWithHelp(QWidget *parent, const QString &text, const QString &helpButton)
        = 0;
    virtual bool question(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Empty when cancelled.
    virtual QStringList chooseFiles(QWidget *parent, const QString &startFolder) = 0;
    virtual void error(QWidget *parent, const QString &text) = 0;
    // A dialog of the window's own that asks before it goes on: true when it was accepted.
    virtual bool confirm(QDialog &dialog) = 0;
};

// The real dialogs.
class DialogPrompts : public Prompts
{
public:
    void message(QWidget *parent, const QString &text) override;
    bool messageWithHelp(QWidget *parent, const QString &text, const QString &helpButton) override;
    bool question(QWidget *parent, const QString &caption, const QString &text) override;
    QStringList chooseFiles(QWidget *parent, const QString &startFolder) override;
    void error(QWidget *parent, const QString &text) override;
    bool confirm(QDialog &dialog) override;
};

// The error box's text: the message with a "." appended when its last character sorts after ".".
QString errorBoxText(const QString &message);

} // namespace marvane::ui
