/*
 * Settles the settings path, then moves in an older file, applies the "ini" switch and looks the
 * result over, in that order. Failures are gathered as texts in the result and do not stop the
 * later steps.
 */
#include "settings/settingslocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/inifile.h"
#include "settings/settingsstore.h"

namespace marvane {

namespace {

// Moves an older settings file to the settings path. Never overwrites, and keeps the old copy
// when the new one could not be made.
void migrateFrom(const QString &folder, const QString &settingsPath, QStringList &problems)
{
    if (folder.isEmpty() || QFileInfo::exists(settingsPath))
        return;
    const QString old = QDir(folder).filePath(QString::fromLatin1(kSettingsFileName));
    if (!QFileInfo(old).isFile())
        return;
    if (QFileInfo(old).canonicalFilePath() == QFileInfo(settingsPath).canonicalFilePath())
        return;
    if (!QFile::copy(old, settingsPath)) {
        problems << QStringLiteral("Cannot copy %1 to %2").arg(old, settingsPath);
        return;
    }
    // When removal fails both copies remain, but the check for an existing settings file keeps the
    // old one from being copied again.
    if (!QFile::remove(old))
        problems << QStringLiteral("Cannot remove %1 after copying it").arg(old);
}

} // namespace

SettingsLocation locateSettings(const QString &firstArgument, const DataFolderEnvironment &env,
                                const QString &virtualStore)
{
    SettingsLocation location;
    location.dataFolder = getdatafolder(QString::fromLatin1(kDataFolderName), env);
    location.settingsPath = location.dataFolder + QString::fromLatin1(kSettingsFileName);
    // The program folder has precedence: once its copy is in place, the second call finds the
    // settings file and returns.
    migrateFrom(env.programFolder, location.settingsPath, location.problems);
    migrateFrom(virtualStore, location.settingsPath, location.problems);
    // Runs after the moves, because a fresh file made earlier would block them and leave the old
    // copy behind.
    if (firstArgument.trimmed() == QLatin1String("ini")) {
        QString error;
        if (!IniFile::createEmptyUtf16(location.settingsPath, &error))
            location.problems << error;
    }
    if (const QString notice = settingsFileNotice(location.settingsPath); !notice.isEmpty())
        location.problems << notice;
    return location;
}

} // namespace marvane
