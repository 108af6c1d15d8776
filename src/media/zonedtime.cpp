#include "media/zonedtime.h"

#include <cmath>
#include <cstdlib>

#include <QDateTime>
#include <QRegularExpression>

namespace marvane {

namespace {

QDateTime toQtUtc(DateTimeValue utc)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(toUnixSeconds(utc) * 1000.0)),
                                          QTimeZone::utc());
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
    const std::optional<DateTimeValue> local = tryEncodeDateTime(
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

int zoneOffsetMinutesAt(const QTimeZone &zone, DateTimeValue utc)
{
    return zone.offsetFromUtc(toQtUtc(utc)) / 60;
}

DateTimeValue utcToZoneLocal(const QTimeZone &zone, DateTimeValue utc)
{
    return addSeconds(utc, int64_t(zoneOffsetMinutesAt(zone, utc)) * 60);
}

DateTimeValue zoneLocalToUtc(const QTimeZone &zone, DateTimeValue local)
{
    // The offset at the instant the reading would be in UTC is right except within a day of a
    // change of offset; a second look from the instant it gives settles those.
    int offset = zoneOffsetMinutesAt(zone, local);
    offset = zoneOffsetMinutesAt(zone, addSeconds(local, -int64_t(offset) * 60));
    return addSeconds(local, -int64_t(offset) * 60);
}

QTimeZone zoneOrFixedBias(const QTimeZone &zone, int biasMinutes)
{
    return zone.isValid() ? zone : QTimeZone(-biasMinutes * 60);
}

} // namespace marvane
