// The readers over the metadata report text: the field readers and the recording time in the date
// tags, under the path kinds and time-zone biases that change what they do.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "av/duration_check.h"
#include "base/datetime.h"
#include "fuzz_support.h"
#include "media/report_readers.h"
#include "media/report_time_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace marvane;
    const MetadataReport report(fuzz::textOf(data, size));

    const int64_t durationMs = reportDurationMs(report);
    FUZZ_CHECK(durationMs >= 0);
    // The file list keeps durations in microseconds; a claim beyond what they hold saturates.
    const int64_t durationUs = reportDurationUs(durationMs);
    FUZZ_CHECK(durationUs >= 0);
    FUZZ_CHECK(durationMs <= std::numeric_limits<int64_t>::max() / 1000
                   ? durationUs == durationMs * 1000
                   : durationUs == std::numeric_limits<int64_t>::max());
    (void)readRotation(report);
    (void)displayAspectText(report);
    FUZZ_CHECK(frameRateText(report).size() <= 6);
    for (const QString &yesNo : {interlacedText(report), is16x9Text(report), is4x3Text(report)})
        FUZZ_CHECK(yesNo == QLatin1String("YES") || yesNo == QLatin1String("NO"));
    (void)taggedDateText(report);

    // One of the path kinds, biases and file times per input, picked by the input's bytes so
    // that a mutation can reach each. 2009-03-05 04:40:00 UTC: a camera that wrote local time
    // into a UTC tag is spotted with it.
    const char *const paths[] = {"/clips/00001.MTS", "/clips/MAH01234.MP4"};
    const int biases[] = {0, -480, 300};
    const std::optional<UtcTime> written[]
        = {onUtcClock(*tryEncodeDateTime({2009, 3, 5, 4, 40, 0, 0})), {}};
    const size_t pick = fuzz::pick(data, size);
    const ReportTimes times
        = readReportTimes(QString::fromLatin1(paths[pick % 2]), report, durationUs,
                          biases[pick / 2 % 3], written[pick / 6 % 2]);
    const ReportTime &t = times.chosen;
    // Fields that form no date give no value.
    FUZZ_CHECK(!(t.invalidDate && t.value));
    // The tag the time came from is among the tags listed as sources.
    if (t.value) {
        bool listed = false;
        for (const ReportTagTime &tag : times.tags)
            listed = listed || QLatin1String(tag.key) == QLatin1String(t.tagKey);
        FUZZ_CHECK(listed);
    }
    return 0;
}
