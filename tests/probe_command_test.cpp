// `marvane probe` end to end: the executable run on the fixtures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "media_fixtures.h"
#include "test_support.h"

namespace {

struct ProbeRun
{
    int status = -1;
    std::vector<QJsonObject> lines;
    QByteArray rawOut;
    QString err;
};

ProbeRun probe(const QStringList &args, const char *tz = "Asia/Shanghai")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", tz);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"), QStringList{"probe"} + args);
    ProbeRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.status = p.exitCode();
    run.rawOut = p.readAllStandardOutput();
    run.err = QString::fromUtf8(p.readAllStandardError());
    for (const QByteArray &line : run.rawOut.split('\n'))
        if (!line.isEmpty())
            run.lines.push_back(QJsonDocument::fromJson(line).object());
    return run;
}

} // namespace

TEST(ProbeCommand, PrintsOneLinePerNameInAddOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const ProbeRun run
        = probe({"--settings", settings, "--start", mediaFixture("00001.MTS"),
                 mediaFixture("tape.dv"), mediaFixture("00001.MTS"), dir.filePath("still.PNG")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 4u) << run.rawOut.toStdString();
    const QJsonObject &mts = run.lines[0];
    const QStringList keys{
        "file",           "width",       "height",        "resolution",  "codec_class",
        "frame_rate",     "duration_us", "duration_text", "rotation",    "interlaced",
        "display_aspect", "is16x9",      "is4x3",         "time_source", "base_time",
        "kind",           "ambiguous",   "start",         "end",         "sources"};
    // Key order as documented (QJsonObject sorts, so look at the raw text).
    const QByteArray first = run.rawOut.left(run.rawOut.indexOf('\n'));
    int at = 0;
    for (const QString &key : keys) {
        const int next = first.indexOf(("\"" + key + "\":").toUtf8(), at);
        ASSERT_GT(next, at - 1) << key.toStdString();
        at = next;
    }
    EXPECT_EQ(mts["resolution"].toString(), "320 x 240");
    EXPECT_EQ(mts["codec_class"].toString(), "notdvvideo");
    EXPECT_EQ(mts["time_source"].toString(), "content");
    EXPECT_EQ(mts["start"].toString(), "2009-03-05 12:34:56");
    EXPECT_EQ(mts["kind"].toString(), "time_start");
    EXPECT_FALSE(mts["ambiguous"].toBool());
    const QJsonObject &dv = run.lines[1];
    EXPECT_EQ(dv["codec_class"].toString(), "dvvideo");
    EXPECT_EQ(dv["width"].toInt(), 720);
    EXPECT_EQ(dv["frame_rate"].toDouble(), 25.0);
    EXPECT_EQ(dv["duration_text"].toString(), "00:00:02");
    EXPECT_EQ(run.lines[2]["skipped"].toString(), "duplicate");
    EXPECT_EQ(run.lines[3]["skipped"].toString(), "extension");
}

// Every source that gave a time is listed in chain order with what it is; two that disagree by
// more than a minute are named. The choice itself stays the chain's.
TEST(ProbeCommand, ListsEverySourceAndNamesTheirConflict)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const ProbeRun run = probe({"--settings", settings, "--start",
                                mediaFixture("20090305_043456.MTS"), mediaFixture("clip_utc.mov")},
                               "UTC");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 2u) << run.rawOut.toStdString();

    // A camera on Tokyo time (zone byte 0x12) and a name eight hours behind its clock.
    const QJsonObject &mts = run.lines[0];
    EXPECT_EQ(mts["time_source"].toString(), "content");
    EXPECT_EQ(mts["base_time"].toString(), "2009-03-05 12:34:56");
    const QJsonArray sources = mts["sources"].toArray();
    ASSERT_EQ(sources.size(), 4) << run.rawOut.toStdString();
    const QJsonObject mdpm = sources[0].toObject();
    EXPECT_EQ(mdpm["source"].toString(), "mdpm");
    EXPECT_EQ(mdpm["time"].toString(), "2009-03-05 12:34:56");
    EXPECT_EQ(mdpm["utc_offset"].toString(), "+09:00");
    EXPECT_EQ(mdpm["dst"], QJsonValue(false));
    EXPECT_EQ(mdpm["nature"].toString(), "content");
    const QJsonObject name = sources[1].toObject();
    EXPECT_EQ(name["source"].toString(), "file_name");
    EXPECT_EQ(name["time"].toString(), "2009-03-05 04:34:56");
    EXPECT_EQ(name["nature"].toString(), "name");
    EXPECT_FALSE(name.contains("utc_offset"));
    // The metadata report's reading of the same record, a local time.
    EXPECT_EQ(sources[2].toObject()["source"].toString(), "recorded_date");
    EXPECT_EQ(sources[2].toObject()["time"].toString(), "2009-03-05 12:34:56");
    EXPECT_EQ(sources[2].toObject()["nature"].toString(), "tag_local");
    EXPECT_EQ(sources[3].toObject()["source"].toString(), "file_time");
    EXPECT_EQ(sources[3].toObject()["utc_offset"].toString(), "+00:00");
    const QJsonObject conflict = mts["conflict"].toObject();
    EXPECT_EQ(conflict["sources"].toArray(), (QJsonArray{"mdpm", "file_name"}));
    EXPECT_EQ(conflict["difference_s"].toInt(), 28800);

    // Two UTC tags holding the same moment agree (the tagged date is read to the minute, as the
    // chain reads it); the file time never counts as a conflict.
    const QJsonObject &mov = run.lines[1];
    const QJsonArray tags = mov["sources"].toArray();
    ASSERT_EQ(tags.size(), 3) << run.rawOut.toStdString();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject tag = tags[i].toObject();
        EXPECT_EQ(tag["source"].toString(), i == 0 ? "encoded_date" : "tagged_date");
        EXPECT_EQ(tag["time"].toString(), i == 0 ? "2009-03-05 04:34:56" : "2009-03-05 04:34:00");
        EXPECT_EQ(tag["utc_offset"].toString(), "+00:00");
        EXPECT_EQ(tag["nature"].toString(), "tag_utc");
        EXPECT_FALSE(tag.contains("dst"));
    }
    EXPECT_FALSE(mov.contains("conflict"));
}

