#include "jobs/engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "engine_support.h"

using namespace marvane;
using namespace enginetest;

namespace {

class EngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        av_log_set_level(AV_LOG_ERROR);
        s_dir = new QTemporaryDir();
        s_clip = s_dir->filePath(QStringLiteral("clip.mp4"));
        s_ok = makeClip(s_clip);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_ok) << "could not make the source clip"; }

    static QTemporaryDir *s_dir;
    static QString s_clip;
    static bool s_ok;
};
QTemporaryDir *EngineTest::s_dir = nullptr;
QString EngineTest::s_clip;
bool EngineTest::s_ok = false;

// Paints a solid red square at (16, 16) .. (79, 79) into every frame.
void paintSquare(HookInfo &info)
{
    QPainter p(info.bitmap);
    p.fillRect(16, 16, 64, 64, QColor(255, 0, 0));
}

} // namespace

TEST_F(EngineTest, EncodesMp4WithTheHookPaintingEveryFrame)
{
    Engine engine;
    RunLog log;
    record(engine, log);
    std::atomic<int> calls{0};
    std::vector<int64_t> numbers, times;
    engine.setOnVideoOutputHook([&](HookInfo &info) {
        ++calls;
        numbers.push_back(info.frameNumber);
        times.push_back(info.pts);
        paintSquare(info);
    });
    const QString out = s_dir->filePath(QStringLiteral("smoke.mp4"));
    const int t = engine.AddTask({s_clip, {}});
    ASSERT_EQ(t, 0);
    QString error;
    ASSERT_EQ(engine.SetOutput(t,
                               {out,
                                QStringLiteral(" -b:a 128000 -b:v 400000 -copyts -aspect 4:3 -ar "
                                               "48000 -ac 2 -r 30 -c:v libx264 -threads 2 "
                                               "-pix_fmt yuv420p -c:a aac -astrict experimental "
                                               "-sn -max_muxing_queue_size 9999"),
                                true},
                               &error),
              0)
        << error.toStdString();
    ASSERT_TRUE(engine.Start(1));
    ASSERT_TRUE(waitForEnd(log));
    ASSERT_EQ(log.terminates.size(), 2u);
    EXPECT_TRUE(log.terminates[0].finished) << log.terminates[0].exceptionMsg.toStdString();
    EXPECT_EQ(calls.load(), 50);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 50);
    EXPECT_EQ(times.front(), 0);
    EXPECT_EQ(times[25], 1000000);
    const auto facts = probe(out);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoCodec, "h264");
    EXPECT_EQ(facts->audioCodec, "aac");
    EXPECT_EQ(facts->sampleRate, 48000);
    EXPECT_NEAR(facts->duration, 2.0, 0.2);
    EXPECT_EQ(av_q2d(facts->frameRate), 30.0);
    const auto pic = decodeFrame(out, 30);
    ASSERT_TRUE(pic);
    const uint8_t *px = pic->at(48, 48);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 60);
    EXPECT_LT(px[2], 60);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".marvane-part")));
}
