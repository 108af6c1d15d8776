#include "av/mediainfo_report.h"

#include <clocale>
#include <cstring>
#include <memory>
#include <mutex>

#include <MediaInfoDLL/MediaInfoDLL_Static.h>

namespace marvane {

namespace {

struct MediaInfoDeleter
{
    void operator()(void *handle) const
    {
        MediaInfo_Close(handle);
        MediaInfo_Delete(handle);
    }
};
using MediaInfoPtr = std::unique_ptr<void, MediaInfoDeleter>;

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
    ensureUtf8CharacterLocale();
    MediaInfoPtr handle(MediaInfo_New());
    if (!handle)
        return {};
    const QByteArray utf8 = path.toUtf8();
    MediaInfo_Option(handle.get(), "Complete", "1");
    if (MediaInfo_Open(handle.get(), utf8.constData()) == 0)
        return {};
    // The returned buffer belongs to the handle and the next call overwrites it: copy at once.
    const char *report = MediaInfo_Inform(handle.get(), 0);
    return report ? QString::fromUtf8(report) : QString();
}

} // namespace marvane
