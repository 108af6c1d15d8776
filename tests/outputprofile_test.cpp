#include "jobs/outputprofile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "jobs/copyprofile.h"
#include "settings/outputformats.h"
#include "test_support.h"

using namespace marvane;

namespace {

// GoogleTest makes a new fixture object for each test, so the temporary folder starts out empty
// and changes to options do not leak from one test into the next.
class OutputProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        options.outputFolder = m_dir.path();
        options.customBitrate = false;
        // The choice counts from 1 while compressedBitRate counts its items from 0, so this is
        // item 0: the 17000000 of hdSource() becomes 15315315 in the expected texts.
        options.bitRateChoice = 1;
        options.copyTimestamp = true;
        options.aspect = AspectMode::Auto;
    }

    // A progressive 1920x1080 16:9 source with one AAC stream.
    static ProfileSource hdSource()
    {
        ProfileSource s;
        s.sourcePath = QStringLiteral("/videos/2010/clip.mts");
        s.interlaced = false;
        s.displayAspect = QStringLiteral("16:9");
        s.is16x9 = true;
        s.is4x3 = false;
        s.durationText = QStringLiteral("00:01:00");
        s.fileBitRate = 17000000;
        s.width = 1920;
        s.height = 1080;
        s.audioStreamCount = 1;
        // The list is indexed by stream number. The blank element holds place 0, so that the AAC
        // stream sits at index 1, which is also the audio stream count.
        s.streams = {{}, {QStringLiteral("aac(AAC (Advanced Audio Coding))"), 192000, 2, 48000}};
        return s;
    }

    static ProfileSource sdSource()
    {
        // Starts from the HD source, so the path, bit rate, duration and audio stream are the same
        // and a test that swaps the two changes only shape and size.
        ProfileSource s = hdSource();
        s.displayAspect = QStringLiteral("4:3");
        s.is16x9 = false;
        s.is4x3 = true;
        s.width = 720;
        s.height = 480;
        return s;
    }

    // Builds a profile that is expected to succeed. A refusal is recorded as a test failure with
    // its message, and an empty profile is returned so that the caller's checks still run. Tests
    // that expect a refusal call buildOutputProfile directly.
    OutputProfile build(const ProfileSource &s)
    {
        ProfileError error;
        // The 8 is the thread count, which comes back as "-threads 8" in the H.264 text.
        const auto p = buildOutputProfile(options, s, &error, 8);
        EXPECT_TRUE(p) << error.message.toStdString();
        return p.value_or(OutputProfile{});
    }

    QTemporaryDir m_dir;
    Options options;
};

std::string rational(const std::optional<AVRational> &r)
{
    return r ? std::to_string(r->num) + "/" + std::to_string(r->den) : "none";
}

// Every field, so that a value the engine would act on cannot slip in unnoticed.
void expectSettings(const EncodeSettings &actual, const EncodeSettings &expected)
{
    EXPECT_EQ(actual.muxer, expected.muxer);
    EXPECT_EQ(actual.video, expected.video) << actual.video.name;
    EXPECT_EQ(actual.audio, expected.audio) << actual.audio.name;
    EXPECT_EQ(actual.noAudio, expected.noAudio);
    EXPECT_EQ(actual.noSubtitles, expected.noSubtitles);
    EXPECT_EQ(actual.copyTimestamps, expected.copyTimestamps);
    EXPECT_EQ(rational(actual.frameRate), rational(expected.frameRate));
    EXPECT_EQ(rational(actual.aspect), rational(expected.aspect));
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.videoFilters, expected.videoFilters) << actual.filterChain();
    EXPECT_EQ(actual.sampleRate, expected.sampleRate);
    EXPECT_EQ(actual.channels, expected.channels);
    EXPECT_EQ(actual.pixelFormat, expected.pixelFormat);
    EXPECT_EQ(actual.topFieldFirst, expected.topFieldFirst);
    EXPECT_EQ(actual.encoderThreads, expected.encoderThreads);
    EXPECT_EQ(actual.maxMuxingQueueSize, expected.maxMuxingQueueSize);
    EXPECT_EQ(actual.muxPreloadSeconds, expected.muxPreloadSeconds);
    EXPECT_EQ(actual.codecOptions, expected.codecOptions);
    EXPECT_EQ(actual.formatOptions, expected.formatOptions);
    EXPECT_EQ(actual.metadata, expected.metadata);
}

