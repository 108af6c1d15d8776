/*
 * Lays a QImage over a video frame in place. blend() lets QPainter draw on BGRA and has blendYuv()
 * mix 8-bit planar YUV directly, after giving the frame pixels of its own; other formats take a
 * detour through blendThrough32Bits(), which calls blend() again on a BGRA version. For YUV,
 * prepare() turns the picture into weights and sums per sample and keeps them in m_prepared, so a
 * picture that stays the same is worked out once. The filter chains and the pool of frame copies
 * are also kept between frames.
 */
#include "engine/overlay.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QPainter>

namespace marvane::engine {

namespace {

// Blend weights carry 8 bits below the 0..255 scale so that a chroma sample's mean cover keeps
// its fraction.
constexpr int kFraction = 256;
// 65280, the weight of a sample that is kept whole; it still fits the uint16_t tables.
constexpr int kDivisor = 255 * kFraction;

// The YUVJ formats mean full range by themselves, whatever color_range says. For the others an
// unspecified range counts as limited.
bool isFullRange(const AVFrame *frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

// Luma weights of red and blue for the frame's matrix; untagged pictures are taken as BT.601,
// which is also what the 32-bit path assumes.
void lumaWeights(AVColorSpace space, double &kr, double &kb)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        kr = 0.2126, kb = 0.0722;
        break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        kr = 0.2627, kb = 0.0593;
        break;
    case AVCOL_SPC_SMPTE240M:
        kr = 0.212, kb = 0.087;
        break;
    case AVCOL_SPC_FCC:
        kr = 0.30, kb = 0.11;
        break;
    default:
        kr = 0.299, kb = 0.114;
        break;
    }
}

// Gives (d * keep + add) / kDivisor, rounded. White at alpha 128 over a limited-range luma of 100
// has keep 127 * 256 = 32512 and add 235 * 128 * 256 = 7700480, which gives 168.
inline uint8_t blendSample(uint8_t d, uint16_t keep, int32_t add)
{
    const int v = (d * keep + add + kDivisor / 2) / kDivisor;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The stretches of each row of a width x height table where covers(i) holds for the entry at i.
template<typename Run, typename Covers>
std::vector<Run> coveredRuns(int width, int height, Covers covers)
{
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        const size_t rowStart = size_t(y) * width;
        for (int x = 0; x < width;) {
            if (!covers(rowStart + x)) {
                ++x;
                continue;
            }
            // A run stops at the end of its row at the latest, so its samples are adjacent in the
            // plane. Coverage 0 1 1 0 1 gives a run at 1 of length 2 and one at 4 of length 1.
            const int start = x;
            while (x < width && covers(rowStart + x))
                ++x;
            runs.push_back(Run{y, start, x - start});
        }
    }
    return runs;
}

} // namespace