TEST(ProbeCommand, EndChoiceOffsetAndTimeZone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    // The MOV's UTC tag becomes local time by TZ's standard offset; with the end choice it is
    // the end of the one-second clip; the offset moves the interval.
    ProbeRun run = probe({"--settings", settings, "--end", mediaFixture("clip_utc.mov")});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["base_time"].toString(), "2009-03-05 12:34:56");
    EXPECT_EQ(run.lines[0]["kind"].toString(), "time_end");
    EXPECT_EQ(run.lines[0]["start"].toString(), "2009-03-05 12:34:55");
    EXPECT_TRUE(run.err.contains("±8:00"));

    run = probe(
        {"--settings", settings, "--end", "--offset", "-1:00:00", mediaFixture("clip_utc.mov")},
        "Asia/Kolkata");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["base_time"].toString(), "2009-03-05 10:04:56");
    EXPECT_EQ(run.lines[0]["end"].toString(), "2009-03-05 09:04:56");
    EXPECT_TRUE(run.err.contains("±5:30"));
}

TEST(ProbeCommand, FailuresAndUsage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    QFile fake(dir.filePath("fake.mp4"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a video");
    fake.close();
    ProbeRun run = probe({"--settings", settings, fake.fileName(), mediaFixture("clip_utc.mp4")});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0]["skipped"].toString(), "unreadable");
    EXPECT_EQ(run.lines[1]["resolution"].toString(), "320 x 240");
    EXPECT_FALSE(run.err.isEmpty());

    for (const QStringList &bad : {QStringList{}, QStringList{"--settings"},
                                   QStringList{"--offset", "x", mediaFixture("clip_utc.mp4")},
                                   QStringList{"--bogus", mediaFixture("clip_utc.mp4")}}) {
        run = probe(bad);
        EXPECT_EQ(run.status, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.lines.empty());
        EXPECT_FALSE(run.err.trimmed().isEmpty());
    }
}

// A FIFO given as a video is refused before anything opens it: every command ends (instead of
// waiting forever for a writer) and says which name and why.
TEST(CommandsOnSpecialFiles, AFifoGivenAsAVideoEndsWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const QString fifo = dir.filePath("clip.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        QStringList args;
        const char *line; // the JSON pair that names the refusal
    };
    const Case cases[] = {
        {{"probe", "--settings", settings, fifo}, "\"skipped\":\"unreadable\""},
        {{"subtitles", "--settings", settings, fifo}, "\"skipped\":\"unreadable\""},
        {{"embed", "--settings", settings, "--output", dir.filePath("out"), fifo},
         "not a regular file: a FIFO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front().toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"), c.args);
        // Not a timing check: a command that waits on the FIFO would never end.
        const bool ended = p.waitForFinished(60000);
        if (!ended)
            p.kill();
        ASSERT_TRUE(ended);
        EXPECT_EQ(p.exitCode(), 1);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).remove(' ');
        const QString err = QString::fromUtf8(p.readAllStandardError()).remove(' ');
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.line).remove(' '))) << out.toStdString();
        EXPECT_TRUE(out.contains(fifo)) << out.toStdString();
        // The reason, on stderr or in the line's message.
        EXPECT_TRUE((out + err).contains("notaregularfile")) << err.toStdString();
    }
}

namespace {

QJsonObject sourceNamed(const QJsonObject &line, const char *key)
{
    for (const QJsonValue &s : line["sources"].toArray())
        if (s.toObject()["source"].toString() == QLatin1String(key))
            return s.toObject();
    return {};
}

} // namespace