// What every output has: no subtitle stream, and room to queue packets of a late stream.
EncodeSettings tail()
{
    EncodeSettings s;
    s.noSubtitles = true;
    s.maxMuxingQueueSize = 9999;
    return s;
}

bool startsWith(const std::vector<OptionEntry> &list, const std::vector<OptionEntry> &head)
{
    return list.size() >= head.size() && std::equal(head.begin(), head.end(), list.begin());
}

} // namespace

TEST_F(OutputProfileTest, Mp4H264ExampleGivesItsSettingsExactly)
{
    options.outputFormat = QStringLiteral("MP4(H264)");
    const OutputProfile p = build(hdSource());
    EncodeSettings e = tail();
    e.video = {"libx264"};
    e.audio = {"aac"};
    e.copyTimestamps = true;
    e.frameRate = AVRational{30, 1};
    e.aspect = AVRational{16, 9};
    e.sampleRate = 48000;
    e.channels = 2;
    e.pixelFormat = AV_PIX_FMT_YUV420P;
    e.encoderThreads = 8;
    // 17 Mbit/s / 1.11, rounded.
    e.codecOptions = {{"b:a", "128000"}, {"b:v", "15315315"}, {"astrict", "experimental"}};
    expectSettings(p.settings, e);
    EXPECT_EQ(p.outputPath, m_dir.path() + QStringLiteral("/clip.mp4"));
    EXPECT_TRUE(p.videoOutputHook);
    EXPECT_TRUE(p.inputFormat.isEmpty());
}

TEST_F(OutputProfileTest, DvdNtscExampleGivesItsSettingsExactly)
{
    options.outputFormat = QStringLiteral("DVD");
    options.pal = false;
    const OutputProfile p = build(sdSource());
    EncodeSettings e = tail();
    e.muxer = "dvd";
    e.video = {"mpeg2video"};
    e.audio = {"ac3"};
    e.copyTimestamps = true;
    e.frameRate = AVRational{30000, 1001};
    e.aspect = AVRational{4, 3};
    e.width = 720;
    e.height = 480;
    e.videoFilters = {{"scale", "720:480"}};
    e.sampleRate = 48000;
    e.channels = 2;
    e.pixelFormat = AV_PIX_FMT_YUV420P;
    // The DVD limits (GOP of 18 in NTSC, 9.8 Mbit/s peak, a 224 KiB video buffer), the profile's
    // 9000k video rate first.
    e.codecOptions
        = {{"b:v", "9000k"},   {"flags", "ilme"},        {"g", "18"},      {"maxrate:v", "9000000"},
           {"minrate:v", "0"}, {"bufsize:v", "1835008"}, {"b:a", "448000"}};
    e.formatOptions = {{"packetsize", "2048"}, {"muxrate", "10080000"}};
    expectSettings(p.settings, e);
    EXPECT_EQ(p.outputPath, m_dir.path() + QStringLiteral("/clip.mpeg"));
}

