#include "av/decoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine_support.h"
#include "media_fixtures.h"
#include "test_support.h"

using namespace marvane;

TEST(Decoder, DescribesStreamsOfEachContainer)
{
    struct Case
    {
        const char *file;
        const char *format; // the start of the demuxer name
        const char *codec;
        int width, height;
        double rate;
    };
    const Case cases[] = {
        {"clip_utc.mp4", "mov,mp4", "h264", 320, 240, 25.0},
        {"00001.MTS", "mpegts", "h264", 320, 240, 25.0},
        {"MOV001.MOD", "mpeg", "mpeg2video", 320, 240, 25.0},
        {"tape.dv", "dv", "dvvideo", 720, 576, 25.0},
        {"tape.avi", "avi", "dvvideo", 720, 576, 25.0},
    };
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    Decoder d;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(d.open(mediaFixture(c.file))) << d.lastError().toStdString();
        EXPECT_EQ(d.fileName(), mediaFixture(c.file));
        EXPECT_TRUE(d.formatName().startsWith(QLatin1String(c.format)))
            << d.formatName().toStdString();
        const VideoStreamSummary v = d.firstVideoStream();
        EXPECT_EQ(v.CodecName, c.codec);
        EXPECT_EQ(v.Width, c.width);
        EXPECT_EQ(v.Height, c.height);
        EXPECT_DOUBLE_EQ(v.frameRate(), c.rate);
        EXPECT_EQ(d.videoStreamCount(), 1);
        EXPECT_EQ(d.audioStreamCount(), 1);
        EXPECT_GT(d.fileSummary().Duration, 800'000);
        EXPECT_GT(d.fileSummary().BitRate, 0);
    }
}

namespace {

// Every fact the add procedure reads from a described file against the full analysis, which
// decodes and is the reference. Where the header suffices no frame is decoded, and a decoded frame
// is what fills in the stream's pixel format.
void expectDescribedAsTheFullAnalysis(const QString &path, bool fromHeader)
{
    Decoder full, described;
    ASSERT_TRUE(full.open(path, StreamAnalysis::Full));
    ASSERT_TRUE(described.open(path, StreamAnalysis::Describe))
        << described.lastError().toStdString();
    EXPECT_EQ(described.formatName(), full.formatName());
    EXPECT_EQ(described.videoStreamCount(), full.videoStreamCount());
    EXPECT_EQ(described.audioStreamCount(), full.audioStreamCount());
    EXPECT_EQ(described.fileSummary().Duration, full.fileSummary().Duration);
    EXPECT_EQ(described.fileSummary().BitRate, full.fileSummary().BitRate);
    EXPECT_EQ(described.durationBounds().fileBytes, full.durationBounds().fileBytes);
    EXPECT_EQ(described.durationBounds().bitsPerSecond, full.durationBounds().bitsPerSecond);
    const VideoStreamSummary dv = described.firstVideoStream();
    const VideoStreamSummary fv = full.firstVideoStream();
    EXPECT_EQ(dv.CodecName, fv.CodecName);
    EXPECT_EQ(dv.Width, fv.Width);
    EXPECT_EQ(dv.Height, fv.Height);
    EXPECT_EQ(dv.FrameRateNum, fv.FrameRateNum);
    EXPECT_EQ(dv.FrameRateDen, fv.FrameRateDen);
    EXPECT_EQ(dv.StreamIndex, fv.StreamIndex);
    const int streams = int(full.formatContext()->nb_streams);
    ASSERT_EQ(int(described.formatContext()->nb_streams), streams);
    for (int i = 0; i < streams; ++i) {
        const AudioStreamSummary da = described.audioStream(i);
        const AudioStreamSummary fa = full.audioStream(i);
        EXPECT_EQ(da.CodecName, fa.CodecName) << "stream " << i;
        EXPECT_EQ(da.BitRate, fa.BitRate) << "stream " << i;
        EXPECT_EQ(da.Channels, fa.Channels) << "stream " << i;
        EXPECT_EQ(da.SampleRate, fa.SampleRate) << "stream " << i;
    }
    const AVCodecParameters *video = described.formatContext()->streams[dv.StreamIndex]->codecpar;
    EXPECT_EQ(video->format == AV_PIX_FMT_NONE, fromHeader);
    // Preview frames still come from a described file.
    EXPECT_TRUE(described.decode());
}

} // namespace

// Describing a file from its header must not change a single fact the add procedure reads.
TEST(Decoder, DescribingFromTheHeaderGivesWhatTheFullAnalysisGives)
{
    struct Case
    {
        const char *file;
        bool fromHeader;
    };
    const Case cases[] = {
        {"clip_utc.mp4", true},     {"clip_utc.mov", true}, {"portrait.mp4", true},
        {"uhd.mp4", true},          {"tape.avi", true},     {"scenes.avi", true},
        {"claims_years.avi", true}, {"00001.MTS", false},   {"interlaced.ts", false},
        {"MOV001.MOD", false},      {"tape.dv", false},
    };
    ASSERT_FALSE(mediaFixtureDir().isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        expectDescribedAsTheFullAnalysis(mediaFixture(c.file), c.fromHeader);
    }
}

