#include "base/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/nativename.h"

namespace marvane {

namespace {

// The reason notRegularFileReason() gives for what stat() found.
QString reasonFor(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something other than a file");
}

} // namespace

FileStatus fileStatus(const QString &path)
{
    FileStatus status;
    struct stat info;
    // The name's own bytes, so that a name that is no valid UTF-8 is looked at as it is.
    if (path.isEmpty() || ::stat(fileNameBytes(path).constData(), &info) != 0)
        return status;
    status.regular = S_ISREG(info.st_mode);
    status.notRegularReason = reasonFor(info.st_mode);
    // Milliseconds, as the file's time has always been read.
    status.modifiedUtc = UtcTime{std::chrono::milliseconds{int64_t(info.st_mtim.tv_sec) * 1000
                                                           + info.st_mtim.tv_nsec / 1000000}};
    return status;
}

bool isRegularFile(const QString &path)
{
    return fileStatus(path).regular;
}

QString notRegularFileReason(const QString &path)
{
    return fileStatus(path).notRegularReason;
}

std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes)
{
    if (maxBytes < 0 || !isRegularFile(path))
        return std::nullopt;
    // Non-blocking, so that a FIFO swapped in after the check cannot hold the open.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // One byte past the cap tells a file that is too large from one that fits exactly, without
    // trusting its size, which is 0 for a device swapped in after the check. Read in pieces: the
    // caps are far above what the files usually hold.
    QByteArray data;
    char piece[16384];
    bool failed = false;
    while (data.size() <= maxBytes) {
        const qint64 want = std::min<qint64>(qint64(sizeof piece), maxBytes + 1 - data.size());
        const ssize_t n = ::read(fd, piece, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        data.append(piece, qsizetype(n));
    }
    ::close(fd);
    if (failed || data.size() > maxBytes)
        return std::nullopt;
    return data;
}

} // namespace marvane
