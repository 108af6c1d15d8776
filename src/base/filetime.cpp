/*
 * Sets a file's times from a UTC day-count value, to the millisecond.
 */
#include "base/filetime.h"

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/nativename.h"

namespace marvane {

bool setModificationTime(const QString &path, DateTimeValue utc)
{
    const double seconds = toUnixSeconds(utc);
    if (!std::isfinite(seconds))
        return false;
    // Rounding down keeps tv_nsec from going negative before 1970: -1.25 becomes -2 s plus
    // 750000000 ns.
    const auto whole = static_cast<time_t>(std::floor(seconds));
    timespec times[2];
    times[0].tv_sec = whole;
    times[0].tv_nsec
        = static_cast<long>(std::llround((seconds - double(whole)) * 1000.0)) * 1000000;
    if (times[0].tv_nsec >= 1000000000) {
        times[0].tv_sec += 1;
        times[0].tv_nsec -= 1000000000;
    }
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, fileNameBytes(path).constData(), times, 0) == 0;
}

} // namespace marvane