TEST_F(OutputProfileTest, VcdPalExampleGivesItsSettingsExactly)
{
    options.outputFormat = QStringLiteral("VCD");
    options.pal = true;
    const OutputProfile p = build(hdSource());
    EncodeSettings e = tail();
    e.muxer = "vcd";
    e.video = {"mpeg1video"};
    e.audio = {"mp2"};
    e.copyTimestamps = true;
    e.frameRate = AVRational{25, 1};
    e.aspect = AVRational{4, 3};
    e.width = 352;
    e.height = 288;
    // 16:9 letterboxed into 352x288 at 4:3: 36 rows above and below.
    e.videoFilters = {{"scale", "352:216"}, {"pad", "352:288:0:36:black"}};
    e.sampleRate = 44100;
    e.channels = 2;
    e.codecOptions = {{"g", "15"},
                      {"b:v", "1150000"},
                      {"maxrate:v", "1150000"},
                      {"minrate:v", "1150000"},
                      {"bufsize:v", "327680"},
                      {"b:a", "224000"}};
    e.formatOptions = {{"packetsize", "2324"}, {"muxrate", "1411200"}};
    e.muxPreloadSeconds = 0.44;
    expectSettings(p.settings, e);
}

TEST_F(OutputProfileTest, M2tsExampleGivesItsSettingsInTheirOrder)
{
    options.outputFormat = QStringLiteral("M2TS");
    const OutputProfile p = build(hdSource());
    EncodeSettings e = tail();
    e.muxer = "mpegts";
    e.video = {"libx264"};
    e.audio = {"ac3"};
    e.copyTimestamps = true;
    e.frameRate = AVRational{30000, 1001};
    e.aspect = AVRational{16, 9};
    e.sampleRate = 48000;
    e.channels = 2;
    e.pixelFormat = AV_PIX_FMT_YUV420P;
    e.topFieldFirst = 1;
    e.encoderThreads = 8;
    e.formatOptions = {{"mpegts_m2ts_mode", "1"}};
    // The cap is the chosen rate, after the audio rate of the AAC source re-encoded to AC-3.
    e.codecOptions = {{"bf", "1"},
                      {"b-bias", "0"},
                      {"refs", "2"},
                      {"g", "15"},
                      {"keyint_min", "2"},
                      {"sc_threshold", "15"},
                      {"flags", "ilme-cgop"},
                      {"level", "4.1"},
                      {"bluray-compat", "1"},
                      {"slices", "4"},
                      {"bufsize", "15000k"},
                      {"b:a", "192000"},
                      {"b:v", "15315315"},
                      {"maxrate", "15315315"}};
    expectSettings(p.settings, e);
}

