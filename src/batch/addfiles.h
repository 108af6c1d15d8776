#pragma once
// Adding files to the job list: the one procedure behind the window's add button, its drops and
// `marvane probe`. Filters names, skips duplicates, probes each file (decoder + metadata report),
// finds its recording time and appends it; reports the batch flags, the warnings and the bit-rate
// priming value as data for the caller to show. The files are probed on worker threads, side by
// side; the list, the batch rules and every callback stay on the caller's thread (the GUI thread
// for the window) and take the names in the order given. One batch at a time per job list.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "batch/joblist.h"
#include "batch/streamprober.h"
#include "i18n/messages.h"
#include "media/recordingtime.h"
#include "media/timecorrection.h"

namespace marvane {

enum class SkipReason { Duplicate, Extension, Unreadable, NoVideo };
// "duplicate", "extension", "unreadable", "no_video".
QString skipReasonText(SkipReason reason);

struct AddOptions
{
    // Settings file holding the add counter ("runtimes"/"times1"); empty: no counter.
    QString settingsPath;
    TimeCorrection correction;
    int biasMinutes = 0;
    QTimeZone zone{}; // the computer's; invalid: fixed at biasMinutes (see AcquireContext)
    // Called on the caller's thread while the batch runs: before the first name, between names
    // every few tens of milliseconds, and while the next name's probe is not ready (the window
    // lets pending events run there).
    std::function<void()> betweenFiles;
    // Asked before each name; true ends the batch there (Ctrl+C in a command).
    std::function<bool()> stopRequested;
    // Told after each name is handled: how many of how many.
    std::function<void(int handled, int total)> progress;
    // Files probed side by side; 0: one per core.
    int workers = 0;
};

// What became of one name, in the order the names were given.
struct NameOutcome
{
    QString path;
    std::optional<int> row;         // the appended row
    std::optional<SkipReason> skip; // or why the name was skipped
    QString detail;                 // the decoder's reason for an unreadable file
    TimeOrigin origin = TimeOrigin::FileTime;
};

struct AddResult
{
    std::vector<NameOutcome> names; // the names handled, a prefix of those given
    bool stopped = false;           // stopRequested ended the batch before every name was handled
    int firstAddedRow = -1;
    bool HasHDSource = false;   // some added file is >= 1000 pixels wide, or AVCHD
    bool HasWideSource = false; // some added file is wider than 1920 pixels
    bool MoiMissing = false;
    bool TimeZoneHintDue = false;
    std::optional<int> cameraZoneShiftMinutes; // see AcquireBatchState
    std::optional<int> utcTagBiasMinutes;      // see AcquireBatchState
    bool differentResolution = false;
    // The custom bit rate for the options window (kbit/s) from the last added file.
    std::optional<int> customBitrateKbps;
    // The multiple-selection tip is due (the first four add operations).
    bool showMultiSelectTip = false;
    // Files whose stored recording date was no calendar date (a later source gave their time).
    QStringList invalidDateFiles;
    // Names refused (skipped as unreadable, the reason in their detail): no regular file (a
    // FIFO, a device, a folder), or a file whose every claimed duration is more than it can hold.
    QStringList notRegularFiles;
    QStringList implausibleDurationFiles;
    int biasMinutes = 0;

    int addedCount() const;
    // What the time-zone hint names as the difference to correct: the shift a camera's own zone
    // calls for when one is known, else the computer's zone.
    QString timeZoneHintValue() const;
    // The warnings to show after the batch, in order: different resolutions, missing ".moi",
    // time-zone hint, invalid dates.
    QStringList warningTexts(LanguageSlot slot) const;
    // The messages naming the refused files, one per kind of refusal (the window shows them; the
    // command line prints each name's detail instead).
    QStringList refusalTexts(LanguageSlot slot) const;
};

// The options window's custom bit rate (kbit/s) for a source of this many bits per second: the
// rate rounded, or 200 when that is below 10.
int customBitrateFromSource(int64_t bitsPerSecond);

// Reads and advances the add counter (it stops at the largest int); true when the tip is due (the
// value read was 3 or less).
bool advanceAddCounter(const QString &settingsPath);

// Adds the names to the list as the add operation does, each file's stream half probed by
// probeStreams (batch/fileprobe.h).
AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options);
// The same, with the stream half given (the window takes it from its environment, so that a test
// can give one that fails).
AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options,
                   const StreamProberSource &streamProber);

} // namespace marvane
