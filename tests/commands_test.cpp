// What the three headless commands share, run as a user runs them: the settings file they are
// given stays as it was, Ctrl+C and SIGTERM end them while they are still adding files, and a file
// named in bytes that are not UTF-8 is read and written under its own name.

#include <cstdio>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include "engine_support.h"
#include "media_fixtures.h"
#include "path_facts.h"
#include "platform/drives.h"
#include "test_support.h"

namespace {

const QString kMarvane = QStringLiteral(MARVANE_TOOLS_DIR "/marvane");

struct CommandRun
{
    bool ended = false;
    int exitCode = -1;
    std::vector<QJsonObject> lines;
    QString err;
};

class Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
    }

    // HOME and the data folder inside the test's folder, so that nothing outside it is touched.
    void prepare(QProcess &p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("MARVANE_DATA_DIR"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
    }

    // A deadline against hangs only: a run that ends at all is on time.
    static CommandRun finish(QProcess &p, int deadlineMs = 120000)
    {
        CommandRun r;
        r.ended = p.waitForFinished(deadlineMs);
        if (!r.ended) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                r.lines.push_back(QJsonDocument::fromJson(line).object());
        return r;
    }

    CommandRun run(const QStringList &args, int deadlineMs = 120000) const
    {
        return runProgram(kMarvane, args, deadlineMs);
    }

    CommandRun runProgram(const QString &program, const QStringList &args,
                          int deadlineMs = 120000) const
    {
        QProcess p;
        prepare(p);
        p.start(program, args);
        return finish(p, deadlineMs);
    }

    // Through the shell, so that words can hold any bytes: in `script`, $0 is the program and
    // $1... are `args`.
    CommandRun runShell(const QString &script, const QStringList &args) const
    {
        QProcess p;
        prepare(p);
        p.start(QStringLiteral("/bin/sh"),
                QStringList{QStringLiteral("-c"), script, kMarvane} + args);
        return finish(p);
    }

    QString clip(const QString &name, double seconds = 1.0) const
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(enginetest::makeClip(
            path,
            {QStringLiteral("-metadata"), QStringLiteral("creation_time=2009-03-05T04:34:56Z")},
            seconds, QStringLiteral("64x48"), 5, false));
        return path;
    }

    // The default output folder the program would choose with its HOME.
    QString defaultOutputFolderOfTheRun() const
    {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home));
        const QString folder = marvane::defaultOutputFolder();
        qputenv("HOME", home);
        return folder;
    }

    QTemporaryDir m_dir;
    QString m_home;
};

bool existsByBytes(const QByteArray &path)
{
    return ::access(path.constData(), F_OK) == 0;
}

// The content of a file named by its bytes (QFile would re-encode the name).
QByteArray bytesOf(const QByteArray &path)
{
    QByteArray bytes;
    if (FILE *f = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fclose(f);
    }
    return bytes;
}

} // namespace

TEST_F(Commands, SettingsFileIsLeftAsItWasWhateverItIs)
{
    const QString video = clip(QStringLiteral("clip.mp4"));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    const QString defaultFolder = defaultOutputFolderOfTheRun();
    const bool defaultFolderExisted = QFileInfo::exists(defaultFolder);

    struct Case
    {
        const char *name;
        QByteArray bytes; // for a regular file
        int mode;         // 0: a FIFO; -1: a character device
        const char *notice;
    };
    // A window would rewrite the first two: CRLF endings, a relative output folder, the add
    // counter, [savepath]. The others are not to be replaced at all.
    const Case cases[] = {
        {"lf.ini", "[time]\nmodel=yyyy\n[savepath]\nnewfilepath=rel\n", 0644, nullptr},
        {"crlf.ini", "[savepath]\r\nnewfilepath=\r\n[runtimes]\r\ntimes1=9\r\n", 0644, nullptr},
        {"readonly.ini", "[file]\nOverwrite=0\n", 0444, "read-only"},
        {"fifo.ini", QByteArray(), 0, "not a regular file"},
        {"device.ini", QByteArray(), -1, "not a regular file"},
    };
    const QStringList commands[] = {
        {QStringLiteral("probe")},
        {QStringLiteral("subtitles")},
        {QStringLiteral("embed"), QStringLiteral("--format"), QStringLiteral("MP4(MPEG4)"),
         QStringLiteral("--output"), out},
    };
    for (const Case &c : cases) {
        const QString settings = m_dir.filePath(QString::fromLatin1(c.name));
        const QByteArray native = QFile::encodeName(settings);
        if (c.mode > 0) {
            writeAll(settings, c.bytes);
            ASSERT_EQ(::chmod(native.constData(), mode_t(c.mode)), 0);
        } else if (c.mode == 0) {
            ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
        } else if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            continue; // making a device needs privileges a test run may not have
        }
        const PathFacts before = factsOf(settings);
        for (const QStringList &command : commands) {
            const QString what = QString::fromLatin1(c.name) + QLatin1Char(' ') + command[0];
            const CommandRun r
                = run(command + QStringList{QStringLiteral("--settings"), settings, video});
            ASSERT_TRUE(r.ended) << what.toStdString(); // a FIFO must not hold the command
            EXPECT_EQ(r.exitCode, 0) << what.toStdString() << r.err.toStdString();
            EXPECT_TRUE(factsOf(settings) == before) << what.toStdString();
            const qsizetype notices = r.err.count(QStringLiteral("the settings file"));
            EXPECT_EQ(notices, c.notice ? 1 : 0) << what.toStdString() << r.err.toStdString();
            if (c.notice) {
                EXPECT_TRUE(r.err.contains(QLatin1String(c.notice))) << r.err.toStdString();
            }
        }
    }
    if (!defaultFolderExisted) {
        EXPECT_FALSE(QFileInfo::exists(defaultFolder)) << defaultFolder.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_home + QStringLiteral("/newfiles")));
}

