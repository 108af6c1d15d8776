#pragma once
// Where the settings file lives, decided once at start-up before any window exists: the data
// folder, the settings path inside it, the one-time move of an older copy out of the program
// folder, and the "ini" switch that starts the settings afresh. The result is passed to whoever
// reads or writes settings; nothing is kept globally.

#include <QString>
#include <QStringList>

#include "platform/datafolder.h"

namespace marvane {

struct SettingsLocation
{
    QString dataFolder;   // with a trailing slash
    QString settingsPath; // dataFolder + "configx.ini"
    // Steps that failed, and what is wrong with the settings file (settingsFileNotice); the
    // program goes on with the path it has.
    QStringList problems;
};

// firstArgument: the first command-line argument (empty when there is none). "ini", after
// trimming, replaces the settings file by an empty UTF-16LE file with a byte order mark.
SettingsLocation locateSettings(const QString &firstArgument,
                                const DataFolderEnvironment &env
                                = DataFolderEnvironment::fromSystem(),
                                const QString &virtualStore = virtualstorefolder());

} // namespace marvane
