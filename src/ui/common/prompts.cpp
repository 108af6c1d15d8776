/*
 * Answers the Prompts interface with real modal dialogs, each of which blocks its caller until the
 * user has answered. Plain messages go through showmsg, while questions, errors and file choices
 * use Qt's own dialogs.
 */
#include "ui/common/prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/common/messagedialog.h"

namespace marvane::ui {

void DialogPrompts::message(QWidget *parent, const QString &text)
{
    showmsg(text, parent);
}

bool DialogPrompts::messageWithHelp(QWidget *parent, const QString &text, const QString &helpButton)
{
    return showmsgWithHelp(text, helpButton, parent);
}

bool DialogPrompts::question(QWidget *parent, const QString &caption, const QString &text)
{
    // Escape counts as No here, so dismissing the question gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompts::confirm(QDialog &dialog)
{
    // The dialog stays the caller's, who can still read its controls after it has closed.
    return dialog.exec() == QDialog::Accepted;
}

QStringList DialogPrompts::chooseFiles(QWidget *parent, const QString &startFolder)
{
    QFileDialog dialog(parent, QString(), startFolder, QStringLiteral("*.* (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), errorBoxText(text));
}

QString errorBoxText(const QString &message)
{
    // The empty test comes first because back() needs at least one character. "failed" becomes
    // "failed.", while "failed." and "failed!" stay as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace marvane::ui
