// The AVCHD date-time record reader on the bytes of a video key-frame packet.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "media/mdpm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The packet is searched for the record and its tags read up to the packet's end: every read
    // must stay inside [data, data + size).
    (void)marvane::parseMdpm(data, size);
    return 0;
}
