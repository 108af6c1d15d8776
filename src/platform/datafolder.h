#pragma once
// Where the program keeps its settings, schemes and logs: the program folder when it is writable
// (portable installs), else the user's configuration folder. Callable from any thread; touches
// the file system (the write test creates and deletes a small file).

#include <QString>

namespace marvane {

// What the data folder depends on; fromSystem() reads the process's own values, tests build
// their own.
struct DataFolderEnvironment
{
    QString programFolder;  // folder of the executable
    QString overrideFolder; // MARVANE_DATA_DIR: names the data folder outright when usable
    QString configHome;     // $XDG_CONFIG_HOME, else ~/.config

    static DataFolderEnvironment fromSystem();
};

// The folder of the running executable, without a trailing slash.
QString programFolder();

// Creates the folder with its parents when missing, then proves that a file can be written into
// it (the probe file "write_access_test.txt" is deleted again).
bool haswriteaccess(const QString &folder);

// The data folder, with a trailing slash, created when missing: MARVANE_DATA_DIR when it is
// writable, else the program folder when it is writable, else configHome/name/.
QString getdatafolder(const QString &name);
QString getdatafolder(const QString &name, const DataFolderEnvironment &env);

// The redirected copy of the program folder that some systems keep per user. Linux has none, so
// this is empty and the migration step that looks there finds nothing.
QString virtualstorefolder();

// folder with exactly one trailing slash.
QString withTrailingSlash(const QString &folder);

} // namespace marvane
