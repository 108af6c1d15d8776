/*
 * Converts between calendar fields and chrono time values, and writes times and minute offsets as
 * text. The encoding functions check each field before building a value, so a date or time that
 * does not exist comes back as nullopt with a reason rather than being rolled over into the next
 * day or month. Decoding is the reverse step, and the ISO text is built from its result. Nothing
 * here keeps state between calls.
 */
#include "base/datetime.h"

namespace marvane {

namespace {

void setError(QString *error, const QString &text)
{
    // Callers may pass null when they don't need the reason. Successful calls leave the text
    // untouched.
    if (error)
        *error = text;
}

} // namespace

bool isLeapYear(int year)
{
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range. The 0 returned here means that no day fits such a month.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month];
}

std::optional<LocalDate> tryEncodeDate(int year, int month, int day, QString *error)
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
    return LocalDate{std::chrono::year_month_day{std::chrono::year{year},
                                                 std::chrono::month{unsigned(month)},
                                                 std::chrono::day{unsigned(day)}}};
}

std::optional<TimeOfDay> tryEncodeTime(int hour, int minute, int second, int millisecond,
                                       QString *error)
{
    // Second 60 is refused, so a leap second cannot be encoded.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || millisecond < 0 || millisecond > 999) {
        setError(error, QStringLiteral("time %1:%2:%3 does not exist")
                            .arg(hour, 2, 10, QLatin1Char('0'))
                            .arg(minute, 2, 10, QLatin1Char('0'))
                            .arg(second, 2, 10, QLatin1Char('0')));
        return std::nullopt;
    }
    return std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second}
           + std::chrono::milliseconds{millisecond};
}

std::optional<LocalTime> tryEncodeDateTime(const DateParts &p, QString *error)
{
    // The date is checked first, so when both halves are wrong the error names the date.
    const auto date = tryEncodeDate(p.year, p.month, p.day, error);
    if (!date)
        return std::nullopt;
    const auto time = tryEncodeTime(p.hour, p.minute, p.second, p.millisecond, error);
    if (!time)
        return std::nullopt;
    return LocalTime{*date} + *time;
}

DateParts decodeDateTime(LocalTime value)
{
    // Floor rounds towards the past, also before 1970: one millisecond before the epoch gives
    // 1969-12-31 and 23:59:59.999, where truncation would give 1970-01-01 and a negative time of
    // day.
    const LocalDate day = std::chrono::floor<std::chrono::days>(value);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{value - day};
    DateParts p;
    p.year = int(ymd.year());
    p.month = int(unsigned(ymd.month()));
    p.day = int(unsigned(ymd.day()));
    p.hour = int(time.hours().count());
    p.minute = int(time.minutes().count());
    p.second = int(time.seconds().count());
    p.millisecond = int(time.subseconds().count());
    return p;
}

LocalTime utcToLocal(UtcTime utc, int biasMinutes)
{
    // The bias is UTC minus local time, so zones ahead of UTC have a negative one: with -120,
    // 10:00 UTC becomes 12:00.
    return utcClockReading(utc) - std::chrono::minutes{biasMinutes};
}

QString toIsoText(LocalTime value)
{
    // Milliseconds are dropped, not rounded.
    const DateParts p = decodeDateTime(value);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'))
        .arg(p.second, 2, 10, QLatin1Char('0'));
}

QString offsetClockText(int minutes, OffsetSign sign, int hourDigits)
{
    // Hours and minutes come from the magnitude, the sign from the whole value, so -30 still reads
    // "-00:30" when signed with two hour digits.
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
    // The sign is left out: -120 and 120 both give "2:00".
    return offsetClockText(biasMinutes, OffsetSign::None, 1);
}

QString utcOffsetText(int offsetMinutes)
{
    return offsetClockText(offsetMinutes, OffsetSign::Signed, 2);
}

} // namespace marvane
