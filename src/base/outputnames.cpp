#include "base/outputnames.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>

#include "base/nativename.h"

namespace marvane {

namespace {

std::optional<std::pair<uint64_t, uint64_t>> identityOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(fileNameBytes(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair<uint64_t, uint64_t>{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// The folder as the system resolves it (links followed) and the name: one spelling per place.
QString placeKey(const QString &path)
{
    const QString absolute = absoluteFileName(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    QString folder = absolute.left(slash);
    // Only the folder is resolved, because the file itself may not exist yet. When realpath fails,
    // the cleaned spelling stays in the key.
    if (char *real = ::realpath(
            fileNameBytes(folder.isEmpty() ? QStringLiteral("/") : folder).constData(), nullptr)) {
        folder = fileNameFromBytes(real);
        std::free(real);
    }
    return folder + QLatin1Char('/') + absolute.mid(slash + 1);
}

// The folder and the name of a path, split at its last "/".
std::pair<QString, QString> splitName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

QString randomTag()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return tag;
}

} // namespace

int nameBytes(const QString &name)
{
    return int(fileNameBytes(name).size());
}

QString stemWithinNameLimit(const QString &stem, int reservedBytes)
{
    const int room = std::max(0, kMaxNameBytes - reservedBytes);
    if (nameBytes(stem) <= room)
        return stem;
    // Whole code points only, so that a cut never leaves half a character behind.
    QString kept;
    int bytes = 0;
    for (qsizetype i = 0; i < stem.size();) {
        const qsizetype length = stem.at(i).isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
        const QString character = stem.mid(i, length);
        const int size = nameBytes(character);
        // Stops at the first character that does not fit, so the result is always a prefix: with
        // room for 3 bytes, "aéé" (5 bytes) becomes "aé".
        if (bytes + size > room)
            break;
        kept += character;
        bytes += size;
        i += length;
    }
    return kept;
}

QString numberedPath(const QString &path, int n)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        dot = path.size();
    const QString number = QStringLiteral("(%1)").arg(n);
    const QString extension = path.mid(dot);
    return path.left(slash + 1)
           + stemWithinNameLimit(path.mid(slash + 1, dot - slash - 1),
                                 nameBytes(number + extension))
           + number + extension;
}

QString claimFreeName(const QString &path, QString *error)
{
    int lastErrno = 0;
    for (int n = 0; n <= 999; ++n) {
        const QString candidate = n == 0 ? path : numberedPath(path, n);
        const int fd = ::open(fileNameBytes(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        lastErrno = errno;
        if (lastErrno != EEXIST)
            break;
    }
    if (error)
        *error = lastErrno == EEXIST ? QStringLiteral("no free numbered name is left (up to 999)")
                                     : QString::fromLocal8Bit(std::strerror(lastErrno));
    return {};
}

QString createFileBeside(const QString &target, const QString &suffix, QString *error)
{
    const auto [folder, name] = splitName(absoluteFileName(target));
    // "." + tag of six + suffix
    const QString stem = stemWithinNameLimit(name, 7 + nameBytes(suffix));
    // Starting at EEXIST lets the loop begin; after that only a name collision is tried again, and
    // any other error ends it.
    int lastErrno = EEXIST;
    for (int attempt = 0; attempt < 100 && lastErrno == EEXIST; ++attempt) {
        const QString path = folder + stem + QLatin1Char('.') + randomTag() + suffix;
        // O_EXCL makes the test and the creation one step, so two writers cannot both get the same
        // name.
        const int fd = ::open(fileNameBytes(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays behind to hold the name; replacing or removing it is up to the
            // caller.
            return path;
        }
        lastErrno = errno;
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(lastErrno));
    return {};
}

void BatchPaths::addSource(const QString &path)
{
    // A source that cannot be looked up has no identity, but its path is still claimed below.
    if (const auto id = identityOf(path))
        m_sources.push_back(*id);
    claim(path);
}

void BatchPaths::claim(const QString &path)
{
    m_claimed.insert(placeKey(path));
}

bool BatchPaths::reserved(const QString &path) const
{
    if (m_claimed.contains(placeKey(path)))
        return true;
    // Catches a hard link to a source, whose folder and name give a different key.
    const auto id = identityOf(path);
    return id && std::find(m_sources.begin(), m_sources.end(), *id) != m_sources.end();
}

} // namespace marvane
