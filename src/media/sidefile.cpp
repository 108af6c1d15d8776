#include "media/sidefile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "base/nativename.h"
#include "base/regularfile.h"

namespace marvane {

namespace {

bool usableSideFile(const QString &path, qint64 maxBytes)
{
    // One look (through links) for both the kind and the size.
    struct stat info;
    return ::stat(fileNameBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && info.st_size <= maxBytes;
}

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The folder's names. Read straight from the folder: a name filter would compile a pattern per
// call, and adding a card's worth of clips looks for several side files each.
std::vector<QString> namesIn(const QString &folder)
{
    std::vector<QString> names;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(fileNameBytes(folder).constData()));
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get()))
        names.push_back(fileNameFromBytes(QByteArray(entry->d_name)));
    return names;
}

} // namespace

std::optional<QString> findSideFile(const QString &wantedPath, qint64 maxBytes)
{
    return SideFileFinder().find(wantedPath, maxBytes);
}

std::optional<QString> SideFileFinder::find(const QString &wantedPath, qint64 maxBytes)
{
    // Qt would look for another name (and its readers could not open this one): a video named
    // in bytes that are not UTF-8 has no side file.
    if (hasRawBytes(wantedPath))
        return std::nullopt;
    const QFileInfo wanted(wantedPath);
    const QString name = wanted.fileName();
    const bool listed = m_listed && m_folder == wanted.path();
    // The name as asked for first. Once the folder is listed, a name it does not hold is not
    // looked for again.
    const bool exactListed
        = listed && std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    if ((!listed || exactListed) && usableSideFile(wanted.filePath(), maxBytes))
        return wanted.filePath();
    if (name.isEmpty())
        return std::nullopt;
    if (!listed) {
        m_names = namesIn(wanted.path());
        m_folder = wanted.path();
        m_listed = true;
    }
    // The names that equal the wanted one but for letter case, in the order QString sorts them.
    std::vector<QString> hits;
    for (const QString &entry : m_names)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            hits.push_back(entry);
    std::sort(hits.begin(), hits.end());
    const QDir dir = wanted.dir();
    for (const QString &hit : hits)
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
