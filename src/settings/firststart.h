#pragma once
// What a settings file holds from its first start: the values that depend on who starts the
// program, written once, so that a later change of the desktop's language leaves them alone.
// GUI thread, before any window reads the settings.

#include <QLocale>
#include <QString>

namespace marvane {

// A settings file that is missing, or empty (as the "ini" switch leaves it), gets the stamp's
// date format for the desktop's language (firstStartTimeFormat). Any other file is left as it
// is. Whether the write succeeded does not matter: the defaults of a file without the key are
// the old ones, and the window goes on either way.
void writeFirstStartSettings(const QString &settingsPath, const QLocale &desktop);

} // namespace marvane
