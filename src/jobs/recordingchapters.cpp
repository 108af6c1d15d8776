/*
 * Frame dates read from an open DV file are grouped into recordings, and each recording's first
 * frame number becomes a chapter start and a title.
 */
#include "jobs/recordingchapters.h"

#include <cmath>

#include "jobs/tapedates.h"
#include "media/dvreader.h"
#include "stamp/timeformat.h"

namespace marvane {

namespace {

// A chapter's name is one line: the stamp's line separator becomes a space. No time, no name.
QString chapterTitle(const QString &timeFormat, std::optional<LocalTime> time)
{
    if (!time)
        return {};
    QString title = formatDateTime(timeFormat, *time);
    title.replace(kLineSeparator.toString(), QStringLiteral(" "), Qt::CaseInsensitive);
    return title.simplified();
}

} // namespace

std::vector<ChapterMark> recordingChapters(const FileEntry &entry, const QString &timeFormat,
                                           bool dvFrameDates)
{
    const std::vector<ChapterMark> one{{0, chapterTitle(timeFormat, entry.StartTime)}};
    DvReader reader;
    // The checks run left to right, so only a DV entry with a usable rate and duration is opened.
    if (!entry.isDv() || entry.FrameRate <= 0 || entry.DurationUs <= 0
        || !reader.open(entry.SourcePath))
        return one;
    // Rounded, not cut: 10 s at 29.97 frames/s is 299.7, counted as 300.
    const int64_t frames = std::llround(double(entry.DurationUs) * entry.FrameRate / 1e6);
    const std::vector<DvRecording> recordings
        = dvRecordings(frames, entry.FrameRate, shownFrameDates(reader));
    if (recordings.empty())
        return one;
    std::vector<ChapterMark> chapters;
    for (const DvRecording &r : recordings) {
        // Frames count from 1: at 25 frames/s, frame 251 starts at 250 / 25 = 10 s, or 10000000
        // µs.
        const int64_t startUs = std::llround(double(r.firstFrame - 1) * 1e6 / entry.FrameRate);
        // Without either date the chapter is kept, untitled.
        const std::optional<LocalTime> time
            = dvFrameDates && r.start ? r.start
              : entry.StartTime
                  ? std::optional(*entry.StartTime + std::chrono::milliseconds{startUs / 1000})
                  : std::nullopt;
        chapters.push_back({startUs, chapterTitle(timeFormat, time)});
    }
    return chapters;
}

} // namespace marvane
