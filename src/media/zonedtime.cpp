#include "media/zonedtime.h"

#include <cstdlib>

#include <QDateTime>
#include <QRegularExpression>

namespace marvane {

namespace {

QDateTime toQtUtc(UtcTime utc)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(utc.time_since_epoch().count()), QTimeZone::utc());
}

} // namespace

std::optional<ZonedTime> parseZonedIsoTime(const QString &text)
{
    // Qt's ISO reader takes a text without an offset as local time; only a named offset says where
    // the clock was, so the form is checked before Qt reads the fields.
    thread_local const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,9})?)?(Z|[+-]\\d{2}(:?\\d{2})?)$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    const int offsetSeconds = parsed.offsetFromUtc();
    // Offsets of real zones run from -12:00 to +14:00.
    if (offsetSeconds < -12 * 3600 || offsetSeconds > 14 * 3600 || offsetSeconds % 60 != 0)
        return std::nullopt;
    const QDate d = parsed.date();
    const QTime t = parsed.time();
    const std::optional<LocalTime> local = tryEncodeDateTime(
        {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
    if (!local)
        return std::nullopt;
    return ZonedTime{*local, offsetSeconds / 60};
}

QString quickTimeDateText(const ZonedTime &time)
{
    const int magnitude = std::abs(time.offsetMinutes);
    return toIsoText(time.local).replace(QLatin1Char(' '), QLatin1Char('T'))
           + (time.offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1%2")
                 .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                 .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

int zoneOffsetMinutesAt(const QTimeZone &zone, UtcTime utc)
{
    return zone.offsetFromUtc(toQtUtc(utc)) / 60;
}

LocalTime utcToZoneLocal(const QTimeZone &zone, UtcTime utc)
{
    return utcClockReading(utc) + std::chrono::minutes{zoneOffsetMinutesAt(zone, utc)};
}

UtcTime zoneLocalToUtc(const QTimeZone &zone, LocalTime local)
{
    // The offset at the instant the reading would be in UTC is right except within a day of a
    // change of offset; a second look from the instant it gives settles those.
    const UtcTime asIfUtc = onUtcClock(local);
    int offset = zoneOffsetMinutesAt(zone, asIfUtc);
    offset = zoneOffsetMinutesAt(zone, asIfUtc - std::chrono::minutes{offset});
    return asIfUtc - std::chrono::minutes{offset};
}

QTimeZone zoneOrFixedBias(const QTimeZone &zone, int biasMinutes)
{
    return zone.isValid() ? zone : QTimeZone(-biasMinutes * 60);
}

} // namespace marvane
