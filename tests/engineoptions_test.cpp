/*
 * Checks how FFmpeg-style output option text becomes EncodeSettings, and how those settings become
 * the option dictionaries for encoders and muxers. The first tests parse a text, compare the
 * values that have their own fields, then get the rest from codecOptionsForStream or
 * formatOptionsForMuxer and read single keys back. Refusals come at two stages: parseOutputOptions
 * rejects malformed text and unknown codec or format names, while resolveOutput rejects values
 * that need the chosen encoder, filter or muxer to judge them. The last test enters through
 * outputSettings, which merges typed metadata into what the text gave.
 */
#include "engine/engineoptions.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace marvane;

namespace {

// A missing key comes back as a marker text, so a test can tell it from a key that is set to an
// empty value.
std::string valueOf(const av::DictionaryPtr &d, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(d.get(), key, nullptr, 0);
    return e ? e->value : "<absent>";
}

// EXPECT is used because ASSERT cannot return from a function with a result. After a failed parse
// the caller goes on with default settings, and the failure shows the text and the parser's error.
EncodeSettings parsed(const char *text)
{
    QString error;
    auto s = parseOutputOptions(QString::fromUtf8(text), &error);
    EXPECT_TRUE(s) << text << ": " << error.toStdString();
    return s.value_or(EncodeSettings{});
}

// Looks only among the encoders built into the linked FFmpeg and gives null for one it lacks, so
// the expectations below depend on that build.
const AVCodec *encoder(const char *name)
{
    return avcodec_find_encoder_by_name(name);
}

} // namespace

