#pragma once
// Probing one named file for the add procedure: the decoder's stream facts, the metadata report
// and the recording time, everything that depends on the file alone. What depends on the batch
// (duplicates, the list, the batch flags taken together) is left to the caller, in input order.
// Any thread, one file per call; nothing throws but allocation.

#include <cstdint>
#include <optional>

#include <QString>

#include "batch/filereport.h"
#include "media/fileentry.h"
#include "media/recordingtime.h"
#include "media/timecorrection.h"

namespace marvane {

struct FileProbe
{
    enum class Verdict {
        Entry,               // entry holds the file, ready for the list
        NotRegular,          // no regular file (a FIFO, a device, a folder); not opened
        Unreadable,          // neither opened nor described
        NoVideo,             // no footage in it
        ImplausibleDuration, // every duration it claims is more than it can hold
    };
    Verdict verdict = Verdict::Unreadable;
    QString detail; // why, for every verdict but Entry
    std::optional<FileEntry> entry;
    TimeOrigin origin = TimeOrigin::FileTime;
    bool invalidDate = false; // a stored date was no calendar date
    AcquireBatchState batch;  // what the recording time tells the batch
    int64_t bitRate = 0;      // the whole file's, bits per second
    bool hdSource = false;    // >= 1000 pixels wide
    bool wideSource = false;  // wider than 1920 pixels
};

struct ProbeSettings
{
    TimeCorrection correction;
    int biasMinutes = 0;
    QTimeZone zone{}; // the computer's (see AcquireContext)
};

// The half of a probe that opens the file with libav, given what reportFile found: its stream
// facts, then the entry and its recording time.
FileProbe probeStreams(const QString &name, const FileReport &file, const ProbeSettings &settings);

// Both halves.
FileProbe probeFile(const QString &name, const ProbeSettings &settings);

} // namespace marvane
