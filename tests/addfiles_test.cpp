/*
 * Runs addFiles() on real clips, broken files and things that are no files, and checks what comes
 * out on both sides: the rows in the JobList and the AddResult with its outcome per name, flags
 * and texts. The fixture gives each test its own folder, settings file and time zone, and the
 * expected local times depend on that zone. The last part compares a batch probed by one worker
 * with the same batch probed by several.
 */
#include "batch/addfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/inifile.h"
#include "engine_support.h"
#include "media_fixtures.h"
#include "subtitles/subtitlewriter.h"
#include "test_support.h"

using namespace marvane;

namespace {

// GoogleTest builds a new fixture for each test, so the add counter that addFiles() keeps in the
// settings file starts afresh every time.
class AddFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so missing fixtures show up
        // here and not as a series of odd mismatches.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(mediaFixtureDir().isEmpty());
        m_options.settingsPath = m_dir.filePath("configx.ini");
        // The bias is UTC minus local time in minutes: -480 is a zone eight hours ahead, where
        // 04:34:56 UTC reads 12:34:56.
        m_options.biasMinutes = -480;
    }

    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The pointer leads into the list's own entries, so use it before adding more files. It is
    // null for an unknown name, which is why callers assert it first.
    const FileEntry *find(const JobList &list, const char *fileName)
    {
        for (const FileEntry &e : list.entries())
            if (e.FileName == QLatin1String(fileName))
                return &e;
        return nullptr;
    }

    QTemporaryDir m_dir;
    AddOptions m_options;
};

} // namespace

TEST_F(AddFiles, ProbesEveryCameraKind)
{
    JobList list;
    const QStringList names{mediaFixture("00001.MTS"),     mediaFixture("MOV001.MOD"),
                            mediaFixture("tape.avi"),      mediaFixture("portrait.mp4"),
                            mediaFixture("interlaced.ts"), mediaFixture("MAH01234.MP4"),
                            mediaFixture("clip_utc.mov")};
    m_options.correction.startChosen = true;
    const AddResult r = addFiles(list, names, m_options);
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(r.firstAddedRow, 0);

    const FileEntry *mts = find(list, "00001.MTS");
    ASSERT_TRUE(mts);
    EXPECT_EQ(isoOf(mts->StartTime), "2009-03-05 12:34:56");
    EXPECT_FALSE(mts->AmbiguousEndpoint);
    EXPECT_EQ(mts->Source, TimeSource::Content);
    EXPECT_EQ(mts->DurationUs, 960'000); // the report's decimal duration, integer part

    const FileEntry *mod = find(list, "MOV001.MOD");
    ASSERT_TRUE(mod);
    EXPECT_EQ(isoOf(mod->StartTime), "2009-03-05 12:34:56");
    EXPECT_TRUE(mod->Is16x9);

    const FileEntry *dv = find(list, "tape.avi");
    ASSERT_TRUE(dv);
    EXPECT_EQ(dv->Codec, CodecClass::DvVideo);
    EXPECT_EQ(dv->ResolutionText, "720 x 576");
    EXPECT_EQ(isoOf(dv->StartTime), "2009-03-05 04:34:56");
    EXPECT_FALSE(dv->AmbiguousEndpoint);

    const FileEntry *portrait = find(list, "portrait.mp4");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->Rotation, 90);
    // MP4 keeps the UTC value.
    EXPECT_EQ(isoOf(portrait->StartTime), "2009-03-05 04:34:56");
    EXPECT_TRUE(portrait->AmbiguousEndpoint);

    const FileEntry *interlaced = find(list, "interlaced.ts");
    ASSERT_TRUE(interlaced);
    EXPECT_TRUE(interlaced->Interlaced);
    // No recording time is found in this clip, so the file's own time is used. That depends on
    // when the fixture was written, so StartTime is not compared.
    EXPECT_EQ(interlaced->Source, TimeSource::FileTime);
    EXPECT_EQ(interlaced->FrameRate, 25.0);
    EXPECT_EQ(interlaced->FrameRateText, "25.000");

    const FileEntry *modd = find(list, "MAH01234.MP4");
    ASSERT_TRUE(modd);
    EXPECT_EQ(isoOf(modd->StartTime), "2009-03-05 12:34:56");

    // Shifted by the bias, unlike portrait.mp4 above: a UTC time of 04:34:56 is expected here as
    // 12:34:56 local time.
    const FileEntry *mov = find(list, "clip_utc.mov");
    ASSERT_TRUE(mov);
    EXPECT_EQ(isoOf(mov->StartTime), "2009-03-05 12:34:56");

    EXPECT_TRUE(r.HasHDSource); // the ".MTS" extension
    EXPECT_FALSE(r.HasWideSource);
    // False because MOV001.MOD has its .moi beside it in the fixture folder.
    // ModWithoutMoiWarnsAndTipCounterStopsAfterFour copies the clip alone and expects true.
    EXPECT_FALSE(r.MoiMissing);
    EXPECT_TRUE(r.TimeZoneHintDue);
    // tape.avi is 720 pixels wide and 00001.MTS only 320, so the batch mixes sizes.
    EXPECT_TRUE(r.differentResolution);
    ASSERT_TRUE(r.customBitrateKbps);
    EXPECT_GT(*r.customBitrateKbps, 10);
    const QStringList warnings = r.warningTexts(LanguageSlot::English);
    // Fatal, because the next check reads warnings[1].
    ASSERT_EQ(warnings.size(), 2);
    // The AVCHD clip's camera keeps UTC, eight hours behind the computer: the hint names that
    // shift rather than the computer's zone alone.
    EXPECT_TRUE(warnings[1].contains("[+8:00]")) << warnings[1].toStdString();
    EXPECT_EQ(list.totalDurationUs(), [&] {
        // Durations are in microseconds, and a 32-bit sum would overflow after about 35 minutes
        // (2,147,483,647 µs).
        int64_t t = 0;
        for (const FileEntry &e : list.entries())
            t += e.DurationUs;
        return t;
    }());
}

