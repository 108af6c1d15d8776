// The `marvane subtitles` command, run as a process on generated clips.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "engine_support.h"
#include "media_fixtures.h"
#include "subtitles/subtitlewriter.h"
#include "test_support.h"

namespace {

// Runs the command-line program as a child process inside a temporary home directory, then checks
// its exit code, its two output streams and the subtitle files it leaves on disk. Each test
// prepares clips and mostly a settings file, hands the arguments to runMarvane and gets the
// outcome back as a CommandRun. The environment is set per run, so time zone, language and trash
// location don't depend on the machine. Caption files are read back through readUtf16, which also
// checks their byte order mark.
struct CommandRun
{
    // Stays -1 when the process doesn't start or finish in time, so that no expected code (0, 1 or
    // 2) can match by accident.
    int exitCode = -1;
    QString out;
    QString err;
};

// desktopLanguage: the LANG of the run; the variables that would override it are removed.
CommandRun runMarvane(const QTemporaryDir &home, const QStringList &args,
                      const QString &desktopLanguage = QStringLiteral("C.UTF-8"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the zone fixed to UTC, a creation time of 04:34:56Z also reads 04:34:56 as local time,
    // which the expected captions rely on.
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("HOME"), home.path());
    // The trash lies below the data directory, so replaced files end up in data/Trash under the
    // temporary home, where a test looks for them, and not in the user's own trash.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LANG"), desktopLanguage);
    for (const char *overriding : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QLatin1String(overriding));
    p.setProcessEnvironment(env);
    // Relative names such as a.mp4 resolve inside the temporary home.
    p.setWorkingDirectory(home.path());
    p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"), QStringList{"subtitles"} << args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns an empty string when the file can't be opened and a readable marker when the byte order
// mark is missing, so a failed comparison shows which of the two happened.
QString readUtf16(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("<no byte order mark>");
    // The length is counted in 16-bit units after the two mark bytes: a file of 8 bytes gives (8 -
    // 2) / 2 = 3 units.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

} // namespace

// One good and one missing source in the same run: the good one must still get its captions, while
// the exit code turns to 1 for the other.
TEST(SubtitlesCommand, WritesNextToEachSourceAndReportsEveryFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString clip = home.filePath("clip.mp4");
    ASSERT_TRUE(enginetest::makeClip(clip, {"-metadata", "creation_time=2009-03-05T04:34:56Z"}, 2.0,
                                     "64x48", 5, false));
    const QString settings = home.filePath("configx.ini");
    {
        // The inner scope closes the file, which flushes the settings to disk before the child
        // process reads them.
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[time]\nmodel=hh:nn:ss\\Ryyyy-mm-dd\n[language]\ndefault_name=English\n");
    }

    const CommandRun run
        = runMarvane(home, {"--settings", settings, "--start", "--offset", "+1:00:00", "--kind",
                            "srt", clip, home.filePath("missing.mp4")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("{\"file\":\"%1\",\"written\":[\"%2\"]}")
                                     .arg(clip, home.filePath("clip.srt"))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\"skipped\":\"unreadable\"")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("missing.mp4")) << run.err.toStdString();
    // The two-second clip gives one caption per second. The offset moves 04:34:56 to 05:34:56, and
    // the \R of the time model comes out as a literal \N in the caption.
    EXPECT_EQ(
        readUtf16(home.filePath("clip.srt")),
        QStringLiteral("1\r\n00:00:00,000 --> 00:00:01,000\r\n05:34:56\\N2009-03-05\r\n\r\n"
                       "2\r\n00:00:01,000 --> 00:00:02,000\r\n05:34:57\\N2009-03-05\r\n\r\n"));
    // The file's time is the recording start its first caption shows (the computer keeps UTC).
    EXPECT_EQ(QFileInfo(home.filePath("clip.srt")).lastModified().toUTC(),
              QDateTime(QDate(2009, 3, 5), QTime(5, 34, 56), Qt::UTC));
}

TEST(SubtitlesCommand, WithNoLanguageChosenTheDesktopLanguageDecides)
{
    // Captions in Simplified Chinese turn two spaces into one ideographic space.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString clip = home.filePath("clip.mp4");
    ASSERT_TRUE(enginetest::makeClip(clip, {"-metadata", "creation_time=2009-03-05T04:34:56Z"}, 1.0,
                                     "64x48", 5, false));
    // The settings written below have no language section, which leaves the choice to LANG.
    const QString settings = home.filePath("configx.ini");
    struct Case
    {
        const char *lang;
        const char *caption;
    };
    // Only the first two expected captions hold the single ideographic space: zh_SG counts as
    // Simplified Chinese, zh_TW doesn't.
    const Case cases[] = {
        {"zh_CN.UTF-8", "04:34:56　2009"},
        {"zh_SG.UTF-8", "04:34:56　2009"},
        {"zh_TW.UTF-8", "04:34:56  2009"},
        {"en_US.UTF-8", "04:34:56  2009"},
    };
    for (const Case &c : cases) {
        writeAll(settings, "[time]\nmodel=hh:nn:ss  yyyy\n");
        // Without this, a caption file from the previous language could satisfy the check or count
        // as an older file to be moved away.
        QFile::remove(home.filePath("clip.srt"));
        const CommandRun run
            = runMarvane(home, {"--settings", settings, "--start", "--kind", "srt", clip}, c.lang);
        ASSERT_EQ(run.exitCode, 0) << c.lang << run.err.toStdString();
        EXPECT_TRUE(readUtf16(home.filePath("clip.srt")).contains(QString::fromUtf8(c.caption)))
            << c.lang << " " << readUtf16(home.filePath("clip.srt")).toStdString();
    }
}

TEST(SubtitlesCommand, RefusesBadUsage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // In order: no source at all, an unknown kind, an unknown option and an offset that isn't a
    // time. No a.mp4 exists here, so a run that got as far as opening it should end with 1, as for
    // a missing source, and not with 2.
    for (const QStringList &args :
         {QStringList{}, QStringList{"--kind", "vtt", "a.mp4"}, QStringList{"--bogus", "a.mp4"},
          QStringList{"--offset", "soon", "a.mp4"}}) {
        const CommandRun run = runMarvane(home, args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        // A single line break means the refusal is a one-line message.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

// A header that claims years for a one-second clip (25 frames at 25 fps): one caption, for the
// length `probe` reports, never one per claimed second.
TEST(SubtitlesCommand, AHeaderClaimingYearsGetsCaptionsForTheSecondItHolds)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString avi = home.filePath("claims_years.avi");
    ASSERT_TRUE(QFile::copy(mediaFixture("claims_years.avi"), avi));
    const QString settings = home.filePath("configx.ini");
    writeAll(settings, "[time]\nmodel=hh:nn:ss\n[language]\ndefault_name=English\n");
    const CommandRun run = runMarvane(home, {"--settings", settings, "--kind", "srt", avi});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString srt = readUtf16(home.filePath("claims_years.srt"));
    // Each caption has one arrow, so counting arrows counts captions. The failure text is cut to
    // 400 characters because a wrong run could write an enormous file.
    EXPECT_EQ(srt.count(QStringLiteral(" --> ")), 1) << srt.left(400).toStdString();
    EXPECT_TRUE(srt.contains(QStringLiteral("00:00:00,000 --> 00:00:01,000")));
}

// Both sources would take clip.srt, and a file of that name is already there. The first source
// moves the old file to the trash and takes the name; the second must not replace what this same
// run has just written, so it gets clip(1).srt.
TEST(SubtitlesCommand, SameNamesGetTheirOwnFilesAndOlderOnesGoToTheTrash)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString mp4 = home.filePath("clip.mp4");
    const QString mov = home.filePath("clip.mov");
    ASSERT_TRUE(enginetest::makeClip(mp4, {}, 1.0, "64x48", 5, false));
    ASSERT_TRUE(QFile::copy(mp4, mov));
    writeAll(home.filePath("clip.srt"), "my own");

    const CommandRun run
        = runMarvane(home, {"--settings", home.filePath("configx.ini"), "--kind", "srt", mp4, mov});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Trimming drops the final line break, which would otherwise add an empty third entry to the
    // split.
    const QList<QByteArray> lines = run.out.toUtf8().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(first.value("written").toArray(), QJsonArray{home.filePath("clip.srt")});
    EXPECT_EQ(first.value("trashed").toArray(), QJsonArray{home.filePath("clip.srt")});
    EXPECT_EQ(second.value("written").toArray(), QJsonArray{home.filePath("clip(1).srt")});
    // The key is left out, not written as an empty list, when nothing was moved.
    EXPECT_FALSE(second.contains("trashed"));
    EXPECT_EQ(readAll(home.filePath("data/Trash/files/clip.srt")), QByteArray("my own"));
    EXPECT_TRUE(readUtf16(home.filePath("clip.srt")).startsWith("1\r\n00:00:00,000"));
    EXPECT_TRUE(readUtf16(home.filePath("clip(1).srt")).startsWith("1\r\n00:00:00,000"));
}

// A drone's captions follow the clock of its frame subtitles, and that file is the drone's own:
// it is neither replaced nor moved to the trash, even under the name the captions would take.
TEST(SubtitlesCommand, DroneCaptionsFollowItsFrameClockAndLeaveItsSubtitlesAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString clip = home.filePath("DJI_0001.MP4");
    // The copy gets a lower-case extension, so it sits exactly at the name the captions would take
    // and forces the clash.
    const QString clock = home.filePath("DJI_0001.srt");
    ASSERT_TRUE(QFile::copy(mediaFixture("DJI_0001.MP4"), clip));
    ASSERT_TRUE(QFile::copy(mediaFixture("DJI_0001.SRT"), clock));
    QFile original(clock);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const QString settings = home.filePath("configx.ini");
    writeAll(settings, "[time]\nmodel=hh:nn:ss\n[language]\ndefault_name=English\n");

    const CommandRun run = runMarvane(home, {"--settings", settings, "--kind", "srt", clip});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Opened anew by path, so a file put in place of the drone's own would be noticed too.
    QFile after(clock);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    const QString captions = readUtf16(home.filePath("DJI_0001(1).srt"));
    // The second caption shows 09:20:00 because the frame clock jumps there; counting on from the
    // start would give 09:15:41.
    EXPECT_EQ(captions, QStringLiteral("1\r\n00:00:00,000 --> 00:00:01,000\r\n09:15:40\r\n\r\n"
                                       "2\r\n00:00:01,000 --> 00:00:02,000\r\n09:20:00\r\n\r\n"))
        << run.out.toStdString();
}
