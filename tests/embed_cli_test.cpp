// `marvane embed` as a user runs it: exit status, JSON lines, refusals and Ctrl+C.

#include <signal.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine_support.h"
#include "media_fixtures.h"
#include "test_support.h"

namespace {

// What one run of the program left behind: its exit status, one JSON object for each non-blank
// line of standard output, and all of standard error that was still unread at the end.
struct Result
{
    int exitCode = -1;
    std::vector<QJsonObject> lines;
    QString err;
};

class EmbedCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the path is set here. A test that does not write the file runs the program without
        // any settings file.
        m_settings = m_dir.filePath(QStringLiteral("configx.ini"));
        m_out = m_dir.filePath(QStringLiteral("out"));
    }

    void startEmbed(QProcess &p, const QStringList &args, const char *tz = nullptr) const
    {
        // The child inherits the environment apart from these changes. Its data goes into the
        // test's folder, and the offscreen platform lets Qt run without a display. TZ is set only
        // when a test depends on the zone.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (tz)
            env.insert(QStringLiteral("TZ"), QLatin1String(tz));
        env.insert(QStringLiteral("MARVANE_DATA_DIR"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"),
                QStringList{QStringLiteral("embed"), QStringLiteral("--settings"), m_settings}
                    + args);
    }

    static Result finish(QProcess &p)
    {
        Result r;
        // A run may take three minutes. If that passes, the check fails but the fields are still
        // filled in.
        EXPECT_TRUE(p.waitForFinished(180000));
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        const QList<QByteArray> out = p.readAllStandardOutput().split('\n');
        // The output ends with a line break, so the split leaves an empty last piece to skip. A
        // line that is not a JSON object becomes an empty object; it still counts as a line, and
        // the tests' checks on its fields then fail.
        for (const QByteArray &line : out)
            if (!line.trimmed().isEmpty())
                r.lines.push_back(QJsonDocument::fromJson(line).object());
        return r;
    }

    Result embed(const QStringList &args, const char *tz = nullptr) const
    {
        QProcess p;
        startEmbed(p, args, tz);
        return finish(p);
    }

    // `marvane subtitles` with the same settings and clock, run on a link to the source so that
    // its file lands in the test's folder: the SRT text the subtitle writer makes for it.
    QString subtitleWriterSrt(const QString &source, const char *tz,
                              const QStringList &more = {}) const
    {
        const QString link = m_dir.filePath(QStringLiteral("srt/") + QFileInfo(source).fileName());
        QDir(m_dir.path()).mkpath(QStringLiteral("srt"));
        QFile::remove(link);
        EXPECT_TRUE(QFile::link(source, link));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QLatin1String(tz));
        env.insert(QStringLiteral("MARVANE_DATA_DIR"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MARVANE_TOOLS_DIR "/marvane"),
                QStringList{QStringLiteral("subtitles"), QStringLiteral("--settings"), m_settings,
                            QStringLiteral("--start"), QStringLiteral("--kind"),
                            QStringLiteral("srt")}
                    + more + QStringList{link});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return utf16File(QFileInfo(link).path() + QLatin1Char('/')
                         + QFileInfo(link).completeBaseName() + QStringLiteral(".srt"));
    }

    // Reads a little-endian UTF-16 file that must open with its byte order mark. A failure comes
    // back as a text in brackets, so that it shows up in the message of the check that uses it.
    static QString utf16File(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("(missing %1)").arg(path);
        const QByteArray bytes = f.readAll();
        if (!bytes.startsWith("\xFF\xFE"))
            return QStringLiteral("(no byte order mark)");
        // Skips the two bytes of the mark and counts in 16-bit units: a file of 12 bytes holds 5
        // of them.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }

    QString clip(const QString &name, double seconds = 1.0, const QString &size = "320x240")
    {
        // The clip lies directly in the test's folder, apart from the output folder, so a test can
        // count the output files without meeting its own sources.
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(enginetest::makeClip(path, {}, seconds, size));
        return path;
    }

    // The folder and everything in it is deleted when the test's fixture object is destroyed.
    QTemporaryDir m_dir;
    QString m_settings;
    QString m_out;
};

// The container's creation time as libavformat reads it back ("2009-03-05T03:34:56.000000Z").
QString creationTime(const QString &path)
{
    AVFormatContext *input = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close on
    // this path.
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return QStringLiteral("(unreadable)");
    const AVDictionaryEntry *e = av_dict_get(input->metadata, "creation_time", nullptr, 0);
    // A file without the tag gives an empty text, which differs from the one for a file that
    // cannot be opened.
    const QString value = e ? QString::fromUtf8(e->value) : QString();
    avformat_close_input(&input);
    return value;
}

// One caption with its times in milliseconds. Comparing all the fields lets two whole lists be
// checked with a single EXPECT_EQ.
struct Cue
{
    int64_t startMs = 0;
    int64_t endMs = 0;
    QString text;
    bool operator==(const Cue &) const = default;
};

// GoogleTest uses this to print the captions when two lists differ.
std::ostream &operator<<(std::ostream &os, const Cue &c)
{
    return os << c.startMs << "-" << c.endMs << " " << c.text.toStdString();
}

