/*
 * Checks how encode settings become FFmpeg options before anything is encoded. Two sample
 * settings, a DVD and an M2TS output, go through the calls that choose the muxer and encoders,
 * split codec options per stream and collect the muxer options. The resulting dictionaries are
 * then read back key by key. Further tests pin which settings are refused with an error, how an
 * output's own metadata is merged into them, and the command words that describe the same settings
 * in the ffmpeg tool's spelling.
 */
#include "engine/resolveoutput.h"

#include <gtest/gtest.h>

#include "engine/tooloptions.h"
#include "test_support.h"

using namespace marvane;

namespace {

// A missing key gives "<absent>", which keeps it apart from a key with an empty value. The text is
// copied into the string, so the result outlives a dictionary that was only a temporary in the
// caller's expression.
std::string valueOf(const av::DictionaryPtr &d, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(d.get(), key, nullptr, 0);
    return e ? e->value : "<absent>";
}

// Gives null when the linked FFmpeg was built without that encoder, so the tests need a build that
// has libx264, libvpx and libvorbis.
const AVCodec *encoder(const char *name)
{
    return avcodec_find_encoder_by_name(name);
}

// An NTSC DVD as the output profile makes one, written out from the DVD standard.
EncodeSettings ntscDvd()
{
    EncodeSettings s;
    s.muxer = "dvd";
    s.video = {"mpeg2video"};
    s.audio = {"ac3"};
    s.frameRate = AVRational{30000, 1001};
    s.aspect = AVRational{4, 3};
    s.width = 720;
    s.height = 480;
    s.videoFilters = {{"scale", "720:480"}};
    s.sampleRate = 48000;
    s.channels = 2;
    s.pixelFormat = AV_PIX_FMT_YUV420P;
    s.copyTimestamps = true;
    s.noSubtitles = true;
    s.maxMuxingQueueSize = 9999;
    // The ":v" and ":a" endings limit an option to one kind of stream; "g" and "flags" have none.
    // The order matters as well, because the command words are expected in this same order.
    s.codecOptions
        = {{"b:v", "9000k"},   {"flags", "ilme"},        {"g", "18"},      {"maxrate:v", "9000000"},
           {"minrate:v", "0"}, {"bufsize:v", "1835008"}, {"b:a", "448000"}};
    s.formatOptions = {{"packetsize", "2048"}, {"muxrate", "10080000"}};
    return s;
}

// An M2TS output's video and audio options, with x264's thread count.
EncodeSettings m2ts()
{
    EncodeSettings s;
    s.muxer = "mpegts";
    s.video = {"libx264"};
    s.audio = {"aac"};
    s.topFieldFirst = 1;
    // The thread count is a setting of its own and not a codec option, yet it has to turn up as
    // "threads" in each encoder's dictionary.
    s.encoderThreads = 8;
    s.formatOptions = {{"mpegts_m2ts_mode", "1"}};
    // Apart from "b:a" and "b:v" these carry no stream ending, so where they go depends on what
    // each encoder accepts: "maxrate" reaches both streams, "b-bias" only the video.
    s.codecOptions = {{"bf", "1"},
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
                      {"b:v", "4000000"},
                      {"maxrate", "4000000"},
                      {"astrict", "experimental"}};
    return s;
}

} // namespace

