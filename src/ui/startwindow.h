#pragma once
// The window's entry sequence: application object, guest refusal, settings location, splash, main
// window, files named on the command line, message loop.

#include <QString>
#include <QStringList>

namespace marvane::ui {

// Runs the window until it closes; returns the exit status.
int runWindow(int argc, char **argv);

// The names on the command line that the window adds as a drop would (everything after the
// program name except the "ini" switch in first place).
QStringList filesFromArguments(const QStringList &arguments);

// Whether the account is the guest account, which the program refuses.
bool isGuestAccount(const QString &userName);

} // namespace marvane::ui