// The captions of the file's mov_text or SubRip stream as libavformat reads them back, timed from
// the first picture (none: the file has no text stream), and how many text streams there are.
std::vector<Cue> textTrackCues(const QString &path, int *streams)
{
    std::vector<Cue> cues;
    *streams = -1;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return cues;
    *streams = 0;
    int text = -1;
    int64_t pictureMs = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream *st = input->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && st->start_time != AV_NOPTS_VALUE)
                pictureMs = av_rescale_q(st->start_time, st->time_base, AVRational{1, 1000});
            if (input->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
                continue;
            ++*streams;
            if (input->streams[i]->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT
                || input->streams[i]->codecpar->codec_id == AV_CODEC_ID_SUBRIP)
                text = int(i);
        }
    }
    const bool subRip = text >= 0 && input->streams[text]->codecpar->codec_id == AV_CODEC_ID_SUBRIP;
    AVPacket *pkt = av_packet_alloc();
    while (text >= 0 && av_read_frame(input, pkt) >= 0) {
        const AVRational tb = input->streams[text]->time_base;
        const auto cue = [&](const QString &line) {
            const int64_t start = av_rescale_q(pkt->pts, tb, AVRational{1, 1000}) - pictureMs;
            cues.push_back(
                {start, start + av_rescale_q(pkt->duration, tb, AVRational{1, 1000}), line});
        };
        if (pkt->stream_index != text) {
        } else if (subRip) {
            // A Matroska SubRip block: the caption's text alone, lines broken by CR LF.
            cue(QString::fromUtf8(reinterpret_cast<const char *>(pkt->data), pkt->size)
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        } else if (pkt->size >= 2 && (pkt->data[0] | pkt->data[1]) != 0) {
            // The muxer closes each caption with an empty sample, which players show as nothing.
            // A sample: its text's length in two bytes (big-endian), then the UTF-8 text.
            const int length = (pkt->data[0] << 8) | pkt->data[1];
            cue(QString::fromUtf8(reinterpret_cast<const char *>(pkt->data) + 2,
                                  std::min(length, pkt->size - 2)));
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&input);
    return cues;
}

// The captions of an SRT file, its line breaks ("\N") as the text track's.
std::vector<Cue> srtCues(const QString &text)
{
    std::vector<Cue> cues;
    // Turns "00:00:01,500" into 1500. A time that does not parse becomes -1, which no valid time
    // gives, so a damaged file cannot pass as a caption at 0.
    const auto ms = [](const QString &t) {
        const QTime time = QTime::fromString(t.trimmed(), QStringLiteral("hh:mm:ss,zzz"));
        return time.isValid() ? int64_t(time.msecsSinceStartOfDay()) : int64_t(-1);
    };
    for (const QString &block : text.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
        const QStringList lines = block.split(QStringLiteral("\r\n"));
        const QStringList times = lines.value(1).split(QStringLiteral("-->"));
        cues.push_back({ms(times.value(0)), ms(times.value(1)),
                        lines.value(2).replace(QStringLiteral("\\N"), QStringLiteral("\n"))});
    }
    return cues;
}

} // namespace

// The time as a soft track: an MP4 or MOV output carries the captions the subtitle writer makes
// for its source (a DV tape's own dates across a scene change too) as a mov_text stream; another
// format gets the chosen subtitle file beside the output, with the recording date as its file
// time; with the setting off neither is made.
TEST_F(EmbedCli, SoftTimeTrackCarriesTheSubtitleWritersCaptions)
{
    struct Case
    {
        const char *fixture;
        const char *format;
        bool on;
        const char *model;    // the stamp's time format
        QStringList captions; // by hand; empty: only compared with the subtitle writer's
    };
    const Case cases[] = {
        {"20090305_043456.MTS", "MP4(H264)", true, "hh:nn:ss\\Ryyyy-mm-dd", {}},
        // 2 s from 1998-02-03 10:00:00, then a scene from 2005-07-04 23:59:59.
        {"scenes.avi",
         "MOV",
         true,
         "yyyy-mm-dd hh:nn:ss",
         {"1998-02-03 10:00:00", "1998-02-03 10:00:01", "2005-07-04 23:59:59",
          "2005-07-05 00:00:00"}},
        {"clip_utc.mov", "MOV", false, "yyyy-mm-dd hh:nn:ss", {}},
        {"clip_utc.mov", "AVI(MPEG4)", true, "yyyy-mm-dd hh:nn:ss", {}},
    };
    // With the clock on UTC the dates written by hand and the file time checked below do not
    // depend on the zone of the computer running the test.
    const char *tz = "UTC";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " as " + c.format + (c.on ? " on" : " off"));
        // Starts each case with no output folder, so that a side file left by the case before
        // cannot be mistaken for this one's.
        QDir(m_out).removeRecursively();
        // The subtitle kind chosen last is SRT (index 2).
        writeAll(m_settings, QByteArray("[output]\r\nsoft_time_track=") + (c.on ? "1" : "0")
                                 + "\r\n[time]\r\nmodel=" + c.model
                                 + "\r\n[subtitle]\r\nindex=2\r\n[language]\r\n"
                                   "default_name=English\r\n");
        const Result r
            = embed({QStringLiteral("--start"), QStringLiteral("--format"), QLatin1String(c.format),
                     QStringLiteral("--output"), m_out, mediaFixture(c.fixture)},
                    tz);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.lines.size(), 1u);
        const QString output = r.lines[0].value(QLatin1String("output")).toString();
        // The side file shares the output's folder and base name and differs only in its
        // extension.
        const QString sideFile = QFileInfo(output).path() + QLatin1Char('/')
                                 + QFileInfo(output).completeBaseName() + QStringLiteral(".srt");
        int streams = -1;
        const std::vector<Cue> track = textTrackCues(output, &streams);
        // Of the formats in the table only the AVI cannot carry the text track, so it is the one
        // that must get the side file.
        const bool carries = QLatin1String(c.format) != QLatin1String("AVI(MPEG4)");
        // With the setting off there must be neither a text stream nor a side file, and there are
        // no captions left to compare.
        if (!c.on) {
            EXPECT_EQ(streams, 0);
            EXPECT_FALSE(QFileInfo::exists(sideFile));
            continue;
        }
        const QString srt = subtitleWriterSrt(mediaFixture(c.fixture), tz);
        const std::vector<Cue> expected = srtCues(srt);
        // Without this check two empty lists would be equal and the comparison below would pass
        // without having tested anything.
        ASSERT_FALSE(expected.empty()) << srt.toStdString();
        if (carries) {
            EXPECT_EQ(streams, 1);
            EXPECT_EQ(track, expected);
            EXPECT_FALSE(QFileInfo::exists(sideFile));
        } else {
            EXPECT_EQ(streams, 0);
            EXPECT_EQ(srtCues(utf16File(sideFile)), expected);
            // The side file bears the recording start of clip_utc.mov as its own file time, and
            // not the time of this run.
            EXPECT_EQ(QFileInfo(sideFile).lastModified().toUTC(),
                      QDateTime(QDate(2009, 3, 5), QTime(4, 34, 56), Qt::UTC));
        }
        // Where the captions were written out by hand they are checked too, since comparing with
        // the subtitle writer alone would miss a mistake both share. The second scene starts one
        // second before midnight, so its next caption must carry the new date.
        if (!c.captions.isEmpty()) {
            QStringList texts;
            for (const Cue &cue : track)
                texts << cue.text;
            EXPECT_EQ(texts, c.captions);
        }
    }
}