TEST(ResolveOutput, StreamSpecifiersSendEachOptionToItsOwnEncoder)
{
    const EncodeSettings s = ntscDvd();
    QString error;
    const auto r = resolveOutput(s, "out.mpeg", &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_STREQ(r->muxer->name, "dvd");
    EXPECT_STREQ(r->videoEncoder->name, "mpeg2video");
    EXPECT_STREQ(r->audioEncoder->name, "ac3");

    // The ending is dropped once it has selected the stream, so "b:v" and "b:a" both arrive as
    // plain "b" with different values, 9000k here and 448000 for the audio.
    const auto video = codecOptionsForStream(s, r->videoEncoder, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(valueOf(video, "b"), "9000k");
    EXPECT_EQ(valueOf(video, "maxrate"), "9000000");
    EXPECT_EQ(valueOf(video, "bufsize"), "1835008");
    EXPECT_EQ(valueOf(video, "g"), "18");
    EXPECT_EQ(valueOf(video, "flags"), "ilme");
    EXPECT_EQ(valueOf(video, "threads"), "<absent>"); // FFmpeg decides
    const auto audio = codecOptionsForStream(s, r->audioEncoder, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(valueOf(audio, "b"), "448000");
    // "g" has no ending but is a video option, so the audio encoder does not get it. "maxrate" is
    // kept away by its ":v"; without the ending it would reach the audio, as in the M2TS settings.
    EXPECT_EQ(valueOf(audio, "g"), "<absent>");
    EXPECT_EQ(valueOf(audio, "maxrate"), "<absent>");
    const auto mux = formatOptionsForMuxer(s);
    EXPECT_EQ(valueOf(mux, "packetsize"), "2048");
    EXPECT_EQ(valueOf(mux, "muxrate"), "10080000");
    EXPECT_EQ(valueOf(mux, "preload"), "<absent>");

    // A VCD's muxer waits 0.44 s (39600 ticks of 90 kHz) before the first packet.
    EncodeSettings vcd;
    // (36000 + 3600) / 90000 is 0.44 s, which the muxer option takes in microseconds, hence
    // 440000. With the setting left alone, as for the DVD above, no "preload" is passed.
    vcd.muxPreloadSeconds = (36000 + 3 * 1200) / 90000.0;
    EXPECT_EQ(valueOf(formatOptionsForMuxer(vcd), "preload"), "440000");
}

TEST(ResolveOutput, CodecOptionsReachTheStreamsThatHaveThem)
{
    const EncodeSettings s = m2ts();
    const auto x264 = codecOptionsForStream(s, encoder("libx264"), AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(valueOf(x264, "flags"), "ilme-cgop");
    EXPECT_EQ(valueOf(x264, "b-bias"), "0");
    EXPECT_EQ(valueOf(x264, "sc_threshold"), "15");
    EXPECT_EQ(valueOf(x264, "level"), "4.1");
    EXPECT_EQ(valueOf(x264, "bluray-compat"), "1");
    EXPECT_EQ(valueOf(x264, "b"), "4000000");
    EXPECT_EQ(valueOf(x264, "threads"), "8");
    // "astrict" is stored without a stream ending but must not leak into the video encoder as
    // "strict".
    EXPECT_EQ(valueOf(x264, "strict"), "<absent>");
    const auto aac = codecOptionsForStream(s, encoder("aac"), AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(valueOf(aac, "strict"), "experimental"); // "astrict" is the audio-only "strict"
    EXPECT_EQ(valueOf(aac, "b"), "192000");
    EXPECT_EQ(valueOf(aac, "b-bias"), "<absent>");
    EXPECT_EQ(valueOf(aac, "maxrate"), "4000000"); // generic audio+video option, as the tool does
    EXPECT_EQ(valueOf(aac, "threads"), "8");       // so does the thread count
    EXPECT_EQ(valueOf(formatOptionsForMuxer(s), "mpegts_m2ts_mode"), "1");

    // libvpx spells rc_lookahead with an underscore, libx264 with a hyphen.
    EncodeSettings w;
    // One spelling in the settings has to serve both encoders. It is translated to the name the
    // encoder knows, so libx264 is asked for "rc-lookahead" with a hyphen although the settings
    // hold an underscore.
    w.codecOptions = {{"rc_lookahead", "16"}, {"mbd", "2"}, {"cmp", "rd"}};
    EXPECT_EQ(
        valueOf(codecOptionsForStream(w, encoder("libvpx"), AVMEDIA_TYPE_VIDEO), "rc_lookahead"),
        "16");
    EXPECT_EQ(
        valueOf(codecOptionsForStream(w, encoder("libx264"), AVMEDIA_TYPE_VIDEO), "rc-lookahead"),
        "16");
    EXPECT_EQ(valueOf(codecOptionsForStream(w, encoder("libvorbis"), AVMEDIA_TYPE_AUDIO), "mbd"),
              "<absent>");
}

TEST(ResolveOutput, AnOptionNoStreamTakesIsNotedNotRefused)
{
    EncodeSettings s;
    s.video = {"mpeg4"};
    s.audio = {"ac3"};
    // Neither mpeg4 nor ac3 knows this libx264 option. The output still resolves, and one note
    // names the option so that it is not lost silently.
    s.codecOptions = {{"b-bias", "0"}};
    QString error;
    const auto r = resolveOutput(s, "out.avi", &error);
    ASSERT_TRUE(r) << error.toStdString();
    // The size has to be asserted before the next line indexes the first note.
    ASSERT_EQ(r->notes.size(), 1u);
    EXPECT_NE(r->notes[0].find("b-bias"), std::string::npos);
}

TEST(ResolveOutput, ValuesTheLibrariesRefuseStopTheOutputBeforeAnyWork)
{
    struct Case
    {
        const char *what;
        // Kept by value, so each case owns its complete settings after the helper's local copy is
        // gone.
        EncodeSettings settings;
    };
    std::vector<Case> cases;
    // Every case starts from the same mpeg4 and ac3 settings and applies its own change, so that a
    // refusal can be put down to that change. The parameter is generic because each lambda passed
    // in has a type of its own.
    const auto add = [&](const char *what, auto change) {
        EncodeSettings s;
        s.video = {"mpeg4"};
        s.audio = {"ac3"};
        change(s);
        cases.push_back({what, s});
    };
    add("bit rate", [](EncodeSettings &s) { s.codecOptions = {{"b:v", "lots"}}; });
    add("filter", [](EncodeSettings &s) { s.videoFilters = {{"nosuchfilter", ""}}; });
    add("filter arguments", [](EncodeSettings &s) {
        s.videoFilters = {{"scale", "1:2:3:4:5:6:7:8:9:10:11"}};
    });
    add("comparison", [](EncodeSettings &s) { s.codecOptions = {{"cmp", "nosuch"}}; });
    add("mux rate", [](EncodeSettings &s) {
        s.muxer = "dvd";
        s.formatOptions = {{"muxrate", "fast"}};
    });
    add("encoder", [](EncodeSettings &s) { s.video = {"nosuchcodec"}; });
    add("muxer", [](EncodeSettings &s) { s.muxer = "nosuchformat"; });
    // The encoder exists but is an audio one, so finding the name is not enough; its media type
    // has to match the stream.
    add("audio encoder as video", [](EncodeSettings &s) { s.video = {"aac"}; });
    // An empty name with true asks for a stream copy, the form the audio takes as "-c:a copy" in
    // the word test below.
    add("video copied under a stamp", [](EncodeSettings &s) { s.video = {{}, true}; });
    // The calls get settings and a file name but no input, so the faults must be found from the
    // settings alone. Each refusal must also leave an error text to show.
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(resolveOutput(c.settings, "out.mpg", &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// An output's metadata entries replace a key the settings gave, keep the settings' other keys,
// and asking for tags adds the muxer flag to the flags the settings set instead of replacing
// them.
TEST(ResolveOutput, TypedMetadataOverridesTheSettingsKeysAndAddsToTheirMuxerFlags)
{
    OutputOptions output;
    output.fileName = QStringLiteral("out.mp4");
    output.settings.video = {"mpeg4"};
    output.settings.metadata = {{"title", "Beach"}, {"creation_time", "2000-01-01T00:00:00Z"}};
    output.settings.formatOptions = {{"movflags", "+faststart"}};
    output.metadata = {{QStringLiteral("creation_time"), QStringLiteral("2009-03-05T12:34:56Z")},
                       {QStringLiteral("com.apple.quicktime.creationdate"),
                        QStringLiteral("2009-03-05T13:34:56+0100")}};
    // The merged settings are a new value and the output keeps its own, so the later calls can
    // start from it again without flags or keys piling up.
    EncodeSettings s = outputSettings(output);
    // The replaced creation_time stays in its old second place and the new key goes to the end;
    // "title", which the output does not mention, is kept.
    const std::vector<OptionEntry> expected
        = {{"title", "Beach"},
           {"creation_time", "2009-03-05T12:34:56Z"},
           {"com.apple.quicktime.creationdate", "2009-03-05T13:34:56+0100"}};
    EXPECT_EQ(s.metadata, expected);
    EXPECT_EQ(valueOf(formatOptionsForMuxer(s), "movflags"), "+faststart");

    // The flag is joined to the existing text as "+faststart+use_metadata_tags". With the format
    // options cleared, further down, the entry is created with the tag flag alone.
    output.metadataAsTags = true;
    s = outputSettings(output);
    EXPECT_EQ(valueOf(formatOptionsForMuxer(s), "movflags"), "+faststart+use_metadata_tags");

    output.settings.formatOptions.clear();
    s = outputSettings(output);
    EXPECT_EQ(valueOf(formatOptionsForMuxer(s), "movflags"), "+use_metadata_tags");
}

// The words the log and the benchmark's ffmpeg command get: every value the engine acts on,
// in the tool's spelling (rates as fractions, the aspect with a colon, the chain as one word).
TEST(ToolOptionWords, SayEverySettingTheEngineActsOn)
{
    EncodeSettings s = ntscDvd();
    // The deinterlacer goes in front of the scaler, and the single -vf word must keep that order:
    // "yadif=0:-1:0,scale=720:480".
    s.videoFilters.insert(s.videoFilters.begin(), {"yadif", "0:-1:0"});
    s.metadata = {{"creation_time", "2009-03-05T12:34:56Z"}};
    const std::vector<std::string> expected = {
        "-f",
        "dvd",
        "-c:v",
        "mpeg2video",
        "-c:a",
        "ac3",
        "-sn",
        "-copyts",
        "-r",
        "30000/1001",
        "-s",
        "720x480",
        "-aspect",
        "4:3",
        "-pix_fmt",
        "yuv420p",
        "-vf",
        "yadif=0:-1:0,scale=720:480",
        "-ar",
        "48000",
        "-ac",
        "2",
        "-b:v",
        "9000k",
        "-flags",
        "ilme",
        "-g",
        "18",
        "-maxrate:v",
        "9000000",
        "-minrate:v",
        "0",
        "-bufsize:v",
        "1835008",
        "-b:a",
        "448000",
        "-packetsize",
        "2048",
        "-muxrate",
        "10080000",
        "-max_muxing_queue_size",
        "9999",
        "-metadata",
        "creation_time=2009-03-05T12:34:56Z",
    };
    // Comparing the whole list pins the order too, and fails on any extra word as well as on a
    // missing one.
    EXPECT_EQ(toolOptionWords(s), expected);

    EncodeSettings m = m2ts();
    // A copied audio stream and no audio are set together, so the words must say both "-c:a copy"
    // and "-an"; neither setting hides the other.
    m.audio = {{}, true};
    m.noAudio = true;
    m.muxPreloadSeconds = 0.44;
    const std::vector<std::string> words = toolOptionWords(m);
    // Looks for the value directly after its option, since finding both somewhere in the list
    // would prove nothing. Writing the bound as i + 1 keeps an empty list from wrapping the
    // unsigned size.
    const auto follows = [&](const char *option, const char *value) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == option && words[i + 1] == value)
                return true;
        return false;
    };
    EXPECT_TRUE(follows("-c:a", "copy"));
    EXPECT_TRUE(follows("-threads", "8"));
    EXPECT_TRUE(follows("-top", "1"));
    EXPECT_TRUE(follows("-astrict", "experimental"));
    EXPECT_TRUE(follows("-mpegts_m2ts_mode", "1"));
    EXPECT_TRUE(follows("-muxpreload", "0.44"));
    EXPECT_NE(std::find(words.begin(), words.end(), "-an"), words.end());
    // Settings left at their default produce no word, so an M2TS output without an aspect says
    // nothing about it.
    EXPECT_EQ(std::find(words.begin(), words.end(), "-aspect"), words.end());
    // None of these words holds a blank, and the text form puts no double quotes round them.
    EXPECT_EQ(toolOptionText(s).count(QLatin1Char('"')), 0);
}
