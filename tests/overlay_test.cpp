// An overlay blended in the frame's own pixel format must give the exact blend of the picture and
// the overlay, to the nearest sample; a format blended through 32 bits must give what a drawing
// hook gives. Either way the picture stays within 3 of the same overlay drawn into the 32-bit frame
// by a drawing hook: that path's own 8-bit round trip departs from the exact blend by up to 2.4
// (glyph edges over a gradient in 4:2:2), so "at most 2" against it would hang on the fonts
// installed. A frame that gets no overlay must come out exactly as it does with no hook at all.
// Each case runs the engine three times on a tiny lossless source in the case's pixel format: with
// a drawing hook, with the overlay hook, and with the hook switched off; the outputs are raw
// pictures, read back sample by sample.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "engine/engine.h"
#include "engine_support.h"

using namespace marvane;
using namespace enginetest;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrames = 6;

// Every frame's samples, plane after plane, as the decoder gives them.
std::vector<std::vector<uint8_t>> readPictures(const QString &path, AVPixelFormat expected)
{
    std::vector<std::vector<uint8_t>> pictures;
    auto in = av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return pictures;
    const int vi = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi < 0)
        return pictures;
    const AVCodec *codec = avcodec_find_decoder(in->streams[vi]->codecpar->codec_id);
    auto dec = av::makeCodecContext(codec);
    avcodec_parameters_to_context(dec.get(), in->streams[vi]->codecpar);
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return pictures;
    auto pkt = av::makePacket();
    auto frame = av::makeFrame();
    const auto drain = [&] {
        while (avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
            if (frame->format != expected)
                return;
            const int size = av_image_get_buffer_size(expected, frame->width, frame->height, 1);
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            av_image_copy_to_buffer(bytes.data(), size, frame->data, frame->linesize, expected,
                                    frame->width, frame->height, 1);
            pictures.push_back(std::move(bytes));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(in.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == vi && avcodec_send_packet(dec.get(), pkt.get()) >= 0)
            drain();
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(dec.get(), nullptr);
    drain();
    return pictures;
}

// The looks a stamp takes: antialiased text with an outline, a translucent coloured box, and one
// hanging off the picture's corner at an odd place (clipping, chroma blocks cut in two).
struct Look
{
    const char *name;
    QImage image; // premultiplied
    QPoint topLeft;
};

QImage blankOverlay(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::vector<Look> looks()
{
    std::vector<Look> all;
    {
        QImage image = blankOverlay(44, 22);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        QFont font;
        font.setPixelSize(16);
        path.addText(3, 17, font, QStringLiteral("12:34"));
        p.strokePath(path, QPen(Qt::black, 3));
        p.fillPath(path, Qt::white);
        p.end();
        all.push_back({"outlined text", image, QPoint(9, 7)});
    }
    {
        QImage image = blankOverlay(34, 21);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), QColor(255, 220, 0, 150));
        p.setPen(QPen(QColor(200, 0, 40), 2));
        p.drawEllipse(QRectF(4.5, 3.5, 24, 13));
        p.end();
        all.push_back({"translucent box", image, QPoint(20, 30)});
    }
    {
        QImage image = blankOverlay(30, 20);
        QPainter p(&image);
        QLinearGradient ramp(0, 0, 30, 20);
        ramp.setColorAt(0, QColor(0, 60, 255, 255));
        ramp.setColorAt(1, QColor(255, 255, 255, 90));
        p.fillRect(image.rect(), ramp);
        p.end();
        all.push_back({"off the corner", image, QPoint(kWidth - 13, kHeight - 9)});
    }
    return all;
}

// 4:1:1 and NV12 take the 32-bit detour; the others are blended where they are.
bool blendedInOwnFormat(AVPixelFormat format)
{
    return format != AV_PIX_FMT_YUV411P && format != AV_PIX_FMT_NV12;
}

// Frames with an even number get the overlay; the others none.
bool stamped(int64_t frameNumber)
{
    return frameNumber % 2 == 0;
}

