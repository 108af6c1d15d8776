#pragma once
// Times as the whole program holds them, to the millisecond: a clock reading (what a camera's or
// the computer's clock said, in no particular zone) is a LocalTime, a moment is a UtcTime. A time
// that is not known is an empty optional. Pure functions, callable from any thread.

#include <chrono>
#include <cstdint>
#include <optional>

#include <QString>

namespace marvane {

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
using LocalDate = std::chrono::local_days;
using TimeOfDay = std::chrono::milliseconds; // since midnight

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

constexpr int64_t kUsPerSecond = 1'000'000;

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Calendar-checked encoders. They give no value (and say why in *error when given) for day 0,
// month 13, 30 February, hour 24, minute or second 60, year outside 1..9999.
std::optional<LocalDate> tryEncodeDate(int year, int month, int day, QString *error = nullptr);
std::optional<TimeOfDay> tryEncodeTime(int hour, int minute, int second, int millisecond = 0,
                                       QString *error = nullptr);
std::optional<LocalTime> tryEncodeDateTime(const DateParts &parts, QString *error = nullptr);

// Splits a reading into calendar fields.
DateParts decodeDateTime(LocalTime value);

// What a clock set to UTC reads at the moment, and the moment a UTC clock's reading names: how
// sources that write UTC as a plain date and time are read and shown.
constexpr LocalTime utcClockReading(UtcTime moment)
{
    return LocalTime{moment.time_since_epoch()};
}
constexpr UtcTime onUtcClock(LocalTime reading)
{
    return UtcTime{reading.time_since_epoch()};
}

// The local clock at a UTC moment: U - B minutes, B being the standard time-zone bias in minutes
// (UTC = local + B).
LocalTime utcToLocal(UtcTime utc, int biasMinutes);

// "YYYY-MM-DD hh:mm:ss".
QString toIsoText(LocalTime value);

// How an offset's sign is written: not at all, as "±" (a bias whose direction the text around
// it tells), or as "+"/"-" (east of UTC positive).
enum class OffsetSign { None, PlusMinus, Signed };

// The one way an offset in minutes is written: the sign, the hours (at least hourDigits digits),
// a colon and two-digit minutes. 330 -> "5:30" (None, 1), "+05:30" (Signed, 2).
QString offsetClockText(int minutes, OffsetSign sign, int hourDigits);

// A time-zone bias in minutes (UTC minus local time, -480 for UTC+8) as hours and two-digit
// minutes without a sign: -480 -> "8:00", -330 -> "5:30", 210 -> "3:30".
QString timeZoneOffsetText(int biasMinutes);

// An offset from UTC in minutes, east positive, as ISO 8601 writes it: "+09:00", "-05:00".
QString utcOffsetText(int offsetMinutes);

} // namespace marvane
