/*
 * Runs the engine on real clips and judges it by the files it writes. A typical test attaches a
 * log with record, sets a frame hook, adds a task, ties an output to the index it got, starts one
 * or two workers and waits for the end; only then does it read the log, probe the output or decode
 * one of its frames. The tests share a source clip and a temporary folder, so each needs output
 * names of its own. The hook's red square, found again in a decoded picture, shows that painted
 * frames reach the encoder.
 */
#include "engine/engine.h"

#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QThread>
#include <QtEndian>

#include "engine/tooloptions.h"
#include "engine_support.h"
#include "jobs/outputprofile.h"
#include "test_support.h"

using namespace marvane;
using namespace enginetest;

namespace {

// A temporary file of the task (its name begins with the output's) is still in the folder.
bool partLeftBeside(const QString &output)
{
    // The folder searched is the one that holds the output, even when the output path itself is a
    // directory. The name goes into a wildcard pattern, so output names used here must not contain
    // wildcard characters such as * or [.
    const QFileInfo info(output);
    // QDir leaves hidden files out of a listing unless asked, so without the Hidden flag a
    // leftover with a leading dot would go unnoticed.
    return !info.dir()
                .entryList({info.fileName() + QStringLiteral("*.marvane-part")},
                           QDir::Files | QDir::Hidden)
                .isEmpty();
}

// Holds what is made once for the whole suite: the temporary folder and the source clip in it. The
// tests rely on the clip being 320x240 at 25 fps and 2 s long, with stereo sound. That gives the
// 50 frames many of them count, so another length or rate would change expected numbers
// throughout.
class EngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Several tests make decoding or encoding fail or end early on purpose; the level keeps
        // libav's messages below an error out of the test output.
        av_log_set_level(AV_LOG_ERROR);
        s_dir = new QTemporaryDir();
        s_clip = s_dir->filePath(QStringLiteral("clip.mp4"));
        // The result is only stored here and asserted in SetUp, so that a failed clip is reported
        // by each test instead of leaving them to run on a missing file.
        s_ok = makeClip(s_clip);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder with everything the tests wrote. It is a
        // pointer so that this happens when the suite ends and not during static destruction.
        delete s_dir;
        s_dir = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without the
    // clip.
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
    // The painter draws straight into the engine's bitmap, so the change is what gets encoded. It
    // must end before the hook returns, which its scope sees to.
    QPainter p(info.bitmap);
    p.fillRect(16, 16, 64, 64, QColor(255, 0, 0));
}

} // namespace

namespace {

// An MP4(H264) output as the profile makes one, at 4:3 and 30 fps with copied timestamps.
EncodeSettings smokeSettings()
{
    EncodeSettings s;
    s.video = {"libx264"};
    s.audio = {"aac"};
    s.codecOptions = {{"b:a", "128000"}, {"b:v", "400000"}, {"astrict", "experimental"}};
    s.copyTimestamps = true;
    // On the 320x240 clip 4:3 means square pixels, as 320/240 is the same ratio.
    s.aspect = AVRational{4, 3};
    s.sampleRate = 48000;
    s.channels = 2;
    // Differs from the clip's 25 fps on purpose, so the output needs a rate conversion and the
    // test can tell frames seen by the hook from frames written.
    s.frameRate = AVRational{30, 1};
    s.encoderThreads = 2;
    s.pixelFormat = AV_PIX_FMT_YUV420P;
    s.noSubtitles = true;
    s.maxMuxingQueueSize = 9999;
    return s;
}

} // namespace

// Follows one task through the whole path and pins down what the hook is given: frame numbers from
// 1, times in microseconds from 0, and one call per source frame.
TEST_F(EngineTest, EncodesMp4WithTheHookPaintingEveryFrame)
{
    Engine engine;
    RunLog log;
    record(engine, log);
    // Atomic because the hook does not have to run on the test's thread. The two vectors are
    // plain, as only one task runs and they are read after it has ended.
    std::atomic<int> calls{0};
    std::vector<int64_t> numbers, times;
    engine.setVideoOutputHook([&](HookInfo &info) {
        ++calls;
        numbers.push_back(info.frameNumber);
        times.push_back(info.pts);
        paintSquare(info);
    });
    const QString out = s_dir->filePath(QStringLiteral("smoke.mp4"));
    const int t = engine.addTask({s_clip, {}});
    ASSERT_EQ(t, 0);
    QString error;
    ASSERT_EQ(engine.setOutput(t, {out, smokeSettings(), true}, &error), 0) << error.toStdString();
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    // One entry for the task and a last one, with index -1, for the run as a whole. A run of n
    // tasks therefore logs n + 1 ends.
    ASSERT_EQ(log.terminates.size(), 2u);
    EXPECT_TRUE(log.terminates[0].result.finished())
        << log.terminates[0].result.error.toStdString();
    // The 2 s clip has 50 frames at 25 fps, while 30 fps output would need about 60. The count of
    // 50 shows that the hook works on source frames, before the rate is converted.
    EXPECT_EQ(calls.load(), 50);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 50);
    EXPECT_EQ(times.front(), 0);
    // Entry 25 is the 26th frame, which starts 25/25 s = 1 s into the clip, or 1000000
    // microseconds.
    EXPECT_EQ(times[25], 1000000);
    const auto facts = probe(out);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoCodec, "h264");
    EXPECT_EQ(facts->audioCodec, "aac");
    EXPECT_EQ(facts->sampleRate, 48000);
    EXPECT_NEAR(facts->duration, 2.0, 0.2);
    EXPECT_EQ(av_q2d(facts->frameRate), 30.0);
    // At 30 fps this is a picture about 1 s in, well past the start.
    const auto pic = decodeFrame(out, 30);
    ASSERT_TRUE(pic);
    // The square covers 16 to 79 both ways, so (48, 48) is in its middle, away from the edges that
    // lossy coding and halved chroma blur. Pure red does not survive the YUV round trip exactly,
    // hence limits instead of 255, 0, 0.
    const uint8_t *px = pic->at(48, 48);
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 60);
    EXPECT_LT(px[2], 60);
    EXPECT_FALSE(partLeftBeside(out));
    EXPECT_TRUE(Engine::libraryVersions().startsWith(QLatin1String("libavformat ")));
}

