#pragma once
// The day count that older stored forms hold a time in: days since 1899-12-30 as a double, the
// fraction being the time of day, 0 meaning none. Sony's ".modd" side files hold the recording
// time this way, the settings keep the update check's last date so ("update"/"lastdate"), and the
// probe's JSON lines write a time not known as day 0 reads. These functions are the only way
// between that form and the program's times.

#include <optional>

#include "base/datetime.h"

namespace marvane {

// The reading a day count names, rounded to the millisecond (a time of day that rounds up to
// midnight belongs to the next day). Before day 0 the day counts down while the time of day still
// counts up from that day's midnight: -2.25 is 1899-12-28 06:00. None for 0 (also after
// rounding), for a count that is no number, and for one outside the years 1 to 9999.
std::optional<LocalTime> fromLegacyDays(double days);

// The day count of a reading; 0 for none.
double toLegacyDays(std::optional<LocalTime> time);

// "YYYY-MM-DD hh:mm:ss" as the JSON lines write a time: none as day 0, "1899-12-30 00:00:00".
QString legacyIsoText(const std::optional<LocalTime> &time);

} // namespace marvane
