#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>

namespace marvane {

QString programFilesFolder(const QString &programFolder, const QString &name)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(name);
    if (QFileInfo(beside).isDir())
        return beside;
    // The build system gives the path from the installed program to its shared data folder.
    const QString shared
        = QDir::cleanPath(program.filePath(QStringLiteral(MARVANE_SHARE_FROM_BIN "/") + name));
    if (QFileInfo(shared).isDir())
        return shared;
    return beside;
}

} // namespace marvane
