#include "platform/timezone.h"

#include <ctime>
#include <mutex>

namespace marvane {

int standardBiasMinutes()
{
    // tzset() and the global it fills are not thread-safe; serialise our own readers.
    static std::mutex lock;
    std::lock_guard guard(lock);
    tzset();
    // POSIX "timezone": seconds west of UTC for standard time, i.e. UTC minus local.
    return int(::timezone / 60);
}

QString biasText(int biasMinutes)
{
    const int hours = biasMinutes / 60;
    const int minutes = biasMinutes % 60;
    return QStringLiteral("±%1:%2")
        .arg(hours < 0 ? -hours : hours)
        .arg(minutes < 0 ? -minutes : minutes, 2, 10, QLatin1Char('0'));
}

QString offsetText(int offsetMinutes)
{
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return QStringLiteral("%1%2:%3")
        .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 60)
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

} // namespace marvane