// A re-encoded file carries its footage's recording start: as the container's creation time (UTC)
// and as its file time, so that photo managers and file browsers sort it by the day it was filmed.
TEST_F(EmbedCli, OutputsKeepTheRecordingDate)
{
    struct Case
    {
        const char *fixture;
        const char *format;
        const char *tz;
        bool keep;
        const char *utc; // the recording start in UTC, none when the date is not kept
    };
    // 12:34:56 at +09:00 is 03:34:56 UTC, and the computer's zone, Berlin, must not change that.
    // In the second case 04:34:56 UTC is shown as 12:34:56 in Shanghai and has to come back as
    // 04:34:56.
    const Case cases[] = {
        // The camera's clock said 12:34:56 in its own zone, +09:00.
        {"20090305_043456.MTS", "MP4(H264)", "Europe/Berlin", true, "2009-03-05T03:34:56"},
        // No zone named: the computer's turns the local start back into the tag's own UTC.
        {"clip_utc.mov", "MOV", "Asia/Shanghai", true, "2009-03-05T04:34:56"},
        {"clip_utc.mov", "MOV", "Asia/Shanghai", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.keep ? " kept" : " not kept"));
        QDir(m_out).removeRecursively();
        // The kept cases write an empty settings file, so they also show that the date is kept by
        // default.
        writeAll(m_settings, c.keep ? QByteArray() : "[output]\r\nkeep_recording_date=0\r\n");
        // --start: the tag's time is the start (it could mark either end).
        const Result r
            = embed({QStringLiteral("--start"), QStringLiteral("--format"), QLatin1String(c.format),
                     QStringLiteral("--output"), m_out, mediaFixture(c.fixture)},
                    c.tz);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.lines.size(), 1u);
        const QString output = r.lines[0].value(QLatin1String("output")).toString();
        const QDateTime modified = QFileInfo(output).lastModified().toUTC();
        if (c.utc) {
            EXPECT_TRUE(creationTime(output).startsWith(QLatin1String(c.utc)))
                << creationTime(output).toStdString();
            // The text names no zone and would be taken as local time. Setting the time spec
            // afterwards keeps the clock reading and declares it to be UTC, without converting it.
            QDateTime expected = QDateTime::fromString(QLatin1String(c.utc), Qt::ISODate);
            expected.setTimeSpec(Qt::UTC);
            EXPECT_EQ(modified, expected) << modified.toString(Qt::ISODate).toStdString();
        } else {
            // With the date not kept, the creation time must not be the footage's and the file
            // time must be a recent one, from the run itself.
            EXPECT_FALSE(creationTime(output).startsWith(QLatin1String("2009")));
            EXPECT_GT(modified.date().year(), 2020);
        }
    }
}

