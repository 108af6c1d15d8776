#pragma once
// Finding when a file was recorded: the readers tried in order (AVCHD record, ".moi", ".modd",
// the phone's creation-date key, the Sony clip file, the DJI frame subtitles, file name, metadata
// report, modification time) and the recording interval that follows from the first value. Any
// thread, one file per call.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "base/datetime.h"
#include "base/regularfile.h"
#include "media/fileentry.h"
#include "media/report_readers.h"
#include "media/timecorrection.h"

struct AVFormatContext;

namespace marvane {

// What the acquisition of a batch's files tells the batch.
struct AcquireBatchState
{
    bool HasHDSource = false;
    bool MoiMissing = false;
    bool TimeZoneHintDue = false;
    // How far the first camera whose recorded zone differs from the computer's lags the
    // computer's clock (minutes to add to its times); the time-zone hint proposes it.
    std::optional<int> cameraZoneShiftMinutes;
    // The bias the first UTC tag taken was made local with: the computer's at the tag's instant,
    // summer time included; the hint proposes it when no camera named its zone.
    std::optional<int> utcTagBiasMinutes;
};

struct AcquireContext
{
    TimeCorrection correction;
    int biasMinutes = 0;
    // The computer's zone: UTC values become its clock by the rules in force at their instant
    // (summer time included). Invalid: a zone fixed at biasMinutes.
    QTimeZone zone{};
    // The file already opened by the probing decoder, not yet read from; the AVCHD reader reads its
    // packets instead of opening the file again. Null: the reader opens the file itself.
    AVFormatContext *openInput = nullptr;
    // The probe's look at the file; its last-write time is taken from there. Null: looked up.
    const FileStatus *status = nullptr;
};

// Which source gave the time.
enum class TimeOrigin {
    Mdpm,
    Moi,
    Modd,
    QuickTimeCreationDate,
    XavcXml,
    DjiSrt,
    FileName,
    Report,
    FileTime
};

struct AcquireOutcome
{
    TimeOrigin origin = TimeOrigin::FileTime;
    QString sourceKey; // the source's key among the entry's TimeSources ("mdpm" ...)
    // Readers that found fields forming no calendar date (they gave no value; a later source did).
    QStringList invalidSources;
};

// Fills BaseTime, BaseTimeKind, AmbiguousEndpoint, Source, StartTime, EndTime,
// DurationText, TimeSources, Conflict, ClockSidecar and TimeNotes of the entry, whose SourcePath,
// DurationUs and Codec are set.
AcquireOutcome acquire(FileEntry &entry, const MetadataReport &report,
                       const AcquireContext &context, AcquireBatchState &batch);

// The file's last-write time (UTC), if the file system gives one.
std::optional<UtcTime> lastWriteTimeUtc(const QString &path);

} // namespace marvane