// Clocks that name their zone give the local time of the place of recording, whatever the
// computer's zone: a phone in Paris and a Sony camera in Sydney, probed in New York.
TEST(ProbeCommand, ZonedClocksGiveThePlacesLocalTimeOnAnyComputer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const ProbeRun run = probe({"--settings", settings, mediaFixture("IMG_0001.MOV"),
                                mediaFixture("C0001.MP4"), mediaFixture("C0002.MP4")},
                               "America/New_York");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 3u) << run.rawOut.toStdString();
    struct Case
    {
        const char *source;
        const char *start;
        const char *offset;
        const char *device;
    };
    const Case cases[] = {
        {"quicktime_creationdate", "2023-07-14 18:30:05", "+02:00", nullptr},
        {"xavc_xml", "2022-09-25 11:57:59", "+10:00", "Sony ILCE-7M3"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.source);
        const QJsonObject &line = run.lines[i];
        EXPECT_EQ(line["start"].toString(), c.start);
        EXPECT_EQ(line["kind"].toString(), "time_start");
        EXPECT_FALSE(line["ambiguous"].toBool());
        const QJsonObject s = sourceNamed(line, c.source);
        EXPECT_EQ(s["time"].toString(), c.start) << run.rawOut.toStdString();
        EXPECT_EQ(s["utc_offset"].toString(), c.offset);
        EXPECT_EQ(line["sources"].toArray().first().toObject()["source"].toString(), c.source);
        EXPECT_EQ(s["device"].toString(), QLatin1String(c.device ? c.device : ""));
        // The UTC tag of the same moment is no conflict.
        EXPECT_FALSE(line.contains("conflict"));
    }
    // A clip file cut short: the UTC tag as before (".MP4" keeps it unconverted), and a note.
    const QJsonObject &broken = run.lines[2];
    EXPECT_EQ(broken["base_time"].toString(), "2022-09-25 01:57:59");
    EXPECT_TRUE(sourceNamed(broken, "xavc_xml").isEmpty());
    const QJsonArray notes = broken["notes"].toArray();
    ASSERT_EQ(notes.size(), 1) << run.rawOut.toStdString();
    EXPECT_TRUE(notes[0].toString().contains("C0002m01.xml")) << notes[0].toString().toStdString();
    EXPECT_FALSE(run.lines[0].contains("notes"));
}

// A UTC tag becomes local time by the zone's rules at the recorded instant: New York is four
// hours behind UTC in July (summer time), five in January.
TEST(ProbeCommand, UtcTagsTakeTheSummerHourOfTheirOwnDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const ProbeRun run = probe({"--settings", settings, "--start", mediaFixture("summer_utc.mov"),
                                mediaFixture("winter_utc.mov")},
                               "America/New_York");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0]["start"].toString(), "2023-07-14 12:30:05");
    EXPECT_EQ(run.lines[1]["start"].toString(), "2023-01-14 11:30:05");
    // The hint proposes the offset the first clip was converted with.
    EXPECT_TRUE(run.err.contains("±4:00")) << run.err.toStdString();
}

// DJI's frame subtitles give the start to the millisecond; a user's own subtitles of the same
// name are not taken for them.
TEST(ProbeCommand, DroneFrameSubtitlesGiveTheStartButOwnSubtitlesDoNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("configx.ini");
    const ProbeRun run = probe(
        {"--settings", settings, mediaFixture("DJI_0001.MP4"), mediaFixture("DJI_0002.MP4")},
        "America/New_York");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 2u);
    const QJsonObject &drone = run.lines[0];
    EXPECT_EQ(drone["start"].toString(), "2023-08-02 09:15:40");
    EXPECT_EQ(drone["kind"].toString(), "time_start");
    const QJsonObject srt = sourceNamed(drone, "dji_srt");
    EXPECT_EQ(srt["nature"].toString(), "side_file");
    EXPECT_FALSE(srt.contains("utc_offset"));
    const QJsonObject &own = run.lines[1];
    EXPECT_TRUE(sourceNamed(own, "dji_srt").isEmpty()) << run.rawOut.toStdString();
    EXPECT_EQ(own["kind"].toString(), "time_end");
}

// A whole card at once, side files and all, as a user drops it: the workers report side by side,
// and MediaInfo's XML parser among them (the XAVC clip's M01.XML given as a file of its own) used
// to crash the probe on most runs. Every name gets its line, and the command ends by itself.
TEST(ProbeCommand, AWholeCardWithItsXmlSideFilesIsProbedWithoutACrash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir fixtures(mediaFixtureDir());
    const QStringList names = fixtures.entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(names.contains(QStringLiteral("C0001M01.XML"))) << names.join(' ').toStdString();
    QStringList args{"--settings", dir.filePath("configx.ini")};
    for (const QString &name : names)
        args << fixtures.filePath(name);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const ProbeRun r = probe(args);
        // 1: the side files themselves are no videos; a crash would be a signal, no exit at all.
        ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err.toStdString();
        EXPECT_EQ(r.lines.size(), size_t(names.size()));
    }
}