// What ExifTool, which many galleries follow, reads as the creation-date key of a file.
QString exifToolCreationDate(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("exiftool"),
            {QStringLiteral("-s3"), QStringLiteral("-Keys:CreationDate"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("(exiftool failed: %1)").arg(p.errorString());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// MP4 and MOV outputs also carry the recording start on its own clock with its zone, so that
// galleries show the local time of the place; the computer's zone (summer time included) where
// no source named one. creation_time stays UTC.
TEST_F(EmbedCli, MovAndMp4OutputsCarryTheLocalStartWithItsZone)
{
    struct Case
    {
        const char *fixture;
        const char *format;
        const char *tz;
        const char *creationDate; // as ExifTool writes it
        const char *utc;
    };
    const Case cases[] = {
        {"IMG_0001.MOV", "MP4(H264)", "America/New_York", "2023:07:14 18:30:05+02:00",
         "2023-07-14T16:30:05"},
        {"summer_utc.mov", "MOV", "America/New_York", "2023:07:14 12:30:05-04:00",
         "2023-07-14T16:30:05"},
        {"clip_utc.mov", "MP4(H264)", "Asia/Shanghai", "2009:03:05 12:34:56+08:00",
         "2009-03-05T04:34:56"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        QDir(m_out).removeRecursively();
        const Result r
            = embed({QStringLiteral("--start"), QStringLiteral("--format"), QLatin1String(c.format),
                     QStringLiteral("--output"), m_out, mediaFixture(c.fixture)},
                    c.tz);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.lines.size(), 1u);
        const QString output = r.lines[0].value(QLatin1String("output")).toString();
        EXPECT_EQ(exifToolCreationDate(output), QLatin1String(c.creationDate));
        EXPECT_TRUE(creationTime(output).startsWith(QLatin1String(c.utc)))
            << creationTime(output).toStdString();
    }
}

TEST_F(EmbedCli, EmbedsEachFileAndPrintsOneLinePerTask)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    const QString missing = m_dir.filePath(QStringLiteral("missing.mp4"));
    // The format is given in lower case here and in capitals in the second run; both are
    // understood. The missing file must not keep the other from being embedded.
    const Result r = embed({QStringLiteral("--format"), QStringLiteral("mp4(mpeg4)"),
                            QStringLiteral("--output"), m_out, QStringLiteral("--threads"),
                            QStringLiteral("2"), a, missing});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString(); // one file failed
    ASSERT_EQ(r.lines.size(), 2u) << r.err.toStdString();
    // Finds a line by its source file, because with two threads the tasks may finish in either
    // order. If there is none it returns an empty object, so the checks on its fields fail with a
    // readable message.
    const auto lineOf = [&](const QString &file) {
        for (const QJsonObject &o : r.lines)
            if (o.value(QLatin1String("file")).toString() == file)
                return o;
        return QJsonObject();
    };
    const QJsonObject done = lineOf(a);
    EXPECT_EQ(done.value(QLatin1String("state")).toString(), QStringLiteral("finished"));
    const QString output = done.value(QLatin1String("output")).toString();
    EXPECT_TRUE(output.startsWith(m_out));
    // The output is opened and examined, not only found to exist, so a finished state over an
    // unreadable file would fail here.
    const auto facts = enginetest::probe(output);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->videoCodec, "mpeg4");
    EXPECT_EQ(lineOf(missing).value(QLatin1String("state")).toString(), QStringLiteral("error"));

    const Result ok = embed({QStringLiteral("--format"), QStringLiteral("MP4(MPEG4)"),
                             QStringLiteral("--output"), m_out, a});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    ASSERT_EQ(ok.lines.size(), 1u);
    // Every file handled: exit status 0, and the line names the output made.
    EXPECT_TRUE(QFile::exists(ok.lines[0].value(QLatin1String("output")).toString()));
}

TEST_F(EmbedCli, UsageErrorsAndRefusalsGiveTheirExitStatus)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        const char *says;
    };
    const QString a = clip(QStringLiteral("a.mp4"));
    const QString small = clip(QStringLiteral("small.mp4"), 1.0, QStringLiteral("160x120"));
    const Case cases[] = {
        {{}, 2, "no file"},
        {{QStringLiteral("--format"), QStringLiteral("MKV"), a},
         2,
         "Unknown output format \"MKV\"; known: DV-AVI, VCD, SVCD, DVD, WMV"},
        {{QStringLiteral("--threads"), QStringLiteral("zero"), a}, 2, "--threads"},
        {{QStringLiteral("--bogus"), a}, 2, "unknown option"},
        {{QStringLiteral("--offset"), QStringLiteral("1:2"), a}, 2, "--offset"},
        {{QStringLiteral("--output"), QStringLiteral("/proc/marvane-out"), a},
         1,
         "cannot write to the output folder"},
        {{QStringLiteral("--output"), m_out, a, small}, 1, "differ in resolution"},
        {{QStringLiteral("--format"), QStringLiteral("DV-AVI"), QStringLiteral("--output"), m_out,
          a},
         1,
         "DV-AVI"},
    };
    for (const Case &c : cases) {
        const Result r = embed(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QDir(m_out).exists() && !QDir(m_out).entryList(QDir::Files).isEmpty());
}

