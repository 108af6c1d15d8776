#pragma once
// Which duration of a file to believe. The container's header and the metadata report each claim
// a length, and a damaged or hand-made header can claim years for a clip of seconds; everything
// sized by the duration (one caption per second, the list's totals, the run's progress) must never
// follow such a claim. Probing and subtitle writing both decide through here. Pure; any thread.

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace marvane {

// No camcorder clip runs longer than a day.
inline constexpr int64_t kMaxPlausibleDurationUs = int64_t(24) * 3600 * 1000000;
// How far a duration may exceed what the file's bytes last at the file's bit rate (variable bit
// rates, headers that state a peak rate).
inline constexpr double kDurationOverSizeFactor = 10.0;

// What the file itself says about how long it can be.
struct DurationBounds
{
    int64_t fileBytes = 0;     // 0: unknown
    int64_t bitsPerSecond = 0; // a bit rate not derived from a claimed duration; 0: unknown
};

// True for a known (positive) duration of at most a day that, when the size and the bit rate
// are known, is at most kDurationOverSizeFactor times fileBytes * 8 / bitsPerSecond seconds.
bool isPlausibleDuration(int64_t us, const DurationBounds &bounds);

// The first known (positive) candidate, in order of preference, that is plausible; 0 when no
// candidate is known (the length is unknown, as before); nothing when every known candidate is
// implausible: the file's length cannot be told and the file is refused.
std::optional<int64_t> chooseDuration(std::initializer_list<int64_t> candidatesUs,
                                      const DurationBounds &bounds);

// The metadata report's milliseconds in microseconds, saturating instead of overflowing (a
// saturated value is implausible).
int64_t reportDurationUs(int64_t milliseconds);

} // namespace marvane