TEST_F(Commands, InterruptWhileAddingEndsEveryCommandWithEveryFileReported)
{
    // Enough names that adding them all takes far longer than the deadline below.
    const QString video = clip(QStringLiteral("clip.mp4"));
    const QString canonical = QFileInfo(video).canonicalFilePath();
    QStringList names;
    for (int i = 0; i < 1500; ++i) {
        names << m_dir.filePath(QStringLiteral("c%1.mp4").arg(i));
        ASSERT_TRUE(QFile::link(video, names.last()));
    }
    const QString out = m_dir.filePath(QStringLiteral("out"));
    struct Case
    {
        QStringList command;
        int signal;
        const char *stopped; // the value a line of an untouched file holds
    };
    const Case cases[] = {
        {{QStringLiteral("embed"), QStringLiteral("--format"), QStringLiteral("MP4(MPEG4)"),
          QStringLiteral("--output"), out},
         SIGINT,
         "stopped"},
        {{QStringLiteral("probe")}, SIGTERM, "stopped"},
        {{QStringLiteral("subtitles")}, SIGINT, "stopped"},
    };
    for (const Case &c : cases) {
        QProcess p;
        prepare(p);
        p.start(kMarvane, c.command
                              + QStringList{QStringLiteral("--settings"),
                                            m_dir.filePath(QStringLiteral("s.ini"))}
                              + names);
        ASSERT_TRUE(p.waitForStarted());
        // Signal once a clip is open: the command is adding files then.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        bool adding = false;
        for (QDeadlineTimer wait(30000); !adding && !wait.hasExpired();) {
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::System | QDir::Files))
                adding = adding || fd.symLinkTarget() == canonical;
            if (!adding)
                QThread::msleep(5);
        }
        EXPECT_TRUE(adding) << c.command[0].toStdString();
        ::kill(pid_t(p.processId()), c.signal);
        const CommandRun r = finish(p, 15000);
        ASSERT_TRUE(r.ended) << c.command[0].toStdString() << " went on adding";
        EXPECT_EQ(r.exitCode, 1) << c.command[0].toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("stopped"))) << r.err.toStdString();
        ASSERT_EQ(r.lines.size(), size_t(names.size())) << c.command[0].toStdString();
        const QJsonObject &last = r.lines.back();
        EXPECT_EQ(last.value(QLatin1String("file")).toString(), names.last());
        const QString state
            = last.value(
                      QLatin1String(c.command[0] == QLatin1String("embed") ? "state" : "skipped"))
                  .toString();
        EXPECT_EQ(state, QLatin1String(c.stopped)) << c.command[0].toStdString();
    }
    EXPECT_FALSE(QDir(out).exists() && !QDir(out).entryList(QDir::Files).isEmpty());
}