class OverlayTest : public ::testing::TestWithParam<AVPixelFormat>
{
protected:
    static void SetUpTestSuite()
    {
        av_log_set_level(AV_LOG_ERROR);
        s_dir = new QTemporaryDir();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    QString format() const { return QString::fromLatin1(av_get_pix_fmt_name(GetParam())); }

    // A lossless source clip in the case's pixel format.
    QString source()
    {
        const QString path = s_dir->filePath(QStringLiteral("source-%1.nut").arg(format()));
        if (!QFileInfo::exists(path)
            && !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("gradients=size=%1x%2:rate=25").arg(kWidth).arg(kHeight),
                           QStringLiteral("-frames:v"), QString::number(kFrames),
                           QStringLiteral("-pix_fmt"), format(), QStringLiteral("-c:v"),
                           QStringLiteral("rawvideo"), path}))
            return {};
        return path;
    }

    enum class Way { Drawn, Overlaid, NoHook };

    // The pictures of one run over the source, raw in the case's pixel format (or as `encoded`
    // asks, into a file of that extension).
    // Raw or losslessly encoded pictures in the case's pixel format, one thread, video only.
    EncodeSettings encoding(const char *encoder) const
    {
        EncodeSettings s;
        s.video = {encoder};
        s.pixelFormat = GetParam();
        s.noAudio = true;
        s.noSubtitles = true;
        s.encoderThreads = 1;
        return s;
    }

    std::vector<std::vector<uint8_t>> run(const QString &clip, const Look &look, Way way,
                                          const std::optional<EncodeSettings> &encoded = {},
                                          const QString &extension = QStringLiteral("nut"))
    {
        Engine engine;
        RunLog log;
        record(engine, log);
        if (way == Way::Drawn)
            engine.setVideoOutputHook([&look](HookInfo &info) {
                if (!stamped(info.frameNumber))
                    return;
                QPainter p(info.bitmap);
                p.drawImage(look.topLeft, look.image);
            });
        else
            engine.setVideoOverlayHook([&look](HookInfo &info) {
                return stamped(info.frameNumber) ? FrameOverlay{look.image, look.topLeft}
                                                 : FrameOverlay{};
            });
        const QString out = s_dir->filePath(QStringLiteral("%1-%2-%3.%4")
                                                .arg(format())
                                                .arg(int(way))
                                                .arg(look.topLeft.x())
                                                .arg(extension));
        const int task = engine.addTask({clip, {}});
        QString error;
        EXPECT_EQ(
            engine.setOutput(
                task, {out, encoded.value_or(encoding("rawvideo")), way != Way::NoHook}, &error),
            0)
            << error.toStdString();
        EXPECT_TRUE(engine.start(1));
        EXPECT_TRUE(waitForEnd(engine, log));
        EXPECT_TRUE(!log.terminates.empty() && log.terminates[0].result.finished());
        return readPictures(out, GetParam());
    }

    static QTemporaryDir *s_dir;
};
QTemporaryDir *OverlayTest::s_dir = nullptr;

// The picture an exact blend gives, as real numbers in the layout of the raw picture: each pixel
// of the plain picture is taken to RGB (BT.601, studio range, as the source is untagged), the look
// is laid over it there, and the result goes back; a chroma sample is the mean over its block.
std::vector<double> blendedExactly(const std::vector<uint8_t> &plain, AVPixelFormat format,
                                   const Look &look)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    uint8_t *planes[4] = {};
    int linesizes[4] = {};
    av_image_fill_arrays(planes, linesizes, plain.data(), format, kWidth, kHeight, 1);
    const auto at = [&](int c, int x, int y) {
        const AVComponentDescriptor &comp = desc->comp[c];
        return size_t(planes[comp.plane] - planes[0]) + size_t(y) * linesizes[comp.plane]
               + size_t(x) * comp.step + comp.offset;
    };
    constexpr double kr = 0.299, kb = 0.114, kg = 1 - kr - kb;
    std::vector<double> exact(plain.begin(), plain.end());
    const int sw = desc->log2_chroma_w, sh = desc->log2_chroma_h;
    for (int cy = 0; cy < (kHeight + (1 << sh) - 1) >> sh; ++cy) {
        for (int cx = 0; cx < (kWidth + (1 << sw) - 1) >> sw; ++cx) {
            const double pb = (plain[at(1, cx, cy)] - 128) / 224.0;
            const double pr = (plain[at(2, cx, cy)] - 128) / 224.0;
            double sumU = 0, sumV = 0;
            int count = 0;
            for (int y = cy << sh; y < std::min(kHeight, (cy + 1) << sh); ++y) {
                for (int x = cx << sw; x < std::min(kWidth, (cx + 1) << sw); ++x) {
                    const double yn = (plain[at(0, x, y)] - 16) / 219.0;
                    double r = 255 * (yn + 2 * (1 - kr) * pr);
                    double b = 255 * (yn + 2 * (1 - kb) * pb);
                    double g = (255 * yn - kr * r - kb * b) / kg;
                    const QPoint inLook = QPoint(x, y) - look.topLeft;
                    if (look.image.rect().contains(inLook)) {
                        const QRgb px = look.image.pixel(inLook);
                        const double keep = 1 - qAlpha(px) / 255.0;
                        r = qRed(px) + r * keep;
                        g = qGreen(px) + g * keep;
                        b = qBlue(px) + b * keep;
                    }
                    const double luma = kr * r + kg * g + kb * b;
                    exact[at(0, x, y)] = 16 + 219 * luma / 255;
                    sumU += 128 + 224 * (b - luma) / (255 * 2 * (1 - kb));
                    sumV += 128 + 224 * (r - luma) / (255 * 2 * (1 - kr));
                    ++count;
                }
            }
            exact[at(1, cx, cy)] = sumU / count;
            exact[at(2, cx, cy)] = sumV / count;
        }
    }
    return exact;
}

