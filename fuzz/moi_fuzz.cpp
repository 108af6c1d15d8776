// The ".moi" side-file reader on the file's bytes.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "media/moi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parts = marvane::parseMoi(marvane::fuzz::bytesOf(data, size));
    // Fourteen bytes hold the date; anything shorter is no side file.
    FUZZ_CHECK(parts.has_value() == (size >= 14));
    return 0;
}