// Accepts what blendYuv() can index: three planes of 8-bit samples, with chroma at most halved
// across and, apart from yuv420p, not reduced downwards. So yuv422p and yuv444p pass, while
// yuvj420p and yuv440p fail on their vertical shift and yuv411p on its horizontal shift of 2.
bool blendsNatively(AVPixelFormat format)
{
    if (format == AV_PIX_FMT_BGRA || format == AV_PIX_FMT_YUV420P)
        return true;
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    if (!d || d->nb_components != 3 || !(d->flags & AV_PIX_FMT_FLAG_PLANAR)
        || (d->flags
            & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE
               | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    if (d->log2_chroma_w > 1 || d->log2_chroma_h > 0)
        return false;
    // blendYuv() takes data[0], data[1] and data[2] as Y, U and V with one byte a sample, so
    // order, depth and step must all agree.
    for (int c = 0; c < 3; ++c)
        if (d->comp[c].plane != c || d->comp[c].depth != 8 || d->comp[c].step != 1
            || d->comp[c].shift != 0)
            return false;
    return true;
}

void OverlayBlender::prepare(const AVFrame *frame, const QImage &source, QPoint topLeft)
{
    Prepared &p = m_prepared;
    // The tables hold for one picture at one place on one kind of frame. The position counts as
    // well, since it decides the clipping and which chroma blocks the picture's pixels fall in.
    if (p.imageKey == source.cacheKey() && p.topLeft == topLeft && p.width == frame->width
        && p.height == frame->height && p.format == frame->format
        && p.colorspace == frame->colorspace && p.range == frame->color_range)
        return;
    p = Prepared{};
    // The key is stored before the empty check below, so a picture wholly off the frame is
    // remembered too and not converted again.
    p.imageKey = source.cacheKey();
    p.topLeft = topLeft;
    p.width = frame->width;
    p.height = frame->height;
    p.format = frame->format;
    p.colorspace = frame->colorspace;
    p.range = frame->color_range;

    // Premultiplied colours can simply be summed over a chroma block, each pixel already weighted
    // by its cover.
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clipped to the frame: a 50 x 20 picture at (-10, 0) leaves 40 x 20 at (0, 0). An empty
    // result leaves no runs, so blendYuv() changes nothing.
    p.luma = QRect(topLeft, image.size()) & QRect(0, 0, frame->width, frame->height);
    if (p.luma.isEmpty())
        return;

    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    const int sw = desc->log2_chroma_w, sh = desc->log2_chroma_h;
    double kr = 0, kb = 0;
    lumaWeights(frame->colorspace, kr, kb);
    const double kg = 1 - kr - kb;
    const bool full = isFullRange(frame);
    // A premultiplied colour c with cover a gives, times 255: offset * a + scale * (matrix * c).
    const double yOffset = full ? 0 : 16, yScale = full ? 255 : 219, cScale = full ? 255 : 224;

    // A covered pixel's cover and premultiplied luma, and its premultiplied U and V (times 255)
    // for the chroma means. Worked out again for the chroma pass rather than kept: three numbers
    // a pixel over a large stamp come to a megabyte, held at every new stamp beside the encoder's
    // pictures.
    const auto pixelAt = [&](int x, int y) { // in frame coordinates
        // Valid only inside p.luma, where the point lies in both the frame and the picture.
        return reinterpret_cast<const QRgb *>(
            image.constScanLine(y - topLeft.y()))[x - topLeft.x()];
    };
    const auto lumaOf = [&](QRgb px) { return kr * qRed(px) + kg * qGreen(px) + kb * qBlue(px); };
    const int w = p.luma.width(), h = p.luma.height();
    p.lumaKeep.resize(size_t(w) * h);
    p.lumaAdd.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb px = pixelAt(p.luma.x() + x, p.luma.y() + y);
            const double a = qAlpha(px);
            const size_t i = size_t(y) * w + x;
            // Alpha 255 keeps 0 of the old sample, alpha 0 keeps 65280, which is all of it.
            p.lumaKeep[i] = static_cast<uint16_t>(std::lround((255 - a) * kFraction));
            p.lumaAdd[i] = static_cast<int32_t>(
                std::lround((yOffset * a + yScale * lumaOf(px)) * kFraction));
        }
    }

    // Chroma samples that any covered pixel falls in; each takes the mean over the pixels of its
    // block that lie in the frame (uncovered ones count with no cover).
    const int cw = (frame->width + (1 << sw) - 1) >> sw;
    // Rounded up, as the width is: 1081 rows halved make 541, the last standing for a single
    // picture row.
    const int ch = (frame->height + (1 << sh) - 1) >> sh;
    const int cx0 = p.luma.left() >> sw, cy0 = p.luma.top() >> sh;
    const int cx1 = std::min(cw - 1, p.luma.right() >> sw);
    const int cy1 = std::min(ch - 1, p.luma.bottom() >> sh);
    p.chroma = QRect(QPoint(cx0, cy0), QPoint(cx1, cy1));
    const size_t n = size_t(p.chroma.width()) * p.chroma.height();
    p.chromaKeep.resize(n);
    p.uAdd.resize(n);
    p.vAdd.resize(n);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const int px0 = cx << sw, py0 = cy << sh;
            // The last block may stick out of the frame. At width 1921 with halved chroma, sample
            // 960 covers column 1920 alone, and the mean must count just that.
            const int px1 = std::min(frame->width, (cx + 1) << sw);
            const int py1 = std::min(frame->height, (cy + 1) << sh);
            double sumA = 0, sumU = 0, sumV = 0;
            for (int y = std::max(py0, p.luma.top()); y < std::min(py1, p.luma.bottom() + 1); ++y)
                for (int x = std::max(px0, p.luma.left()); x < std::min(px1, p.luma.right() + 1);
                     ++x) {
                    const QRgb px = pixelAt(x, y);
                    const double a = qAlpha(px), luma = lumaOf(px);
                    sumA += a;
                    // Opaque blue in limited-range BT.601 has luma 29.07, so this adds 128 * 255 +
                    // 224 * 225.93 / 1.772 = 61200, and 61200 / 255 is U 240.
                    sumU += 128 * a + cScale * (qBlue(px) - luma) / (2 * (1 - kb));
                    sumV += 128 * a + cScale * (qRed(px) - luma) / (2 * (1 - kr));
                }
            // Counts the whole block in the frame, not just the part under the picture. One opaque
            // pixel in a 2 x 2 block gives a mean cover of 63.75 and a keep of 48960, three
            // quarters of the old chroma.
            const double count = double(px1 - px0) * (py1 - py0);
            const size_t j = size_t(cy - cy0) * p.chroma.width() + (cx - cx0);
            p.chromaKeep[j] = static_cast<uint16_t>(std::lround((255 - sumA / count) * kFraction));
            p.uAdd[j] = static_cast<int32_t>(std::lround(sumU / count * kFraction));
            p.vAdd[j] = static_cast<int32_t>(std::lround(sumV / count * kFraction));
        }
    }

    // A sample with nothing to keep back and nothing to add blends to itself.
    p.lumaRuns = coveredRuns<Prepared::Run>(
        w, h, [&](size_t i) { return p.lumaKeep[i] != kDivisor || p.lumaAdd[i] != 0; });
    // Chroma needs runs of its own because its grid differs from luma's. U and V share them, so a
    // sample counts as covered when either has something to add.
    p.chromaRuns = coveredRuns<Prepared::Run>(p.chroma.width(), p.chroma.height(), [&](size_t i) {
        return p.chromaKeep[i] != kDivisor || p.uAdd[i] != 0 || p.vAdd[i] != 0;
    });
}

