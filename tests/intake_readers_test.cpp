// The binary and name readers of the recording-time chain: AVCHD record, ".moi", ".modd", names.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/datetime.h"
#include "base/legacydays.h"
#include "media/filename_reader.h"
#include "media/mdpm_reader.h"
#include "media/modd_reader.h"
#include "media/moi_reader.h"
#include "media/sidefile.h"
#include "test_support.h"

using namespace marvane;

namespace {

const std::vector<uint8_t> kMdpmPattern
    = {0x17, 0xEE, 0x8C, 0x60, 0xF8, 0x4D, 0x11, 0xD9, 0x8C, 0xD6,
       0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66, 'M',  'D',  'P',  'M'};

std::vector<uint8_t> packet(size_t lead, std::vector<uint8_t> record)
{
    std::vector<uint8_t> data(lead, 0x55);
    data.insert(data.end(), kMdpmPattern.begin(), kMdpmPattern.end());
    data.insert(data.end(), record.begin(), record.end());
    data.push_back(0x80);
    return data;
}

std::optional<MdpmRecord> parseRecord(const std::vector<uint8_t> &data)
{
    return parseMdpm(data.data(), data.size());
}

std::optional<DateParts> parse(const std::vector<uint8_t> &data)
{
    const auto record = parseRecord(data);
    return record ? std::optional(record->date) : std::nullopt;
}

} // namespace

TEST(MdpmReader, ReadsDateAndTimeTags)
{
    const auto p
        = parse(packet(648, {0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x05, 0x12, 0x34, 0x56}));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2009, 3, 5, 12, 34, 56, 0}));
}

TEST(MdpmReader, DropsEmulationPreventionBytes)
{
    // 19 05 00 00 03 02: the 03 is no data, the byte after it is the seconds.
    auto p = parse(
        packet(0, {0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x05, 0x00, 0x00, 0x03, 0x02}));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2009, 3, 5, 0, 0, 2, 0}));
    // 19 00 00 03 01 02: the 03 falls on d3; the raw fields come back for the calendar check.
    p = parse(packet(0, {0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x00, 0x00, 0x03, 0x01, 0x02}));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2009, 3, 0, 0, 1, 2, 0}));
}

TEST(MdpmReader, MissingOrTruncatedRecordsGiveNothing)
{
    // Pattern beyond the searched positions.
    EXPECT_FALSE(
        parse(packet(2560, {0x02, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19, 0x05, 0x12, 0x34, 0x56})));
    // Only the date tag.
    EXPECT_FALSE(parse(packet(0, {0x01, 0x18, 0x00, 0x20, 0x09, 0x03})));
    // N far larger than the packet: stops at its end.
    std::vector<uint8_t> big = packet(0, {0xFF, 0x18, 0x00, 0x20, 0x09, 0x03, 0x19});
    big.pop_back(); // drop the stop bit too
    EXPECT_FALSE(parse(big));
    // Pattern cut by the end of the packet, and empty input.
    std::vector<uint8_t> cut(kMdpmPattern.begin(), kMdpmPattern.end() - 1);
    EXPECT_FALSE(parse(cut));
    EXPECT_FALSE(parseMdpm(nullptr, 0));
    // Later copies of a tag are ignored.
    const auto p = parse(packet(3, {0x03, 0x18, 0x00, 0x20, 0x09, 0x03, 0x18, 0x00, 0x20, 0x10,
                                    0x04, 0x19, 0x05, 0x12, 0x34, 0x56}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, 2009);
}

TEST(MdpmReader, CameraZoneFromTheDateTagsFirstByte)
{
    // Expected offsets as public notes on AVCHD metadata read these bytes (and as a stock metadata
    // tool prints them for camera files carrying them).
    struct Case
    {
        uint8_t byte;
        std::optional<CameraZone> zone;
        int clockOffset; // the DST hour counted in
    };
    const Case cases[] = {
        {0x12, CameraZone{9 * 60, false}, 9 * 60},
        {0x6A, CameraZone{-5 * 60, true}, -4 * 60},
        {0x0B, CameraZone{5 * 60 + 30, false}, 5 * 60 + 30},
        {0x00, CameraZone{0, false}, 0},
        {0x40, CameraZone{0, true}, 60},
        {0x32, CameraZone{-9 * 60, false}, -9 * 60},
        {0x27, CameraZone{-(3 * 60 + 30), false}, -(3 * 60 + 30)},
        {0x92, CameraZone{9 * 60, false}, 9 * 60}, // the top bit carries nothing
        {0x1C, CameraZone{14 * 60, false}, 14 * 60},
        {0x38, CameraZone{-12 * 60, false}, -12 * 60},
        {0x1D, std::nullopt, 0}, // +14:30: no such zone
        {0x39, std::nullopt, 0}, // -12:30
        {0xFF, std::nullopt, 0}, // unset
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.byte));
        const auto record = parseRecord(
            packet(0, {0x02, 0x18, c.byte, 0x20, 0x09, 0x03, 0x19, 0x05, 0x12, 0x34, 0x56}));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->date, (DateParts{2009, 3, 5, 12, 34, 56, 0}));
        EXPECT_EQ(record->zone, c.zone);
        if (c.zone) {
            EXPECT_EQ(record->zone->clockOffsetMinutes(), c.clockOffset);
        }
    }
}