TEST_F(Commands, LatinOneFileNameIsProbedSubtitledAndEmbeddedUnderItsOwnBytes)
{
    const QString made = clip(QStringLiteral("made.mp4"));
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const QByteArray source = folder + "/caf\xE9.mp4";
    // QTemporaryDir cannot name these files to remove them.
    struct Remover
    {
        std::vector<QByteArray> paths;
        ~Remover()
        {
            for (const QByteArray &path : paths)
                ::unlink(path.constData());
        }
    } remover{{source, folder + "/caf\xE9.srt", folder + "/out/caf\xE9.mp4"}};
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), source.constData()), 0);
    const QString settings = m_dir.filePath(QStringLiteral("s.ini"));
    const QString shown = m_dir.path() + QStringLiteral("/caf\uFFFD");
    // printf's octal escape gives the byte 0xE9 whatever the locale.
    const QString latin1Word = QStringLiteral("\"$(printf 'caf\\351.mp4')\"");

    const CommandRun probe
        = runShell(QStringLiteral("exec \"$0\" probe --settings \"$1\" ") + latin1Word, {settings});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    ASSERT_EQ(probe.lines.size(), 1u) << probe.err.toStdString();
    EXPECT_EQ(probe.lines[0].value(QLatin1String("width")).toInt(), 64);
    // The time comes from the metadata report: MediaInfo read the file too.
    EXPECT_EQ(probe.lines[0].value(QLatin1String("time_source")).toString(),
              QStringLiteral("content"));
    EXPECT_EQ(probe.lines[0].value(QLatin1String("base_time")).toString(),
              QStringLiteral("2009-03-05 04:34:56"));
    EXPECT_EQ(probe.lines[0].value(QLatin1String("file")).toString(), shown + ".mp4");
    EXPECT_EQ(probe.lines[0].value(QLatin1String("file_bytes")).toString().toLatin1(),
              source.toHex());

    const CommandRun subtitles = runShell(
        QStringLiteral("exec \"$0\" subtitles --kind srt --settings \"$1\" ") + latin1Word,
        {settings});
    EXPECT_EQ(subtitles.exitCode, 0) << subtitles.err.toStdString();
    ASSERT_EQ(subtitles.lines.size(), 1u);
    EXPECT_EQ(subtitles.lines[0].value(QLatin1String("written_bytes")).toArray(),
              QJsonArray{QString::fromLatin1((folder + "/caf\xE9.srt").toHex())});
    EXPECT_TRUE(existsByBytes(folder + "/caf\xE9.srt"));
    EXPECT_FALSE(QFileInfo::exists(shown + ".srt")); // no file under the mangled name
    // Nothing of that name can be moved aside first, so it is never replaced.
    const QByteArray firstSrt = bytesOf(folder + "/caf\xE9.srt");
    EXPECT_FALSE(firstSrt.isEmpty());
    const CommandRun again = runShell(
        QStringLiteral("exec \"$0\" subtitles --kind srt --settings \"$1\" ") + latin1Word,
        {settings});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QLatin1String("never replaced"))) << again.err.toStdString();
    EXPECT_EQ(bytesOf(folder + "/caf\xE9.srt"), firstSrt);

    const CommandRun embed = runShell(
        QStringLiteral("exec \"$0\" embed --format 'MP4(MPEG4)' --output out --settings \"$1\" ")
            + latin1Word,
        {settings});
    EXPECT_EQ(embed.exitCode, 0) << embed.err.toStdString();
    ASSERT_EQ(embed.lines.size(), 1u);
    EXPECT_EQ(embed.lines[0].value(QLatin1String("state")).toString(), QStringLiteral("finished"));
    EXPECT_EQ(embed.lines[0].value(QLatin1String("output_bytes")).toString().toLatin1(),
              (folder + "/out/caf\xE9.mp4").toHex());
    EXPECT_TRUE(existsByBytes(folder + "/out/caf\xE9.mp4"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("out")) + "/caf\uFFFD.mp4"));
    EXPECT_TRUE(existsByBytes(source)); // and the source is where it was
}

