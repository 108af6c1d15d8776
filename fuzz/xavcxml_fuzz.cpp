// The Sony clip-file reader (an XML document) on the file's bytes.

#include <cstddef>
#include <cstdint>
#include <variant>

#include "base/datetime.h"
#include "fuzz_support.h"
#include "media/xavc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const marvane::XavcReading reading = marvane::parseXavcXml(marvane::fuzz::bytesOf(data, size));
    if (const auto *clip = std::get_if<marvane::XavcClip>(&reading)) {
        // A start the reader gives is a calendar time in a zone that exists, and the camera's
        // name fits a line.
        FUZZ_CHECK(marvane::tryEncodeDateTime(marvane::decodeDateTime(clip->creation.local)));
        FUZZ_CHECK(clip->creation.offsetMinutes >= -12 * 60
                   && clip->creation.offsetMinutes <= 14 * 60);
        FUZZ_CHECK(clip->device.size() <= 80);
    } else {
        // A file passed over always says why.
        FUZZ_CHECK(!std::get<marvane::XavcRefusal>(reading).reason.isEmpty());
    }
    return 0;
}
