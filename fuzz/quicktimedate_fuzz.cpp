// The phones' creation-date key: the ISO 8601 reader with its offset, alone and as the report
// line the key is found on.

#include <cstddef>
#include <cstdint>

#include "base/datetime.h"
#include "fuzz_support.h"
#include "media/quicktime_creationdate.h"
#include "media/zonedtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = marvane::fuzz::textOf(data, size);
    const auto zoned = marvane::parseZonedIsoTime(text);
    if (zoned) {
        FUZZ_CHECK(marvane::tryEncodeDateTime(marvane::decodeDateTime(zoned->local)));
        FUZZ_CHECK(zoned->offsetMinutes >= -12 * 60 && zoned->offsetMinutes <= 14 * 60);
        // What the outputs write, read back, is the same time and offset to the second.
        const auto again = marvane::parseZonedIsoTime(marvane::quickTimeDateText(*zoned));
        FUZZ_CHECK(again && again->offsetMinutes == zoned->offsetMinutes);
        FUZZ_CHECK(marvane::toIsoText(again->local) == marvane::toIsoText(zoned->local));
    }
    const marvane::MetadataReport report(
        QStringLiteral("General\ncom.apple.quicktime.creationdate         : ") + text);
    if (const auto fromReport = marvane::readQuickTimeCreationDate(report))
        FUZZ_CHECK(marvane::tryEncodeDateTime(marvane::decodeDateTime(fromReport->local)));
    return 0;
}