TEST_F(AddFiles, SkipsDuplicatesRejectedNamesAndBadFilesWithoutStopping)
{
    JobList list;
    const QString fake = write("text.mp4", "this is no video");
    const QString zero = write("empty.MTS", {});
    QByteArray cut;
    {
        QFile mts(mediaFixture("00001.MTS"));
        ASSERT_TRUE(mts.open(QIODevice::ReadOnly));
        cut = mts.read(5000);
    }
    const QString truncated = write("cut.MTS", cut);
    const QString emptyWav = write("a.wav", {});
    const QString audioOnly = m_dir.filePath("tone.mp4");
    ASSERT_TRUE(enginetest::makeAudioOnlyClip(audioOnly));
    // The same file named in other letter case (as a case-blind file system would show it).
    const QString caseVariant
        = mediaFixture("clip_utc.mp4").replace("clip_utc.mp4", "CLIP_UTC.MP4");
    // If the fixture's name ever changed, replace() would find nothing and the case would shrink
    // to a plain repeat of the same path.
    ASSERT_NE(caseVariant, mediaFixture("clip_utc.mp4"));
    const QStringList names{mediaFixture("clip_utc.mp4"),
                            caseVariant,
                            write("x.JPG", "x"),
                            write("x.srt", "x"),
                            fake,
                            zero,
                            truncated,
                            emptyWav,
                            QStringLiteral("/nonexistent/file.mp4"),
                            mediaFixture("VID_20150703_142315.mp4"),
                            audioOnly};
    const AddResult r = addFiles(list, names, m_options);
    // There is one outcome per name, in the order given, so the indexes below are positions in
    // names: 0 is the first clip_utc.mp4, 10 is tone.mp4.
    ASSERT_EQ(r.names.size(), size_t(names.size()));
    EXPECT_TRUE(r.names[0].row);
    EXPECT_EQ(r.names[1].skip, SkipReason::Duplicate);
    EXPECT_EQ(r.names[2].skip, SkipReason::Extension);
    EXPECT_EQ(r.names[3].skip, SkipReason::Extension);
    EXPECT_EQ(r.names[4].skip, SkipReason::Unreadable);
    EXPECT_EQ(r.names[5].skip, SkipReason::Unreadable);
    EXPECT_EQ(r.names[8].skip, SkipReason::Unreadable);
    EXPECT_TRUE(r.names[9].row);
    // The name carries a date and time, 20150703_142315, and the start is taken from there.
    EXPECT_EQ(r.names[9].origin, TimeOrigin::FileName);
    EXPECT_EQ(r.names[7].skip, SkipReason::Unreadable); // an empty file opens as nothing
    // The sound-only clip can be opened but has no pictures, so its reason differs from that of
    // the files that cannot be read.
    EXPECT_EQ(r.names[10].skip, SkipReason::NoVideo);
    EXPECT_FALSE(r.names[10].row);
    // The first 5000 bytes of the stream hold its first pictures: it is still a video.
    EXPECT_TRUE(r.names[6].row) << r.names[6].detail.toStdString();
    // The rows come from names 0, 6 and 9; the other eight names are skipped.
    EXPECT_EQ(list.size(), 3);
    for (const FileEntry &e : list.entries()) {
        EXPECT_GT(e.Width, 0) << e.FileName.toStdString();
        EXPECT_GT(e.Height, 0) << e.FileName.toStdString();
    }
    EXPECT_FALSE(r.differentResolution);

    // Adding the same files again adds nothing.
    const int before = list.size();
    const AddResult again = addFiles(list, names, m_options);
    EXPECT_EQ(list.size(), before);
    // -1 stands for "no row added", as 0 is a valid first row. This also shows that duplicates are
    // looked for among the rows already in the list, not just within one batch.
    EXPECT_EQ(again.firstAddedRow, -1);
}

