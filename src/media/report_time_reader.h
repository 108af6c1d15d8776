#pragma once
// The recording time in the date tags of the MediaInfo report ("Mastered date", "Encoded date",
// "Tagged date", "Recorded date", in that order), with the UTC-to-local conversion and its two
// exceptions. Pure (the caller passes the bias and the file's last-write time), any thread.
//
// MediaInfo writes UTC values either "UTC 2009-03-05 04:34:56" (older releases) or
// "2009-03-05 04:34:56 UTC" (newer ones); both are read as UTC, so that a UTC tag is never taken
// for local time.

#include <cstdint>
#include <optional>

#include <QString>

#include "base/datetime.h"

namespace marvane {

struct ReportTime
{
    std::optional<DateTimeValue> value;
    // A creation-type tag was read: the value may mark either end of the recording.
    bool endpointMark = false;
    // A tag held fields that form no calendar date; the reader then gives no value.
    bool invalidDate = false;
};

// path: the video's path (".MP4" paths keep UTC values unconverted). lastWriteUtc: the file's
// modification time (UTC), used to spot cameras that write local time into a UTC tag.
ReportTime get_videodatetime_from_Internal(const QString &path, const QString &report,
                                           int64_t durationUs, int biasMinutes,
                                           std::optional<DateTimeValue> lastWriteUtc);

// The first usable "Tagged date" of a normalised report as its six fields written one after the
// other ("20090305043456"), or empty.
QString get_Tagged_date(const QString &normalisedReport);

} // namespace marvane
