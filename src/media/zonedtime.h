#pragma once
// Clock times that carry the zone they were written in, and the conversions between UTC and a
// zone's clock at a given instant (summer time included). Pure functions, any thread.

#include <cstdint>
#include <optional>

#include <QString>
#include <QTimeZone>

#include "base/datetime.h"

namespace marvane {

// A local clock reading and the offset from UTC of the zone it was read in.
struct ZonedTime
{
    LocalTime local{};     // the wall clock of the place, to the millisecond
    int offsetMinutes = 0; // east of UTC positive

    // The instant the reading names.
    UtcTime utc() const { return onUtcClock(local) - std::chrono::minutes{offsetMinutes}; }
    friend bool operator==(const ZonedTime &, const ZonedTime &) = default;
};

// An ISO 8601 date and time with an explicit offset ("2023-07-14T18:30:05+0200",
// "2022-09-25T11:57:59+10:00", "...Z"), as phones and cameras write them. Nothing for a text
// without an offset (its zone is unknown), or one that is no calendar time.
std::optional<ZonedTime> parseZonedIsoTime(const QString &text);

// The form phones write the creation-date key in, to the second: "2023-07-14T18:30:05+0200".
QString quickTimeDateText(const ZonedTime &time);

// The zone's offset from UTC, in minutes, in force at the UTC instant.
int zoneOffsetMinutesAt(const QTimeZone &zone, UtcTime utc);
// The zone's clock at the UTC instant.
LocalTime utcToZoneLocal(const QTimeZone &zone, UtcTime utc);
// The UTC instant at which the zone's clock read local. A reading the clock showed twice (the
// autumn hour) is taken at its later offset; one it skipped, at the offset before the change.
UtcTime zoneLocalToUtc(const QTimeZone &zone, LocalTime local);

// The zone to convert with: the given one, or, where none is, a zone fixed at the standard bias
// (UTC = local + bias).
QTimeZone zoneOrFixedBias(const QTimeZone &zone, int biasMinutes);

} // namespace marvane
