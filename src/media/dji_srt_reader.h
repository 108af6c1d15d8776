#pragma once
// The subtitle file that DJI drones and Osmo cameras write beside each video ("DJI_0001.SRT" for
// "DJI_0001.MP4"): one cue per frame, each holding the frame's count and the camera's local date
// and time of that frame, to the millisecond:
//
//     1
//     00:00:00,000 --> 00:00:00,033
//     <font size="28">FrameCnt: 1, DiffTime: 33ms
//     2023-08-02 09:15:40.120
//     [iso: 100] [shutter: 1/1000.0] ... </font>
//
// The clock names no zone. Any thread; pure apart from the file reads. A subtitle file that is not
// in this form (a user's own subtitles of the same name) is no such file and gives nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "base/datetime.h"
#include "media/sidefile.h"

namespace marvane {

// A file of an hour's frames at 60 per second is some twenty megabytes.
inline constexpr qint64 kMaxDjiSrtBytes = 128 * 1024 * 1024;

struct DjiFrameTime
{
    int64_t mediaMs = 0; // where the cue starts in the video
    LocalTime clock{};   // the camera's clock for that frame
};

// The frames' clock, in the file's order; never empty.
struct DjiFrameClock
{
    std::vector<DjiFrameTime> frames;

    // The clock of the frame shown at mediaMs: the last cue that starts at or before it (the
    // first cue before the first).
    LocalTime clockAt(int64_t mediaMs) const;
};

// The time a frame at mediaMs shows, in whole seconds: its own clock, moved as far as the
// recording start was moved from the first frame's (an offset, a time set by hand).
LocalTime frameClockTime(const DjiFrameClock &clock, LocalTime startTime, int64_t mediaMs);

// firstOnly: stop after the first cue (the recording start is all a probe needs). A cue cut off
// at the end of data is left out.
std::optional<DjiFrameClock> parseDjiSrt(const QByteArray &data, bool firstOnly = false);

struct DjiSrtSideFile
{
    QString path;
    LocalTime start{}; // the first frame's clock
};

// "<name>.SRT" beside the video, in any letter case, when it holds DJI's form; only its head is
// read.
std::optional<DjiSrtSideFile> findDjiSrt(const QString &videoPath, SideFileFinder &sideFiles);

// The first frame's clock, read from the head of the side file alone.
std::optional<LocalTime> readDjiSrtStart(const QString &srtPath);
// Every frame's clock.
std::optional<DjiFrameClock> readDjiSrtClock(const QString &srtPath);

} // namespace marvane
