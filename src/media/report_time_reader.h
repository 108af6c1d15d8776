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
#include <vector>

#include <QString>
#include <QTimeZone>

#include "base/datetime.h"
#include "media/report_readers.h"

namespace marvane {

struct ReportTime
{
    std::optional<LocalTime> value;
    // A creation-type tag was read: the value may mark either end of the recording.
    bool endpointMark = false;
    // A tag held fields that form no calendar date; the reader then gives no value.
    bool invalidDate = false;
    // The tag the value came from ("encoded_date" ...), null without a value.
    const char *tagKey = nullptr;
};

// One date tag of the report with a value.
struct ReportTagTime
{
    const char *key = nullptr; // "mastered_date", "encoded_date", "tagged_date", "recorded_date"
    LocalTime value{};         // as the tag holds it (a UTC tag: what a clock set to UTC read)
    bool utc = false;
};

// A UTC tag's value as the reader takes it: local time, except in ".MP4" paths and where the
// camera plainly wrote local time into the UTC tag (the value falls in the hour the file was
// started, local time).
// zone: the computer's, whose rules at the value's instant make it local; invalid, a zone fixed at
// biasMinutes.
LocalTime reportUtcAsUsed(const QString &path, UtcTime utcValue, int64_t durationUs,
                          int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                          const QTimeZone &zone = {});

// What the date tags of one report say, read in one pass over them.
struct ReportTimes
{
    // The time the reader takes.
    ReportTime chosen;
    // Every date tag that holds a date and time, read as the reader reads the tag it takes (or a
    // bare date, with the AVI creation time when there is one), in the reader's order. A tag whose
    // fields form no calendar date is left out.
    std::vector<ReportTagTime> tags;
};

// path: the video's path (".MP4" paths keep UTC values unconverted). lastWriteUtc: the file's
// modification time (UTC), used to spot cameras that write local time into a UTC tag.
ReportTimes readReportTimes(const QString &path, const MetadataReport &report, int64_t durationUs,
                            int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                            const QTimeZone &zone = {});
// The time the reader takes alone (readReportTimes(...).chosen).
ReportTime readReportTime(const QString &path, const MetadataReport &report, int64_t durationUs,
                          int biasMinutes, std::optional<UtcTime> lastWriteUtc,
                          const QTimeZone &zone = {});

// The first usable "Tagged date" of the report as its six fields written one after the other
// ("20090305043456"), or empty.
QString taggedDateText(const MetadataReport &report);

} // namespace marvane