namespace {

// Gathers the facts a profile is built from. Aspect, scan type and duration text are fixed to suit
// the 2 s clip, so callers with another length set durationText themselves; sizes, bit rates and
// audio facts are read from the file. If the file can't be opened or analysed, the fixed part
// comes back with a width of 0.
ProfileSource describe(const QString &path)
{
    ProfileSource s;
    s.sourcePath = path;
    s.interlaced = false;
    s.displayAspect = QStringLiteral("4:3");
    s.is16x9 = false;
    s.is4x3 = true;
    s.durationText = QStringLiteral("00:00:02");
    auto in = av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return s;
    s.fileBitRate = in->bit_rate;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVCodecParameters *par = in->streams[i]->codecpar;
        AudioStreamFacts a;
        // A width of 0 means no video stream has been taken yet, so the first one gives the size
        // and later ones are passed over.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && s.width == 0) {
            s.width = par->width;
            s.height = par->height;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            // Joins short and long name in the form "aac(AAC (Advanced Audio Coding))".
            const AVCodecDescriptor *d = avcodec_descriptor_get(par->codec_id);
            a.codecName
                = QStringLiteral("%1(%2)").arg(QLatin1String(d->name), QLatin1String(d->long_name));
            a.bitRate = par->bit_rate;
            a.channels = par->ch_layout.nb_channels;
            a.sampleRate = par->sample_rate;
            ++s.audioStreamCount;
        }
        // Video and other streams add an entry too, with blank audio facts, so that an entry's
        // position equals the stream's index in the container.
        s.streams.push_back(a);
    }
    return s;
}

} // namespace

// Every producible format through its profile and the engine: container, codecs, picture size
// with pads, frame rate, audio, duration and the hook's square in a decoded frame.
TEST_F(EngineTest, EncodesEveryProducibleFormat)
{
    struct Expect
    {
        const char *format;
        const char *container;
        const char *video;
        const char *audio;
        int width, height;
        double rate;
        int sampleRate;
    };
    // Row order matters: tasks are added in this order to a new engine, so a task's index is also
    // its row, and results are looked up by it further down. Sizes are the encoded ones; VCD, SVCD
    // and DVD have their own, the others keep the clip's 320x240.
    const Expect table[] = {
        {"VCD", "mpeg", "mpeg1video", "mp2", 352, 288, 25, 44100},
        {"SVCD", "mpeg", "mpeg2video", "mp2", 480, 576, 25, 44100},
        {"DVD", "mpeg", "mpeg2video", "ac3", 720, 576, 25, 48000},
        {"FLV", "flv", "h264", "mp3", 320, 240, 30, 44100},
        {"WMV", "asf", "wmv2", "wmav2", 320, 240, 30, 44100},
        {"MP4(H264)", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 320, 240, 30, 48000},
        {"MP4(MPEG4)", "mov,mp4,m4a,3gp,3g2,mj2", "mpeg4", "aac", 320, 240, 30, 48000},
        {"M2TS", "mpegts", "h264", "ac3", 320, 240, 30000.0 / 1001, 44100},
        {"AVI(H264)", "avi", "h264", "adpcm_ima_wav", 320, 240, 30, 48000},
        {"AVI(MPEG4)", "avi", "mpeg4", "ac3", 320, 240, 30, 44100},
        {"MOV", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 320, 240, 30, 44100},
        {"WEBM", "matroska,webm", "vp8", "vorbis", 320, 240, 30, 44100},
    };
    Engine engine;
    RunLog log;
    record(engine, log);
    std::mutex seenMutex;
    std::map<int, int> framesSeen;
    std::atomic<int> concurrent{0};
    std::atomic<bool> overlapped{false};
    engine.setVideoOutputHook([&](HookInfo &info) {
        // Two workers run at once, yet hook calls must not overlap. The counter goes up on entry
        // and down on exit, so a second call arriving before the first has left sees 2 and sets
        // the flag.
        if (++concurrent > 1)
            overlapped = true;
        paintSquare(info);
        {
            // Keeps the map sound even if calls did overlap, so that such a fault shows up as a
            // failed expectation and not as a damaged map.
            std::lock_guard lock(seenMutex);
            ++framesSeen[info.taskIndex];
        }
        --concurrent;
    });
    const ProfileSource source = describe(s_clip);
    // Stops here if describe could not read the clip, since every profile below is built from
    // these facts.
    ASSERT_EQ(source.width, 320);
    QTemporaryDir outDir;
    std::vector<QString> outputs;
    for (const Expect &e : table) {
        Options o;
        o.outputFormat = QLatin1String(e.format);
        o.customBitrate = false;
        // A folder for each format keeps apart outputs that share a file extension, such as the
        // two MP4 and the two AVI formats.
        o.outputFolder = outDir.filePath(QLatin1String(e.format));
        ProfileError perr;
        const auto profile = buildOutputProfile(o, source, &perr);
        ASSERT_TRUE(profile) << perr.message.toStdString();
        const int t = engine.addTask({s_clip, profile->inputFormat});
        ASSERT_GE(t, 0);
        QString error;
        ASSERT_EQ(engine.setOutput(t, {profile->outputPath, profile->settings, true}, &error), t)
            << e.format << ": " << error.toStdString() << " "
            << toolOptionText(profile->settings).toStdString();
        outputs.push_back(profile->outputPath);
    }
    // Starts only after all twelve tasks are set up, so two run while the rest wait for a free
    // worker.
    ASSERT_TRUE(engine.start(2));
    ASSERT_TRUE(waitForEnd(engine, log, 300000));
    EXPECT_FALSE(overlapped.load());
    ASSERT_EQ(log.terminates.size(), std::size(table) + 1);
    for (const auto &t : log.terminates) {
        // The entry for the whole run has index -1 and must not be used to look up a row.
        if (t.taskIndex >= 0) {
            EXPECT_TRUE(t.result.finished())
                << table[t.taskIndex].format << ": " << t.result.error.toStdString();
        }
    }
    for (size_t i = 0; i < std::size(table); ++i) {
        const Expect &e = table[i];
        SCOPED_TRACE(e.format);
        // The same 50 for each format, whatever its output rate, because the hook is called per
        // source frame.
        EXPECT_EQ(framesSeen[static_cast<int>(i)], 50);
        const auto f = probe(outputs[i]);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->container, e.container);
        EXPECT_EQ(f->videoCodec, e.video);
        EXPECT_EQ(f->audioCodec, e.audio);
        EXPECT_EQ(f->width, e.width);
        EXPECT_EQ(f->height, e.height);
        // The tolerance is tight enough to tell 30000/1001 = 29.97 from 30, which are 0.03 apart.
        EXPECT_NEAR(av_q2d(f->frameRate), e.rate, 0.01);
        EXPECT_EQ(f->sampleRate, e.sampleRate);
        EXPECT_EQ(f->channels, 2);
        EXPECT_NEAR(f->duration, 2.0, 0.2);
        const auto pic = decodeFrame(outputs[i], 20);
        ASSERT_TRUE(pic);
        const uint8_t *px = pic->at(48, 48);
        // The limits are wider than in the MP4 test, as older codecs and scaled or padded pictures
        // shift the colour more.
        EXPECT_GT(px[0], 180);
        EXPECT_LT(px[1], 80);
        EXPECT_LT(px[2], 80);
    }
}

