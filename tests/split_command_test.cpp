// `marvane split` as a user runs it: one file per recording of a DV tape, whose frames and sound
// end to end are the tape's again, named and dated by each recording's start; other files are
// refused and the batch goes on; a taken name is never written over.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "media_fixtures.h"

namespace {

// What one run of the tool leaves behind. The exit code starts at -1 and is overwritten by split()
// once the wait for the process is over.
struct Result
{
    int exitCode = -1;
    // One object per non-blank line of standard output, in the order printed. A line that isn't a
    // JSON object still counts here, but as an empty object, so the value checks on it fail.
    std::vector<QJsonObject> lines;
    QString err;
};

// The stream's packets as ffmpeg itself reads them out of the file, end to end.
QByteArray streamBytes(const QStringList &files, const char *stream)
{
    // Output is appended in the order of the list, so a comparison with the whole tape holds only
    // if the parts are passed in tape order.
    QByteArray all;
    for (const QString &f : files) {
        QProcess p;
        // Copying into the "data" format writes bare packet payloads to standard output without
        // container headers, so files with different headers can still compare equal.
        p.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), f,
                 QStringLiteral("-map"), QStringLiteral("0:") + QLatin1String(stream),
                 QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                 QStringLiteral("data"), QStringLiteral("-")});
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
        // compiles only in a void function.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << f.toStdString();
        all += p.readAllStandardOutput();
    }
    return all;
}

