/*
 * Checks reading recording dates out of DV footage at three levels. A reader is opened on a file,
 * moved to a 1-based frame and asked for that frame's date; the pack parser below it is fed
 * hand-made bytes; and a pool lends readers by index, which must be released before they can be
 * lent again.
 */
#include "media/dvreader.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/dif_packs.h"
#include "media/dvreader_pool.h"
#include "media_fixtures.h"
#include "test_support.h"

using namespace marvane;

namespace {

// Leaves the reader on the requested frame, so later position checks see the last frame asked for.
// A missing date becomes the text "(none)", which lets both outcomes be compared as strings.
QString frameTime(DvReader &reader, int64_t frame)
{
    reader.setFramePosition(frame);
    const std::optional<LocalTime> value = reader.frameDateTime();
    return value ? toIsoText(*value) : QStringLiteral("(none)");
}

} // namespace

// The fixture holds two takes of 28 frames (1.12 s at 25 fps): 2009-03-05 04:34:56 and
// 2010-07-14 18:05:00, the DV packs advancing once per second.
TEST(DvReader, DatesAdvanceAndTheSceneJumpShowsInRawDvAndAvi)
{
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    for (const char *name : {"tape.dv", "tape.avi"}) {
        SCOPED_TRACE(name);
        DvReader reader;
        ASSERT_TRUE(reader.open(mediaFixture(name)));
        EXPECT_EQ(reader.framePosition(), 1);
        EXPECT_EQ(reader.videoCodecName(), "dvvideo");
        EXPECT_EQ(frameTime(reader, 1), "2009-03-05 04:34:56");
        EXPECT_EQ(frameTime(reader, 25), "2009-03-05 04:34:56");
        // The second ticks after 25 frames: (26 - 1) / 25 = 1, while frame 25 still gives 0.
        EXPECT_EQ(frameTime(reader, 26), "2009-03-05 04:34:57");
        EXPECT_EQ(frameTime(reader, 28), "2009-03-05 04:34:57");
        EXPECT_EQ(frameTime(reader, 29), "2010-07-14 18:05:00");
        // Backwards and far jumps.
        EXPECT_EQ(frameTime(reader, 3), "2009-03-05 04:34:56");
        // Frame 56 is the 28th of the second take, 27 frames after frame 29, hence one second on.
        EXPECT_EQ(frameTime(reader, 56), "2010-07-14 18:05:01");
        EXPECT_EQ(frameTime(reader, 500), "(none)");
        reader.setFramePosition(0); // ignored
        // Still 500 from the read past the end: that position was kept although it has no date.
        EXPECT_EQ(reader.framePosition(), 500);
        reader.close();
        EXPECT_EQ(reader.frameDateTime(), std::nullopt);
        EXPECT_TRUE(reader.fileName().isEmpty());
    }
}

TEST(DvReader, FilesWithoutDvGiveNoDates)
{
    DvReader reader;
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent.dv")));
    // The same reader must still open a file after a failed open.
    ASSERT_TRUE(reader.open(mediaFixture("clip_utc.mp4")));
    EXPECT_EQ(frameTime(reader, 1), "(none)");
}

TEST(DifPacks, BrokenFramesGiveNothing)
{
    std::vector<uint8_t> frame(144000, 0xFF);
    EXPECT_FALSE(readDifRecordingTime(frame.data(), frame.size()));
    EXPECT_FALSE(readDifRecordingTime(nullptr, 0));
    // A VAUX block with both packs, then the same with month 13 (no date) and a cut block.
    std::vector<uint8_t> block(80, 0xFF);
    block[0] = 0x56;
    const uint8_t packs[] = {0x62, 0xFF, 0xC5, 0x03, 0x09, 0x63, 0xFF, 0xD6, 0xB4, 0xC4};
    std::copy(std::begin(packs), std::end(packs), block.begin() + 3);
    const auto p = readDifRecordingTime(block.data(), block.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2009, 3, 5, 4, 34, 56, 0}));
    EXPECT_FALSE(readDifRecordingTime(block.data(), 79));
    // The packs were copied in from offset 3, so block[6] is packs[3], the month.
    block[6] = 0x13;
    EXPECT_FALSE(readDifRecordingTime(block.data(), block.size()));
}

TEST(DvReaderPool, LendsEightReadersAtMost)
{
    DvReaderPool pool;
    std::vector<int> taken;
    for (int i = 0; i < 8; ++i)
        taken.push_back(pool.take());
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(pool.take(), -1);
    ASSERT_TRUE(pool.reader(3).open(mediaFixture("tape.dv")));
    pool.release(3);
    EXPECT_FALSE(pool.reader(3).isOpen());
    // Index 3 is the only one free, so it must be the one lent again.
    EXPECT_EQ(pool.take(), 3);
    pool.releaseAll();
    EXPECT_FALSE(pool.isTaken(0));
}
