/*
 * Tests claimed durations against a fixed ceiling and the playing time the file's size and stream
 * bit rates allow, and converts report milliseconds to microseconds with saturation.
 */
#include "av/duration_check.h"

#include <limits>

namespace marvane {

bool isPlausibleDuration(int64_t us, const DurationBounds &bounds)
{
    if (us <= 0 || us > kMaxPlausibleDurationUs)
        return false;
    if (bounds.fileBytes <= 0 || bounds.bitsPerSecond <= 0)
        return true;
    // In floating point: a large file times eight million overflows 64 bits.
    const double allowedSeconds = double(bounds.fileBytes) * 8.0 / double(bounds.bitsPerSecond);
    // 1,000,000 bytes at 8,000,000 bits per second allow 1 second, stretched by the factor.
    return double(us) / 1e6 <= kDurationOverSizeFactor * allowedSeconds;
}

std::optional<int64_t> chooseDuration(std::initializer_list<int64_t> candidatesUs,
                                      const DurationBounds &bounds)
{
    bool anyKnown = false;
    for (const int64_t us : candidatesUs) {
        if (us <= 0)
            continue;
        anyKnown = true;
        if (isPlausibleDuration(us, bounds))
            return us;
    }
    // Nullopt means every positive claim was refused; 0 means none was positive.
    if (anyKnown)
        return std::nullopt;
    return 0;
}

int64_t reportDurationUs(int64_t milliseconds)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Tested before multiplying, since signed overflow is undefined: 9223372036854775 still fits,
    // one more saturates.
    if (milliseconds > kMax / 1000)
        return kMax;
    if (milliseconds < -(kMax / 1000))
        return -kMax;
    return milliseconds * 1000;
}

} // namespace marvane