TEST_F(EmbedCli, InterruptStopsTheJobAndReportsTheTaskStopped)
{
    // Forty seconds of a larger picture, so that the encode is still running when the signal
    // arrives.
    const QString longClip = clip(QStringLiteral("long.mp4"), 40.0, QStringLiteral("640x360"));
    QProcess p;
    startEmbed(p, {QStringLiteral("--format"), QStringLiteral("MP4(H264)"),
                   QStringLiteral("--output"), m_out, longClip});
    ASSERT_TRUE(p.waitForStarted());
    // Wait until the encode is under way (a progress line past 0 %), then press Ctrl+C: a stop
    // during the analysis before it would say "stopped" as well.
    static const QRegularExpression percent(QStringLiteral("\\] +([0-9.]+)%"));
    QByteArray err;
    double shown = 0;
    QDeadlineTimer deadline(120000);
    // Progress is read from standard error until a figure above 0 appears, two minutes have passed
    // or the program has ended. The text is gathered and searched again as a whole each time,
    // because one read may end in the middle of a line.
    while (shown <= 0 && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
        const QList<QByteArray> lines = err.split('\n');
        for (const QByteArray &line : lines) {
            const auto m = percent.match(QString::fromUtf8(line));
            if (m.hasMatch())
                shown = std::max(shown, m.captured(1).toDouble());
        }
    }
    // At 0 the encode was never seen running, and at 100 there would be nothing left to interrupt.
    // In both cases the checks after the signal would prove nothing, so the test ends here.
    ASSERT_GT(shown, 0.0) << err.toStdString();
    ASSERT_LT(shown, 100.0) << err.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    // Holds only the error output that came after the loop above. The "stopped" looked for below
    // therefore belongs to the end of the run.
    const Result r = finish(p);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.lines.size(), 1u) << r.err.toStdString();
    EXPECT_EQ(r.lines[0].value(QLatin1String("state")).toString(), QStringLiteral("stopped"));
    EXPECT_TRUE(r.err.contains(QLatin1String("stopped")));
    // Stopped mid-encode: nothing of the output is left, finished or half-written.
    EXPECT_TRUE(QDir(m_out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// Two H.264 tasks at once, both under way when Ctrl+C comes: both stop, and neither leaves a
// file behind, finished or half-written.
TEST_F(EmbedCli, InterruptDuringTwoRunningTasksLeavesNoPartialFile)
{
    const QString first = clip(QStringLiteral("first.mp4"), 40.0, QStringLiteral("640x360"));
    const QString second = clip(QStringLiteral("second.mp4"), 40.0, QStringLiteral("640x360"));
    QProcess p;
    startEmbed(p, {QStringLiteral("--format"), QStringLiteral("MP4(H264)"),
                   QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("--output"),
                   m_out, first, second});
    ASSERT_TRUE(p.waitForStarted());
    const auto partFiles
        = [this] { return QDir(m_out).entryList({QStringLiteral("*.marvane-part")}, QDir::Files); };
    ASSERT_TRUE(enginetest::waitFor([&] {
        p.readAllStandardError();
        return partFiles().size() == 2 || p.state() != QProcess::Running;
    }));
    ASSERT_EQ(partFiles().size(), 2) << "the two tasks did not run at once";
    // Both past their start: the encoders are writing.
    QThread::msleep(300);
    ::kill(pid_t(p.processId()), SIGINT);
    const Result r = finish(p);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.lines.size(), 2u) << r.err.toStdString();
    for (const QJsonObject &line : r.lines)
        EXPECT_EQ(line.value(QLatin1String("state")).toString(), QStringLiteral("stopped"));
    EXPECT_TRUE(QDir(m_out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// A long first file and two short ones, two tasks at once: the short ones end first, and their
// lines still follow the first file's, in the order the files were named.
TEST_F(EmbedCli, LinesKeepTheOrderOfTheFilesWhenTasksEndOutOfOrder)
{
    const QString slow = clip(QStringLiteral("a_slow.mp4"), 8.0, QStringLiteral("640x360"));
    const QString quick1 = clip(QStringLiteral("b_quick.mp4"), 0.4, QStringLiteral("640x360"));
    const QString quick2 = clip(QStringLiteral("c_quick.mp4"), 0.4, QStringLiteral("640x360"));
    const Result r = embed({QStringLiteral("--format"), QStringLiteral("MP4(H264)"),
                            QStringLiteral("--threads"), QStringLiteral("2"),
                            QStringLiteral("--output"), m_out, slow, quick1, quick2});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].value(QLatin1String("file")).toString(), slow);
    EXPECT_EQ(r.lines[1].value(QLatin1String("file")).toString(), quick1);
    EXPECT_EQ(r.lines[2].value(QLatin1String("file")).toString(), quick2);
}

TEST_F(EmbedCli, UnknownFormatInTheSettingsIsNamedWithTheKnownOnes)
{
    // The clip itself is fine, so the refusal can only come from the format named in the settings.
    const QString a = clip(QStringLiteral("a.mp4"));
    writeAll(m_settings, "[output]\r\nformat=FOO\r\n");
    const Result r = embed({QStringLiteral("--output"), m_out, a});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Unknown output format \"FOO\"; known: DV-AVI, VCD")))
        << r.err.toStdString();
    // The run is refused before any task starts, so not even an error line is printed for the
    // file.
    EXPECT_TRUE(r.lines.empty());
    // --format chooses another, and the settings stay as they are.
    const Result chosen = embed({QStringLiteral("--format"), QStringLiteral("MP4(MPEG4)"),
                                 QStringLiteral("--output"), m_out, a});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    // Compared byte for byte: the format given on the command line holds for that run only and is
    // not written back to the settings.
    EXPECT_EQ(readAll(m_settings), QByteArray("[output]\r\nformat=FOO\r\n"));
}