TEST_F(AddFiles, ModWithoutMoiWarnsAndTipCounterStopsAfterFour)
{
    // Copying only the .MOD leaves its .moi behind, which is the case under test.
    const QString mod = m_dir.filePath("MOV009.MOD");
    ASSERT_TRUE(QFile::copy(mediaFixture("MOV001.MOD"), mod));
    std::vector<bool> tips;
    for (int i = 0; i < 5; ++i) {
        // A new list each round, or the clip would be skipped as a duplicate from the second round
        // on. The settings file is shared, so the counter runs from 1 to 5.
        JobList list;
        const AddResult r = addFiles(list, {mod}, m_options);
        tips.push_back(r.showMultiSelectTip);
        EXPECT_TRUE(r.MoiMissing);
        EXPECT_TRUE(r.TimeZoneHintDue);
        EXPECT_EQ(list.at(0).Source, TimeSource::FileTime);
    }
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(tips, (std::vector<bool>{true, true, true, true, false}));
    const IniFile ini(m_options.settingsPath);
    // Counting goes on after the tip has stopped: the fifth round stores 5 although it showed no
    // tip.
    EXPECT_EQ(ini.readInteger("runtimes", "times1", 0), 5);
}

TEST_F(AddFiles, FlagsFollowWidthAndExtension)
{
    struct Case
    {
        const char *file;
        bool hd, wide;
    };
    // The cases separate the two flags: uhd.mp4 sets both, while 00001.MTS sets only the HD flag,
    // so the wide flag cannot be derived from the extension.
    const Case cases[] = {
        {"uhd.mp4", true, true},
        {"tape.avi", false, false},
        {"00001.MTS", true, false}, // 320 pixels wide, but AVCHD by its extension
        {"clip_utc.mp4", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // One clip per list and call, so that the flags can come from that clip alone.
        JobList list;
        const AddResult r = addFiles(list, {mediaFixture(c.file)}, m_options);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(r.HasHDSource, c.hd);
        EXPECT_EQ(r.HasWideSource, c.wide);
    }
}

// A row alone would not prove that the metadata report could open the path. The time source and
// the base time do, since they come from the report.
TEST_F(AddFiles, NonAsciiPathsReachTheMetadataReport)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("录像"));
    const QString copy = m_dir.filePath(QStringLiteral("录像/片段.mov"));
    ASSERT_TRUE(QFile::copy(mediaFixture("clip_utc.mov"), copy));
    JobList list;
    addFiles(list, {copy}, m_options);
    ASSERT_EQ(list.size(), 1);
    // Only the report knows the UTC creation time.
    EXPECT_EQ(list.at(0).Source, TimeSource::Content);
    EXPECT_EQ(isoOf(list.at(0).BaseTime), "2009-03-05 12:34:56");
    EXPECT_EQ(list.at(0).FrameRateText, "25.000");
}

