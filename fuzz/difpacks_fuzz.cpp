// The DV recording date and time packs, read from the DIF blocks of one frame.

#include <cstddef>
#include <cstdint>

#include "base/datetime.h"
#include "fuzz_support.h"
#include "media/dif_packs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parts = marvane::readDifRecordingTime(data, size);
    if (parts) {
        // The reader promises a calendar date; a frame's two BCD year digits are 2000..2099.
        FUZZ_CHECK(parts->year >= 2000 && parts->year <= 2099);
        FUZZ_CHECK(marvane::tryEncodeDateTime(*parts).has_value());
    }
    return 0;
}