// Pushes one frame in and expects one out at once; a sink with nothing ready yet counts as
// failure. KEEP_REF leaves the input filled, which blendThrough32Bits() relies on when it reads
// the frame's format afterwards.
void OverlayBlender::pass(FilterChain &chain, AVFrame *in, AVFrame *out)
{
    int rc = av_buffersrc_add_frame_flags(chain.source, in, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc >= 0)
        rc = av_buffersink_get_frame(chain.sink, out);
    if (rc < 0)
        m_task.fail(QStringLiteral("converting a frame for the overlay failed"), rc);
}

void OverlayBlender::blendThrough32Bits(const TimedFrame &timed, const QImage &image,
                                        QPoint topLeft)
{
    AVFrame *frame = timed.frame;
    if (!m_toBgra.graph || frame->width != m_detourWidth || frame->height != m_detourHeight
        || frame->format != m_detourFormat) {
        m_toBgra = makeChain(m_task, "buffer", videoSourceArgs(frame, timed.timeBase), "buffersink",
                             "format=bgra", m_task.settings.encoderThreads, AV_PIX_FMT_BGRA);
        // Dropped together with the first chain and rebuilt below once a converted frame exists,
        // since its source is described from that BGRA frame.
        m_back = FilterChain{};
        m_detourWidth = frame->width;
        m_detourHeight = frame->height;
        m_detourFormat = frame->format;
    }
    av::FramePtr bgra = av::makeFrame();
    av::FramePtr back = av::makeFrame();
    if (!bgra || !back)
        m_task.fail(QStringLiteral("out of memory"));
    pass(m_toBgra, frame, bgra.get());
    const TimedFrame timedBgra{bgra.get(), timed.timeBase, timed.frameRate};
    // BGRA is blended natively, so this call does not come back here.
    blend(timedBgra, image, topLeft);
    if (!m_back.graph) {
        const auto format = static_cast<AVPixelFormat>(frame->format);
        m_back = makeChain(m_task, "buffer", videoSourceArgs(bgra.get(), timed.timeBase),
                           "buffersink", std::string("format=") + av_get_pix_fmt_name(format),
                           m_task.settings.encoderThreads, format);
    }
    pass(m_back, bgra.get(), back.get());
    // The caller keeps its AVFrame but with new buffers inside. It is emptied first because
    // av_frame_move_ref() does not release what the destination holds.
    av_frame_unref(frame);
    av_frame_move_ref(frame, back.get());
}