// The filter chain and pads for the disc formats, the odd size and the FLV/WMV sizes.
TEST_F(OutputProfileTest, FilterChainsAndPadsFollowTheTable)
{
    struct Case
    {
        const char *format;
        bool pal;
        AspectMode aspect;
        Rotation rotation;
        bool wide;
        int width, height;
        const char *chain; // the filter steps as libavfilter reads them, "" for none
        int top, left;
    };
    const Case cases[] = {
        {"VCD", true, AspectMode::Auto, Rotation::None, true, 1920, 1080,
         "scale=352:216,pad=352:288:0:36:black", 36, 0},
        {"VCD", true, AspectMode::Auto, Rotation::Cw90, true, 1920, 1080,
         "transpose=1,scale=352:122,pad=352:288:0:83:black", 83, 0},
        {"VCD", false, AspectMode::Auto, Rotation::None, false, 720, 480, "scale=352:240", 0, 0},
        {"VCD", false, AspectMode::Auto, Rotation::Cw270, false, 720, 480,
         "transpose=2,scale=352:136,pad=352:240:0:52:black", 52, 0},
        {"SVCD", true, AspectMode::Auto, Rotation::None, true, 1920, 1080,
         "scale=480:432,pad=480:576:0:72:black", 72, 0},
        {"SVCD", false, AspectMode::Auto, Rotation::Cw90, true, 1920, 1080,
         "transpose=1,scale=480:202,pad=480:480:0:139:black", 139, 0},
        {"DVD", true, AspectMode::Ratio169, Rotation::None, false, 720, 480,
         "scale=540:576,pad=720:576:90:0:black", 0, 90},
        {"DVD", true, AspectMode::Ratio43, Rotation::None, true, 1920, 1080,
         "scale=720:434,pad=720:576:0:71:black", 71, 0},
        {"DVD", false, AspectMode::Auto, Rotation::Cw90, true, 1920, 1080,
         "transpose=1,scale=720:152,pad=720:480:0:164:black", 164, 0},
        {"DVD", true, AspectMode::Ratio169, Rotation::Cw270, false, 720, 480,
         "transpose=2,scale=720:244,pad=720:576:0:166:black", 166, 0},
        {"DVD", true, AspectMode::Auto, Rotation::Half, true, 1920, 1080,
         "rotate=3.14159265358979,scale=720:576", 0, 0},
        {"MP4(H264)", true, AspectMode::Auto, Rotation::None, true, 1919, 1080, "scale=1920:1080",
         0, 0},
        {"MOV", true, AspectMode::Auto, Rotation::None, true, 641, 479, "scale=642:480", 0, 0},
        {"FLV", true, AspectMode::Ratio169, Rotation::None, true, 1440, 1080, "scale=1920:1080", 0,
         0},
        {"WMV", true, AspectMode::Auto, Rotation::None, false, 720, 480, "scale=640:480", 0, 0},
        {"FLV", true, AspectMode::Auto, Rotation::None, false, 720, 480, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.chain);
        options.outputFormat = QLatin1String(c.format);
        options.pal = c.pal;
        options.aspect = c.aspect;
        options.rotation = c.rotation;
        ProfileSource s = c.wide ? hdSource() : sdSource();
        s.width = c.width;
        s.height = c.height;
        const OutputProfile p = build(s);
        EXPECT_EQ(p.settings.filterChain(), c.chain);
        EXPECT_EQ(p.padTop, c.top);
        EXPECT_EQ(p.padBottom, c.top);
        EXPECT_EQ(p.padLeft, c.left);
        EXPECT_EQ(p.padRight, c.left);
    }
}