TEST_F(Commands, HelpDocumentsTheBytesOfNamesThatAreNotUtf8)
{
    QProcess p;
    p.start(kMarvane, {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QLatin1String("\"file_bytes\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("hexadecimal"))) << text.toStdString();
}

// A copy of the executable on its own (copied to another machine, a half-done install) needs
// nothing of ours beside it to probe and to write subtitles.
TEST_F(Commands, AProgramCopiedAloneRunsItsCommands)
{
    const QString video = clip(QStringLiteral("clip.mp4"));
    const QString settings = m_dir.filePath(QStringLiteral("s.ini"));
    const QString alone = m_dir.filePath(QStringLiteral("bin/marvane"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(kMarvane, alone));

    const CommandRun probed = runProgram(
        alone, {QStringLiteral("probe"), QStringLiteral("--settings"), settings, video});
    EXPECT_EQ(probed.exitCode, 0) << probed.err.toStdString();
    ASSERT_EQ(probed.lines.size(), 1u);
    EXPECT_EQ(probed.lines[0].value(QLatin1String("width")).toInt(), 64);

    const CommandRun subtitled
        = runProgram(alone, {QStringLiteral("subtitles"), QStringLiteral("--kind"),
                             QStringLiteral("srt"), QStringLiteral("--settings"), settings, video});
    EXPECT_EQ(subtitled.exitCode, 0) << subtitled.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("clip.srt"))));
}

// The notes after adding speak of the command line: the option that does what the window's
// control would, never a place in the window. The engine's own notes go to the debug log.
TEST_F(Commands, NotesNameTheOptionsAndNeverAPlaceInTheWindow)
{
    const QString video = clip(QStringLiteral("clip.mp4"));
    const QString settings = m_dir.filePath(QStringLiteral("s.ini"));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    const QString timeZoneNote
        = QStringLiteral(": note: some cameras store the recording time in a nonstandard way; if "
                         "the times are off by [±8:00] hours, correct them all at once with "
                         "--offset\n");
    struct Case
    {
        QStringList args;
        const char *command; // that prints the time-zone note; null: prints none
    };
    const Case cases[] = {
        {{QStringLiteral("probe"), QStringLiteral("--settings"), settings, video}, "probe"},
        {{QStringLiteral("embed"), QStringLiteral("--settings"), settings,
          QStringLiteral("--output"), out, video},
         "embed"},
        {{QStringLiteral("subtitles"), QStringLiteral("--settings"), settings, video}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.first().toStdString());
        QProcess p;
        prepare(p);
        QProcessEnvironment env = p.processEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
        p.setProcessEnvironment(env);
        p.start(kMarvane, c.args);
        const CommandRun r = finish(p);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (c.command) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("marvane ") + QLatin1String(c.command)
                                       + timeZoneNote))
                << r.err.toStdString();
        }
        EXPECT_FALSE(r.err.contains(QLatin1String("lower left"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("corner"))) << r.err.toStdString();
    }
}

TEST_F(Commands, EngineNotesGoToTheDebugLogNotTheTerminal)
{
    // An interlaced source made into MOV: the engine writes the output's settings, a yadif step
    // among them.
    const CommandRun r
        = run({QStringLiteral("embed"), QStringLiteral("--settings"),
               m_dir.filePath(QStringLiteral("s.ini")), QStringLiteral("--format"),
               QStringLiteral("MOV"), QStringLiteral("--output"),
               m_dir.filePath(QStringLiteral("out")), mediaFixture("interlaced.ts")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("marvane.engine"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("yadif"))) << r.err.toStdString();
    QFile log(m_dir.filePath(QStringLiteral("data/Marvane2.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" -vf yadif=0:-1:0"));
}

TEST_F(Commands, AFailedTaskNamesItsFileOnce)
{
    // The pictures zeroed: the file opens, and not one frame decodes.
    QFile source(clip(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    QByteArray bytes = source.readAll();
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at);
        ASSERT_GE(size, 8u);
        if (bytes.mid(at + 4, 4) == "mdat")
            bytes.replace(at + 8, size - 8, QByteArray(qsizetype(size - 8), '\0'));
        at += size;
    }
    ASSERT_TRUE(source.seek(0));
    ASSERT_EQ(source.write(bytes), bytes.size());
    source.close();
    const CommandRun r = run({QStringLiteral("embed"), QStringLiteral("--settings"),
                              m_dir.filePath(QStringLiteral("s.ini")), QStringLiteral("--output"),
                              m_dir.filePath(QStringLiteral("out")), source.fileName()});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList failed = r.err.split(QLatin1Char('\n')).filter(QLatin1String("decoded"));
    ASSERT_EQ(failed.size(), 1) << r.err.toStdString();
    EXPECT_EQ(failed[0].count(source.fileName()), 1) << failed[0].toStdString();
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral("marvane embed: ") + source.fileName() + ": "))
        << failed[0].toStdString();
}

TEST_F(Commands, AFirstWordThatIsNeitherACommandNorAFileIsAUsageError)
{
    const QString video = clip(QStringLiteral("clip.mp4"));
    for (const QString &word : {QStringLiteral("splt"), QStringLiteral("prob"),
                                m_dir.filePath(QStringLiteral("missing.mp4"))}) {
        SCOPED_TRACE(word.toStdString());
        const CommandRun r = run({word, video});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_TRUE(r.err.contains(word + QStringLiteral(" is neither a command nor a file")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("probe, embed, subtitles, split and ini")))
            << r.err.toStdString();
    }
}
