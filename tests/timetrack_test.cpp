// The soft time track: the cues an output carries say, second for second, what its subtitle
// files would say, and an entry that gets no subtitle files gets no cues either.

#include "subtitles/timetrack.h"

#include <gtest/gtest.h>

using namespace marvane;

namespace {

FileEntry entryStartingAt(std::optional<LocalTime> start)
{
    FileEntry entry;
    entry.SourcePath = QStringLiteral("/clips/MVI_0002.MTS");
    entry.ResolutionText = QStringLiteral("1920 x 1080");
    entry.StartTime = start;
    return entry;
}

SubtitleStamp twoLineStamp()
{
    SubtitleStamp stamp;
    stamp.timeFormat = QStringLiteral("yyyy-mm-dd\\Rhh:nn:ss");
    return stamp;
}

CaptionContext fixedContext()
{
    RegionalSettings region = RegionalSettings::english();
    region.dateSeparator = QLatin1Char('-');
    region.timeSeparator = QLatin1Char(':');
    return {region, false};
}

DurationProbe lengthOf(std::optional<int64_t> durationUs)
{
    return [durationUs](const QString &) { return durationUs; };
}

} // namespace

TEST(TimeTrack, CuesRunOneASecondAndCrossMidnightLikeTheFiles)
{
    const FileEntry entry = entryStartingAt(*tryEncodeDateTime({2009, 3, 5, 23, 59, 58, 0}));
    const std::vector<TextCue> cues
        = timeTrackCues(entry, twoLineStamp(), fixedContext(), lengthOf(3'500'000));
    // A clip of 3.5 s has four captions, as its subtitle file has, the last ending with it.
    const std::vector<TextCue> expected{{0, 1000, QStringLiteral("2009-03-05\\N23:59:58")},
                                        {1000, 2000, QStringLiteral("2009-03-05\\N23:59:59")},
                                        {2000, 3000, QStringLiteral("2009-03-06\\N00:00:00")},
                                        {3000, 3500, QStringLiteral("2009-03-06\\N00:00:01")}};
    ASSERT_EQ(cues.size(), expected.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i].startMs, expected[i].startMs) << i;
        EXPECT_EQ(cues[i].endMs, expected[i].endMs) << i;
        EXPECT_EQ(cues[i].text, expected[i].text) << i;
    }

    // The same entry's SRT file carries the same texts in the same seconds.
    SubtitleSource source
        = subtitleSourceOf(entry, entry.SourcePath, fixedContext(), lengthOf(3'500'000));
    const QString srt
        = buildSubtitleFiles(SubtitleKind::Srt, source, twoLineStamp(), fixedContext())[0].text;
    for (const TextCue &cue : cues)
        EXPECT_TRUE(srt.contains(QStringLiteral("\r\n") + cue.text + QStringLiteral("\r\n")))
            << qPrintable(cue.text);
}

TEST(TimeTrack, NoCuesWhereNoSubtitleFileWouldBeWritten)
{
    struct Case
    {
        const char *what;
        std::optional<LocalTime> start;
        std::optional<int64_t> durationUs;
    };
    const LocalTime good = *tryEncodeDateTime({2009, 3, 5, 12, 0, 0, 0});
    for (const Case &c :
         {Case{"unloadable video", good, std::nullopt}, Case{"length no clip has", good, INT64_MAX},
          Case{"start before the year 1", LocalTime{LocalDate{std::chrono::year{0} / 12 / 31}},
               2'000'000},
          Case{"start after the year 9999", LocalTime{LocalDate{std::chrono::year{10000} / 1 / 1}},
               2'000'000},
          Case{"no start", std::nullopt, 2'000'000}}) {
        EXPECT_TRUE(timeTrackCues(entryStartingAt(c.start), twoLineStamp(), fixedContext(),
                                  lengthOf(c.durationUs))
                        .empty())
            << c.what;
    }
}
