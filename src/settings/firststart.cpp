/*
 * Puts one value, the stamp's date format, into a settings file without sections and flushes it at
 * once; protected or damaged files are skipped.
 */
#include "settings/firststart.h"

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "settings/timeformats.h"

namespace marvane {

void writeFirstStartSettings(const QString &settingsPath, const QLocale &desktop)
{
    IniFile ini(settingsPath);
    if (!ini.sections().isEmpty() || ini.isWriteProtected() || ini.isDamaged())
        return;
    ini.writeString(inisection::kTime, inikey::kModel, firstStartTimeFormat(desktop));
    ini.flush();
}

} // namespace marvane