// The file's format tag as ffprobe reads it.
QString formatTag(const QString &file, const char *tag)
{
    QProcess p;
    // The nw=1:nk=1 options drop the section wrapper and the key, leaving just the value; a tag
    // that isn't there gives an empty string.
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format_tags=") + QLatin1String(tag), QStringLiteral("-of"),
             QStringLiteral("default=nw=1:nk=1"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A file that can't be opened reads as an empty array, just like an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whole seconds since 1970, or 0 when the file can't be examined, which matches none of the
// expected times.
time_t modificationTime(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mtime : 0;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// temporary folder, which QTemporaryDir removes afterwards.
class SplitCli : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. Only paths are set: neither the
    // settings file nor the output folder exists yet.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(mediaFixtureDir().isEmpty());
        m_settings = m_dir.filePath(QStringLiteral("configx.ini"));
        m_out = m_dir.filePath(QStringLiteral("out"));
    }

    // Call this before split(). The file is flushed and closed as f leaves scope, so the tool
    // finds it complete.
    void writeSettings(const QByteArray &text) const
    {
        QFile f(m_settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Runs the tool to its end and gathers its output; an empty out means m_out. The input files
    // go last, after the options.
    Result split(const QStringList &args, const QString &out = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pins the time zone, so the expected modification times don't depend on the machine
        // running the test.
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("MARVANE_DATA_DIR"), m_dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"),
                QStringList{QStringLiteral("split"), QStringLiteral("--settings"), m_settings,
                            QStringLiteral("--output"), out.isEmpty() ? m_out : out}
                    + args);
        Result r;
        EXPECT_TRUE(p.waitForFinished(120000));
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        // The text after the last newline comes out of split('\n') as an empty piece, hence the
        // blank check.
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                r.lines.push_back(QJsonDocument::fromJson(line).object());
        return r;
    }

    QTemporaryDir m_dir;
    QString m_settings;
    QString m_out;
};

} // namespace

TEST_F(SplitCli, ATapeOfThreeRecordingsGivesThreePartsThatAreTheTapeAgain)
{
    // The fixture's three takes (tools/make_media_fixtures.cpp, dv_three): 25 frames from
    // 1998-02-03 10:00:00, 30 from 2005-07-04 23:59:59 with an undated eighth frame, 15 from
    // 2001-01-01 12:00:00. The camera clock is read as UTC here (TZ=UTC).
    struct Part
    {
        const char *name;
        const char *start;
        // The last frame's second, not the moment after it. At 25 frames a second, the last of 25
        // frames lies 24/25 s after the start, still 10:00:00; the last of 30 lies 29/25 s after
        // 23:59:59, so it falls on the next day.
        const char *end;
        int frames;
        time_t utc;       // date -u -d '...' +%s
        const char *date; // the AVI's creation date (ICRD), as ffprobe reads it
    };
    // Tape order, not date order: the 2001 take comes after the 2005 one, so sorting by date would
    // break the match with the recording numbers.
    const Part parts[] = {
        {"1998.02.03 100000", "1998-02-03 10:00:00", "1998-02-03 10:00:00", 25, 886500000,
         "1998-02-03T10:00:00Z"},
        {"2005.07.04 235959", "2005-07-04 23:59:59", "2005-07-05 00:00:00", 30, 1120521599,
         "2005-07-04T23:59:59Z"},
        {"2001.01.01 120000", "2001-01-01 12:00:00", "2001-01-01 12:00:00", 15, 978350400,
         "2001-01-01T12:00:00Z"},
    };
    for (const char *kind : {"avi", "dv"}) {
        SCOPED_TRACE(kind);
        const QString source = mediaFixture(kind == QByteArray("avi") ? "three.avi" : "three.dv");
        const QByteArray before = fileBytes(source);
        // Each kind gets its own folder, so the count of three files below covers one run only.
        const QString out = m_dir.filePath(QLatin1String(kind));
        const Result r = split({source}, out);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Fatal, because the loop below indexes three lines.
        ASSERT_EQ(r.lines.size(), 3u);
        QStringList written;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QJsonObject &line = r.lines[size_t(i)];
            const QString path = out + QLatin1Char('/') + QLatin1String(parts[i].name)
                                 + QLatin1Char('.') + QLatin1String(kind);
            // Exactly the seven keys checked below; an additional one, such as an error message,
            // fails here.
            EXPECT_EQ(line.keys().size(), 7);
            EXPECT_EQ(line.value("file").toString(), source);
            EXPECT_EQ(line.value("output").toString(), path);
            EXPECT_EQ(line.value("recording").toInt(), i + 1);
            EXPECT_EQ(line.value("start").toString(), QLatin1String(parts[i].start));
            EXPECT_EQ(line.value("end").toString(), QLatin1String(parts[i].end));
            EXPECT_EQ(line.value("frames").toInt(), parts[i].frames);
            EXPECT_EQ(line.value("state").toString(), QStringLiteral("finished"));
            EXPECT_EQ(modificationTime(path), parts[i].utc);
            if (kind == QByteArray("avi")) {
                EXPECT_EQ(formatTag(path, "date"), QLatin1String(parts[i].date));
                // Each frame's own sound and no other: 1920 samples a PAL frame at 48 kHz, two
                // channels of two bytes.
                EXPECT_EQ(streamBytes({path}, "a").size(), parts[i].frames * 1920 * 4);
            }
            written << path;
        }
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3) << "a temporary file was left";
        if (kind == QByteArray("avi")) {
            // Each AVI part has headers of its own, so joined files could not equal the source;
            // the streams inside them are compared instead.
            EXPECT_EQ(streamBytes(written, "v"), streamBytes({source}, "v"));
            EXPECT_EQ(streamBytes(written, "a"), streamBytes({source}, "a"));
        } else {
            // Raw DV is just frames one after another, so the parts joined as plain files must
            // give the source byte for byte.
            QByteArray joined;
            for (const QString &w : written)
                joined += fileBytes(w);
            EXPECT_EQ(joined, before);
        }
        EXPECT_EQ(fileBytes(source), before) << "the source changed";
    }
}

