#include "av/decoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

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
        ASSERT_TRUE(d.LoadFile(mediaFixture(c.file))) << d.lastError().toStdString();
        EXPECT_EQ(d.FileName(), mediaFixture(c.file));
        EXPECT_TRUE(d.FormatName().startsWith(QLatin1String(c.format)))
            << d.FormatName().toStdString();
        const TVideoStreamInfo v = d.FirstVideoStreamInfo();
        EXPECT_EQ(v.CodecName, c.codec);
        EXPECT_EQ(v.Width, c.width);
        EXPECT_EQ(v.Height, c.height);
        EXPECT_DOUBLE_EQ(v.frameRate(), c.rate);
        EXPECT_EQ(d.VideoStreamCount(), 1);
        EXPECT_EQ(d.AudioStreamCount(), 1);
        EXPECT_GT(d.FileStreamInfo().Duration, 800'000);
        EXPECT_GT(d.FileStreamInfo().BitRate, 0);
    }
}

TEST(Decoder, AudioInfoOnlyForAudioStreams)
{
    Decoder d;
    ASSERT_TRUE(d.LoadFile(mediaFixture("clip_utc.mp4")));
    int audio = -1;
    for (int i = 0; i < 2; ++i)
        if (!d.AudioStreamInfo(i).CodecName.isEmpty())
            audio = i;
    ASSERT_GE(audio, 0);
    const TAudioStreamInfo a = d.AudioStreamInfo(audio);
    EXPECT_EQ(a.CodecName, "aac");
    EXPECT_EQ(a.SampleRate, 48000);
    EXPECT_EQ(a.Channels, 1);
    EXPECT_TRUE(d.AudioStreamInfo(d.FirstVideoStreamInfo().StreamIndex).CodecName.isEmpty());
    EXPECT_TRUE(d.AudioStreamInfo(-1).CodecName.isEmpty());
    EXPECT_TRUE(d.AudioStreamInfo(99).CodecName.isEmpty());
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
    ASSERT_TRUE(d.LoadFile(mediaFixture("clip_utc.mp4")));
    // A FIFO and a link to a device are refused before the open, which would wait for a writer
    // or read without end.
    const QString fifo = dir.filePath("fifo.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.mp4");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &bad :
         {text.fileName(), dir.filePath("missing.mp4"), dir.path(), fifo, zero}) {
        EXPECT_FALSE(d.LoadFile(bad));
        EXPECT_EQ(d.lastError().startsWith("not a regular file: "),
                  bad == dir.path() || bad == fifo || bad == zero)
            << d.lastError().toStdString();
        EXPECT_FALSE(d.lastError().isEmpty());
        EXPECT_TRUE(d.FileName().isEmpty());
        EXPECT_TRUE(d.FormatName().isEmpty());
        EXPECT_EQ(d.FirstVideoStreamInfo().Width, -1);
        EXPECT_EQ(d.FileStreamInfo().Duration, 0);
    }
    // A forced demuxer that does not fit the file refuses it; an unknown one too.
    d.setForceFormat("dv");
    EXPECT_FALSE(d.LoadFile(mediaFixture("clip_utc.mp4")));
    d.setForceFormat("no-such-format");
    EXPECT_FALSE(d.LoadFile(mediaFixture("tape.dv")));
    d.setForceFormat("dv");
    EXPECT_TRUE(d.LoadFile(mediaFixture("tape.dv")));
    EXPECT_EQ(d.ForceFormat(), "dv");
}
