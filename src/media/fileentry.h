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
#include "media/timesources.h"
#include "media/zonedtime.h"

namespace marvane {

inline constexpr char kDvVideo[] = "dvvideo";
inline constexpr char kNotDvVideo[] = "notdvvideo";
inline constexpr char kTimeStart[] = "time_start";
inline constexpr char kTimeEnd[] = "time_end";

// Where a row stands in a run; the window and the command line turn it into text.
enum class RowState {
    None,    // not part of a run yet, or the run never reached it
    Waiting, // its task has begun
    Finished,
    Failed,
    Stopped, // its task had begun when the run was stopped
};

// How the recording time was obtained (the "time get" column).
enum class TimeSource { Content, FileTime };

// The message ids an entry's TimeSourceText holds; the job list's message table has their texts.
namespace msg {
inline constexpr char kContentTime[] = "ID_6";
inline constexpr char kFileTime[] = "ID_7";
} // namespace msg

struct FileEntry
{
    QString SourcePath;
    QString FileName;
    int Width = 0;
    int Height = 0;
    QString ResolutionText;           // "1920 x 1080"
    QString CodecClass = kNotDvVideo; // kDvVideo or kNotDvVideo
    double FrameRate = 0.0;
    QString FrameRateText; // as the metadata report writes it, up to 6 characters
    int64_t DurationUs = 0;
    QString DurationText; // "hh:mm:ss", hours not wrapped
    int Rotation = 0;
    bool Interlaced = false;
    bool Is16x9 = false; // the report names a 16:9 display aspect
    bool Is4x3 = false;  // the report names a 4:3 display aspect
    QString DisplayAspect;
    DateTimeValue BaseTime = 0;
    QString BaseTimeKind = kTimeStart; // kTimeStart or kTimeEnd
    bool AmbiguousEndpoint = false;
    TimeSource Source = TimeSource::FileTime;
    QString TimeSourceText; // message id: "ID_6" (content) or "ID_7" (file time)
    // Every source that gave a time, in chain order, and the first pair that disagrees.
    std::vector<TimeSourceValue> TimeSources;
    std::optional<TimeConflict> Conflict;
    // A side file that gives every frame its own clock (a DJI ".SRT"), when the chain took the
    // time from it; empty otherwise.
    QString ClockSidecar;
    // Why a source that was there gave no time (a broken clip file), in English, one each.
    QStringList TimeNotes;
    DateTimeValue StartTime = 0;
    DateTimeValue EndTime = 0;
    QString ProgressText;
    RowState State = RowState::None;
    QString StateNote; // a finished task's warning, shown after its state
    int64_t EncodedUs = 0;
    DateTimeValue LastStampTime = 0;
    QString TargetPath;

    bool isDv() const { return CodecClass == QLatin1String(kDvVideo); }
    int64_t durationSeconds() const { return DurationUs / kUsPerSecond; }
};

// The start of the recording as a UTC moment: the recording's own zone turns it back when its
// source named one and the start is still that clock (no correction moved it); otherwise the
// computer's zone does, the way its times were made local (zone invalid: fixed at biasMinutes).
DateTimeValue recordingStartUtc(const FileEntry &entry, int biasMinutes,
                                const QTimeZone &zone = {});
// The recording start on the clock it is written in with that clock's offset: the recording's own
// zone as recordingStartUtc takes it, else the computer's at that instant.
ZonedTime recordingStartZoned(const FileEntry &entry, int biasMinutes, const QTimeZone &zone = {});
// The offset from UTC of the clock the recording start is written in, where its source named one
// and no correction moved the start: what an output's local creation date carries.
std::optional<int> recordingStartOffsetMinutes(const FileEntry &entry);

// Whole seconds as "hh:mm:ss", each part at least two digits, hours not wrapped (100:00:00).
QString durationText(int64_t seconds);
// Whole seconds as a time of day "hh:mm:ss" (hours wrap at 24).
QString timeOfDayText(int64_t seconds);

} // namespace marvane
