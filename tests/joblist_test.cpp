/*
 * Checks the list of source videos that a job works through: which entries it takes in, which row
 * is selected after a removal, and the texts it makes for the status line and the hint. The tests
 * build entries by hand, so no media file is opened. The duration total, preview mark and hint
 * belong to the list, and the tests read them again after rows change.
 */
#include "batch/joblist.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

namespace {

// Sets path, duration and resolution and leaves the other fields at their defaults; the seconds
// become microseconds, the unit of DurationUs.
FileEntry entry(const char *path, int64_t seconds, const char *resolution = "1920 x 1080")
{
    FileEntry e;
    e.SourcePath = QString::fromLatin1(path);
    e.DurationUs = seconds * kUsPerSecond;
    e.ResolutionText = QString::fromLatin1(resolution);
    return e;
}

JobList three()
{
    JobList list;
    list.append(entry("/v/a.mts", 10));
    list.append(entry("/v/b.mts", 20));
    list.append(entry("/v/c.mts", 30));
    return list;
}

} // namespace

TEST(JobList, RefusesASecondEntryWithTheSamePathInAnyCase)
{
    JobList list;
    EXPECT_TRUE(list.append(entry("/v/Clip.MTS", 1)));
    EXPECT_FALSE(list.append(entry("/v/clip.mts", 1)));
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(list.contains("/V/CLIP.mts"));
}

TEST(JobList, DeleteSelectsTheRowThatTookThePlaceOrTheNewLast)
{
    JobList list = three();
    EXPECT_EQ(list.remove(2), 1); // the last of three: the new last row
    EXPECT_EQ(list.totalDurationUs(), 30 * kUsPerSecond);

    // A fresh list is needed, because the removal above has already shortened the old one.
    list = three();
    EXPECT_EQ(list.remove(1), 1); // the middle row: the row that moved into its place
    EXPECT_EQ(list.at(1).SourcePath, "/v/c.mts");
    EXPECT_EQ(list.hint(), ListHint::PlaySource);

    JobList one;
    one.append(entry("/v/a.mts", 1));
    one.setPreviewMark(0);
    EXPECT_EQ(one.remove(0), std::nullopt);
    EXPECT_TRUE(one.isEmpty());
    EXPECT_EQ(one.previewMark(), JobList::kNoPreview);
    EXPECT_EQ(one.hint(), ListHint::None);
    // The list is empty by now, so row 5 does not exist; removing it must give nothing.
    EXPECT_EQ(one.remove(5), std::nullopt);
}

TEST(JobList, StatusTextsWrapTheTotalAtADay)
{
    JobList list;
    // 25 hours are 90000 s; less one day of 86400 s that leaves 3600 s, shown as 01:00:00.
    // durationText does not wrap.
    list.append(entry("/v/long.mts", 25 * 3600));
    EXPECT_EQ(list.at(0).DurationUs / kUsPerSecond, 90000);
    EXPECT_EQ(durationText(90000), "25:00:00");
    EXPECT_EQ(durationText(100 * 3600), "100:00:00");
    EXPECT_EQ(list.countText(LanguageSlot::English), "Videos: 1    Total duration: 01:00:00");
    list.select(0);
    EXPECT_EQ(list.positionText(LanguageSlot::SimplifiedChinese),
              QStringLiteral("片段数：1/1    总时长：01:00:00"));
    EXPECT_EQ(JobList::emptyText(LanguageSlot::English), "Videos: 0    Total duration: 00:00:00");
    list.clear();
    EXPECT_EQ(list.totalDurationUs(), 0);
    EXPECT_EQ(list.currentIndex(), std::nullopt);
}

TEST(JobList, DifferentResolutions)
{
    // One row, or rows with equal resolution texts, do not count as different.
    JobList list;
    list.append(entry("/v/a.mts", 1));
    EXPECT_FALSE(list.hasDifferentResolutions());
    list.append(entry("/v/b.mts", 1));
    EXPECT_FALSE(list.hasDifferentResolutions());
    list.append(entry("/v/c.mts", 1, "1440 x 1080"));
    EXPECT_TRUE(list.hasDifferentResolutions());
}

TEST(JobList, HintTexts)
{
    JobList list;
    EXPECT_EQ(list.hintText(LanguageSlot::English), "");
    list.setHint(ListHint::PlaySource);
    EXPECT_EQ(list.hintText(LanguageSlot::English), "Double-click to play the source video");
    list.setHint(ListHint::PlayTarget);
    EXPECT_EQ(list.hintText(LanguageSlot::SimplifiedChinese),
              QStringLiteral("双击播放转成的视频文件"));
}