namespace {

// Settings shared by the tests that are not about formats. The rate equals the clip's, so source
// and output frames match one to one. The lambda runs once, which lets the object be const; a test
// that needs a variation copies it.
const EncodeSettings kMp4Options = [] {
    EncodeSettings s;
    s.video = {"libx264"};
    s.audio = {"aac"};
    s.codecOptions = {{"b:a", "128000"}, {"b:v", "300000"}};
    s.sampleRate = 48000;
    s.channels = 2;
    s.frameRate = AVRational{25, 1};
    s.pixelFormat = AV_PIX_FMT_YUV420P;
    s.noSubtitles = true;
    s.maxMuxingQueueSize = 9999;
    return s;
}();

} // namespace

// Uses the hook's frame count as a clock: it must stand still while paused, go on after resume,
// and end short of 50 after a stop.
TEST_F(EngineTest, PauseResumeAndStopActAtFrameBoundaries)
{
    Engine engine;
    RunLog log;
    record(engine, log);
    std::atomic<int> frames{0};
    engine.setVideoOutputHook([&](HookInfo &) {
        ++frames;
        // Makes the 50 frames take at least 750 ms, which leaves time to pause and stop before the
        // task would finish by itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    });
    const QString out = s_dir->filePath(QStringLiteral("stopped.mp4"));
    ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {out, kMp4Options, true}), 0);
    ASSERT_TRUE(engine.start(1));
    EXPECT_TRUE(engine.isWorking());
    ASSERT_TRUE(waitFor([&] { return frames.load() >= 5; }));
    engine.pause();
    // A frame may be under way when pause is called. Waiting first lets it pass, so that the count
    // taken next is final.
    settle(150);
    const int paused = frames.load();
    // Long enough for some 26 frames at 15 ms each, so an engine that did not pause would be
    // caught.
    settle(400);
    EXPECT_EQ(frames.load(), paused);
    EXPECT_TRUE(engine.isWorking());
    engine.resume();
    ASSERT_TRUE(waitFor([&] { return frames.load() >= paused + 5; }));
    engine.stop(false);
    ASSERT_TRUE(waitForEnd(engine, log));
    EXPECT_LT(frames.load(), 50);
    ASSERT_EQ(log.terminates.size(), 2u);
    EXPECT_EQ(log.terminates[0].taskIndex, 0);
    // A stopped task is neither finished nor failed. That is a third outcome, and callers must not
    // take "not finished" for an error.
    EXPECT_FALSE(log.terminates[0].result.finished());
    EXPECT_FALSE(log.terminates[0].result.failed());
    EXPECT_EQ(log.terminates[1].taskIndex, -1);
    EXPECT_FALSE(engine.isWorking());
    // A stopped task leaves nothing half-written behind.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(partLeftBeside(out));
}