TEST(MoiReader, ReadsTheFirstFourteenBytes)
{
    QByteArray head(6, '\0');
    head += QByteArray::fromHex("07D903050C22DE5C");
    const auto p = parseMoi(head);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (DateParts{2009, 3, 5, 12, 34, 56, 0}));
    EXPECT_FALSE(parseMoi(head.left(13)));
    EXPECT_FALSE(parseMoi({}));
    EXPECT_FALSE(readMoi(QStringLiteral("/nonexistent/x.moi")));
}

TEST(FileNameReader, Examples)
{
    struct Case
    {
        const char *name;
        std::optional<DateParts> expected;
    };
    const Case cases[] = {
        {"/v/VID_20150703_142315.mp4", DateParts{2015, 7, 3, 14, 23, 15, 0}},
        {"/v/20090305123456.mts", DateParts{2009, 3, 5, 12, 34, 56, 0}},
        {"/v/IMG_1220_20150703_142315.mp4", std::nullopt},
        {"/v/MAH00120.MP4", std::nullopt},
        {"/v/20091305123456.mts", std::nullopt},
        {"/v/20090305243456.mts", std::nullopt},
        {"/v/19990305123456.mts", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readFileNameDate(QString::fromLatin1(c.name)), c.expected);
    }
}

TEST(ModdReader, FollowsThePlistPathAndRefusesEverythingElse)
{
    const QByteArray good = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"
                            "<array><dict><key>b</key><integer>1</integer><real>39877.52426"
                            "</real></dict></array></dict></plist>";
    const auto v = parseModd(good);
    ASSERT_TRUE(v);
    EXPECT_NEAR(toLegacyDays(v), 39877.52426, 1e-9);
    // 0.52426 of a day is 45296.064 seconds.
    EXPECT_EQ(decodeDateTime(*v), (DateParts{2009, 3, 5, 12, 34, 56, 64}));
    EXPECT_FALSE(parseModd("not xml at all"));
    EXPECT_FALSE(parseModd("<plist><dict><array><dict><real>abc</real></dict></array></dict>"
                           "</plist>"));
    EXPECT_FALSE(parseModd("<plist><dict><array><dict><real>0</real></dict></array></dict>"
                           "</plist>"));
    EXPECT_FALSE(parseModd("<plist><dict><dict><real>1</real></dict></dict></plist>"));
    EXPECT_FALSE(parseModd("<list><dict><array><dict><real>1</real></dict></array></dict></list>"));
    EXPECT_FALSE(parseModd("<plist><dict><array><dict><real>1e300</real></dict></array></dict>"
                           "</plist>"));
    // 9999-12-31 23:59:59.9996 rounds to whole milliseconds as 10000-01-01: no date.
    EXPECT_FALSE(parseModd("<plist><dict><array><dict><real>2958465.9999999959</real></dict>"
                           "</array></dict></plist>"));
    // 9999-12-31 23:59:59 is still a date.
    const auto last = parseModd("<plist><dict><array><dict><real>2958465.99998843</real></dict>"
                                "</array></dict></plist>");
    ASSERT_TRUE(last);
    EXPECT_EQ(decodeDateTime(*last).year, 9999);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeAll(dir.filePath("MAH01234.MP4"), "x");
    writeAll(dir.filePath("MAH01234.MODD"), good);
    const auto fromFile = readModd(dir.filePath("MAH01234.MP4"));
    ASSERT_TRUE(fromFile);
    writeAll(dir.filePath("B.MP4"), "x");
    writeAll(dir.filePath("B.MP4.modd"), good);
    EXPECT_TRUE(readModd(dir.filePath("B.MP4")));
    EXPECT_FALSE(readModd(dir.filePath("C.MP4")));
}

