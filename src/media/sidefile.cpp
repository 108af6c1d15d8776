#include "media/sidefile.h"

#include <QDir>
#include <QFileInfo>

#include "base/nativename.h"
#include "base/regularfile.h"

namespace marvane {

namespace {

bool usableSideFile(const QString &path, qint64 maxBytes)
{
    return isRegularFile(path) && QFileInfo(path).size() <= maxBytes;
}

} // namespace

std::optional<QString> findSideFile(const QString &wantedPath, qint64 maxBytes)
{
    // Qt would look for another name (and its readers could not open this one): a video named
    // in bytes that are not UTF-8 has no side file.
    if (hasRawBytes(wantedPath))
        return std::nullopt;
    const QFileInfo wanted(wantedPath);
    if (usableSideFile(wanted.filePath(), maxBytes))
        return wanted.filePath();
    const QDir dir = wanted.dir();
    const QString name = wanted.fileName();
    if (name.isEmpty())
        return std::nullopt;
    // A name filter without wildcards matches the one name, case-insensitively.
    QString escaped = name;
    escaped.replace(QLatin1Char('['), QLatin1String("[[]"));
    escaped.replace(QLatin1Char('*'), QLatin1String("[*]"));
    escaped.replace(QLatin1Char('?'), QLatin1String("[?]"));
    const QStringList hits = dir.entryList({escaped}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &hit : hits)
        if (hit.compare(name, Qt::CaseInsensitive) == 0
            && usableSideFile(dir.filePath(hit), maxBytes))
            return dir.filePath(hit);
    return std::nullopt;
}

QString replaceExtension(const QString &path, const QString &newExtension)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return path + newExtension;
    return path.left(dot) + newExtension;
}

} // namespace marvane