TEST_F(EngineTest, ProgressReportsTheOutputWrittenSoFar)
{
    Engine engine;
    engine.setProgressInterval(60);
    RunLog log;
    record(engine, log);
    // The 12 ms sleep stretches the 50 frames over at least 600 ms, so that several progress
    // reports fall within the run.
    engine.setVideoOutputHook(
        [](HookInfo &) { std::this_thread::sleep_for(std::chrono::milliseconds(12)); });
    const QString out = s_dir->filePath(QStringLiteral("progress.mp4"));
    ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {out, kMp4Options, true}), 0);
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_GE(log.progress.size(), 3u);
    int64_t last = 0;
    for (const ProgressInfo &p : log.progress) {
        EXPECT_EQ(p.taskIndex, 0);
        // Encoded time may stand still between two reports but must not go back.
        EXPECT_GE(p.encodedUs, last);
        last = p.encodedUs;
    }
    EXPECT_GT(last, 0);
    // The time is in microseconds: 2 s for the clip and 0.1 s for codec padding and rounding.
    EXPECT_LE(last, 2100000);
    EXPECT_TRUE(log.terminates[0].result.finished());
}

TEST_F(EngineTest, FailedTasksEndWithAnExceptionAndOthersGoOn)
{
    Engine engine;
    RunLog log;
    record(engine, log);
    const QString missing = s_dir->filePath(QStringLiteral("no-such-clip.mp4"));
    const QString goneFolder = s_dir->filePath(QStringLiteral("gone/out.mp4"));
    const QString good = s_dir->filePath(QStringLiteral("good.mp4"));
    // Both setOutput calls for the doomed tasks succeed: a missing source or output folder comes
    // to light when the task runs, not when it is set up.
    ASSERT_EQ(engine.setOutput(engine.addTask({missing, {}}),
                               {s_dir->filePath(QStringLiteral("m.mp4")), kMp4Options, true}),
              0);
    ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {goneFolder, kMp4Options, true}), 1);
    ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {good, kMp4Options, false}), 2);
    ASSERT_TRUE(engine.start(2));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_EQ(log.terminates.size(), 4u);
    // With two workers the order in which tasks end is not fixed, so results are looked up by
    // index. Only the entry for the whole run has a fixed place, the last.
    std::map<int, TaskEndInfo> byTask;
    for (const auto &t : log.terminates)
        byTask[t.taskIndex] = t;
    EXPECT_TRUE(byTask[0].result.failed());
    EXPECT_FALSE(byTask[0].result.finished());
    EXPECT_TRUE(byTask[0].result.error.contains(missing)) << byTask[0].result.error.toStdString();
    EXPECT_TRUE(byTask[1].result.failed());
    EXPECT_TRUE(byTask[1].result.error.contains(QLatin1String("gone")));
    EXPECT_TRUE(byTask[2].result.finished()) << byTask[2].result.error.toStdString();
    EXPECT_EQ(log.terminates.back().taskIndex, -1);
    EXPECT_FALSE(QFile::exists(s_dir->filePath(QStringLiteral("m.mp4"))));
}

TEST_F(EngineTest, RefusedOutputsAndHookSwitches)
{
    Engine engine;
    RunLog log;
    record(engine, log);
    std::mutex m;
    std::map<int, int> calls;
    engine.setVideoOutputHook([&](HookInfo &info) {
        std::lock_guard lock(m);
        // Asks for no more calls on the third frame of task 0. The task itself must go on to its
        // end, so the count stays at 3 while the output still finishes.
        if (++calls[info.taskIndex] == 3 && info.taskIndex == 0)
            info.stopHook = true;
    });
    QString error;
    EncodeSettings refusedSettings = kMp4Options;
    // Appended after the valid "b:v" already in the list, so the refusal also shows that a
    // repeated key is looked at and not passed over. "fast" is no number and cannot be a bit rate.
    refusedSettings.codecOptions.emplace_back("b:v", "fast");
    const int refused = engine.addTask({s_clip, {}});
    EXPECT_LT(engine.setOutput(refused,
                               {s_dir->filePath(QStringLiteral("r.mp4")), refusedSettings, true},
                               &error),
              0);
    EXPECT_FALSE(error.isEmpty());
    // A refused output leaves its task in the engine. It has to be taken out, or index 0 would not
    // be free again below and the task would be left without an output.
    EXPECT_TRUE(engine.removeTask(refused));
    EXPECT_LT(engine.addTask({s_clip, QStringLiteral("nosuchdemuxer")}), 0);
    EXPECT_LT(engine.setOutput(42, {s_dir->filePath(QStringLiteral("x.mp4")), kMp4Options, true}),
              0);

    // Indexes stay as given: the next task after a removed one keeps its own number.
    const int stopHook = engine.addTask({s_clip, {}}, nullptr, 0);
    const int noHook = engine.addTask({s_clip, {}}, nullptr, 5);
    EXPECT_EQ(stopHook, 0);
    EXPECT_EQ(noHook, 5);
    const QString a = s_dir->filePath(QStringLiteral("stophook.mp4"));
    const QString b = s_dir->filePath(QStringLiteral("nohook.mp4"));
    ASSERT_EQ(engine.setOutput(stopHook, {a, kMp4Options, true}), 0);
    // The last field is false here, which switches the hook off for this task alone.
    ASSERT_EQ(engine.setOutput(noHook, {b, kMp4Options, false}), 5);
    ASSERT_TRUE(engine.start(2));
    // The list can't be cleared while tasks run; the same call succeeds after the end.
    EXPECT_FALSE(engine.clearTasks());
    ASSERT_TRUE(waitForEnd(engine, log));
    EXPECT_EQ(calls[0], 3);
    // Uses count because operator[] would insert the entry whose absence is being checked.
    EXPECT_EQ(calls.count(5), 0u);
    for (const auto &t : log.terminates) {
        if (t.taskIndex >= 0) {
            EXPECT_TRUE(t.result.finished()) << t.result.error.toStdString();
        }
    }
    EXPECT_EQ(probe(a)->width, 320);
    EXPECT_EQ(probe(b)->width, 320);
    EXPECT_TRUE(engine.clearTasks());
}