TEST(AddFilesText, BitRateAndBiasTexts)
{
    // Bits per second become kilobits: 5'500'000 gives 5500. Results under 10 are replaced by 200,
    // so 9'400, which would give 9, becomes 200, while 10'000 is the first value kept.
    EXPECT_EQ(customBitrateFromSource(5'000), 200);
    EXPECT_EQ(customBitrateFromSource(9'400), 200);
    EXPECT_EQ(customBitrateFromSource(10'000), 10);
    EXPECT_EQ(customBitrateFromSource(5'500'000), 5500);
    EXPECT_EQ(customBitrateFromSource(0), 200);
    EXPECT_EQ(skipReasonText(SkipReason::NoVideo), "no_video");
    AddResult r;
    r.names.push_back({});
    r.TimeZoneHintDue = true;
    // The sign of the bias is not shown: -330 is five and a half hours and reads "±5:30", and +300
    // reads "±5:00" in the same form.
    for (const auto &[bias, text] : std::vector<std::pair<int, const char *>>{
             {-480, "±8:00"}, {-330, "±5:30"}, {0, "±0:00"}, {300, "±5:00"}}) {
        r.biasMinutes = bias;
        EXPECT_TRUE(r.warningTexts(LanguageSlot::English).front().contains(QString::fromUtf8(text)))
            << text;
    }
    // A camera zone's shift takes the place of the computer's zone, with its sign.
    for (const auto &[shift, text] : std::vector<std::pair<int, const char *>>{{480, "[+8:00]"},
                                                                               {-60, "[-1:00]"},
                                                                               {-840, "[-14:00]"},
                                                                               {330, "[+5:30]"},
                                                                               {0, "[+0:00]"}}) {
        // biasMinutes is still 300 from the loop above, so a text built from the computer's zone
        // would show 5:00 and fail. A shift of 0 is a real value and reads "[+0:00]"; it does not
        // fall back to the bias.
        r.cameraZoneShiftMinutes = shift;
        EXPECT_TRUE(r.warningTexts(LanguageSlot::English).front().contains(QString::fromUtf8(text)))
            << text;
    }
}

// A folder, a device or a link to one is refused before either library opens it (both would read
// a device without end), with a message naming it; a missing name stays the decoder's business.
TEST_F(AddFiles, WhatIsNoRegularFileIsRefusedBeforeOpening)
{
    // The ".mp4" in the names of the folder and the link means that the extension cannot be what
    // gets them refused.
    const QString folder = m_dir.filePath("folder.mp4");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString zero = m_dir.filePath("zero.mp4");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // This one has no video extension, yet the expected reason is Unreadable and not Extension.
    const QString null = QStringLiteral("/dev/null");
    const QString missing = m_dir.filePath("missing.mp4");
    JobList list;
    const AddResult r
        = addFiles(list, {folder, zero, null, missing, mediaFixture("clip_utc.mp4")}, m_options);
    ASSERT_EQ(r.names.size(), 5u);
    EXPECT_EQ(list.size(), 1);
    // In the order of the first three names. The link is reported as what it leads to, a character
    // device, and not as a link.
    const char *reasons[] = {"a folder", "a character device", "a character device"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(r.names[i].path.toStdString());
        EXPECT_EQ(r.names[i].skip, SkipReason::Unreadable);
        EXPECT_EQ(r.names[i].detail,
                  QStringLiteral("not a regular file: ") + QLatin1String(reasons[i]));
    }
    EXPECT_EQ(r.names[3].skip, SkipReason::Unreadable);
    // The missing file is refused too, but with another detail, and it must stay out of
    // notRegularFiles and of the refusal text.
    EXPECT_FALSE(r.names[3].detail.contains("regular"));
    EXPECT_EQ(r.notRegularFiles, (QStringList{folder, zero, null}));
    const QStringList texts = r.refusalTexts(LanguageSlot::English);
    // One text covers all the refused names, so a batch with many of them still gives a single
    // message.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("These are not ordinary files"));
    for (const QString &name : {folder, zero, null})
        EXPECT_TRUE(texts[0].contains(name)) << name.toStdString();
    EXPECT_FALSE(texts[0].contains(missing));
}

// A header that claims years for a clip of a second: the entry and the subtitle writer both take
// the one second the file holds, never the claim.
TEST_F(AddFiles, AHeaderClaimingYearsGetsTheLengthTheFileHolds)
{
    const QString avi = mediaFixture("claims_years.avi");
    JobList list;
    const AddResult r = addFiles(list, {avi}, m_options);
    ASSERT_EQ(list.size(), 1) << r.names[0].detail.toStdString();
    EXPECT_EQ(list.at(0).DurationUs, 1'000'000);
    EXPECT_EQ(list.at(0).DurationText, "00:00:01");
    // Compared with the row and not with a second literal, so the two lengths cannot drift apart
    // unnoticed.
    EXPECT_EQ(decoderDuration(avi), list.at(0).DurationUs);
}

// One more step would overflow the int. A count wrapped to a negative number would be below the
// tip's limit of four and bring the tip back, so the counter has to stay where it is.
TEST_F(AddFiles, TheAddCounterStopsAtTheLargestInt)
{
    writeAll(m_options.settingsPath, "[runtimes]\ntimes1=2147483647\n");
    EXPECT_FALSE(advanceAddCounter(m_options.settingsPath));
    EXPECT_EQ(IniFile(m_options.settingsPath).readInteger("runtimes", "times1", 0), 2147483647);
}

// The names are probed side by side, but the batch rules see them in the order given: the same
// rows, skips, warnings and flags whatever the number of workers.
TEST_F(AddFiles, WorkersSideBySideGiveTheOneWorkerBatch)
{
    const QString broken = write("broken.mp4", QByteArray(4096, '\x17'));
    const QString mod = m_dir.filePath("MOV009.MOD"); // no .moi beside it
    ASSERT_TRUE(QFile::copy(mediaFixture("MOV001.MOD"), mod));
    const QStringList names{mediaFixture("tape.dv"),
                            mediaFixture("clip_utc.mp4"),
                            broken,
                            mediaFixture("00001.MTS"),
                            mediaFixture("clip_utc.mp4"),
                            m_dir.filePath("notes.txt"),
                            mod,
                            mediaFixture("uhd.mp4"),
                            m_dir.path(),
                            mediaFixture("claims_years.avi"),
                            mediaFixture("tape.avi"),
                            mediaFixture("interlaced.ts")};
    // Flattens the rows, outcomes, texts and flags into one list of strings, so that a single
    // comparison covers the batch and a failure prints the differing values.
    const auto summary = [&](const JobList &list, const AddResult &r) {
        QStringList s;
        for (const NameOutcome &o : r.names)
            s << o.path + ':' + (o.row ? QString::number(*o.row) : skipReasonText(*o.skip)) + ':'
                     + o.detail + ':' + QString::number(int(o.origin));
        for (const FileEntry &e : list.entries())
            s << e.SourcePath + ':' + isoOf(e.StartTime) + ':' + isoOf(e.EndTime) + ':'
                     + QString::number(e.DurationUs) + ':' + e.ResolutionText;
        s << r.warningTexts(LanguageSlot::English) << r.refusalTexts(LanguageSlot::English);
        s << QString::number(r.firstAddedRow) << QString::number(r.HasHDSource)
          << QString::number(r.HasWideSource) << QString::number(r.MoiMissing)
          << QString::number(r.TimeZoneHintDue) << r.timeZoneHintValue()
          << QString::number(r.customBitrateKbps.value_or(-1)) << r.invalidDateFiles
          << r.notRegularFiles << r.implausibleDurationFiles;
        return s;
    };
    m_options.settingsPath.clear();
    m_options.workers = 1;
    JobList one;
    // The list goes in by reference, so summary() sees the rows that addFiles() puts there while
    // the other argument is evaluated.
    const QStringList expected = summary(one, addFiles(one, names, m_options));
    // Rows in the order the names came, the repeated clip skipped as a duplicate.
    ASSERT_EQ(one.size(), 8);
    EXPECT_EQ(one.at(0).SourcePath, names[0]);
    EXPECT_EQ(one.at(7).SourcePath, names[11]);
    // With several workers a later name can be finished first. The repeated clip at names[4] must
    // still be the one skipped, not the first at names[1], and the rows must keep the order of
    // names.
    for (const int workers : {2, 3, 8}) {
        SCOPED_TRACE(workers);
        m_options.workers = workers;
        JobList list;
        EXPECT_EQ(summary(list, addFiles(list, names, m_options)), expected);
    }
}