// The sound of a frame of locked NTSC audio is 1600 or 1602 samples: a part's sound is its
// frames' own, as FFmpeg's DV demuxer reads them from the frames one by one.
TEST_F(SplitCli, NtscSoundIsCutBetweenTheFramesOwnSamples)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=size"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 mediaFixture("ntsc.dv")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    // Without trimming, the final newline would add an empty 53rd entry.
    const QList<QByteArray> sizes = probe.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(sizes.size(), 52);
    qsizetype firstRecording = 0, all = 0;
    // One packet per frame: the first 32 belong to the first recording and the other 20 to the
    // second.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        all += sizes[i].toLongLong();
        if (i < 32)
            firstRecording += sizes[i].toLongLong();
    }
    const Result r = split({mediaFixture("ntsc.avi")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].value("frames").toInt(), 32);
    const QString first = r.lines[0].value("output").toString();
    const QString second = r.lines[1].value("output").toString();
    // A cut by average length would miss this: at 48 kHz an NTSC frame averages 1601.6 samples,
    // and 32 of them make 51251.2, not a whole number.
    EXPECT_EQ(streamBytes({first}, "a").size(), firstRecording);
    EXPECT_EQ(streamBytes({second}, "a").size(), all - firstRecording);
    // The sizes alone would not show sound that was altered or out of place; comparing the bytes
    // does.
    EXPECT_EQ(streamBytes({first, second}, "a"), streamBytes({mediaFixture("ntsc.avi")}, "a"));
}

TEST_F(SplitCli, ATapeOfOneRecordingGivesOnePartEqualToIt)
{
    // The first recording of the three, split out, is a tape of one recording.
    ASSERT_EQ(split({mediaFixture("three.avi")}).exitCode, 0);
    const QString one = m_out + QStringLiteral("/1998.02.03 100000.avi");
    // A separate folder, since the part gets the same name as its source and would find it taken
    // in m_out.
    const QString again = m_dir.filePath(QStringLiteral("again"));
    const Result r = split({one}, again);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].value("frames").toInt(), 25);
    const QString part = r.lines[0].value("output").toString();
    EXPECT_EQ(part, again + QStringLiteral("/1998.02.03 100000.avi"));
    EXPECT_EQ(streamBytes({part}, "v"), streamBytes({one}, "v"));
    EXPECT_EQ(streamBytes({part}, "a"), streamBytes({one}, "a"));
}

TEST_F(SplitCli, AFileThatIsNotDvIsRefusedAndTheOthersAreSplit)
{
    // The refused file is passed first, so the parts that follow prove that the run went on after
    // the error.
    const QString mp4 = mediaFixture("clip_utc.mp4");
    const Result r = split({mp4, mediaFixture("three.dv")});
    // One refused file is enough for exit code 1, even though the other input was split in full.
    EXPECT_EQ(r.exitCode, 1);
    // One error line for the MP4, then three lines for the tape's parts.
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0].value("file").toString(), mp4);
    EXPECT_EQ(r.lines[0].value("state").toString(), QStringLiteral("error"));
    EXPECT_TRUE(r.lines[0].value("message").toString().contains(QStringLiteral("not a DV tape")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("not a DV tape"))) << r.err.toStdString();
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(r.lines[i].value("state").toString(), QStringLiteral("finished"));
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files).size(), 3);
}

TEST_F(SplitCli, ATakenNameGetsANumberAndWhatWasThereIsKept)
{
    // The tool hasn't run yet, so the test has to create the output folder itself.
    QDir().mkpath(m_out);
    const QString taken = m_out + QStringLiteral("/2005.07.04 235959.dv");
    {
        // The inner block closes the file, so its text is on disk before the tool starts.
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    const Result r = split({mediaFixture("three.dv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 3u);
    // Only the second part's name is taken; the number goes before the extension.
    EXPECT_EQ(r.lines[1].value("output").toString(),
              m_out + QStringLiteral("/2005.07.04 235959(1).dv"));
    EXPECT_EQ(fileBytes(taken), QByteArray("the user's own file"));
}

TEST_F(SplitCli, TheNamePatternNamesThePartsAndRefusedCharactersAreReplaced)
{
    // The stamp's dialect: yyyy mm dd hh nn ss; {name} is the source's name, never formatted
    // ("three" holds an "h"); the colons no shared folder accepts become "_".
    writeSettings("[file]\nNamePattern={name} yyyy-mm-dd hh:nn:ss\n");
    const Result r = split({mediaFixture("three.dv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 3u);
    // The second take starts at 23:59:59: mm gives the month 07, nn the minutes 59, and the
    // extension is added although the pattern has none.
    EXPECT_EQ(r.lines[1].value("output").toString(),
              m_out + QStringLiteral("/three 2005-07-04 23_59_59.dv"));
}
