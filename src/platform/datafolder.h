#pragma once
// Where the program keeps its settings, schemes and logs: the user's configuration folder, or the
// program folder of a portable copy. Callable from any thread; touches the file system (the write
// test creates and deletes a small file).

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

// A file of this name beside the program makes it a portable copy that keeps its data in its own
// folder. The build tree has one, so that a program run from there never touches the user's
// settings; an installed program has none, whatever its folder's permissions.
inline constexpr char kPortableMarkerFile[] = "portable";

// The folder of the running executable, without a trailing slash.
QString programFolder();

// Creates the folder with its parents when missing, then proves that a file can be written into
// it (the probe file "write_access_test.txt" is deleted again; a file of that name that is already
// there is left as it is).
bool haswriteaccess(const QString &folder);

// The data folder, with a trailing slash, created when missing: MARVANE_DATA_DIR when it is
// writable, else the program folder when it holds the portable marker and is writable, else
// configHome/name/.
QString getdatafolder(const QString &name);
QString getdatafolder(const QString &name, const DataFolderEnvironment &env);
// The folder getdatafolder would give, found by looking only: nothing is created or written, and
// a missing folder counts as usable when its nearest existing parent is a writable folder. For
// texts that tell the user where the data goes.
QString likelyDataFolder(const QString &name, const DataFolderEnvironment &env);

// The redirected copy of the program folder that some systems keep per user. Linux has none, so
// this is empty and the migration step that looks there finds nothing.
QString virtualstorefolder();

// folder with exactly one trailing slash.
QString withTrailingSlash(const QString &folder);

} // namespace marvane
