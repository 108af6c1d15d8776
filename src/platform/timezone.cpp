#include "platform/timezone.h"

#include <ctime>
#include <mutex>

#include "base/datetime.h"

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

QTimeZone computerTimeZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone : QTimeZone(-standardBiasMinutes() * 60);
}

QString biasText(int biasMinutes)
{
    return offsetClockText(biasMinutes, OffsetSign::PlusMinus, 1);
}

QString offsetText(int offsetMinutes)
{
    return offsetClockText(offsetMinutes, OffsetSign::Signed, 1);
}

} // namespace marvane
