#include "base/filetime.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/nativename.h"

namespace marvane {

bool setModificationTime(const QString &path, UtcTime utc)
{
    const auto whole = std::chrono::floor<std::chrono::seconds>(utc);
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(whole.time_since_epoch().count());
    times[0].tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(utc - whole).count());
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, fileNameBytes(path).constData(), times, 0) == 0;
}

} // namespace marvane
