// Which containers a copy can put a camera's streams into: the answer that refuses a source
// before anything is written. The expected answers are what the ffmpeg tool does with
// `-c copy` into each container (it writes DV into Matroska as Video for Windows data, and
// refuses DV and PCM in MP4).

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/streamcopy.h"

using namespace marvane;

TEST(StreamCopy, ContainersHoldWhatTheirMuxersWrite)
{
    struct Case
    {
        const char *muxer;
        AVCodecID codec;
        bool holds;
    };
    const Case cases[] = {
        {"matroska", AV_CODEC_ID_DVVIDEO, true},
        {"matroska", AV_CODEC_ID_PCM_S16LE, true},
        {"matroska", AV_CODEC_ID_H264, true},
        {"matroska", AV_CODEC_ID_AC3, true},
        {"matroska", AV_CODEC_ID_MPEG2VIDEO, true},
        {"mov", AV_CODEC_ID_DVVIDEO, true},
        {"mov", AV_CODEC_ID_PCM_S16LE, true},
        {"mov", AV_CODEC_ID_AC3, true},
        {"mp4", AV_CODEC_ID_H264, true},
        {"mp4", AV_CODEC_ID_AC3, true},
        {"mp4", AV_CODEC_ID_AAC, true},
        {"mp4", AV_CODEC_ID_DVVIDEO, false},
        {"mp4", AV_CODEC_ID_PCM_S16LE, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.muxer) + " " + avcodec_get_name(c.codec));
        const AVOutputFormat *muxer = av_guess_format(c.muxer, nullptr, nullptr);
        ASSERT_NE(muxer, nullptr);
        EXPECT_EQ(containerHolds(muxer, c.codec), c.holds);
    }
}
