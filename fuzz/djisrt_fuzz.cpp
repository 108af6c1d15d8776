// The DJI frame-subtitle reader on the file's bytes, whole and as the probe reads its head.

#include <cstddef>
#include <cstdint>

#include "base/datetime.h"
#include "fuzz_support.h"
#include "media/dji_srt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = marvane::fuzz::bytesOf(data, size);
    const auto clock = marvane::parseDjiSrt(bytes);
    const auto head = marvane::parseDjiSrt(bytes, true);
    // The start the probe reads is the first frame of the whole file, when the file is one.
    if (clock) {
        FUZZ_CHECK(head && head->frames.size() == 1);
        FUZZ_CHECK(head->frames.front().clock == clock->frames.front().clock);
        FUZZ_CHECK(!clock->frames.empty());
        for (size_t i = 1; i < clock->frames.size(); ++i)
            FUZZ_CHECK(clock->frames[i - 1].mediaMs <= clock->frames[i].mediaMs);
        // Every time the stamp can ask for is a calendar time.
        for (const int64_t ms : {int64_t(-1), int64_t(0), clock->frames.back().mediaMs + 1}) {
            const marvane::LocalTime t
                = marvane::frameClockTime(*clock, clock->frames.front().clock, ms);
            FUZZ_CHECK(marvane::tryEncodeDateTime(marvane::decodeDateTime(t)));
        }
    }
    return 0;
}
