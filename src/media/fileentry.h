#pragma once
// One job-list row: a source file with what probing found and its recording interval. A plain
// value; the job list keeps them in list order.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "base/datetime.h"
#include "base/taskoutcome.h"
#include "media/timesources.h"
#include "media/zonedtime.h"

namespace marvane {

// Whether the video is DV, whose frames carry their own recording times.
enum class CodecClass { DvVideo, Other };
// Whether an entry's base time marks the start or the end of the recording.
enum class TimeKind { Start, End };

// Where a row stands in a run; the window and the command line turn it into text.
enum class RowState {
    None,    // not part of a run yet, or the run never reached it
    Running, // its task has begun
    Ended,   // its task has ended, as the entry's Outcome says
};

// How the recording time was obtained (the "time get" column).
enum class TimeSource { Content, FileTime };

// The tokens the probe's JSON lines write: "dvvideo" or "notdvvideo", "time_start" or "time_end".
QString codecClassToken(CodecClass codec);
QString timeKindToken(TimeKind kind);
// The id of the job list's message that names a time source ("ID_6", "ID_7").
QString timeSourceMessageId(TimeSource source);

struct FileEntry
{
    QString SourcePath;
    QString FileName;
    int Width = 0;
    int Height = 0;
    QString ResolutionText; // "1920 x 1080"
    CodecClass Codec = CodecClass::Other;
    double FrameRate = 0.0;
    QString FrameRateText; // as the metadata report writes it, up to 6 characters
    int64_t DurationUs = 0;
    QString DurationText; // "hh:mm:ss", hours not wrapped
    int Rotation = 0;
    bool Interlaced = false;
    bool Is16x9 = false; // the report names a 16:9 display aspect
    bool Is4x3 = false;  // the report names a 4:3 display aspect
    QString DisplayAspect;
    std::optional<LocalTime> BaseTime; // none until the recording time is looked for
    TimeKind BaseTimeKind = TimeKind::Start;
    bool AmbiguousEndpoint = false;
    std::optional<TimeSource> Source; // none until the recording time is looked for
    // Every source that gave a time, in chain order, and the first pair that disagrees.
    std::vector<TimeSourceValue> TimeSources;
    std::optional<TimeConflict> Conflict;
    // A side file that gives every frame its own clock (a DJI ".SRT"), when the chain took the
    // time from it; empty otherwise.
    QString ClockSidecar;
    // Why a source that was there gave no time (a broken clip file), in English, one each.
    QStringList TimeNotes;
    std::optional<LocalTime> StartTime;
    std::optional<LocalTime> EndTime;
    bool Analysing = false; // the run is looking at the file before its task is queued
    RowState State = RowState::None;
    TaskOutcome Outcome = TaskOutcome::Stopped; // when State is Ended
    QString StateNote;                          // a finished task's warning, shown after its state
    std::optional<int64_t> EncodedUs;           // none before the running task's first report
    std::optional<LocalTime> LastStampTime;     // none until a run stamped a presentation time
    QString TargetPath;

    bool hasEnded(TaskOutcome outcome) const
    {
        return State == RowState::Ended && Outcome == outcome;
    }
    bool isDv() const { return Codec == CodecClass::DvVideo; }
    int64_t durationSeconds() const { return DurationUs / kUsPerSecond; }
};

// The start of the recording as a UTC moment: the recording's own zone turns it back when its
// source named one and the start is still that clock (no correction moved it); otherwise the
// computer's zone does, the way its times were made local (zone invalid: fixed at biasMinutes).
// None while the entry has no start.
std::optional<UtcTime> recordingStartUtc(const FileEntry &entry, int biasMinutes,
                                         const QTimeZone &zone = {});
// The recording start on the clock it is written in with that clock's offset: the recording's own
// zone as recordingStartUtc takes it, else the computer's at that instant. None while the entry
// has no start.
std::optional<ZonedTime> recordingStartZoned(const FileEntry &entry, int biasMinutes,
                                             const QTimeZone &zone = {});
// The offset from UTC of the clock the recording start is written in, where its source named one
// and no correction moved the start: what an output's local creation date carries.
std::optional<int> recordingStartOffsetMinutes(const FileEntry &entry);

// Whole seconds as "hh:mm:ss", each part at least two digits, hours not wrapped (100:00:00).
QString durationText(int64_t seconds);
// Whole seconds as a time of day "hh:mm:ss" (hours wrap at 24).
QString timeOfDayText(int64_t seconds);

} // namespace marvane
