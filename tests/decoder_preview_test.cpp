#include "av/decoder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "engine_support.h"

using namespace marvane;

// The preview's reads: seek to a time, decode the frame there, copy it as a 32-bit picture.
TEST(DecoderPreview, SeekDecodeAndCopyGiveTheFrameAtThatTime)
{
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(enginetest::makeClip(clip));
    Decoder d;
    QImage picture;
    EXPECT_FALSE(d.decode(-1));
    EXPECT_FALSE(d.copyToImage(picture));
    ASSERT_TRUE(d.open(clip));

    ASSERT_TRUE(d.seek(1000000));
    ASSERT_TRUE(d.decode(-1));
    EXPECT_EQ(d.lastFramePts(), 1000000);
    ASSERT_TRUE(d.copyToImage(picture));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    const QImage atOneSecond = picture.copy();

    // Back to the start, then forward frame by frame to the same time: the same picture.
    ASSERT_TRUE(d.seek(0));
    int frames = 0;
    while (d.decode(-1) && d.lastFramePts() < 1000000)
        ++frames;
    EXPECT_EQ(frames, 25);
    ASSERT_TRUE(d.copyToImage(picture));
    EXPECT_EQ(picture, atOneSecond);
    while (d.decode(-1))
        ++frames;
    EXPECT_EQ(frames, 49);

    // A seek past the end gives no frame; the file stays usable.
    d.seek(60000000);
    EXPECT_FALSE(d.decode(-1));
    ASSERT_TRUE(d.seek(500000));
    ASSERT_TRUE(d.decode(-1));
    EXPECT_EQ(d.lastFramePts(), 520000);

    d.close();
    EXPECT_FALSE(d.decode(-1));
}