TEST_F(EngineTest, OddSizeSourceWithoutAudio)
{
    const QString odd = s_dir->filePath(QStringLiteral("odd.mp4"));
    // The yuv444p format is needed to store an odd size, since 4:2:0 chroma is halved both ways.
    // The last argument leaves out the sound.
    ASSERT_TRUE(makeClip(odd,
                         {QStringLiteral("-vf"), QStringLiteral("scale=161:121"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")},
                         1.0, QStringLiteral("320x240"), 25, false));
    Options o;
    o.outputFormat = QStringLiteral("MP4(H264)");
    o.customBitrate = false;
    o.outputFolder = s_dir->filePath(QStringLiteral("odd-out"));
    ProfileSource src = describe(odd);
    src.durationText = QStringLiteral("00:00:01");
    const auto profile = buildOutputProfile(o, src);
    ASSERT_TRUE(profile);
    Engine engine;
    RunLog log;
    record(engine, log);
    engine.setVideoOutputHook(paintSquare);
    ASSERT_EQ(
        engine.setOutput(engine.addTask({odd, {}}), {profile->outputPath, profile->settings, true}),
        0);
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_TRUE(log.terminates[0].result.finished())
        << log.terminates[0].result.error.toStdString();
    const auto f = probe(profile->outputPath);
    ASSERT_TRUE(f);
    // H.264 in 4:2:0 needs even sides, so each is raised by one: 161 to 162 and 121 to 122.
    EXPECT_EQ(f->width, 162);
    EXPECT_EQ(f->height, 122);
    EXPECT_TRUE(f->audioCodec.empty());
    EXPECT_NEAR(f->duration, 1.0, 0.2);
}

// An odd-sized picture the user turns a quarter comes out turned, evened and with square pixels:
// 161x121 shown as 121x161 is encoded 122x162, not squeezed into 162x122.
TEST_F(EngineTest, OddSizeTurnedByTheUserKeepsItsShape)
{
    const QString odd = s_dir->filePath(QStringLiteral("odd-square.mp4"));
    // Without setsar=1, scaling 320x240 to 161x121 would store a pixel aspect of 484:483 to keep
    // the 4:3 shape, and the source would not have square pixels to begin with.
    ASSERT_TRUE(makeClip(odd,
                         {QStringLiteral("-vf"), QStringLiteral("scale=161:121,setsar=1"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")},
                         0.4, QStringLiteral("320x240"), 25, false));
    Options o;
    o.outputFormat = QStringLiteral("MP4(H264)");
    o.customBitrate = false;
    o.rotation = Rotation::Cw90;
    o.outputFolder = s_dir->filePath(QStringLiteral("turned-out"));
    ProfileSource src = describe(odd);
    src.durationText = QStringLiteral("00:00:00");
    const auto profile = buildOutputProfile(o, src);
    ASSERT_TRUE(profile);
    Engine engine;
    RunLog log;
    record(engine, log);
    ASSERT_EQ(
        engine.setOutput(engine.addTask({odd, {}}), {profile->outputPath, profile->settings, true}),
        0);
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_TRUE(log.terminates[0].result.finished())
        << log.terminates[0].result.error.toStdString();
    const auto f = probe(profile->outputPath);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 122);
    EXPECT_EQ(f->height, 162);
    // FFmpeg uses a zero in the ratio for "not stated", which players show as square pixels, so
    // only a stated value is checked.
    if (f->sar.num > 0 && f->sar.den > 0) {
        EXPECT_NEAR(av_q2d(f->sar), 1.0, 0.01);
    }
}

// A source stored turned (display matrix) is encoded upright, as the ffmpeg tool does.
TEST_F(EngineTest, RotatedSourceIsTurnedUpright)
{
    const QString rotated = s_dir->filePath(QStringLiteral("rotated.mp4"));
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
             QStringLiteral("-i"), s_clip, QStringLiteral("-c"), QStringLiteral("copy"),
             QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), rotated});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    Engine engine;
    RunLog log;
    record(engine, log);
    QSize seen;
    // The bitmap is measured in the hook to show that the turn comes before it: whoever paints
    // gets the upright 240x320 picture, not the stored 320x240 one.
    engine.setVideoOutputHook([&](HookInfo &info) { seen = info.bitmap->size(); });
    const QString out = s_dir->filePath(QStringLiteral("upright.mp4"));
    ASSERT_EQ(engine.setOutput(engine.addTask({rotated, {}}), {out, kMp4Options, true}), 0);
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_TRUE(log.terminates[0].result.finished())
        << log.terminates[0].result.error.toStdString();
    EXPECT_EQ(seen, QSize(240, 320));
    const auto f = probe(out);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 240);
    EXPECT_EQ(f->height, 320);
}

