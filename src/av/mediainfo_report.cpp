#include "av/mediainfo_report.h"

#include <clocale>
#include <cstring>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <MediaInfoDLL/MediaInfoDLL_Static.h>

#include "base/nativename.h"
#include "base/regularfile.h"

namespace marvane {

namespace {

struct FileDescriptor
{
    int fd = -1;
    FileDescriptor() = default;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A handle of the library's C interface, closed and deleted with it.
struct MediaInfoHandleDeleter
{
    void operator()(void *handle) const
    {
        MediaInfoA_Close(handle);
        MediaInfoA_Delete(handle);
    }
};
using MediaInfoHandle = std::unique_ptr<void, MediaInfoHandleDeleter>;

bool isUtf8Name(const char *name)
{
    if (!name)
        return false;
    const QByteArray n = QByteArray(name).toLower();
    return n.contains("utf-8") || n.contains("utf8");
}

} // namespace

void ensureUtf8CharacterLocale()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (isUtf8Name(std::setlocale(LC_CTYPE, nullptr)))
            return;
        if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "en_US.UTF-8");
    });
}

QString getfileinfo(const QString &path)
{
    return getfileinfo(path, fileStatus(path));
}

QString getfileinfo(const QString &path, const FileStatus &status)
{
    // The library would wait forever on a FIFO and read a device without end.
    if (!status.regular)
        return {};
    ensureUtf8CharacterLocale();
    const MediaInfoHandle handle(MediaInfoA_New());
    if (!handle)
        return {};
    MediaInfoA_Option(handle.get(), "Complete", "1");
    // MediaInfo takes a name as text and cannot spell one that is not UTF-8. Such a file is
    // opened here, byte for byte, and given to MediaInfo as the descriptor's name in /proc: the
    // report then names that instead of the file, which nothing reads from it.
    FileDescriptor descriptor;
    QByteArray name = path.toUtf8();
    if (hasRawBytes(path)) {
        descriptor.fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info;
        if (descriptor.fd < 0 || ::fstat(descriptor.fd, &info) != 0 || !S_ISREG(info.st_mode))
            return {};
        name = "/proc/self/fd/" + QByteArray::number(descriptor.fd);
    }
    if (MediaInfoA_Open(handle.get(), name.constData()) == 0)
        return {};
    // The returned buffer belongs to the handle and the next call overwrites it: copy at once.
    const char *report = MediaInfoA_Inform(handle.get(), 0);
    return report ? QString::fromUtf8(report) : QString();
}

QString mediaInfoVersion()
{
    const MediaInfoHandle handle(MediaInfoA_New());
    const char *answer = handle ? MediaInfoA_Option(handle.get(), "Info_Version", "") : nullptr;
    QString text = answer ? QString::fromUtf8(answer) : QString();
    // The library answers "MediaInfoLib - v23.04".
    text.replace(QStringLiteral(" - v"), QStringLiteral(" "));
    return text;
}

void keepFreedMemory()
{
    // The largest threshold the C library accepts; larger blocks are still mapped apart.
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace marvane