TEST(EngineOptions, DvdTargetPresetYieldsToTheUsersValues)
{
    // The target comes first and the single options after it. Values the text never names, such as
    // the dvd format, both codecs and the 48000 Hz rate, can only come from the preset.
    const EncodeSettings s = parsed(" -target ntsc-dvd -b:v 9000k -flags ilme -copyts -aspect 4:3 "
                                    "-vf \"scale=720:480\" -ac 2 -r 30000/1001 -sn "
                                    "-max_muxing_queue_size 9999");
    EXPECT_EQ(s.format, "dvd");
    EXPECT_EQ(s.videoCodec, "mpeg2video");
    EXPECT_EQ(s.audioCodec, "ac3");
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 480);
    ASSERT_TRUE(s.frameRate);
    // av_cmp_q compares the value of two fractions, so the test does not depend on how the parser
    // reduces them.
    EXPECT_EQ(av_cmp_q(*s.frameRate, AVRational{30000, 1001}), 0);
    ASSERT_TRUE(s.aspect);
    EXPECT_EQ(av_cmp_q(*s.aspect, AVRational{4, 3}), 0);
    EXPECT_EQ(s.videoFilters, "scale=720:480");
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.pixelFormat, AV_PIX_FMT_YUV420P);
    EXPECT_TRUE(s.copyTimestamps);
    EXPECT_TRUE(s.noSubtitles);
    EXPECT_EQ(s.maxMuxingQueueSize, 9999);

    const auto video = codecOptionsForStream(s, encoder("mpeg2video"), AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(valueOf(video, "b"), "9000k"); // the user's rate wins over the preset's
    // Only the rate was overridden: the preset's other rate-control values stay beside the user's
    // "9000k", which is passed on as typed, suffix included.
    EXPECT_EQ(valueOf(video, "maxrate"), "9000000");
    EXPECT_EQ(valueOf(video, "bufsize"), "1835008");
    EXPECT_EQ(valueOf(video, "g"), "18");
    EXPECT_EQ(valueOf(video, "flags"), "ilme");
    const auto audio = codecOptionsForStream(s, encoder("ac3"), AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(valueOf(audio, "b"), "448000");
    // The preset's GOP size belongs to video and must not leak into the audio encoder's options.
    EXPECT_EQ(valueOf(audio, "g"), "<absent>");
    const auto mux = formatOptionsForMuxer(s);
    EXPECT_EQ(valueOf(mux, "packetsize"), "2048");
    EXPECT_EQ(valueOf(mux, "muxrate"), "10080000");
}

TEST(EngineOptions, CodecOptionsReachTheStreamsThatHaveThem)
{
    // One text feeds both encoders. The :v and :a suffixes keep the two bit rates apart, so "b" is
    // 4000000 for libx264 and 192000 for aac, while options without a suffix go by what the
    // encoder and its media type accept.
    const EncodeSettings s
        = parsed(" -f mpegts -mpegts_m2ts_mode 1 -bf 1 -b-bias 0 -refs 2 -g 15 -keyint_min 2 "
                 "-sc_threshold 15 -flags ilme -top 1 -pix_fmt yuv420p -level 4.1 -bluray-compat 1 "
                 "-flags -cgop -slices 4 -bufsize 15000k -maxrate 15200k -b:a 192000 -b:v 4000000 "
                 "-c:v libx264 -threads 8 -pix_fmt yuv420p -c:a aac -astrict experimental");
    EXPECT_EQ(s.topFieldFirst, 1);
    const auto x264 = codecOptionsForStream(s, encoder("libx264"), AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(valueOf(x264, "flags"), "ilme-cgop"); // a signed value adds to the earlier one
    EXPECT_EQ(valueOf(x264, "b-bias"), "0");
    EXPECT_EQ(valueOf(x264, "sc_threshold"), "15");
    EXPECT_EQ(valueOf(x264, "level"), "4.1");
    EXPECT_EQ(valueOf(x264, "bluray-compat"), "1");
    EXPECT_EQ(valueOf(x264, "b"), "4000000");
    EXPECT_EQ(valueOf(x264, "threads"), "8");
    EXPECT_EQ(valueOf(x264, "strict"), "<absent>");
    const auto aac = codecOptionsForStream(s, encoder("aac"), AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(valueOf(aac, "strict"), "experimental"); // -astrict is the audio-only -strict
    EXPECT_EQ(valueOf(aac, "b"), "192000");
    EXPECT_EQ(valueOf(aac, "b-bias"), "<absent>");
    EXPECT_EQ(valueOf(aac, "maxrate"), "15200k"); // generic audio+video option, as the tool does
    EXPECT_EQ(valueOf(formatOptionsForMuxer(s), "mpegts_m2ts_mode"), "1");

    // libvpx spells rc_lookahead with an underscore, libx264 with a hyphen.
    const EncodeSettings w = parsed(" -rc_lookahead 16 -mbd 2 -cmp rd");
    // The same parsed settings serve both encoders, so the key has to be matched to the encoder's
    // spelling when its dictionary is built, not while parsing.
    EXPECT_EQ(
        valueOf(codecOptionsForStream(w, encoder("libvpx"), AVMEDIA_TYPE_VIDEO), "rc_lookahead"),
        "16");
    EXPECT_EQ(
        valueOf(codecOptionsForStream(w, encoder("libx264"), AVMEDIA_TYPE_VIDEO), "rc-lookahead"),
        "16");
    EXPECT_EQ(valueOf(codecOptionsForStream(w, encoder("libvorbis"), AVMEDIA_TYPE_AUDIO), "mbd"),
              "<absent>");
}

TEST(EngineOptions, DroppedAndUnknownOptionsArePassedOverWithANote)
{
    const EncodeSettings s
        = parsed(" -deinterlace -vf \"transpose=1\" -sameq -nosuchthing 3 -r 25");
    EXPECT_TRUE(s.deinterlace);
    // The deinterlacer goes ahead of the user's own filters, so the transpose works on whole
    // frames instead of interlaced lines.
    EXPECT_EQ(s.filterChain(), "yadif=0:-1:0,transpose=1");
    // Parsing goes on after an unknown option: its value 3 is not taken for a stray word, which
    // would be refused, and the -r 25 behind it still counts.
    EXPECT_EQ(s.notes.size(), 3u);
    ASSERT_TRUE(s.frameRate);
    EXPECT_EQ(s.frameRate->num, 25);

    // An option the chosen encoder lacks is noted when the output is resolved, not refused.
    EncodeSettings m = parsed(" -b-bias 0 -c:v mpeg4 -c:a ac3");
    QString error;
    // The same object is input and result here, so resolveOutput has to cope with writing over the
    // settings it reads. The notes are then looked up in that result.
    EXPECT_TRUE(resolveOutput(m, "out.avi", &m, &error)) << error.toStdString();
    bool noted = false;
    for (const auto &n : m.notes)
        noted = noted || n.find("b-bias") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST(EngineOptions, MalformedTextIsRefused)
{
    // Besides syntax errors such as a missing value or an open quote, the list holds numbers that
    // a careless conversion would let through: 48000000000 does not fit in 32 bits, and 1e300,
    // -1e10 and nan have no valid integer form here.
    const char *const bad[] = {
        " -r abc",          " -b:v",    " -aspect x:y",     " -vf \"scale=2:2", " -c:v nosuchcodec",
        " -target pal-xyz", " -ar -5",  " -pix_fmt nosuch", " stray",           " -f nosuchformat",
        " -top 7",          " -ac two", " -ar 48000000000", " -ac 1e300",       " -top -1e10",
        " -ar nan",
    };
    for (const char *text : bad) {
        QString error;
        EXPECT_FALSE(parseOutputOptions(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Values only the libraries can judge are refused when the output is resolved.
    const char *const badValues[] = {" -b:v lots -c:v libx264", " -vf \"nosuchfilter\"",
                                     " -cmp nosuch -c:v mpeg4", " -muxrate fast -f dvd"};
    for (const char *text : badValues) {
        QString error;
        auto s = parseOutputOptions(QString::fromUtf8(text), &error);
        // Parsing has to succeed first, otherwise the refusal below would not show that resolving
        // caught the value. ASSERT also guards the dereference that follows.
        ASSERT_TRUE(s) << text << error.toStdString();
        EXPECT_FALSE(resolveOutput(*s, "out.mpg", nullptr, &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(EngineOptions, AspectTextsAndQuotes)
{
    // As an exact decimal 1.7778 is 8889/5000, which differs from 16/9 (80001 against 80000 when
    // cross-multiplied). The comparison gives 0 only if the parser settles on the nearby simple
    // ratio.
    const EncodeSettings s = parsed(" -aspect 1.7778");
    ASSERT_TRUE(s.aspect);
    EXPECT_EQ(av_cmp_q(*s.aspect, AVRational{16, 9}), 0);
    // Quotes group a word and are dropped from it, and the double space before -an must not
    // produce an empty word.
    const auto words
        = splitOptionText(QStringLiteral(" -vf \"scale=1:2,pad=3:4:0:0:black\"  -an"), nullptr);
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (std::vector<std::string>{"-vf", "scale=1:2,pad=3:4:0:0:black", "-an"}));
}

// An output's metadata entries replace a key the option text gave, keep the text's other keys,
// and asking for tags adds the muxer flag to the flags the text set instead of replacing them.
TEST(EngineOptions, TypedMetadataOverridesTheTextsKeysAndAddsToItsMuxerFlags)
{
    OutputOptions output;
    output.fileName = QStringLiteral("out.mp4");
    output.options = QStringLiteral(
        " -c:v mpeg4 -metadata title=Beach -metadata creation_time=2000-01-01T00:00:00Z"
        " -movflags +faststart");
    output.metadata = {{QStringLiteral("creation_time"), QStringLiteral("2009-03-05T12:34:56Z")},
                       {QStringLiteral("com.apple.quicktime.creationdate"),
                        QStringLiteral("2009-03-05T13:34:56+0100")}};
    QString error;
    std::optional<EncodeSettings> s = outputSettings(output, &error);
    ASSERT_TRUE(s) << error.toStdString();
    // Comparing whole vectors also checks the order and that creation_time appears once, with the
    // typed value.
    const std::vector<OptionEntry> expected
        = {{"title", "Beach"},
           {"creation_time", "2009-03-05T12:34:56Z"},
           {"com.apple.quicktime.creationdate", "2009-03-05T13:34:56+0100"}};
    EXPECT_EQ(s->metadata, expected);
    EXPECT_EQ(valueOf(formatOptionsForMuxer(*s), "movflags"), "+faststart");

    output.metadataAsTags = true;
    s = outputSettings(output, &error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(valueOf(formatOptionsForMuxer(*s), "movflags"), "+faststart+use_metadata_tags");

    // Without -movflags in the text the tag flag stands alone, still with its plus sign, so it
    // adds to the muxer's defaults.
    output.options = QStringLiteral(" -c:v mpeg4");
    s = outputSettings(output, &error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(valueOf(formatOptionsForMuxer(*s), "movflags"), "+use_metadata_tags");
}