namespace {

// A copy of the clip whose media data is overwritten with bytes no decoder reads as a picture;
// the container around it stays whole, so the file opens and only decoding fails.
bool writeUndecodableCopy(const QString &from, const QString &to)
{
    QByteArray bytes = readAll(from);
    const qsizetype box = bytes.indexOf("mdat");
    // Covers both a missing box, where indexOf gives -1, and a match too near the start to have a
    // size field before it.
    if (box < 4)
        return false;
    // An MP4 box starts with a 4-byte big-endian size that counts the header too, then its type.
    // With "mdat" at 44 and a size of 1000, the box begins at 40 and ends at 1040, so the loop
    // overwrites 48 to 1039 and keeps the header.
    const qsizetype size = qsizetype(qFromBigEndian<quint32>(bytes.constData() + box - 4));
    for (qsizetype i = box + 4; i < box - 4 + size && i < bytes.size(); ++i)
        bytes[i] = char(0xFF);
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace

// A task that cannot be made ends with an exception naming the file and why, writes nothing, and
// leaves a file already at the output path as it was (the output replaces it only when complete).
TEST_F(EngineTest, FailingTasksNameTheirReasonAndLeaveTheTargetAlone)
{
    const QString audioOnly = s_dir->filePath(QStringLiteral("tone.mp4"));
    ASSERT_TRUE(makeAudioOnlyClip(audioOnly));
    const QString undecodable = s_dir->filePath(QStringLiteral("undecodable.mp4"));
    ASSERT_TRUE(writeUndecodableCopy(s_clip, undecodable));
    struct Case
    {
        const char *name;
        QString source;
        rlim_t sizeLimit;    // 0: none; else no file may grow past it (a full disk)
        bool folderAtTarget; // else an earlier output file
        const char *reason;
    };
    const Case cases[] = {
        {"audio only", audioOnly, 0, false, "no video stream"},
        {"undecodable video", undecodable, 0, false, "no video frame could be decoded"},
        {"output cannot be written", s_clip, 16 * 1024, false, "File too large"},
        {"output cannot be renamed", s_clip, 0, true, "cannot give the output its name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = s_dir->filePath(QStringLiteral("failed-%1.mp4").arg(c.name));
        const QByteArray old = "an earlier output";
        // In the folder case the earlier data lies inside the directory that stands at the output
        // path, so checking it shows the directory was not replaced or emptied.
        const QString kept = c.folderAtTarget ? out + QStringLiteral("/kept.txt") : out;
        writeAll(kept, old);
        Engine engine;
        RunLog log;
        record(engine, log);
        engine.setVideoOutputHook(paintSquare);
        ASSERT_EQ(engine.setOutput(engine.addTask({c.source, {}}), {out, kMp4Options, true}), 0);
        {
            // The limit is set after the earlier output has been written and lives until the run
            // has ended. The block's end destroys it, on an early return by an assertion as well,
            // so it does not reach the following cases.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            ASSERT_TRUE(engine.start(1));
            ASSERT_TRUE(waitForEnd(engine, log));
        }
        ASSERT_EQ(log.terminates.size(), 2u);
        const TaskEndInfo &t = log.terminates[0];
        EXPECT_FALSE(t.result.finished());
        EXPECT_TRUE(t.result.failed());
        // Which file is named depends on the side that failed: the source for decoding, the output
        // for writing and renaming.
        EXPECT_TRUE(t.result.error.contains(QFileInfo(c.source).fileName())
                    || t.result.error.contains(QFileInfo(out).fileName()))
            << t.result.error.toStdString();
        EXPECT_TRUE(t.result.error.contains(QLatin1String(c.reason)))
            << t.result.error.toStdString();
        EXPECT_EQ(readAll(kept), old);
        EXPECT_FALSE(partLeftBeside(out));
    }
}

// The picture size changes part-way (two recordings joined): the later pictures are encoded at
// the size the output began with, and the task finishes with all of them.
TEST_F(EngineTest, APictureSizeChangeMidFileKeepsTheOutputSize)
{
    const QString first = s_dir->filePath(QStringLiteral("part1.ts"));
    const QString second = s_dir->filePath(QStringLiteral("part2.ts"));
    const QStringList mpeg2{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                            QStringLiteral("-c:a"), QStringLiteral("mp2")};
    ASSERT_TRUE(makeClip(first, mpeg2, 1.0, QStringLiteral("320x240")));
    // Its clock goes on from where the first part's ends, as a camera's would.
    ASSERT_TRUE(makeClip(
        second, mpeg2 + QStringList{QStringLiteral("-output_ts_offset"), QStringLiteral("1")}, 1.0,
        QStringLiteral("160x120")));
    const QString joined = s_dir->filePath(QStringLiteral("joined.ts"));
    // A transport stream is a plain run of fixed-size packets without a global index, so two files
    // can be joined byte after byte.
    writeAll(joined, readAll(first) + readAll(second));

    Engine engine;
    RunLog log;
    record(engine, log);
    std::mutex m;
    std::vector<QSize> hookSizes;
    engine.setVideoOutputHook([&](HookInfo &info) {
        std::lock_guard lock(m);
        hookSizes.push_back(info.bitmap->size());
        paintSquare(info);
    });
    const QString out = s_dir->filePath(QStringLiteral("joined.mp4"));
    ASSERT_EQ(engine.setOutput(engine.addTask({joined, {}}), {out, kMp4Options, true}), 0);
    ASSERT_TRUE(engine.start(1));
    ASSERT_TRUE(waitForEnd(engine, log));
    ASSERT_TRUE(log.terminates[0].result.finished())
        << log.terminates[0].result.error.toStdString();
    // Both parts reach the hook.
    EXPECT_GE(hookSizes.size(), 45u);
    EXPECT_EQ(hookSizes.front(), QSize(320, 240));
    const auto f = probe(out);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 320);
    EXPECT_EQ(f->height, 240);
    EXPECT_NEAR(f->duration, 2.0, 0.3);
    // A frame of the second part, decoded: the size held and the hook's square drawn.
    const auto pic = decodeFrame(out, 45);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 320);
    EXPECT_GT(pic->at(48, 48)[0], 200);
}

namespace {

// The audio packets of a file, their bytes in order.
std::vector<QByteArray> audioPackets(const QString &path)
{
    // Stays empty if the file can't be read or has no audio, so callers that compare two lists
    // must first check that one has packets.
    std::vector<QByteArray> packets;
    auto in = av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return packets;
    const int ai = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    auto pkt = av::makePacket();
    while (ai >= 0 && av_read_frame(in.get(), pkt.get()) >= 0) {
        // The one packet is reused on each round and gives up its data at the end of it. The
        // QByteArray below takes a copy, which outlives that.
        av::PacketUnref unref(pkt.get());
        if (pkt->stream_index == ai)
            packets.emplace_back(reinterpret_cast<const char *>(pkt->data), pkt->size);
    }
    return packets;
}

} // namespace

// AC-3 audio goes into the AC-3 formats as it is, packet for packet; other audio is encoded.
TEST_F(EngineTest, Ac3AudioIsCopiedStraightThrough)
{
    const QString source = s_dir->filePath(QStringLiteral("ac3.mts"));
    ASSERT_TRUE(makeClip(source,
                         {QStringLiteral("-c:a"), QStringLiteral("ac3"), QStringLiteral("-b:a"),
                          QStringLiteral("192k"), QStringLiteral("-f"), QStringLiteral("mpegts")},
                         2.0));
    const std::vector<QByteArray> sourcePackets = audioPackets(source);
    // Two empty lists would compare equal further down, so this makes sure there is something to
    // compare.
    ASSERT_GT(sourcePackets.size(), 10u);
    for (const char *format : {"M2TS", "AVI(MPEG4)"}) {
        SCOPED_TRACE(format);
        Options o;
        o.outputFormat = QLatin1String(format);
        o.customBitrate = false;
        o.outputFolder = s_dir->filePath(QStringLiteral("ac3-out"));
        const auto profile = buildOutputProfile(o, describe(source));
        ASSERT_TRUE(profile);
        // The profile must already ask for a copy; otherwise equal codecs in the output would say
        // nothing about how the audio got there.
        ASSERT_TRUE(profile->settings.audio.copy);
        Engine engine;
        RunLog log;
        record(engine, log);
        engine.setVideoOutputHook(paintSquare);
        ASSERT_EQ(engine.setOutput(engine.addTask({source, profile->inputFormat}),
                                   {profile->outputPath, profile->settings, true}),
                  0);
        ASSERT_TRUE(engine.start(1));
        ASSERT_TRUE(waitForEnd(engine, log));
        ASSERT_TRUE(log.terminates[0].result.finished())
            << log.terminates[0].result.error.toStdString();
        EXPECT_EQ(probe(profile->outputPath)->audioCodec, "ac3");
        EXPECT_EQ(audioPackets(profile->outputPath), sourcePackets);
    }
}

// The nominal bit rate in an output's Vorbis identification header; 0 when there is none.
int64_t vorbisNominalBitRate(const QString &path)
{
    auto in = av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return 0;
    const int ai = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (ai < 0)
        return 0;
    const AVCodecParameters *par = in->streams[ai]->codecpar;
    const QByteArray extra(reinterpret_cast<const char *>(par->extradata), par->extradata_size);
    // Packet type 1, "vorbis", version (4), channels (1), rate (4), maximum (4), nominal (4).
    const qsizetype at = extra.indexOf(QByteArray("\x01vorbis", 7));
    // The nominal rate fills bytes 20 to 23 counted from the packet type (7 + 4 + 1 + 4 + 4 = 20),
    // so a header that ends before byte 24 counts as having none.
    if (at < 0 || at + 24 > extra.size())
        return 0;
    const auto *p = reinterpret_cast<const uint8_t *>(extra.constData() + at + 20);
    // Vorbis stores its numbers with the lowest byte first: 00 DC 05 00 gives 220 * 256 + 5 *
    // 65536 = 384000.
    return int64_t(p[0]) | int64_t(p[1]) << 8 | int64_t(p[2]) << 16 | int64_t(p[3]) << 24;
}

// WebM's Vorbis takes only some bit rates for each sample rate and channel count, and the
// format's bit rate is the source's: DV's PCM (1536 kb/s) and thin mono audio were refused, and
// the task failed. The nearest bit rate Vorbis takes is used instead; one it takes is kept.
TEST_F(EngineTest, WebmAudioGetsTheNearestBitRateVorbisTakes)
{
    struct Case
    {
        const char *name;
        QStringList audio;
        int64_t expected; // 0: the bit rate the format asks for
    } cases[] = {
        {"pcm.avi",
         {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"),
          QStringLiteral("48000"), QStringLiteral("-ac"), QStringLiteral("2")},
         384000},
        {"thin.mp4",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
          QStringLiteral("24k"), QStringLiteral("-ar"), QStringLiteral("48000"),
          QStringLiteral("-ac"), QStringLiteral("1")},
         32000},
        {"plain.mp4",
         {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
          QStringLiteral("128k"), QStringLiteral("-ar"), QStringLiteral("48000"),
          QStringLiteral("-ac"), QStringLiteral("2")},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = s_dir->filePath(QStringLiteral("webm-") + QLatin1String(c.name));
        ASSERT_TRUE(makeClip(source, c.audio, 1.0, QStringLiteral("160x120")));
        Options o;
        o.outputFormat = QStringLiteral("WEBM");
        o.customBitrate = false;
        o.outputFolder = s_dir->filePath(QStringLiteral("webm-out"));
        const auto profile = buildOutputProfile(o, describe(source));
        ASSERT_TRUE(profile);
        // Kept as an optional so that a profile without an audio bit rate fails the test at once,
        // instead of being compared as 0.
        std::optional<long long> asked;
        for (const auto &[key, value] : profile->settings.codecOptions)
            if (key == "b:a")
                asked = std::stoll(value);
        ASSERT_TRUE(asked);
        Engine engine;
        RunLog log;
        record(engine, log);
        ASSERT_EQ(engine.setOutput(engine.addTask({source, profile->inputFormat}),
                                   {profile->outputPath, profile->settings, false}),
                  0);
        ASSERT_TRUE(engine.start(1));
        ASSERT_TRUE(waitForEnd(engine, log));
        ASSERT_TRUE(log.terminates[0].result.finished())
            << log.terminates[0].result.error.toStdString();
        EXPECT_EQ(probe(profile->outputPath)->audioCodec, "vorbis");
        // An accepted rate is checked against the profile's own figure, since that follows the
        // source's measured bit rate and can't be written down beforehand.
        EXPECT_EQ(vorbisNominalBitRate(profile->outputPath), c.expected ? c.expected : *asked);
    }
}

// A stop while one task runs and two wait: the waiting ones never start and end unfinished
// without an error; a stop while paused ends the paused task at once. Either way nothing of an
// output is left, and a file already at an output path (overwrite on) is as it was.
TEST_F(EngineTest, StopEndsRunningPausedAndQueuedTasksAndKeepsExistingTargets)
{
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Engine engine;
        RunLog log;
        record(engine, log);
        std::mutex m;
        std::map<int, int> calls;
        engine.setVideoOutputHook([&](HookInfo &info) {
            {
                // The lock covers only the count. Sleeping while holding it would block the test's
                // thread, which polls the same map.
                std::lock_guard lock(m);
                ++calls[info.taskIndex];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        });
        const QByteArray old = "an earlier output";
        std::vector<QString> outs;
        for (int i = 0; i < 3; ++i) {
            outs.push_back(s_dir->filePath(QStringLiteral("stop-%1-%2.mp4").arg(paused).arg(i)));
            writeAll(outs.back(), old);
            ASSERT_EQ(
                engine.setOutput(engine.addTask({s_clip, {}}), {outs.back(), kMp4Options, true}),
                i);
        }
        ASSERT_TRUE(engine.start(1));
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard lock(m);
            // Waits until task 0 is surely under way, so that the stop meets one running and two
            // queued tasks. The lock is needed even to read, as operator[] may insert.
            return calls[0] >= 3;
        }));
        if (paused) {
            engine.pause();
            EXPECT_TRUE(engine.isPaused());
        }
        engine.stop(false);
        ASSERT_TRUE(waitForEnd(engine, log));
        ASSERT_EQ(log.terminates.size(), 4u);
        // The queued tasks may be reported before the running one has wound down.
        std::map<int, TaskEndInfo> byTask;
        for (const TaskEndInfo &t : log.terminates)
            byTask[t.taskIndex] = t;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(byTask.count(i), 1u) << i;
            EXPECT_FALSE(byTask[i].result.finished()) << i;
            // Stopped before they began or half-way, the tasks must report no error in either
            // case.
            EXPECT_FALSE(byTask[i].result.failed()) << i << byTask[i].result.error.toStdString();
            EXPECT_EQ(readAll(outs[size_t(i)]), old) << i;
            EXPECT_FALSE(partLeftBeside(outs[size_t(i)])) << i;
        }
        EXPECT_EQ(log.terminates[3].taskIndex, -1);
        EXPECT_EQ(calls.count(1), 0u);
        EXPECT_EQ(calls.count(2), 0u);
        EXPECT_FALSE(engine.isWorking());
    }
}