// The even size is that of the picture as shown: stood upright from its stored turn, then turned
// by the user. A 321x240 picture turned a quarter is shown 240 wide and 321 high, so it is scaled
// to 240x322; scaling it to 322x240 would squeeze it.
TEST_F(OutputProfileTest, OddSizeIsEvenedAfterTheTurns)
{
    struct Case
    {
        const char *format;
        int storedTurn;    // degrees the file says its picture is stored turned
        Rotation userTurn; // the user's turn
        int width, height; // stored
        const char *chain;
    };
    const Case cases[] = {
        {"MP4(H264)", 0, Rotation::None, 321, 240, "scale=322:240"},
        {"MP4(H264)", 0, Rotation::Cw90, 321, 240, "transpose=1,scale=240:322"},
        {"MOV", 0, Rotation::Cw270, 641, 479, "transpose=2,scale=480:642"},
        {"MP4(H264)", 0, Rotation::Half, 321, 241, "rotate=3.14159265358979,scale=322:242"},
        {"MP4(H264)", 90, Rotation::None, 321, 240, "scale=240:322"},
        {"MP4(H264)", 270, Rotation::Cw90, 321, 240, "transpose=1,scale=322:240"},
        {"AVI(MPEG4)", 180, Rotation::Cw270, 161, 121, "transpose=2,scale=122:162"},
        {"MP4(H264)", 0, Rotation::Cw90, 320, 240, "transpose=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.chain);
        options.outputFormat = QLatin1String(c.format);
        options.rotation = c.userTurn;
        ProfileSource s = sdSource();
        s.displayAspect.clear();
        s.rotation = c.storedTurn;
        s.width = c.width;
        s.height = c.height;
        const OutputProfile p = build(s);
        EXPECT_EQ(p.settings.filterChain(), c.chain);
    }
}

TEST_F(OutputProfileTest, BitRateChoicesAndCustomRate)
{
    EXPECT_EQ(compressedBitRate(17000000, 0), 15315315);
    // Item 7 ("8 times") divides by 8.11.
    EXPECT_EQ(compressedBitRate(8110000, 7), 1000000);
    options.outputFormat = QStringLiteral("MOV");
    options.bitRateChoice = 8;
    ProfileSource s = hdSource();
    s.fileBitRate = 8110000;
    EXPECT_TRUE(
        startsWith(build(s).settings.codecOptions, {{"b:v", "1000000"}, {"maxrate", "1000000"}}));
    options.customBitrate = true;
    options.customBitrateValue = 2500;
    EXPECT_TRUE(
        startsWith(build(s).settings.codecOptions, {{"b:v", "2500000"}, {"maxrate", "2500000"}}));
}

TEST_F(OutputProfileTest, AudioRulesFollowTheChosenStream)
{
    ProfileSource s = hdSource();
    // Stream 2 is AC-3 and is the highest audio index up to the count: copied, no audio options.
    s.audioStreamCount = 2;
    s.streams = {{},
                 {QStringLiteral("aac(AAC)"), 128000, 2, 44100},
                 {QStringLiteral("AC3(ATSC A/52A (AC-3))"), 384000, 6, 48000}};
    options.outputFormat = QStringLiteral("AVI(MPEG4)");
    OutputProfile p = build(s);
    EncodeSettings e = tail();
    e.video = {"mpeg4"};
    e.audio = {{}, true};
    e.copyTimestamps = true;
    e.frameRate = AVRational{30, 1};
    e.aspect = AVRational{16, 9};
    e.channels = 2;
    e.codecOptions = {{"b:v", "15315315"}};
    expectSettings(p.settings, e);

    // The decoder's short name counts the same.
    s.streams[2].codecName = QStringLiteral("ac3");
    EXPECT_TRUE(build(s).settings.audio.copy);

    // Another codec: AC-3 encoded with the source's values.
    s.streams[2].codecName = QStringLiteral("mp2(MP2 (MPEG audio layer 2))");
    p = build(s);
    e.audio = {"ac3"};
    e.sampleRate = 48000;
    e.channels = 6;
    e.codecOptions = {{"b:a", "384000"}, {"b:v", "15315315"}};
    expectSettings(p.settings, e);

    // No audio at all: the fixed values.
    s.audioStreamCount = 0;
    s.streams.clear();
    options.outputFormat = QStringLiteral("WEBM");
    p = build(s);
    e.muxer = "webm";
    e.video = {"libvpx"};
    e.audio = {"libvorbis"};
    e.sampleRate = 48000;
    e.channels = 2;
    e.codecOptions = {{"b:a", "256000"},      {"mbd", "2"},        {"cmp", "rd"},
                      {"rc_lookahead", "16"}, {"b:v", "15315315"}, {"maxrate", "15315315"}};
    expectSettings(p.settings, e);
}

TEST_F(OutputProfileTest, TailOptions)
{
    options.outputFormat = QStringLiteral("MP4(H264)");
    ProfileSource s = hdSource();
    s.interlaced = true;
    s.forceFormat = QStringLiteral("mpegts");
    options.removeAudio = true;
    options.manualFrame = true;
    options.manualFrameRate = 12;
    OutputProfile p = build(s);
    EXPECT_TRUE(p.settings.copyTimestamps);
    EXPECT_TRUE(p.settings.noAudio);
    EXPECT_EQ(rational(p.settings.aspect), "16/9");
    // What FFmpeg's -deinterlace did: yadif, a frame per frame, fields as flagged, every frame.
    EXPECT_EQ(p.settings.videoFilters, (std::vector<FilterStep>{{"yadif", "0:-1:0"}}));
    EXPECT_EQ(rational(p.settings.frameRate), "12/1");
    EXPECT_EQ(p.inputFormat, QStringLiteral("mpegts"));
    // The deinterlacer comes before the turn.
    options.rotation = Rotation::Cw90;
    EXPECT_EQ(build(s).settings.filterChain(), "yadif=0:-1:0,transpose=1");
    options.rotation = Rotation::None;

    // A six-second VOB keeps its own timestamps off.
    s.sourcePath = QStringLiteral("/dvd/VTS_01_1.vob");
    s.durationText = QStringLiteral(" 00:00:06 ");
    EXPECT_FALSE(build(s).settings.copyTimestamps);

    // Portrait sources and user turns.
    s = hdSource();
    s.rotation = 90;
    s.displayAspect = QStringLiteral("1.7778");
    options = Options{};
    options.outputFolder = m_dir.path();
    options.outputFormat = QStringLiteral("MOV");
    EXPECT_EQ(rational(build(s).settings.aspect), "9/16"); // 0.5625
    options.rotation = Rotation::Cw90;                     // turned back to landscape
    EXPECT_EQ(rational(build(s).settings.aspect), "16/9"); // 1.7778, within 255 in either term
    s.displayAspect = QStringLiteral("16:9");
    EXPECT_EQ(rational(build(s).settings.aspect), "none");
    options.aspect = AspectMode::Ratio169;
    EXPECT_EQ(rational(build(s).settings.aspect), "16/9");
    options.rotation = Rotation::None;
    EXPECT_EQ(rational(build(s).settings.aspect), "9/16");

    // A display aspect FFmpeg cannot read refuses the output, as the engine did.
    s.rotation = 0;
    s.displayAspect = QStringLiteral("2.40:1");
    options.aspect = AspectMode::Auto;
    ProfileError error;
    EXPECT_FALSE(buildOutputProfile(options, s, &error, 8));
    EXPECT_TRUE(error.message.contains(QLatin1String("2.40:1"))) << error.message.toStdString();
    // A copy makes no encoding setting, so the same source copies, under the path every format's
    // rule gives it.
    options.outputFormat = QStringLiteral("MKV(ORIGINAL)");
    const std::optional<OutputProfile> copy = buildCopyProfile(options, s, &error);
    ASSERT_TRUE(copy) << error.message.toStdString();
    EXPECT_TRUE(copy->settings.video.copy && copy->settings.audio.copy);
    EXPECT_EQ(copy->settings.muxer, "matroska");
    EXPECT_FALSE(copy->videoOutputHook);
    EXPECT_EQ(QFileInfo(copy->outputPath).fileName(),
              QFileInfo(s.sourcePath).completeBaseName() + QStringLiteral(".mkv"));
}

TEST_F(OutputProfileTest, OutputPathsAndNumberedNames)
{
    options.outputFormat = QStringLiteral("M2TS");
    ProfileSource s = hdSource();
    s.startTime = *tryEncodeDateTime({2009, 3, 5, 4, 34, 56, 0});
    options.renameByTime = true;
    EXPECT_EQ(build(s).outputPath, m_dir.path() + QStringLiteral("/2009.03.05 043456.m2ts"));
    options.keepPath = true;
    const OutputProfile kept = build(s);
    // Keeping the path rebuilds the source's folders below the output folder, and the time in the
    // name is then written with dots instead of run together.
    EXPECT_EQ(kept.outputPath,
              m_dir.path() + QStringLiteral("/videos/2010/2009.03.05 04.34.56.m2ts"));
    // The folders are made while the profile is built, before anything is converted.
    EXPECT_TRUE(QDir(m_dir.path() + QStringLiteral("/videos/2010")).exists());

    // Overwrite off: numbered free names, and never a deletion when none is free.
    options.keepPath = false;
    options.renameByTime = false;
    options.overwrite = false;
    const QString taken = m_dir.path() + QStringLiteral("/clip.m2ts");
    // Opening for writing creates an empty file, which is enough to occupy the name; the temporary
    // QFile closes it at once.
    QFile(taken).open(QIODevice::WriteOnly);
    EXPECT_EQ(build(s).outputPath, m_dir.path() + QStringLiteral("/clip(1).m2ts"));
    QFile(m_dir.path() + QStringLiteral("/clip(1).m2ts")).open(QIODevice::WriteOnly);
    EXPECT_EQ(build(s).outputPath, m_dir.path() + QStringLiteral("/clip(2).m2ts"));
    // Together with the clip(1) made above, this takes every number up to 999, the last one tried,
    // so the next call has to fail.
    for (int n = 2; n <= 999; ++n)
        QFile(m_dir.path() + QStringLiteral("/clip(%1).m2ts").arg(n)).open(QIODevice::WriteOnly);
    ProfileError error;
    EXPECT_FALSE(buildOutputProfile(options, s, &error, 8));
    EXPECT_TRUE(error.message.contains(QLatin1String("no free numbered name")));
    EXPECT_TRUE(QFile::exists(taken));

    // Overwrite on: the path is kept, and the existing file stays until the engine replaces it.
    options.overwrite = true;
    EXPECT_EQ(build(s).outputPath, taken);
    EXPECT_TRUE(QFile::exists(taken));

    // A folder by the output's name is never replaced, whatever the overwrite setting: the first
    // free numbered name instead.
    const QString clipFolder = m_dir.path() + QStringLiteral("/folder/clip.m2ts");
    ASSERT_TRUE(QDir().mkpath(clipFolder));
    options.outputFolder = m_dir.path() + QStringLiteral("/folder");
    for (bool overwrite : {true, false}) {
        options.overwrite = overwrite;
        EXPECT_EQ(build(s).outputPath, m_dir.path() + QStringLiteral("/folder/clip(1).m2ts"))
            << overwrite;
        EXPECT_TRUE(QFileInfo(clipFolder).isDir());
    }
}

TEST_F(OutputProfileTest, NamesStayWithinTheLimitAndOffTheBatchsOwnFiles)
{
    options.outputFormat = QStringLiteral("WEBM");
    options.overwrite = true;
    ProfileSource s = hdSource();
    const QString folder = m_dir.path() + QLatin1Char('/');

    // Names longer than the 255 bytes of a folder entry once the format's extension is on: the
    // name part is cut at a character boundary ("é" is two bytes).
    struct Case
    {
        QString sourceName;
        QString outputName;
    };
    const QString e(1, QChar(0x00E9));
    // The limit counts bytes: 250 letters and the five of ".webm" make 255. The second name has
    // only 130 characters before its extension, but they take 260 bytes, so it is cut to 125
    // characters, or 250 bytes.
    const Case cases[] = {
        {QString(252, QLatin1Char('a')) + QStringLiteral(".ts"),
         QString(250, QLatin1Char('a')) + QStringLiteral(".webm")},
        {e.repeated(130) + QStringLiteral(".mts"), e.repeated(125) + QStringLiteral(".webm")},
        {QStringLiteral("clip.mts"), QStringLiteral("clip.webm")},
    };
    for (const Case &c : cases) {
        s.sourcePath = QStringLiteral("/videos/") + c.sourceName;
        EXPECT_EQ(build(s).outputPath, folder + c.outputName);
    }
    // A numbered name makes room for its "(n)" the same way.
    const QString full = folder + QString(251, QLatin1Char('b')) + QStringLiteral(".mp4");
    // Here 248 + 3 for "(1)" + 4 for ".mp4" is again 255. No file has the plain name, yet the
    // result is numbered: the function starts at (1) and leaves it to the caller to decide whether
    // a number is needed.
    EXPECT_EQ(firstFreeNumberedPath(full),
              folder + QString(248, QLatin1Char('b')) + QStringLiteral("(1).mp4"));

    // The batch's sources, however spelled, and the outputs already given are never the output,
    // whatever the overwrite setting.
    const QString source = folder + QStringLiteral("clip.webm");
    writeAll(source, "footage");
    // The link points back to the folder it lies in, so "link/./clip.webm" and "clip.webm" are one
    // file under two spellings.
    ASSERT_TRUE(QFile::link(m_dir.path(), folder + QStringLiteral("link")));
    BatchPaths batch;
    batch.addSource(folder + QStringLiteral("link/./clip.webm"));
    // No file of this name exists, so only the claim can keep other.webm from being handed out.
    batch.claim(folder + QStringLiteral("other.webm"));
    // Works on a copy of the options, so the output folder changes for one call only, but the
    // source path is changed in the shared s.
    const auto outputFor = [&](const QString &sourceName, const QString &outputFolder) {
        Options o = options;
        o.outputFolder = outputFolder;
        s.sourcePath = QStringLiteral("/videos/") + sourceName;
        ProfileError error;
        const auto p = buildOutputProfile(o, s, &error, 8, &batch);
        EXPECT_TRUE(p) << error.message.toStdString();
        return p ? p->outputPath : QString();
    };
    // The same names are expected in each round, so building a profile neither creates the file
    // nor claims its path in the batch; the caller has to claim it before asking for the next
    // output.
    for (bool overwrite : {true, false}) {
        options.overwrite = overwrite;
        EXPECT_EQ(outputFor(QStringLiteral("clip.mts"), m_dir.path()),
                  folder + QStringLiteral("clip(1).webm"));
        // The folder keeps the spelling the user gave, link included, and its trailing slash is
        // not doubled, while clip.webm is still recognised as the batch's source.
        EXPECT_EQ(outputFor(QStringLiteral("clip.mts"), folder + QStringLiteral("link/")),
                  folder + QStringLiteral("link/clip(1).webm"));
        EXPECT_EQ(outputFor(QStringLiteral("other.mts"), m_dir.path()),
                  folder + QStringLiteral("other(1).webm"));
    }
    EXPECT_EQ(readAll(source), QByteArray("footage"));
    // Without a batch an existing file may still be replaced when overwriting.
    options.overwrite = true;
    s.sourcePath = QStringLiteral("/videos/clip.mts");
    EXPECT_EQ(build(s).outputPath, source);
}

TEST_F(OutputProfileTest, DvAviIsRefused)
{
    options.outputFormat = QStringLiteral("DV-AVI");
    ProfileError error;
    EXPECT_FALSE(buildOutputProfile(options, hdSource(), &error, 8));
    // The refusal has a flag of its own, so a caller can tell it from other errors without reading
    // the message.
    EXPECT_TRUE(error.dvAviRefused);
}

// The formats whose files come out H.264 (as ffprobe reads the outputs of the embed command) are
// those the profile marks as x264's, and the output-format table, which shares the processors out
// before any profile is built, says the same.
TEST_F(OutputProfileTest, TheTableKnowsWhichFormatsX264Encodes)
{
    const struct
    {
        const char *format;
        bool h264;
    } cases[] = {
        {"MP4(H264)", true}, {"MOV", true},  {"FLV", true},         {"M2TS", true},
        {"AVI(H264)", true}, {"WMV", false}, {"AVI(MPEG4)", false}, {"MP4(MPEG4)", false},
        {"DVD", false},      {"VCD", false}, {"SVCD", false},       {"WEBM", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        options.outputFormat = QLatin1String(c.format);
        const OutputProfile p = build(hdSource());
        EXPECT_EQ(!p.settings.video.copy && p.settings.video.name == "libx264", c.h264);
        EXPECT_EQ(outputFormatInfo(*outputFormatNamed(options.outputFormat)).x264, c.h264);
    }
    // The threads the run gives x264 are the ones its options ask for.
    options.outputFormat = QStringLiteral("MP4(H264)");
    ProfileError error;
    EXPECT_EQ(buildOutputProfile(options, hdSource(), &error, 1)->settings.encoderThreads, 1);
}