TEST_F(EmbedCli, TheSourceIsNeverReplacedAndLongNamesEmbed)
{
    const QString footage = clip(QStringLiteral("clip.mp4"));
    // 250 characters: with the temporary suffix the name once passed the 255-byte limit.
    const QString longStem(246, QLatin1Char('n'));
    const QString longName = clip(longStem + QStringLiteral(".mp4"));
    const QByteArray original = readAll(footage);
    ASSERT_FALSE(original.isEmpty());

    // The output folder is the sources' own: each output is one of them by name.
    const Result r = embed({QStringLiteral("--format"), QStringLiteral("MP4(H264)"),
                            QStringLiteral("--output"), m_dir.path(), footage, longName});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2u) << r.err.toStdString();
    // Each source already holds the name its output would get, so the output moves aside to the
    // same name with "(1)" before the extension.
    const QString expected[] = {m_dir.filePath(QStringLiteral("clip(1).mp4")),
                                m_dir.filePath(longStem + QStringLiteral("(1).mp4"))};
    // The lines are expected in the order in which the files were given.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject &line = r.lines[size_t(i)];
        EXPECT_EQ(line.value(QLatin1String("state")).toString(), QStringLiteral("finished"))
            << line.value(QLatin1String("message")).toString().toStdString();
        EXPECT_EQ(line.value(QLatin1String("output")).toString(), expected[i]);
        EXPECT_TRUE(enginetest::probe(expected[i]).has_value());
    }
    // The source must be unchanged to the last byte, and no temporary file may stay beside it.
    EXPECT_EQ(readAll(footage), original);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.marvane-part")}).isEmpty());
}

TEST_F(EmbedCli, AStampOffThePictureIsAWarningOnAFinishedTask)
{
    const QString a = clip(QStringLiteral("a.mp4"));
    // The section is named after the picture size, and 320x240 is what clip() makes by default.
    // The x position lies far beyond a width of 320, so no part of the stamp can show.
    writeAll(m_settings, "[320x240__]\r\nx=99999999\r\ny=10\r\n");
    const Result r = embed({QStringLiteral("--format"), QStringLiteral("MP4(MPEG4)"),
                            QStringLiteral("--output"), m_out, a});
    // A stamp nobody can see does not fail the task: the status is 0 and the state is finished.
    // The warning has to appear both in the JSON line's message and on standard error.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1u) << r.err.toStdString();
    EXPECT_EQ(r.lines[0].value(QLatin1String("state")).toString(), QStringLiteral("finished"));
    EXPECT_TRUE(r.lines[0]
                    .value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("outside the picture")));
    EXPECT_TRUE(r.err.contains(QLatin1String("warning: the stamp lies outside the picture")))
        << r.err.toStdString();
}

namespace {

// What a copy must keep of a file and what it adds, as libavformat reads it back.
struct CopiedFile
{
    // Per video or audio stream in file order: its codec and the checksum of each packet's
    // payload, in decoding order. H.264 counts by its NAL units: MPEG-TS frames them with start
    // codes, MP4 with lengths, and the units themselves are the picture.
    std::vector<std::pair<AVCodecID, std::vector<std::string>>> streams;
    double displayAspect = 0; // as the container states it, before any decoder is asked
    AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
    int64_t startUs = AV_NOPTS_VALUE;
    AVCodecID textCodec = AV_CODEC_ID_NONE;
    QString textTitle;
    int textDisposition = -1;
    std::vector<std::pair<double, QString>> chapters; // start in seconds, title
};

QByteArray nalUnits(const AVCodecParameters *par, const AVPacket *pkt)
{
    const auto *d = pkt->data;
    const int n = pkt->size;
    QByteArray units;
    const auto add = [&](int from, int to) {
        while (to > from && d[to - 1] == 0)
            --to;
        units += QByteArray::number(to - from) + ':'
                 + QByteArray(reinterpret_cast<const char *>(d + from), to - from);
    };
    if (par->extradata_size > 4 && par->extradata[0] == 1) {
        const int lengthSize = (par->extradata[4] & 3) + 1;
        for (int i = 0; i + lengthSize <= n;) {
            int length = 0;
            for (int k = 0; k < lengthSize; ++k)
                length = (length << 8) | d[i + k];
            i += lengthSize;
            add(i, std::min(n, i + length));
            i += length;
        }
        return units;
    }
    int start = -1;
    for (int i = 0; i + 3 <= n; ++i)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            if (start >= 0)
                add(start, i);
            start = i + 3;
            i += 2;
        }
    if (start >= 0)
        add(start, n);
    return units;
}