double largestDeparture(const std::vector<uint8_t> &picture, const std::vector<double> &exact)
{
    double most = 0;
    for (size_t i = 0; i < std::min(picture.size(), exact.size()); ++i)
        most = std::max(most, std::abs(picture[i] - exact[i]));
    return most;
}

int largestDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

TEST_P(OverlayTest, BlendInOwnFormatLooksAsDrawnAndUnstampedFramesStayUntouched)
{
    const QString clip = source();
    ASSERT_FALSE(clip.isEmpty()) << "could not make the source clip";
    for (const Look &look : looks()) {
        SCOPED_TRACE(look.name);
        const auto drawn = run(clip, look, Way::Drawn);
        const auto overlaid = run(clip, look, Way::Overlaid);
        const auto plain = run(clip, look, Way::NoHook);
        ASSERT_EQ(drawn.size(), size_t(kFrames));
        ASSERT_EQ(overlaid.size(), size_t(kFrames));
        ASSERT_EQ(plain.size(), size_t(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            ASSERT_EQ(overlaid[i].size(), plain[i].size());
            if (stamped(i + 1)) {
                ASSERT_EQ(overlaid[i].size(), drawn[i].size());
                if (blendedInOwnFormat(GetParam()))
                    EXPECT_LE(
                        largestDeparture(overlaid[i], blendedExactly(plain[i], GetParam(), look)),
                        0.55);
                else
                    EXPECT_TRUE(overlaid[i] == drawn[i]);
                EXPECT_LE(largestDifference(overlaid[i], drawn[i]), 3);
                // The stamp shows at all.
                EXPECT_GE(largestDifference(overlaid[i], plain[i]), 16);
            } else {
                EXPECT_TRUE(overlaid[i] == plain[i]);
            }
        }
    }
}

// A stamp blended into a picture the decoder still refers back to would come back, moved with
// the picture, in the frames predicted from it; a copy laid out wrong would shift or cut planes.
// Here every frame of the source is predicted from the one before, and the width is no multiple
// of the copy's row padding. The clip is long enough that frames are still to be decoded from a
// picture when it reaches the blend, however many frames the decoder's threads keep in flight.
constexpr int kInterCodedFrames = 16;

class InterCodedOverlayTest : public OverlayTest
{
protected:
    QString interCodedSource()
    {
        const QString path = s_dir->filePath(QStringLiteral("inter-%1.mp4").arg(format()));
        if (!QFileInfo::exists(path)
            && !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("gradients=size=%1x%2:rate=25").arg(kWidth).arg(kHeight),
                           QStringLiteral("-frames:v"), QString::number(kInterCodedFrames),
                           QStringLiteral("-pix_fmt"), format(), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-bf"), QStringLiteral("0"),
                           path}))
            return {};
        return path;
    }
};

