#pragma once
// Date-time values as the whole program uses them: days since 1899-12-30 as a double, the fraction
// being the time of day. Pure functions, callable from any thread.

#include <cstdint>
#include <optional>

#include <QString>

namespace marvane {

using DateTimeValue = double;

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    friend bool operator==(const DateParts &, const DateParts &) = default;
};

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int64_t kUsPerSecond = 1'000'000;

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Calendar-checked encoders. They give no value (and say why in *error when given) for day 0,
// month 13, 30 February, hour 24, minute or second 60, year outside 1..9999.
std::optional<DateTimeValue> tryEncodeDate(int year, int month, int day, QString *error = nullptr);
std::optional<DateTimeValue> tryEncodeTime(int hour, int minute, int second, int millisecond = 0,
                                           QString *error = nullptr);
std::optional<DateTimeValue> tryEncodeDateTime(const DateParts &parts, QString *error = nullptr);

// Splits a value into calendar fields, rounding the time of day to the millisecond (a time that
// rounds up to midnight belongs to the next day).
DateParts decodeDateTime(DateTimeValue value);

// Whole-millisecond arithmetic so that repeated steps never drift.
DateTimeValue addSeconds(DateTimeValue value, int64_t seconds);
DateTimeValue addMilliseconds(DateTimeValue value, int64_t milliseconds);

// Local time from UTC: U - B/1440, B being the standard time-zone bias in minutes (UTC = local +
// B).
DateTimeValue utcToLocal(DateTimeValue utc, int biasMinutes);

// "YYYY-MM-DD hh:mm:ss".
QString toIsoText(DateTimeValue value);

// How an offset's sign is written: not at all, as "±" (a bias whose direction the text around
// it tells), or as "+"/"-" (east of UTC positive).
enum class OffsetSign { None, PlusMinus, Signed };

// The one way an offset in minutes is written: the sign, the hours (at least hourDigits digits),
// a colon and two-digit minutes. 330 -> "5:30" (None, 1), "+05:30" (Signed, 2).
QString offsetClockText(int minutes, OffsetSign sign, int hourDigits);

// A time-zone bias in minutes (UTC minus local time, -480 for UTC+8) as hours and two-digit
// minutes without a sign: -480 -> "8:00", -330 -> "5:30", 210 -> "3:30".
QString timeZoneOffsetText(int biasMinutes);

// Seconds since the Unix epoch (UTC) and back.
DateTimeValue fromUnixSeconds(double unixSeconds);
double toUnixSeconds(DateTimeValue value);

// An offset from UTC in minutes, east positive, as ISO 8601 writes it: "+09:00", "-05:00".
QString utcOffsetText(int offsetMinutes);

} // namespace marvane