// Raw DV is described from its first frames, not the 35 or so the analysis reads by default: the
// facts must still be the full analysis's, whatever the DV system, with a frame cut short at the
// end, and where the first frames carry no sound (the later ones may).
TEST(Decoder, DescribingRawDvFromItsFirstFramesGivesWhatTheFullAnalysisGives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // NTSC DV samples its colour 4:1:1, PAL DV 4:2:0.
    const auto dvClip = [&dir](const char *name, const QString &size, const QString &rate,
                               const QString &pixels, bool sound, double seconds) {
        QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc2=size=%1:rate=%2").arg(size, rate)};
        if (sound)
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("sine=sample_rate=48000");
        args << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-c:v")
             << QStringLiteral("dvvideo") << QStringLiteral("-pix_fmt") << pixels
             << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-ac")
             << QStringLiteral("2") << QStringLiteral("-f") << QStringLiteral("dv")
             << dir.filePath(QLatin1String(name));
        return enginetest::runFfmpeg(args);
    };
    const auto readAll = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(dvClip("ntsc.dv", QStringLiteral("720x480"), QStringLiteral("30000/1001"),
                       QStringLiteral("yuv411p"), true, 1.5));
    ASSERT_TRUE(dvClip("silent.dv", QStringLiteral("720x576"), QStringLiteral("25"),
                       QStringLiteral("yuv420p"), false, 0.6));
    const QByteArray tape = readAll(mediaFixture("tape.dv"));
    ASSERT_GT(tape.size(), 20 * 144000);
    // Eight PAL frames and a half: more than the first frames the description reads.
    ASSERT_TRUE(write("cut.dv", tape.left(8 * 144000 + 72000)));
    // Fifteen frames without sound before the tape's.
    ASSERT_TRUE(write("late_sound.dv", readAll(dir.filePath("silent.dv")) + tape));

    for (const char *name : {"ntsc.dv", "silent.dv", "cut.dv", "late_sound.dv"}) {
        SCOPED_TRACE(name);
        expectDescribedAsTheFullAnalysis(dir.filePath(QLatin1String(name)), false);
    }
}

TEST(Decoder, AudioInfoOnlyForAudioStreams)
{
    Decoder d;
    ASSERT_TRUE(d.open(mediaFixture("clip_utc.mp4")));
    int audio = -1;
    for (int i = 0; i < 2; ++i)
        if (!d.audioStream(i).CodecName.isEmpty())
            audio = i;
    ASSERT_GE(audio, 0);
    const AudioStreamSummary a = d.audioStream(audio);
    EXPECT_EQ(a.CodecName, "aac");
    EXPECT_EQ(a.SampleRate, 48000);
    EXPECT_EQ(a.Channels, 1);
    EXPECT_TRUE(d.audioStream(d.firstVideoStream().StreamIndex).CodecName.isEmpty());
    EXPECT_TRUE(d.audioStream(-1).CodecName.isEmpty());
    EXPECT_TRUE(d.audioStream(99).CodecName.isEmpty());
}

TEST(Decoder, FailuresLeaveItClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath("text.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no video here");
    text.close();
    Decoder d;
    ASSERT_TRUE(d.open(mediaFixture("clip_utc.mp4")));
    // A FIFO and a link to a device are refused before the open, which would wait for a writer
    // or read without end.
    const QString fifo = dir.filePath("fifo.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.mp4");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &bad :
         {text.fileName(), dir.filePath("missing.mp4"), dir.path(), fifo, zero}) {
        EXPECT_FALSE(d.open(bad));
        EXPECT_EQ(d.lastError().startsWith("not a regular file: "),
                  bad == dir.path() || bad == fifo || bad == zero)
            << d.lastError().toStdString();
        EXPECT_FALSE(d.lastError().isEmpty());
        EXPECT_TRUE(d.fileName().isEmpty());
        EXPECT_TRUE(d.formatName().isEmpty());
        EXPECT_EQ(d.firstVideoStream().Width, -1);
        EXPECT_EQ(d.fileSummary().Duration, 0);
    }
    // A forced demuxer that does not fit the file refuses it; an unknown one too.
    d.setForceFormat("dv");
    EXPECT_FALSE(d.open(mediaFixture("clip_utc.mp4")));
    d.setForceFormat("no-such-format");
    EXPECT_FALSE(d.open(mediaFixture("tape.dv")));
    d.setForceFormat("dv");
    EXPECT_TRUE(d.open(mediaFixture("tape.dv")));
    EXPECT_EQ(d.forcedFormat(), "dv");
}