TEST_P(InterCodedOverlayTest, BlendingNeverReachesPicturesTheDecoderStillRefersTo)
{
    const QString clip = interCodedSource();
    ASSERT_FALSE(clip.isEmpty()) << "could not make the source clip";
    for (const Look &look : looks()) {
        SCOPED_TRACE(look.name);
        const auto overlaid = run(clip, look, Way::Overlaid);
        const auto plain = run(clip, look, Way::NoHook);
        ASSERT_EQ(overlaid.size(), size_t(kInterCodedFrames));
        ASSERT_EQ(plain.size(), size_t(kInterCodedFrames));
        for (int i = 0; i < kInterCodedFrames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            ASSERT_EQ(overlaid[i].size(), plain[i].size());
            if (stamped(i + 1))
                EXPECT_LE(largestDeparture(overlaid[i], blendedExactly(plain[i], GetParam(), look)),
                          0.55);
            else
                EXPECT_TRUE(overlaid[i] == plain[i]);
        }
    }
}

// Where the source skips a frame's time, a constant-rate output shows the frame before the gap
// once more, and a stamped frame must be shown again with its stamp: the encoder keeps that
// picture until the next frame says whether it is wanted, and must not let go of it sooner.
class FrameGapOverlayTest : public OverlayTest
{
protected:
    // Frames 1 and 2 at 0 and 1/25 s, frame 3 at 4/25 s, the rest every 1/25 s from there.
    QString gappedSource()
    {
        const QString path = s_dir->filePath(QStringLiteral("gap-%1.nut").arg(format()));
        if (!QFileInfo::exists(path)
            && !runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("gradients=size=%1x%2:rate=25").arg(kWidth).arg(kHeight),
                           QStringLiteral("-frames:v"), QString::number(kFrames),
                           QStringLiteral("-vf"), QStringLiteral("setpts=N+2*gte(N\\,2)"),
                           QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                           QStringLiteral("-pix_fmt"), format(), QStringLiteral("-c:v"),
                           QStringLiteral("rawvideo"), path}))
            return {};
        return path;
    }
};

TEST_P(FrameGapOverlayTest, AStampedFrameShownAgainAcrossAGapKeepsItsStamp)
{
    const QString clip = gappedSource();
    ASSERT_FALSE(clip.isEmpty()) << "could not make the source clip";
    // Lossless, into a container that takes a constant frame rate.
    EncodeSettings lossless = encoding("libx264");
    lossless.codecOptions = {{"qp", "0"}};
    // The source frame each output picture shows: the gap of two frame times is filled by frame
    // 2 once more, then frame 3 twice (the ffmpeg tool's rounding).
    const std::vector<int> shown = {1, 2, 2, 3, 3, 4, 5, 6};
    const Look look = looks().front();
    const auto overlaid = run(clip, look, Way::Overlaid, lossless, QStringLiteral("mp4"));
    const auto plain = run(clip, look, Way::NoHook, lossless, QStringLiteral("mp4"));
    ASSERT_EQ(plain.size(), shown.size());
    ASSERT_EQ(overlaid.size(), shown.size());
    ASSERT_TRUE(plain[2] == plain[1]) << "the source's gap made no repeated picture";
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i + 1));
        ASSERT_EQ(overlaid[i].size(), plain[i].size());
        if (stamped(shown[i]))
            EXPECT_LE(largestDeparture(overlaid[i], blendedExactly(plain[i], GetParam(), look)),
                      0.55);
        else
            EXPECT_TRUE(overlaid[i] == plain[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, FrameGapOverlayTest, ::testing::Values(AV_PIX_FMT_YUV420P),
                         [](const ::testing::TestParamInfo<AVPixelFormat> &info) {
                             return std::string(av_get_pix_fmt_name(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(PixelFormats, InterCodedOverlayTest,
                         ::testing::Values(AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P,
                                           AV_PIX_FMT_YUV444P),
                         [](const ::testing::TestParamInfo<AVPixelFormat> &info) {
                             return std::string(av_get_pix_fmt_name(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(PixelFormats, OverlayTest,
                         ::testing::Values(AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P,
                                           AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV411P, AV_PIX_FMT_NV12),
                         [](const ::testing::TestParamInfo<AVPixelFormat> &info) {
                             return std::string(av_get_pix_fmt_name(info.param));
                         });

} // namespace
