/*
 * Routes are tried from cheapest to dearest, and both shortcuts stay closed while a filter chain
 * exists: the chain may still hold earlier pictures, which a shortcut would overtake. configure()
 * builds the chain from the first frame that needs one, and m_width and m_height keep that frame's
 * size so that convert() notices a change.
 */
#include "engine/convert.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include <libyuv/convert_from_argb.h>

#include "engine/encode.h"

namespace marvane::engine {

void EncoderConversion::configure(const TimedFrame &bgra)
{
    const std::string args = videoSourceArgs(bgra.frame, bgra.timeBase);
    std::string text = m_encoder.scaleStep();
    if (!text.empty())
        text += ',';
    // With a 1280x720 target and yuv420p the text is "scale=1280:720,format=yuv420p". The
    // encoder's format must be a real one by now, as av_get_pix_fmt_name() gives null for
    // AV_PIX_FMT_NONE.
    text += std::string("format=") + av_get_pix_fmt_name(m_encoder.pixelFormat());
    m_chain = makeChain(m_task, "buffer", args, "buffersink", text, m_task.settings.encoderThreads,
                        m_encoder.pixelFormat());
}

void EncoderConversion::convert(const TimedFrame *bgra, const VideoSink &onFrame)
{
    AVFrame *in = bgra ? bgra->frame : nullptr;
    if (in && !m_chain.graph && in->format == m_encoder.pixelFormat()
        && m_encoder.takesSize(in->width, in->height)) {
        onFrame(*bgra);
        return;
    }
    // The common case, a same-size BGRA picture into 4:2:0: one SIMD pass of libyuv instead of
    // swscale's general path, which costs several times as much per frame.
    if (in && !m_chain.graph && m_encoder.takesDirectly(in)) {
        av::FramePtr out = av::makeFrame();
        if (!out)
            m_task.fail(QStringLiteral("out of memory"));
        out->format = AV_PIX_FMT_YUV420P;
        out->width = in->width;
        out->height = in->height;
        int rc = av_frame_get_buffer(out.get(), 0);
        if (rc >= 0)
            rc = av_frame_copy_props(out.get(), in);
        if (rc < 0)
            m_task.fail(QStringLiteral("converting a video frame failed"), rc);
        // libyuv names the order within a little-endian word: its ARGB lies in memory as B, G, R,
        // A.
        libyuv::ARGBToI420(in->data[0], in->linesize[0], out->data[0], out->linesize[0],
                           out->data[1], out->linesize[1], out->data[2], out->linesize[2],
                           in->width, in->height);
        // ARGBToI420 writes limited-range values, so this must follow the copied properties, which
        // bring the source's range along.
        out->color_range = AVCOL_RANGE_MPEG;
        onFrame(TimedFrame{out.get(), bgra->timeBase, bgra->frameRate});
        return;
    }
    if (!in && !m_chain.graph)
        return;

    if (in && m_chain.graph && (in->width != m_width || in->height != m_height)) {
        // Pictures of the old size come out before the chain is dropped; this frame then builds
        // the next one.
        convert(nullptr, onFrame);
        m_chain = FilterChain{};
    }
    if (in && !m_chain.graph) {
        configure(*bgra);
        m_width = in->width;
        m_height = in->height;
    }
    if (!m_chain.graph)
        return;
    // KEEP_REF leaves the caller its own reference; a null frame marks the end of the stream.
    int rc = av_buffersrc_add_frame_flags(m_chain.source, in, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc < 0)
        m_task.fail(QStringLiteral("converting a video frame failed"), rc);
    av::FramePtr out = av::makeFrame();
    for (;;) {
        rc = av_buffersink_get_frame(m_chain.sink, out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            m_task.fail(QStringLiteral("converting a video frame failed"), rc);
        onFrame(TimedFrame{out.get(), av_buffersink_get_time_base(m_chain.sink),
                           av_buffersink_get_frame_rate(m_chain.sink)});
        av_frame_unref(out.get());
    }
}

} // namespace marvane::engine
