// `marvane probe` end to end: the executable run on the fixtures.

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        "kind",           "ambiguous",   "start",         "end"};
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