CopiedFile copiedFile(const QString &path)
{
    CopiedFile f;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return f;
    std::vector<int> slot(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *st = input->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && st->sample_aspect_ratio.num > 0)
            f.displayAspect
                = av_q2d(st->sample_aspect_ratio) * st->codecpar->width / st->codecpar->height;
    }
    avformat_find_stream_info(input, nullptr);
    f.startUs = input->start_time;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *st = input->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0
            && f.streams.empty())
            f.fieldOrder = st->codecpar->field_order;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
            slot[i] = int(f.streams.size());
            f.streams.push_back({st->codecpar->codec_id, {}});
        } else if (type == AVMEDIA_TYPE_SUBTITLE && f.textCodec == AV_CODEC_ID_NONE) {
            f.textCodec = st->codecpar->codec_id;
            const AVDictionaryEntry *t = av_dict_get(st->metadata, "title", nullptr, 0);
            if (!t)
                t = av_dict_get(st->metadata, "handler_name", nullptr, 0);
            f.textTitle = t ? QString::fromUtf8(t->value) : QString();
            f.textDisposition = st->disposition;
        }
    }
    for (unsigned i = 0; i < input->nb_chapters; ++i) {
        const AVChapter *c = input->chapters[i];
        const AVDictionaryEntry *t = av_dict_get(c->metadata, "title", nullptr, 0);
        f.chapters.push_back(
            {c->start * av_q2d(c->time_base), t ? QString::fromUtf8(t->value) : QString()});
    }
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(input, pkt) >= 0) {
        const int s = slot[size_t(pkt->stream_index)];
        if (s >= 0) {
            const AVCodecParameters *par = input->streams[pkt->stream_index]->codecpar;
            const QByteArray payload
                = par->codec_id == AV_CODEC_ID_H264
                      ? nalUnits(par, pkt)
                      : QByteArray(reinterpret_cast<const char *>(pkt->data), pkt->size);
            f.streams[size_t(s)].second.push_back(
                QCryptographicHash::hash(payload, QCryptographicHash::Md5).toHex().toStdString());
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&input);
    return f;
}

} // namespace

// The ORIGINAL formats copy the footage untouched and add the recording time around it: every
// packet of picture and sound as the source has it, its picture shape and field order, time from
// 0, the time track the subtitle writer makes (not shown unasked), one chapter per recording
// titled with its start, and the recording start as the creation time and file time.
TEST_F(EmbedCli, OriginalFormatsKeepTheFootageAndAddTheRecordingTime)
{
    struct Case
    {
        const char *fixture;
        const char *format;
        double displayAspect; // 0: not compared
        AVFieldOrder fieldOrder;
        std::vector<AVCodecID> codecs;
        AVCodecID text;
        std::vector<std::pair<double, QString>> chapters;
        const char *utc;       // the recording start
        QStringList more = {}; // further options of both commands
    };
    const Case cases[] = {
        // Filmed 16:9; 2 s from 1998-02-03 10:00:00, then a scene from 2005-07-04 23:59:59.
        {"scenes_wide.avi",
         "MKV(ORIGINAL)",
         16.0 / 9.0,
         AV_FIELD_UNKNOWN,
         {AV_CODEC_ID_DVVIDEO, AV_CODEC_ID_PCM_S16LE},
         AV_CODEC_ID_SUBRIP,
         {{0.0, "1998-02-03 10:00:00"}, {2.0, "2005-07-04 23:59:59"}},
         "1998-02-03T10:00:00"},
        {"scenes_wide.avi",
         "MOV(ORIGINAL)",
         16.0 / 9.0,
         AV_FIELD_UNKNOWN,
         {AV_CODEC_ID_DVVIDEO, AV_CODEC_ID_PCM_S16LE},
         AV_CODEC_ID_MOV_TEXT,
         {{0.0, "1998-02-03 10:00:00"}, {2.0, "2005-07-04 23:59:59"}},
         "1998-02-03T10:00:00"},
        // Recorded 2009-03-05 12:34:56 on a clock at UTC, top field first, AC-3 sound.
        {"00002.MTS",
         "MP4(ORIGINAL)",
         0,
         AV_FIELD_TT,
         {AV_CODEC_ID_H264, AV_CODEC_ID_AC3},
         AV_CODEC_ID_MOV_TEXT,
         {{0.0, "2009-03-05 12:34:56"}},
         "2009-03-05T12:34:56"},
        // An hour added to every file: the chapter, the track and the dates all move.
        {"00002.MTS",
         "MKV(ORIGINAL)",
         0,
         AV_FIELD_TT,
         {AV_CODEC_ID_H264, AV_CODEC_ID_AC3},
         AV_CODEC_ID_SUBRIP,
         {{0.0, "2009-03-05 13:34:56"}},
         "2009-03-05T13:34:56",
         {"--offset", "+1:00:00"}},
    };
    const char *tz = "UTC";
    // The time track is not asked for: a copy carries it all the same.
    writeAll(m_settings, "[time]\r\nmodel=yyyy-mm-dd hh:nn:ss\r\n[subtitle]\r\nindex=2\r\n"
                         "[language]\r\ndefault_name=English\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " as " + c.format);
        QDir(m_out).removeRecursively();
        const Result r
            = embed(QStringList{QStringLiteral("--start"), QStringLiteral("--format"),
                                QLatin1String(c.format), QStringLiteral("--output"), m_out}
                        + c.more + QStringList{mediaFixture(c.fixture)},
                    tz);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(r.lines.size(), 1u);
        const QString output = r.lines[0].value(QLatin1String("output")).toString();
        const CopiedFile source = copiedFile(mediaFixture(c.fixture));
        const CopiedFile copy = copiedFile(output);

        ASSERT_EQ(copy.streams.size(), c.codecs.size());
        for (size_t i = 0; i < c.codecs.size(); ++i) {
            SCOPED_TRACE(avcodec_get_name(c.codecs[i]));
            EXPECT_EQ(copy.streams[i].first, c.codecs[i]);
            ASSERT_FALSE(source.streams[i].second.empty());
            EXPECT_EQ(copy.streams[i].second, source.streams[i].second);
        }
        if (c.displayAspect > 0) {
            EXPECT_NEAR(copy.displayAspect, c.displayAspect, 0.01);
        }
        EXPECT_EQ(copy.fieldOrder, c.fieldOrder);
        EXPECT_EQ(copy.startUs, 0);

        EXPECT_EQ(copy.textCodec, c.text);
        EXPECT_EQ(copy.textTitle, QStringLiteral("Recording time"));
        EXPECT_EQ(copy.textDisposition & AV_DISPOSITION_FORCED, 0);
        // FFmpeg's QuickTime muxer switches on the first text track of a file whatever it is told.
        if (c.text == AV_CODEC_ID_SUBRIP) {
            EXPECT_EQ(copy.textDisposition & AV_DISPOSITION_DEFAULT, 0);
        }
        int textStreams = -1;
        const std::vector<Cue> track = textTrackCues(output, &textStreams);
        const std::vector<Cue> expectedCues
            = srtCues(subtitleWriterSrt(mediaFixture(c.fixture), tz, c.more));
        ASSERT_FALSE(expectedCues.empty());
        EXPECT_EQ(track, expectedCues);

        ASSERT_EQ(copy.chapters.size(), c.chapters.size());
        for (size_t i = 0; i < c.chapters.size(); ++i) {
            EXPECT_NEAR(copy.chapters[i].first, c.chapters[i].first, 0.001);
            EXPECT_EQ(copy.chapters[i].second, c.chapters[i].second);
        }
        EXPECT_TRUE(creationTime(output).startsWith(QLatin1String(c.utc)))
            << creationTime(output).toStdString();
        QDateTime expected = QDateTime::fromString(QLatin1String(c.utc), Qt::ISODate);
        expected.setTimeSpec(Qt::UTC);
        EXPECT_EQ(QFileInfo(output).lastModified().toUTC(), expected);
    }
}

