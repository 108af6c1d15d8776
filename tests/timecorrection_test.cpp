/*
 * Checks how a correction turns an entry's base time into its start and end. Each entry keeps its
 * base time, whether that marks the start or the end, and its length; the shown interval is worked
 * out from these again on each change. Offsets therefore don't add up, and switching one off
 * brings the old times back.
 */
#include "media/timecorrection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/inifile.h"

#include "test_support.h"

using namespace marvane;

namespace {

// The base time is noon, and a correction left at its defaults fills in start and end. With
// TimeKind::End and 90 seconds the interval is 11:58:30 to 12:00:00.
FileEntry entry(int64_t seconds, TimeKind kind, CodecClass codec = CodecClass::Other)
{
    FileEntry e;
    e.DurationUs = seconds * kUsPerSecond;
    e.BaseTime = *tryEncodeDateTime({2009, 3, 5, 12, 0, 0, 0});
    e.BaseTimeKind = kind;
    e.Codec = codec;
    TimeCorrection none;
    recomputeEntry(e, none);
    return e;
}

QString interval(const FileEntry &e)
{
    return isoOf(e.StartTime) + QLatin1String("-->") + isoOf(e.EndTime);
}

} // namespace

// 25 hours move noon to 13:00 on the next day, for DV entries as well.
TEST(TimeCorrection, OffsetMovesEveryEntryAndUntickingRestores)
{
    std::vector<FileEntry> list{entry(60, TimeKind::Start),
                                entry(60, TimeKind::Start, CodecClass::DvVideo)};
    TimeCorrection c;
    c.hours = 25;
    c.offsetOn = true;
    applyOffset(list, c);
    EXPECT_EQ(interval(list[0]), "2009-03-06 13:00:00-->2009-03-06 13:01:00");
    EXPECT_EQ(interval(list[1]), "2009-03-06 13:00:00-->2009-03-06 13:01:00");
    c.offsetOn = false;
    applyOffset(list, c);
    EXPECT_EQ(interval(list[0]), "2009-03-05 12:00:00-->2009-03-05 12:01:00");
}

// DV entries keep their base time as the start even when the end is chosen for the list.
TEST(TimeCorrection, EndChoiceLeavesDvEntriesAlone)
{
    std::vector<FileEntry> list{entry(90, TimeKind::Start),
                                entry(90, TimeKind::Start, CodecClass::DvVideo)};
    TimeCorrection c; // end chosen
    applyStartEndChoice(list, c);
    EXPECT_EQ(interval(list[0]), "2009-03-05 11:58:30-->2009-03-05 12:00:00");
    EXPECT_EQ(list[0].BaseTimeKind, TimeKind::End);
    EXPECT_EQ(interval(list[1]), "2009-03-05 12:00:00-->2009-03-05 12:01:30");
    EXPECT_EQ(list[1].BaseTimeKind, TimeKind::Start);
}

TEST(TimeCorrection, LongVideosRecomputeLikeShortOnes)
{
    FileEntry e = entry(3 * 3600 + 1, TimeKind::End);
    EXPECT_EQ(interval(e), "2009-03-05 08:59:59-->2009-03-05 12:00:00");
}

// Without consent the DV entry stays as it was. With it the entry becomes CodecClass::Other, but
// the base time is not changed, so the next recompute returns to noon.
TEST(TimeCorrection, SingleFileTimeNeedsConsentForDvAndIsLostOnRecompute)
{
    const LocalTime t = *tryEncodeDateTime({2010, 1, 2, 3, 4, 5, 0});
    FileEntry dv = entry(10, TimeKind::Start, CodecClass::DvVideo);
    EXPECT_FALSE(setSingleFileTime(dv, t, false));
    EXPECT_EQ(interval(dv), "2009-03-05 12:00:00-->2009-03-05 12:00:10");
    EXPECT_TRUE(setSingleFileTime(dv, t, true));
    EXPECT_EQ(dv.Codec, CodecClass::Other);
    EXPECT_EQ(interval(dv), "2010-01-02 03:04:05-->2010-01-02 03:04:15");
    std::vector<FileEntry> list{dv};
    applyOffset(list, TimeCorrection{});
    EXPECT_EQ(interval(list[0]), "2009-03-05 12:00:00-->2009-03-05 12:00:10");
}

TEST(TimeCorrection, OffsetText)
{
    TimeCorrection c;
    EXPECT_TRUE(parseOffsetText("-1:30:00", c));
    EXPECT_TRUE(c.offsetOn);
    // The sign covers all parts: -(3600 + 1800) = -5400.
    EXPECT_EQ(c.offsetSeconds(), -5400);
    EXPECT_TRUE(parseOffsetText("+8:0:0", c));
    EXPECT_EQ(c.offsetSeconds(), 8 * 3600);
    for (const char *bad : {"", "1:2", "a:b:c", "1:61:0", "--1:0:0"})
        EXPECT_FALSE(parseOffsetText(bad, c)) << bad;
}

// A stored offset past the spin edits' ranges would carry the times out of the calendar.
TEST(TimeCorrection, StoredOffsetIsHeldToTheSpinRanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("configx.ini");
    writeAll(path, "[delay]\nhour=2147483647\nmin=-2147483648\nsec=61\n");
    TimeCorrection c = TimeCorrection::load(IniFile(path));
    // Values out of range are moved to the nearest limit, not dropped; 59 minutes lies within the
    // range and passes unchanged.
    EXPECT_EQ(c.hours, 100000);
    EXPECT_EQ(c.minutes, -60);
    EXPECT_EQ(c.seconds, 60);
    writeAll(path, "[delay]\nhour=-2147483648\nmin=59\nsec=-2147483648\n");
    c = TimeCorrection::load(IniFile(path));
    EXPECT_EQ(c.hours, -100000);
    EXPECT_EQ(c.minutes, 59);
    EXPECT_EQ(c.seconds, -60);
}
