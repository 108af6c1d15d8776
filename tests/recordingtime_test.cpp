/*
 * Checks how acquire() picks a clip's recording time from side files, a camera record, the file
 * name, report tags or the modification time, and how findConflict() compares the candidates. Most
 * tests write small files into a temporary folder, build a FileEntry by hand and pass it to
 * acquire() with a report and a context holding the correction and the zone bias. The results come
 * back by three routes: the returned outcome names the origin, the entry receives the times and
 * the source list, and the batch state collects warnings. No video is decoded, so the expected
 * intervals rest on the duration given to the entry. The findConflict() test needs no files and
 * feeds it hand-made source lists.
 */
#include "media/recordingtime.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "batch/batch_messages.h"
#include "media_fixtures.h"
#include "test_support.h"

using namespace marvane;

namespace {

QString field(const char *name, const char *value)
{
    // The name is padded to 41 columns before the colon, so several calls can be joined into one
    // report, a line per field.
    return QString::fromLatin1(name).leftJustified(41, QLatin1Char(' ')) + QLatin1String(": ")
           + QString::fromLatin1(value) + QLatin1Char('\n');
}

// GoogleTest builds a new fixture object for each test, so folder and batch state start fresh
// there, but several acquire() calls within one test share both.
class RecordingTime : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the full path of the new file. A side file is made by a second call with the same
    // base name, and without a valid modified time the file keeps the moment it was written.
    QString make(const QString &name, const QByteArray &bytes = "x",
                 const QDateTime &modified = QDateTime())
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because the fatal macros can only be used in functions that
        // return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The buffered bytes must reach the file before its time is set; written later, at close,
        // they would move the modification time to now.
        f.flush();
        if (modified.isValid()) {
            EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return path;
    }

    // Stands in for a probed clip: the duration is the caller's claim in whole seconds, stored as
    // microseconds, and the file's content plays no part in it.
    FileEntry entry(const QString &path, int64_t seconds, CodecClass codec = CodecClass::Other)
    {
        FileEntry e;
        e.SourcePath = path;
        e.DurationUs = seconds * kUsPerSecond;
        e.Codec = codec;
        return e;
    }

    // Start and end as one text, so that a single comparison shows both when it fails.
    static QString interval(const FileEntry &e)
    {
        return isoOf(e.StartTime) + QLatin1String("-->") + isoOf(e.EndTime);
    }

    QTemporaryDir m_dir;
    // Warnings from earlier clips may still be set here, so a test that checks for an unset flag
    // does it before acquiring clips that could raise it, or uses a state of its own.
    AcquireBatchState m_batch;
};

} // namespace

TEST_F(RecordingTime, FileTimeFallbackFollowsTheStartEndChoice)
{
    // The clip lasts 600 s, so 12:10 as the start gives 12:10 to 12:20, and as the end gives 12:00
    // to 12:10.
    const QDateTime modified(QDate(2009, 3, 5), QTime(12, 10, 0), Qt::UTC);
    const QString path = make("nothing.bin", "x", modified);
    AcquireContext ctx; // bias 0: local = UTC
    for (const bool start : {true, false}) {
        ctx.correction.startChosen = start;
        FileEntry e = entry(path, 600);
        const AcquireOutcome o = acquire(e, MetadataReport(), ctx, m_batch);
        EXPECT_EQ(o.origin, TimeOrigin::FileTime);
        EXPECT_EQ(e.Source, TimeSource::FileTime);
        EXPECT_TRUE(e.AmbiguousEndpoint);
        EXPECT_EQ(interval(e), start ? "2009-03-05 12:10:00-->2009-03-05 12:20:00"
                                     : "2009-03-05 12:00:00-->2009-03-05 12:10:00");
        EXPECT_EQ(e.BaseTimeKind, start ? TimeKind::Start : TimeKind::End);
        EXPECT_EQ(e.DurationText, "00:10:00");
    }
    EXPECT_FALSE(m_batch.TimeZoneHintDue);
}

