#pragma once
// What the captions say: one caption per second of a video, each the recording time of that
// second in the stamp's date-time format. The subtitle files and the soft time track of an output
// are both made from these, so that they never disagree.
// Runs on the caller's thread; nothing throws.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "base/datetime.h"
#include "base/textcue.h"
#include "media/fileentry.h"
#include "stamp/regionalsettings.h"

namespace marvane {

// How captions are written: the regional settings for the dialect and whether the interface is
// in Simplified Chinese (pairs of spaces become one ideographic space).
struct CaptionContext
{
    RegionalSettings regional = RegionalSettings::system();
    bool simplifiedChinese = false;
    // The files written take the recording start as their modification time; the computer's
    // zone (invalid: fixed at biasMinutes) turns a start on its clock into UTC
    // (recordingStartUtc).
    bool keepRecordingDate = false;
    int biasMinutes = 0;
    QTimeZone zone{};
    // DV sources show their frames' own dates (off while the all-files offset is on, as for the
    // stamp).
    bool dvFrameDates = true;
};

// One video to caption.
struct SubtitleSource
{
    QString sourcePath;
    LocalTime startTime{};
    QString resolutionText;            // "1920 x 1080"
    std::optional<int64_t> durationUs; // none: the video could not be loaded (no captions)
    // The time of caption i where one is given here; past its end, startTime + i seconds.
    std::vector<LocalTime> captionTimes = {};
};

// Whether a recording start can be captioned at all: there is one, and it lies in the years 1 to
// 9999.
bool isCaptionableTime(const std::optional<LocalTime> &value);

// The caption text of one second: the format applied to the time, "\R" (any case) turned into
// "\N", and with a Simplified Chinese interface every pair of spaces into "　".
QString captionText(const QString &format, LocalTime time, const CaptionContext &context);

// The recording time of captions 0 to count - 1 (caption i starts i seconds into the video). A
// DV source whose frames are read (dvFrameDates) takes the date of the frame at each caption's
// start through the DV frame reader, as the stamp does, so that a tape of several recordings
// shows each one's own dates; a source with a per-frame clock (ClockSidecar) takes that clock at
// each caption's start; a frame without a date, and any other source, gives the start time plus i
// seconds.
std::vector<LocalTime> captionTimes(const FileEntry &entry, int64_t count, bool dvFrameDates);

// The video's length in microseconds, or none when it cannot be loaded.
using DurationProbe = std::function<std::optional<int64_t>(const QString &path)>;
// The engine decoder's fileSummary().Duration after open; a duration the file cannot hold
// (av/duration_check.h) is replaced by the metadata report's, or gives none when that one is
// no better.
std::optional<int64_t> decoderDuration(const QString &path);

// What an entry's captions are made from: its start, picture size and length, and for a DV tape
// the dates of its own frames. The files are named after besidePath. An entry without a start
// gives no length, hence no captions.
SubtitleSource subtitleSourceOf(const FileEntry &entry, const QString &besidePath,
                                const CaptionContext &context, const DurationProbe &probe);

// The captions of a source in order, caption i running from i to i + 1 seconds into the video,
// for every second in which a picture starts: a video of 4.5 s has five, one of exactly 4 s has
// four. The last ends with the video, not a second later, so that no caption outlasts the
// pictures it dates (a DV tape has no frame date to give it there). A video of no length gets one
// caption of a second; none when its length is not known or no clip has it.
std::vector<TextCue> captionsOf(const SubtitleSource &source, const QString &timeFormat,
                                const CaptionContext &context);

} // namespace marvane
