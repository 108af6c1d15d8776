// The ".modd" side-file reader (an XML property list) on the file's bytes.

#include <cstddef>
#include <cstdint>

#include "base/datetime.h"
#include "base/legacydays.h"
#include "fuzz_support.h"
#include "media/modd_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = marvane::parseModd(marvane::fuzz::bytesOf(data, size));
    if (value) {
        // A value the reader gives must be a date the rest of the program can show: years
        // 100..9999, never the stored form's 0 (the camera's "no date").
        FUZZ_CHECK(marvane::toLegacyDays(*value) != 0.0);
        const marvane::DateParts parts = marvane::decodeDateTime(*value);
        FUZZ_CHECK(parts.year >= 100 && parts.year <= 9999);
        FUZZ_CHECK(marvane::tryEncodeDateTime(parts).has_value());
    }
    return 0;
}