TEST(SideFile, FoundWhateverTheCaseOfItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeAll(dir.filePath("MOV001.MOI"), "x");
    const auto found
        = findSideFile(replaceExtension(dir.filePath("MOV001.MOD"), ".moi"), kMaxMoiBytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(QFileInfo(*found).fileName(), "MOV001.MOI");
    EXPECT_FALSE(findSideFile(dir.filePath("MOV002.moi"), kMaxMoiBytes));
    EXPECT_EQ(replaceExtension("/a.b/c", ".moi"), "/a.b/c.moi");
    EXPECT_EQ(replaceExtension("/a/c.MOD", ".moi"), "/a/c.moi");
}

// The side file is the one whose name equals the wanted one but for letter case: characters a
// name pattern would read as wildcards stand for themselves, a hidden name is a name, and of two
// spellings the first in name order is taken, on every run alike.
TEST(SideFile, OnlyTheSameNameInAnyCaseMatches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name :
         {"TAKE[1].MOI", "ab.MOI", "bxyz.moi", ".HIDDEN.MOI", "Two.Moi", "TWO.MOI", "c.moi.bak"})
        writeAll(dir.filePath(QLatin1String(name)), "x");
    struct Case
    {
        const char *video;
        const char *found; // the side file's name; null: none
    };
    const Case cases[] = {
        {"take[1].MOD", "TAKE[1].MOI"}, {"a?.MOD", nullptr},    {"b*.MOD", nullptr},
        {".hidden.MOD", ".HIDDEN.MOI"}, {"two.MOD", "TWO.MOI"}, {"c.MOD", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.video);
        const auto found = findSideFile(
            replaceExtension(dir.filePath(QLatin1String(c.video)), ".moi"), kMaxMoiBytes);
        ASSERT_EQ(found.has_value(), c.found != nullptr);
        if (found) {
            EXPECT_EQ(*found, dir.filePath(QLatin1String(c.found)));
        }
    }
}

// A side file that is no small regular file counts as absent: a FIFO (or a link to one) would
// block the open, a link to /dev/zero would be read without end, and a huge file is no camera's.
TEST(SideFile, OnlySmallRegularFilesCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray moi = QByteArray(6, '\0') + QByteArray::fromHex("07D903050C22DE5C");
    const QByteArray plist = "<plist><dict><array><dict><real>39877.52426</real></dict></array>"
                             "</dict></plist>";
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    struct Case
    {
        const char *name; // the side file's name, made as `kind` says
        const char *kind; // "moi" / "modd" (content), "fifo", "zero", "dir", "big", "atcap"
        bool moiFile;     // a ".moi" (else a ".modd")
        bool counts;      // found, and its time read
    };
    const Case cases[] = {
        {"A.MOI", "moi", true, true},     {"B.moi", "fifo", true, false},
        {"C.moi", "dir", true, false},    {"D.MOI", "zero", true, false},
        {"E.moi", "big", true, false},    {"F.moi", "atcap", true, true},
        {"G.MODD", "modd", false, true},  {"H.MODD", "zero", false, false},
        {"I.modd", "fifo", false, false}, {"J.modd", "big", false, false},
        {"K.modd", "atcap", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString side = dir.filePath(QLatin1String(c.name));
        const QByteArray content = c.moiFile ? moi : plist;
        const qint64 cap = c.moiFile ? kMaxMoiBytes : kMaxModdBytes;
        const QByteArray kind(c.kind);
        if (kind == "moi" || kind == "modd")
            writeAll(side, content);
        else if (kind == "fifo")
            ASSERT_TRUE(QFile::link(dir.filePath("fifo"), side));
        else if (kind == "zero")
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), side));
        else if (kind == "dir")
            ASSERT_TRUE(QDir().mkpath(side));
        else // padded after the content to one byte over the cap, or exactly to it
            writeAll(side, content + QByteArray(cap - content.size() + (kind == "big"), ' '));

        const QString video = replaceExtension(side, c.moiFile ? ".MOD" : ".MP4");
        if (c.moiFile) {
            const auto found = findSideFile(replaceExtension(video, ".moi"), kMaxMoiBytes);
            EXPECT_EQ(found.has_value(), c.counts);
            EXPECT_EQ(readMoi(side).has_value(), c.counts);
        } else {
            EXPECT_EQ(moddPathFor(video).has_value(), c.counts);
            EXPECT_EQ(readModd(video).has_value(), c.counts);
        }
    }
}