void OverlayBlender::makeWritable(AVFrame *frame)
{
    if (av_frame_is_writable(frame))
        return;
    // The copy's layout: rows padded as the decoders pad theirs, planes one after the other in
    // one buffer, so that one pool serves every frame of the task.
    constexpr int kRowAlign = 64;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    int linesizes[4] = {};
    ptrdiff_t strides[4] = {};
    size_t planeSizes[4] = {};
    // Aligning the width pads the rows: 1918 becomes 1920, so yuv420p rows take 1920 and 960
    // bytes, and at 1080 lines the planes total 3110400 bytes.
    int rc = av_image_fill_linesizes(linesizes, format, FFALIGN(frame->width, kRowAlign));
    for (int i = 0; rc >= 0 && i < 4; ++i)
        strides[i] = linesizes[i];
    if (rc >= 0)
        rc = av_image_fill_plane_sizes(planeSizes, format, frame->height, strides);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot prepare a frame for the overlay"), rc);
    size_t total = 0;
    for (const size_t size : planeSizes)
        total += size;
    // Buffers in a pool have one size, so a change of frame size or format that alters the total
    // needs a new pool. The memory comes uninitialised and av_frame_copy() fills in the picture.
    if (!m_copies || total != m_copySize) {
        m_copies.reset(av_buffer_pool_init(total, av_buffer_alloc));
        m_copySize = total;
    }
    av::FramePtr copy = av::makeFrame();
    if (copy && m_copies)
        copy->buf[0] = av_buffer_pool_get(m_copies.get());
    if (!copy || !copy->buf[0])
        m_task.fail(QStringLiteral("out of memory"));
    copy->format = frame->format;
    copy->width = frame->width;
    copy->height = frame->height;
    uint8_t *at = copy->buf[0]->data;
    // All planes point into buf[0], which alone holds the reference; the first plane of size 0
    // ends the list.
    for (int i = 0; i < 4 && planeSizes[i] > 0; ++i) {
        copy->data[i] = at;
        copy->linesize[i] = linesizes[i];
        at += planeSizes[i];
    }
    // av_frame_copy() needs the format, size and plane pointers set above. The properties, among
    // them timestamps and colour tags, come separately.
    rc = av_frame_copy(copy.get(), frame);
    if (rc >= 0)
        rc = av_frame_copy_props(copy.get(), frame);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot prepare a frame for the overlay"), rc);
    av_frame_unref(frame);
    av_frame_move_ref(frame, copy.get());
}

void OverlayBlender::blend(const TimedFrame &timed, const QImage &image, QPoint topLeft)
{
    if (image.isNull())
        return;
    AVFrame *frame = timed.frame;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (!blendsNatively(format)) {
        blendThrough32Bits(timed, image, topLeft);
        return;
    }
    // May replace the frame's buffers, so plane pointers must be read after it, as both ways below
    // do.
    makeWritable(frame);
    if (format == AV_PIX_FMT_BGRA) {
        // ARGB32 lies in memory as B, G, R, A on little-endian machines, so QPainter draws
        // straight into the frame, clipping the picture at its edges.
        QImage target(frame->data[0], frame->width, frame->height, frame->linesize[0],
                      QImage::Format_ARGB32);
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(topLeft, image);
        return;
    }
    blendYuv(frame, image, topLeft);
}

// Needs a writable frame in a format that blendsNatively() accepts. Only the runs found by
// prepare() are touched, so the cost follows the visible part of the picture, not its rectangle.
void OverlayBlender::blendYuv(AVFrame *frame, const QImage &image, QPoint topLeft)
{
    prepare(frame, image, topLeft);
    const Prepared &p = m_prepared;
    const int w = p.luma.width();
    for (const Prepared::Run &run : p.lumaRuns) {
        uint8_t *row = frame->data[0] + ptrdiff_t(p.luma.top() + run.row) * frame->linesize[0]
                       + p.luma.left() + run.x;
        // The tables start at the clipped rectangle's corner, the planes at the frame's. In a
        // rectangle 40 wide at (100, 50), row 2 and x 5 is entry 85 but frame sample (105, 52).
        const size_t at = size_t(run.row) * w + run.x;
        const uint16_t *keep = &p.lumaKeep[at];
        const int32_t *add = &p.lumaAdd[at];
        for (int x = 0; x < run.length; ++x)
            row[x] = blendSample(row[x], keep[x], add[x]);
    }

    const int cw = p.chroma.width();
    // Positions here are in chroma samples, and one keep weight serves both U and V.
    for (const Prepared::Run &run : p.chromaRuns) {
        const ptrdiff_t cy = p.chroma.top() + run.row;
        const size_t at = size_t(run.row) * cw + run.x;
        const uint16_t *keep = &p.chromaKeep[at];
        const int32_t *uAdd = &p.uAdd[at];
        const int32_t *vAdd = &p.vAdd[at];
        uint8_t *u = frame->data[1] + cy * frame->linesize[1] + p.chroma.left() + run.x;
        uint8_t *v = frame->data[2] + cy * frame->linesize[2] + p.chroma.left() + run.x;
        for (int x = 0; x < run.length; ++x) {
            u[x] = blendSample(u[x], keep[x], uAdd[x]);
            v[x] = blendSample(v[x], keep[x], vAdd[x]);
        }
    }
}

} // namespace marvane::engine
