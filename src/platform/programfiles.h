#pragma once
// The files the program reads from its own installation: the language packs and the manual. A
// build tree or a portable copy keeps them beside the program; an installed program finds them in
// the shared data folder of its prefix (bin/../share/marvane). Any thread; only looks at the file
// system.

#include <QString>

namespace marvane {

inline constexpr char kManualFolder[] = "help";

// The folder called name that holds the program's own files: beside the program when it is
// there, else in the shared data folder when it is there, else (neither exists) the place beside
// the program, so that a message can name where it was looked for.
QString programFilesFolder(const QString &programFolder, const QString &name);

} // namespace marvane