TEST_F(RecordingTime, EndChoiceMakesAReportTimeTheEnd)
{
    const QString path = make("clip.MP4");
    const QString report = field("Encoded date", "2009-03-05 12:01:00 UTC")
                           + field("Tagged date", "2009-03-05 12:01:00 UTC");
    // startChosen is left at its default, which is the end choice.
    AcquireContext ctx;
    // The bias is that of a computer at +08:00, yet the tag of this ".MP4" is expected
    // unconverted: 12:01:00 stays the end, and 60 s earlier is the start. The hint is raised all
    // the same.
    ctx.biasMinutes = -480;
    FileEntry e = entry(path, 60);
    acquire(e, MetadataReport(report), ctx, m_batch);
    EXPECT_EQ(interval(e), "2009-03-05 12:00:00-->2009-03-05 12:01:00");
    EXPECT_TRUE(e.AmbiguousEndpoint);
    EXPECT_EQ(e.BaseTimeKind, TimeKind::End);
    EXPECT_EQ(e.Source, TimeSource::Content);
    EXPECT_TRUE(m_batch.TimeZoneHintDue);
}

TEST_F(RecordingTime, DvReportTimeIsNeverAmbiguousAndGetsNoOffset)
{
    const QString path = make("tape.avi");
    AcquireContext ctx;
    ctx.correction.offsetOn = true;
    ctx.correction.hours = 1;
    FileEntry e = entry(path, 10, CodecClass::DvVideo);
    // The end choice is in force and the offset is one hour, but neither may show: the DV time is
    // the start as it stands, and 10 s later is the end.
    acquire(e, MetadataReport(field("Recorded date", "2009-03-05 04:34:56.000")), ctx, m_batch);
    EXPECT_FALSE(e.AmbiguousEndpoint);
    EXPECT_EQ(interval(e), "2009-03-05 04:34:56-->2009-03-05 04:35:06");

    // The same DV file without a usable date falls back to the file time, which gets the offset.
    const QString bare
        = make("tape2.avi", "x", QDateTime(QDate(2009, 3, 5), QTime(12, 0), Qt::UTC));
    FileEntry f = entry(bare, 10, CodecClass::DvVideo);
    // The file time can be either end, so the start is chosen to pin it: 12:00 plus the hour gives
    // 13:00:00 to 13:00:10.
    ctx.correction.startChosen = true;
    acquire(f, MetadataReport(), ctx, m_batch);
    EXPECT_EQ(interval(f), "2009-03-05 13:00:00-->2009-03-05 13:00:10");
}

TEST_F(RecordingTime, MoiSideFileAnyCaseAndItsFailures)
{
    // Six filler bytes put the date at index 6: 07D9, 03 and 05 are 2009, 3 and 5, which makes
    // index 9 the day that is zeroed further down.
    QByteArray moi(6, '\0');
    moi += QByteArray::fromHex("07D903050C22DE5C");
    const QString mod = make("MOV001.MOD");
    make("MOV001.MOI", moi);
    FileEntry e = entry(mod, 5);
    EXPECT_EQ(acquire(e, MetadataReport(), {}, m_batch).origin, TimeOrigin::Moi);
    EXPECT_EQ(isoOf(e.StartTime), "2009-03-05 12:34:56");
    EXPECT_FALSE(e.AmbiguousEndpoint);
    EXPECT_TRUE(m_batch.TimeZoneHintDue);
    // Checked now, before the other clips use the same batch state.
    EXPECT_FALSE(m_batch.MoiMissing);

    // Short ".moi": no value, no read past its end; the chain goes on.
    const QString shortMod = make("MOV002.MOD");
    // Ten of the 14 bytes remain: the date is whole, but the time of day after it is cut off.
    // "MOV002" holds no date either, which leaves the file time.
    make("MOV002.moi", moi.left(10));
    FileEntry s = entry(shortMod, 5);
    EXPECT_EQ(acquire(s, MetadataReport(), {}, m_batch).origin, TimeOrigin::FileTime);

    // Day 0 in the ".moi": no value, reported, and the chain goes on.
    QByteArray badMoi = moi;
    badMoi[9] = 0;
    const QString badMod = make("MOV003.MOD");
    make("MOV003.MOI", badMoi);
    FileEntry b = entry(badMod, 5);
    const AcquireOutcome o = acquire(b, MetadataReport(), {}, m_batch);
    EXPECT_EQ(o.origin, TimeOrigin::FileTime);
    // Falling back is not enough here: the outcome must also name the source whose date was
    // invalid.
    EXPECT_EQ(o.invalidSources, QStringList{"MOI"});
}

TEST_F(RecordingTime, ModWithoutMoiTakesTheNameAndRaisesBothWarnings)
{
    const QString mod = make("20090305123456.MOD");
    FileEntry e = entry(mod, 5);
    EXPECT_EQ(acquire(e, MetadataReport(), {}, m_batch).origin, TimeOrigin::FileName);
    EXPECT_EQ(isoOf(e.StartTime), "2009-03-05 12:34:56");
    EXPECT_TRUE(m_batch.MoiMissing);
    EXPECT_TRUE(m_batch.TimeZoneHintDue);
}

