#pragma once
// The system time zone's standard bias: minutes to add to local time to get UTC (UTC+8 gives
// -480), without the daylight-saving part. Honours TZ. Callable from any thread.

#include <QString>
#include <QTimeZone>

namespace marvane {

int standardBiasMinutes();

// The system time zone with its rules (summer time included), honouring TZ; a zone fixed at the
// standard bias when TZ names none that Qt knows.
QTimeZone computerTimeZone();

// "±H:MM" from a bias: the hours and minutes of |bias|, e.g. ±8:00, ±5:30, ±0:00.
QString biasText(int biasMinutes);

// "+H:MM" or "-H:MM" from an offset east of UTC in minutes: +9:00, -5:30, +0:00.
QString offsetText(int offsetMinutes);

} // namespace marvane
