#include "media/fileentry.h"

namespace marvane {

QString durationText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString timeOfDayText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    return durationText(seconds % 86400);
}

} // namespace marvane
