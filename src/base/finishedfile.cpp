#include "base/finishedfile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace marvane {

namespace {

int syncPath(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

const PlacementSteps &systemPlacementSteps()
{
    static const PlacementSteps steps{
        [](const QByteArray &path) { return syncPath(path, O_RDONLY); },
        [](const QByteArray &from, const QByteArray &to) {
            return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
        },
        [](const QByteArray &folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); },
    };
    return steps;
}

int placeFinishedFile(const QByteArray &from, const QByteArray &to, const PlacementSteps &steps)
{
    if (const int error = steps.syncFile(from))
        return error;
    if (const int error = steps.rename(from, to))
        return error;
    const int error = steps.syncFolder(folderOf(to));
    // A file system that cannot flush a folder (some network and FUSE ones) has no stronger
    // promise to give; the file itself is flushed.
    return error == EINVAL || error == ENOTSUP ? 0 : error;
}

} // namespace marvane
