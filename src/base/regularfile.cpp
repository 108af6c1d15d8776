#include "base/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/nativename.h"

namespace marvane {

namespace {

std::filesystem::file_type typeOf(const QString &path)
{
    std::error_code ec;
    // The name's own bytes, so that a name that is no valid UTF-8 is looked at as it is.
    const std::filesystem::file_status status
        = std::filesystem::status(std::filesystem::path(fileNameBytes(path).toStdString()), ec);
    return ec ? std::filesystem::file_type::not_found : status.type();
}

} // namespace

bool isRegularFile(const QString &path)
{
    return !path.isEmpty() && typeOf(path) == std::filesystem::file_type::regular;
}

namespace {

QString reasonFor(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::regular:
    case file_type::none:
    case file_type::not_found:
        return {};
    case file_type::directory:
        return QStringLiteral("a folder");
    case file_type::fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case file_type::character:
        return QStringLiteral("a character device");
    case file_type::block:
        return QStringLiteral("a block device");
    case file_type::socket:
        return QStringLiteral("a socket");
    default:
        break;
    }
    return QStringLiteral("something other than a file");
}

std::filesystem::file_type typeOfMode(mode_t mode)
{
    using std::filesystem::file_type;
    if (S_ISREG(mode))
        return file_type::regular;
    if (S_ISDIR(mode))
        return file_type::directory;
    if (S_ISFIFO(mode))
        return file_type::fifo;
    if (S_ISCHR(mode))
        return file_type::character;
    if (S_ISBLK(mode))
        return file_type::block;
    if (S_ISSOCK(mode))
        return file_type::socket;
    return file_type::unknown;
}

} // namespace

QString notRegularFileReason(const QString &path)
{
    return reasonFor(path.isEmpty() ? std::filesystem::file_type::not_found : typeOf(path));
}

FileStatus fileStatus(const QString &path)
{
    FileStatus status;
    struct stat info;
    if (path.isEmpty() || ::stat(fileNameBytes(path).constData(), &info) != 0)
        return status;
    const std::filesystem::file_type type = typeOfMode(info.st_mode);
    status.regular = type == std::filesystem::file_type::regular;
    status.notRegularReason = reasonFor(type);
    // Milliseconds, as the file's time has always been read.
    const int64_t ms = int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    status.modifiedUtc = fromUnixSeconds(double(ms) / 1000.0);
    return status;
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
