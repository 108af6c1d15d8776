#include "base/datetime.h"

#include <cmath>

namespace marvane {

namespace {

// Days from 0001-01-01 (proleptic Gregorian) to 1899-12-30.
constexpr int64_t kDeltaFromYearOne = 693593;

int64_t daysFromYearOne(int year, int month, int day)
{
    static constexpr int cumulative[2][13]
        = {{0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
           {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + cumulative[isLeapYear(year)][month] + day - 1;
}

void civilFromDays(int64_t days, int &year, int &month, int &day)
{
    // Howard Hinnant's algorithm, shifted to count from 0001-01-01.
    int64_t z = days - 719162 + 719468; // days since 1970-01-01, then since 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Whole milliseconds since 1899-12-30 00:00; the time of day of a negative value counts forward
// from its day's midnight, as the day-count convention has it.
int64_t toMilliseconds(DateTimeValue value)
{
    const double day = std::trunc(value);
    const int64_t ms = std::llround(std::fabs(value - day) * double(kMsPerDay));
    if (value >= 0)
        return int64_t(day) * kMsPerDay + ms;
    return int64_t(day) * kMsPerDay - ms;
}

DateTimeValue fromMilliseconds(int64_t ms)
{
    int64_t day = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    if (ms >= 0)
        return double(day) + double(rest) / double(kMsPerDay);
    return double(day) - double(-rest) / double(kMsPerDay);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month];
}

std::optional<DateTimeValue> tryEncodeDate(int year, int month, int day, QString *error)
{
    if (year < 1 || year > 9999) {
        setError(error, QStringLiteral("year %1 is out of range").arg(year));
        return std::nullopt;
    }
    if (month < 1 || month > 12) {
        setError(error, QStringLiteral("month %1 does not exist").arg(month));
        return std::nullopt;
    }
    if (day < 1 || day > daysInMonth(year, month)) {
        setError(error, QStringLiteral("day %1 does not exist in %2-%3")
                            .arg(day)
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0')));
        return std::nullopt;
    }
    return double(daysFromYearOne(year, month, day) - kDeltaFromYearOne);
}

std::optional<DateTimeValue> tryEncodeTime(int hour, int minute, int second, int millisecond,
                                           QString *error)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999) {
        setError(error, QStringLiteral("time %1:%2:%3 does not exist")
                            .arg(hour, 2, 10, QLatin1Char('0'))
                            .arg(minute, 2, 10, QLatin1Char('0'))
                            .arg(second, 2, 10, QLatin1Char('0')));
        return std::nullopt;
    }
    const int64_t ms = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return double(ms) / double(kMsPerDay);
}

std::optional<DateTimeValue> tryEncodeDateTime(const DateParts &p, QString *error)
{
    const auto date = tryEncodeDate(p.year, p.month, p.day, error);
    if (!date)
        return std::nullopt;
    const auto time = tryEncodeTime(p.hour, p.minute, p.second, p.millisecond, error);
    if (!time)
        return std::nullopt;
    // Before 1899-12-30 the day counts down and the time of day still counts up from its midnight:
    // -2.25 is 1899-12-28 06:00, so the time moves the value away from zero.
    const int64_t timeMs = std::llround(*time * double(kMsPerDay));
    const int64_t dayMs = int64_t(*date) * kMsPerDay;
    return fromMilliseconds(*date < 0 ? dayMs - timeMs : dayMs + timeMs);
}

DateParts decodeDateTime(DateTimeValue value)
{
    const int64_t ms = toMilliseconds(value);
    int64_t day = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    if (rest < 0) {
        // Before 1899-12-30 the fraction is still the time after that day's midnight.
        rest = -rest;
    }
    DateParts p;
    civilFromDays(day + kDeltaFromYearOne, p.year, p.month, p.day);
    p.millisecond = int(rest % 1000);
    rest /= 1000;
    p.second = int(rest % 60);
    rest /= 60;
    p.minute = int(rest % 60);
    p.hour = int(rest / 60);
    return p;
}

DateTimeValue addMilliseconds(DateTimeValue value, int64_t milliseconds)
{
    return fromMilliseconds(toMilliseconds(value) + milliseconds);
}

DateTimeValue addSeconds(DateTimeValue value, int64_t seconds)
{
    return addMilliseconds(value, seconds * 1000);
}

DateTimeValue utcToLocal(DateTimeValue utc, int biasMinutes)
{
    return utc - double(biasMinutes) / 1440.0;
}

QString toIsoText(DateTimeValue value)
{
    const DateParts p = decodeDateTime(value);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'))
        .arg(p.second, 2, 10, QLatin1Char('0'));
}

DateTimeValue fromUnixSeconds(double unixSeconds)
{
    return 25569.0 + unixSeconds / 86400.0;
}

double toUnixSeconds(DateTimeValue value)
{
    return double(toMilliseconds(value) - int64_t(25569) * kMsPerDay) / 1000.0;
}

QString offsetClockText(int minutes, OffsetSign sign, int hourDigits)
{
    const int magnitude = minutes < 0 ? -minutes : minutes;
    QString signText;
    if (sign == OffsetSign::PlusMinus)
        signText = QStringLiteral("±");
    else if (sign == OffsetSign::Signed)
        signText = minutes < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return QStringLiteral("%1%2:%3")
        .arg(signText)
        .arg(magnitude / 60, hourDigits, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString timeZoneOffsetText(int biasMinutes)
{
    return offsetClockText(biasMinutes, OffsetSign::None, 1);
}

QString utcOffsetText(int offsetMinutes)
{
    return offsetClockText(offsetMinutes, OffsetSign::Signed, 2);
}

} // namespace marvane
