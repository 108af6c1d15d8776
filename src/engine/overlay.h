#pragma once
// Overlay stage: lays a hook's premultiplied ARGB32 picture over a frame in the frame's own pixel
// format, so that a stamped frame costs no conversion of the whole picture to 32 bits and back.
// Only the overlay's rectangle is touched: its pixels are turned into the frame's colour space
// (BT.709 when the frame says so, BT.601 otherwise; limited or full range) once per distinct
// overlay and placement, then blended source-over into every frame that shows it. Chroma planes
// take the mean of the covered pixels' premultiplied colour and cover, as a 4:2:0 conversion of
// the blended 32-bit picture would. BGRA frames are blended with QPainter, as the drawing hook's
// users do. A frame in any other format takes a detour for that one frame: to BGRA, QPainter, and
// back through the same conversions a drawing hook's frames take, so it looks as it always did
// while frames without an overlay skip the detour.
//
// Worker thread of the task. Fails through the task (TaskFailure) only when the frame cannot be
// made writable.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QImage>
#include <QPoint>
#include <QRect>

#include "engine/filter.h"
#include "engine/taskcontext.h"

namespace marvane::engine {

// Formats blended in place: BGRA, yuv420p, and 8-bit planar YUV with whole chroma rows and
// chroma halved or whole across (yuv422p, yuv444p, yuvj422p, yuvj444p). From 32 bits these are
// made by averaging whole blocks (libyuv's 2x2 for yuv420p, swscale's pairs across), as the
// blend does. Other subsamplings (yuv411p, NV12, yuvj420p...) are made with a filter reaching over
// several blocks, so a stamp's edges would come out up to 10 apart: such frames take the detour.
bool blendsNatively(AVPixelFormat format);

class OverlayBlender
{
public:
    explicit OverlayBlender(const TaskContext &task)
        : m_task(task)
    {
    }

    // Source-over of the premultiplied image at topLeft into the frame; parts outside the frame
    // are cut off. A null image leaves the frame alone; else the frame is made writable, or
    // replaced by its converted copy.
    void blend(const TimedFrame &frame, const QImage &image, QPoint topLeft);

private:
    // The overlay in the frame's terms: for each luma pixel and each chroma sample of the
    // covered rectangle, 255 minus the cover and the premultiplied value scaled by 255.
    struct Prepared
    {
        qint64 imageKey = -1;
        QPoint topLeft;
        int width = 0, height = 0, format = -1, colorspace = -1, range = -1;
        QRect luma;   // in luma pixels, inside the frame
        QRect chroma; // in chroma samples
        std::vector<uint16_t> lumaKeep, chromaKeep;
        std::vector<int32_t> lumaAdd, uAdd, vAdd;
        // The stretches of each row that the overlay covers at all, in the rectangle's
        // coordinates; the rest of a stamp's rectangle (most of it: the space around and between
        // the glyphs) would come out of the blend as it went in.
        struct Run
        {
            int row = 0, x = 0, length = 0;
        };
        std::vector<Run> lumaRuns, chromaRuns;
    };

    void prepare(const AVFrame *frame, const QImage &image, QPoint topLeft);
    void blendYuv(AVFrame *frame, const QImage &image, QPoint topLeft);
    void blendThrough32Bits(const TimedFrame &frame, const QImage &image, QPoint topLeft);
    // One frame in, one out, through a chain; fails through the task.
    void pass(FilterChain &chain, AVFrame *in, AVFrame *out);
    // Leaves a frame that nobody else holds alone; replaces a shared one (the decoder keeps the
    // pictures it refers back to) by a copy in a buffer of the blender's own pool.
    void makeWritable(AVFrame *frame);

    const TaskContext &m_task;
    Prepared m_prepared;
    FilterChain m_toBgra, m_back;
    int m_detourWidth = 0, m_detourHeight = 0, m_detourFormat = -1;
    av::BufferPoolPtr m_copies;
    size_t m_copySize = 0;
};

} // namespace marvane::engine