TEST_F(RecordingTime, ModdSideFileComesBeforeTheName)
{
    const QString mp4 = make("20150703142315.MP4");
    // The number counts days, with the time of day as the fraction: 39877 is 2009-03-05 and .5 is
    // noon. The name says 2015, so the result shows which of the two was used.
    make("20150703142315.modd",
         "<plist><dict><array><dict><real>39877.5</real></dict></array></dict></plist>");
    FileEntry e = entry(mp4, 5);
    EXPECT_EQ(acquire(e, MetadataReport(), {}, m_batch).origin, TimeOrigin::Modd);
    EXPECT_EQ(isoOf(e.StartTime), "2009-03-05 12:00:00");
    EXPECT_TRUE(m_batch.TimeZoneHintDue);
}

TEST_F(RecordingTime, OffsetMovesContentTimesOfOrdinaryFiles)
{
    const QString path = make("VID_20150703_142315.mp4");
    AcquireContext ctx;
    ctx.correction.offsetOn = true;
    // More than a day, so the date must move too: 14:23:15 on the 3rd becomes 15:23:15 on the 4th,
    // and the 90 s clip ends at 15:24:45. BaseTime keeps the time before the offset.
    ctx.correction.hours = 25;
    FileEntry e = entry(path, 90);
    acquire(e, MetadataReport(), ctx, m_batch);
    EXPECT_EQ(interval(e), "2015-07-04 15:23:15-->2015-07-04 15:24:45");
    EXPECT_EQ(isoOf(e.BaseTime), "2015-07-03 14:23:15");
    EXPECT_FALSE(m_batch.TimeZoneHintDue);
}

// The camera's own zone (in its AVCHD record) against the computer's: the hint is raised where they
// differ and proposes the shift between them; the time itself stays the camera's clock.
TEST_F(RecordingTime, CameraZoneUnlikeTheComputersRaisesTheHintWithTheShift)
{
    // The shift is the computer's offset minus the camera's, in minutes, and the bias is the
    // computer's offset with its sign reversed. For the Tokyo camera (+540), bias 300 means -300,
    // and -300 - 540 = -840.
    struct Case
    {
        const char *file;
        int biasMinutes;
        std::optional<int> shift; // none: no hint
    };
    const Case cases[] = {
        {"00001.MTS", 0, std::nullopt},              // +00:00 camera, UTC computer
        {"00001.MTS", -480, 480},                    // computer at +08:00
        {"20090305_043456.MTS", -540, std::nullopt}, // +09:00 camera in Tokyo
        {"20090305_043456.MTS", -480, -60},
        {"20090305_043456.MTS", 300, -840}, // computer at -05:00
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.biasMinutes));
        // A state per case, so that a hint raised by one case cannot pass for the next one's.
        AcquireBatchState batch;
        AcquireContext ctx;
        ctx.biasMinutes = c.biasMinutes;
        FileEntry e = entry(mediaFixture(c.file), 1);
        EXPECT_EQ(acquire(e, MetadataReport(), ctx, batch).origin, TimeOrigin::Mdpm);
        EXPECT_EQ(isoOf(e.StartTime), "2009-03-05 12:34:56");
        EXPECT_EQ(batch.TimeZoneHintDue, c.shift.has_value());
        EXPECT_EQ(batch.cameraZoneShiftMinutes, c.shift);
    }
}

