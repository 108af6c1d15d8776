#include "media/sidefile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>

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

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The names in the folder that equal `name` but for letter case, in the order QString sorts them.
// Read straight from the folder: a name filter would compile a pattern per call, and adding a
// card's worth of clips looks for several side files each.
std::vector<QString> namesLike(const QString &folder, const QString &name)
{
    std::vector<QString> hits;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(fileNameBytes(folder).constData()));
    if (!dir)
        return hits;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QString entryName = fileNameFromBytes(QByteArray(entry->d_name));
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            hits.push_back(entryName);
    }
    std::sort(hits.begin(), hits.end());
    return hits;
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
    for (const QString &hit : namesLike(wanted.path(), name))
        if (usableSideFile(dir.filePath(hit), maxBytes))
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
