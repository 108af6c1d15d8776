#include "base/legacydays.h"

#include <cmath>
#include <cstdint>

namespace marvane {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Day 0 of the count, and the first and the last day a reading may fall on.
constexpr LocalDate kDayZero{std::chrono::year{1899} / 12 / 30};
constexpr LocalTime kFirstReading{LocalDate{std::chrono::year{1} / 1 / 1}};
constexpr LocalTime kEndOfReadings{LocalDate{std::chrono::year{10000} / 1 / 1}};

// A count past this lies far outside the years 1 to 9999, and its milliseconds would overflow.
constexpr double kFarDays = 4'000'000.0;

} // namespace

std::optional<LocalTime> fromLegacyDays(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > kFarDays)
        return std::nullopt;
    const double day = std::trunc(days);
    const int64_t fractionMs = std::llround(std::fabs(days - day) * double(kMsPerDay));
    // The count in milliseconds, the time of day moving it away from zero as the day does; a
    // fraction that rounds to a whole day carries into the next day either way.
    const int64_t ms
        = days >= 0 ? int64_t(day) * kMsPerDay + fractionMs : int64_t(day) * kMsPerDay - fractionMs;
    if (ms == 0)
        return std::nullopt;
    const int64_t wholeDays = ms / kMsPerDay;
    const int64_t timeOfDayMs = std::llabs(ms % kMsPerDay);
    const LocalTime reading = LocalTime{kDayZero} + std::chrono::days{wholeDays}
                              + std::chrono::milliseconds{timeOfDayMs};
    if (reading < kFirstReading || reading >= kEndOfReadings)
        return std::nullopt;
    return reading;
}

double toLegacyDays(std::optional<LocalTime> time)
{
    if (!time)
        return 0.0;
    const LocalDate date = std::chrono::floor<std::chrono::days>(*time);
    const double day = double((date - kDayZero).count());
    const double fraction = double((*time - date).count()) / double(kMsPerDay);
    return day >= 0 ? day + fraction : day - fraction;
}

QString legacyIsoText(const std::optional<LocalTime> &time)
{
    return toIsoText(time.value_or(LocalTime{kDayZero}));
}

} // namespace marvane
