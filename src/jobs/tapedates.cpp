/*
 * Adapts a DV reader into a per-frame date lookup; each call repositions the reader, and undated
 * frames stay empty.
 */
#include "jobs/tapedates.h"

#include "stamp/timeformat.h"

namespace marvane {

DvFrameDate shownFrameDates(DvReader &reader)
{
    return [&reader](int64_t frame) -> std::optional<LocalTime> {
        reader.setFramePosition(frame);
        const std::optional<LocalTime> date = reader.frameDateTime();
        return date ? std::optional(foldYear(*date)) : std::nullopt;
    };
}

} // namespace marvane