TEST(TimeSources, ConflictIsTheFirstPairMoreThanAMinuteApart)
{
    // Sets only what the comparison needs. The moment goes into asUsed, as seconds from one fixed
    // midnight, so the gap between two sources is the difference of their numbers.
    const auto at = [](const char *key, SourceNature nature, int64_t seconds) {
        TimeSourceValue s;
        s.key = QLatin1String(key);
        s.nature = nature;
        s.asUsed = LocalTime{*tryEncodeDate(2009, 3, 5)} + std::chrono::seconds{seconds};
        return s;
    };
    using N = SourceNature;
    struct Case
    {
        std::vector<TimeSourceValue> sources;
        std::optional<std::tuple<const char *, const char *, int64_t>> conflict;
    };
    // The limit itself is tested from both sides: 60 s apart is still agreement, 61 s is a
    // conflict, and the difference is reported without a sign even when the second source is
    // earlier.
    const Case cases[] = {
        {{at("mdpm", N::Content, 0), at("file_name", N::Name, 60)}, std::nullopt},
        {{at("mdpm", N::Content, 0), at("file_name", N::Name, -61)},
         std::tuple{"mdpm", "file_name", 61}},
        // The file time disagrees with everything a copy keeps; it is not a conflict.
        {{at("moi", N::SideFile, 0), at("file_time", N::FileTime, 86400)}, std::nullopt},
        {{at("file_time", N::FileTime, 0), at("moi", N::SideFile, 5000)}, std::nullopt},
        // The first pair in chain order, the chosen source first.
        {{at("modd", N::SideFile, 0), at("file_name", N::Name, 30),
          at("encoded_date", N::TagUtc, 28800), at("tagged_date", N::TagUtc, 100)},
         std::tuple{"modd", "encoded_date", 28800}},
        {{at("file_name", N::Name, 0), at("recorded_date", N::TagLocal, 0),
          at("mastered_date", N::TagLocal, 0)},
         std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sources.size());
        const std::optional<TimeConflict> found = findConflict(c.sources);
        // Fatal on purpose: the lines below read the expected pair, which exists only if both
        // sides agree that there is a conflict.
        ASSERT_EQ(found.has_value(), c.conflict.has_value());
        if (found) {
            EXPECT_EQ(found->first, std::get<0>(*c.conflict));
            EXPECT_EQ(found->second, std::get<1>(*c.conflict));
            EXPECT_EQ(found->differenceSeconds, std::get<2>(*c.conflict));
        }
    }
}

// The sources are read besides the chain, not instead of it: a record with no calendar date is
// no source and the chain still goes on to the next; the chosen one is marked.
TEST_F(RecordingTime, SourcesListWhatEachReaderGaveAndMarkTheChoice)
{
    QByteArray moi(6, '\0');
    moi += QByteArray::fromHex("07D903050C22DE5C");
    const QDateTime modified(QDate(2012, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QString mod = make("20090305_133456.MOD", "x", modified);
    make("20090305_133456.MOI", moi);
    FileEntry e = entry(mod, 5);
    // Four sources that can be told apart: the name is an hour after the ".MOI", the tag 56 s
    // before it, the file time years later. Only the name is a conflict, as the tag is within the
    // minute and the file time does not count.
    acquire(e, MetadataReport(field("Recorded date", "2009-03-05 12:34:00")), {}, m_batch);
    ASSERT_EQ(e.TimeSources.size(), 4u);
    const char *keys[] = {"moi", "file_name", "recorded_date", "file_time"};
    const char *times[] = {"2009-03-05 12:34:56", "2009-03-05 13:34:56", "2009-03-05 12:34:00",
                           "2012-01-02 03:04:05"};
    const SourceNature natures[] = {SourceNature::SideFile, SourceNature::Name,
                                    SourceNature::TagLocal, SourceNature::FileTime};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(e.TimeSources[i].key, keys[i]);
        EXPECT_EQ(toIsoText(e.TimeSources[i].value), times[i]);
        EXPECT_EQ(e.TimeSources[i].nature, natures[i]);
        // The ".MOI" heads the list and is the only one marked.
        EXPECT_EQ(e.TimeSources[i].chosen, i == 0);
    }
    EXPECT_EQ(isoOf(e.StartTime), "2009-03-05 12:34:56");
    ASSERT_TRUE(e.Conflict);
    EXPECT_EQ(e.Conflict->first, "moi");
    EXPECT_EQ(e.Conflict->second, "file_name");
    EXPECT_EQ(e.Conflict->differenceSeconds, 3600);

    // Day 0 in the ".moi": no source, and the name is chosen as before.
    QByteArray badMoi = moi;
    badMoi[9] = 0;
    const QString bad = make("20090305_133457.MOD", "x", modified);
    make("20090305_133457.MOI", badMoi);
    FileEntry b = entry(bad, 5);
    acquire(b, MetadataReport(), {}, m_batch);
    // What is left is the name and the file time; the invalid ".MOI" is not listed at all. The
    // file time, though years away, makes no conflict.
    ASSERT_EQ(b.TimeSources.size(), 2u);
    EXPECT_EQ(b.TimeSources[0].key, "file_name");
    EXPECT_TRUE(b.TimeSources[0].chosen);
    EXPECT_EQ(isoOf(b.StartTime), "2009-03-05 13:34:57");
    EXPECT_FALSE(b.Conflict);
}