// An engine destroyed while it works (running or paused) stops its tasks, waits for them and
// leaves nothing half-written.
TEST_F(EngineTest, DestroyingTheEngineMidRunStopsAndCleansUp)
{
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        const QString out = s_dir->filePath(QStringLiteral("destroyed-%1.mp4").arg(paused));
        const QString queued = s_dir->filePath(QStringLiteral("destroyed-q-%1.mp4").arg(paused));
        // Declared outside the inner block because the hook refers to it until the engine is
        // destroyed, and because it is read afterwards.
        std::atomic<int> frames{0};
        {
            Engine engine;
            engine.setVideoOutputHook([&](HookInfo &) {
                ++frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            });
            ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {out, kMp4Options, true}), 0);
            ASSERT_EQ(engine.setOutput(engine.addTask({s_clip, {}}), {queued, kMp4Options, true}),
                      1);
            ASSERT_TRUE(engine.start(1));
            ASSERT_TRUE(waitFor([&] { return frames.load() >= 3; }));
            if (paused)
                engine.pause();
        }
        // The block's end has destroyed the engine while task 0 was running or paused and task 1
        // was queued. A paused worker has to be woken for this, or the destructor would wait for
        // it without end.
        const int atEnd = frames.load();
        EXPECT_LT(atEnd, 50); // the first task did not run to its end
        // Room for about six more frames at 15 ms each, enough to show a worker that was left
        // running.
        settle(100);
        EXPECT_EQ(frames.load(), atEnd); // and no worker goes on after the engine is gone
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(queued));
        EXPECT_FALSE(partLeftBeside(out));
        EXPECT_FALSE(partLeftBeside(queued));
    }
}