// A source whose streams the chosen container cannot hold is refused before anything is
// written, with the ORIGINAL format that holds them; the batch's other files are copied, and the
// command says once that no stamp is burned into a copy.
TEST_F(EmbedCli, OriginalFormatRefusesWhatItsContainerCannotHold)
{
    const Result r = embed({QStringLiteral("--format"), QStringLiteral("MP4(ORIGINAL)"),
                            QStringLiteral("--output"), m_out, mediaFixture("scenes.avi"),
                            mediaFixture("00001.MTS")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 2u) << r.err.toStdString();
    const QJsonObject &refused
        = r.lines[0].value(QLatin1String("file")).toString().endsWith(QLatin1String("scenes.avi"))
              ? r.lines[0]
              : r.lines[1];
    const QJsonObject &copied = &refused == &r.lines[0] ? r.lines[1] : r.lines[0];
    EXPECT_EQ(refused.value(QLatin1String("state")).toString(), QStringLiteral("error"));
    EXPECT_EQ(refused.value(QLatin1String("output")).toString(), QString());
    EXPECT_TRUE(
        refused.value(QLatin1String("message")).toString().contains(QLatin1String("MKV(ORIGINAL)")))
        << refused.value(QLatin1String("message")).toString().toStdString();
    EXPECT_EQ(copied.value(QLatin1String("state")).toString(), QStringLiteral("finished"));
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("00001.mp4")});
    EXPECT_EQ(r.err.count(QLatin1String("no stamp is burned in")), 1) << r.err.toStdString();
}

// A clip with two sound tracks keeps both, each packet as it was, in the order the source has
// them.
TEST_F(EmbedCli, OriginalFormatCopiesEverySoundTrack)
{
    const QString source = m_dir.filePath(QStringLiteral("two_tracks.MTS"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-y",      "-loglevel", "error",
                  "-f",       "lavfi",   "-i",        "testsrc2=size=320x240:rate=25",
                  "-f",       "lavfi",   "-i",        "sine=frequency=440:sample_rate=48000",
                  "-f",       "lavfi",   "-i",        "sine=frequency=880:sample_rate=48000",
                  "-t",       "1",       "-map",      "0:v",
                  "-map",     "1:a",     "-map",      "2:a",
                  "-c:v",     "libx264", "-preset",   "ultrafast",
                  "-pix_fmt", "yuv420p", "-c:a:0",    "ac3",
                  "-c:a:1",   "mp2",     "-f",        "mpegts",
                  source});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

    const Result r = embed({QStringLiteral("--format"), QStringLiteral("MKV(ORIGINAL)"),
                            QStringLiteral("--output"), m_out, source});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1u);
    const CopiedFile copy = copiedFile(r.lines[0].value(QLatin1String("output")).toString());
    const CopiedFile original = copiedFile(source);
    ASSERT_EQ(copy.streams.size(), 3u);
    EXPECT_EQ(copy.streams[1].first, AV_CODEC_ID_AC3);
    EXPECT_EQ(copy.streams[2].first, AV_CODEC_ID_MP2);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(copy.streams[i].second, original.streams[i].second) << i;
}
