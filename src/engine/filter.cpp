/*
 * Builds FFmpeg graphs and pushes decoded frames through them, handing each result to a callback.
 * Both filter classes build their chain with makeChain when the first frame arrives, since the
 * source arguments come from that frame, then feed the source and empty the sink until it asks for
 * more input or reports the end. The video side also compares each frame with the size and format
 * its chain was built for, and drains the old chain before building another. The encoders take
 * part: they supply the wanted formats, and the video encoder learns the frame rate the chain
 * delivers.
 */
#include "engine/filter.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "engine/demux.h"
#include "engine/encode.h"

namespace marvane::engine {

FilterChain makeChain(const TaskContext &task, const std::string &sourceName,
                      const std::string &sourceArgs, const std::string &sinkName,
                      const std::string &text, int threads, AVPixelFormat pixFmt)
{
    FilterChain c;
    c.graph.reset(avfilter_graph_alloc());
    if (!c.graph)
        task.fail(QStringLiteral("out of memory"));
    c.graph->nb_threads = threads;
    int rc = avfilter_graph_create_filter(&c.source, avfilter_get_by_name(sourceName.c_str()), "in",
                                          sourceArgs.c_str(), nullptr, c.graph.get());
    if (rc < 0)
        task.fail(QStringLiteral("cannot create the filter source"), rc);
    // Allocated without initialising, unlike the source, because the list of accepted pixel
    // formats has to be set before avfilter_init_str runs.
    c.sink
        = avfilter_graph_alloc_filter(c.graph.get(), avfilter_get_by_name(sinkName.c_str()), "out");
    if (!c.sink)
        task.fail(QStringLiteral("cannot create the filter sink"));
    if (pixFmt != AV_PIX_FMT_NONE) {
        const AVPixelFormat list[] = {pixFmt, AV_PIX_FMT_NONE};
        av_opt_set_int_list(c.sink, "pix_fmts", list, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    }
    rc = avfilter_init_str(c.sink, nullptr);
    if (rc < 0)
        task.fail(QStringLiteral("cannot create the filter sink"), rc);

    // The names are seen from the text's side: the source's open output feeds the text's first
    // input, which the parser calls "in" when unlabelled, and the text's last output, "out", runs
    // into the sink.
    av::FilterInOutPtr outputs(avfilter_inout_alloc());
    av::FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        task.fail(QStringLiteral("out of memory"));
    outputs->name = av_strdup("in");
    outputs->filter_ctx = c.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = c.sink;
    // Parsing takes what it links and leaves the rest in the owners.
    rc = avfilter_graph_parse_ptr(c.graph.get(), text.c_str(), inputs.slot(), outputs.slot(),
                                  nullptr);
    if (rc < 0)
        task.fail(QStringLiteral("invalid filter chain \"%1\"").arg(QString::fromStdString(text)),
                  rc);
    // Checks that every pad is linked and negotiates formats, inserting conversions where
    // neighbours disagree. Sizes, rates and time bases at the sink can be read only after this.
    rc = avfilter_graph_config(c.graph.get(), nullptr);
    if (rc < 0)
        task.fail(QStringLiteral("cannot set up the filter chain \"%1\"")
                      .arg(QString::fromStdString(text)),
                  rc);
    return c;
}

std::string videoSourceArgs(const AVFrame *frame, AVRational timeBase)
{
    // An unknown or invalid pixel aspect becomes 0/1, FFmpeg's value for "unknown", so a zero or
    // negative denominator never reaches the argument text.
    AVRational sar = frame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{0, 1};
    char args[512];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", frame->width,
                  frame->height, frame->format, timeBase.num, timeBase.den, sar.num, sar.den);
    return args;
}

void VideoFilter::configure(const AVFrame *frame)
{
    AVStream *st = m_source.video();
    std::string sourceArgs = videoSourceArgs(frame, st->time_base);
    AVRational fr{0, 1};
    long turn = 0;
    {
        // The format context and stream are read while demuxing is held. The results are copied
        // into fr and turn, so the hold ends before the graph is built.
        const auto hold = m_source.holdReading();
        fr = av_guess_frame_rate(m_source.context(), st, nullptr);
        if (const uint8_t *matrix
            = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
            // FFmpeg reports the rotation counterclockwise; the minus makes it clockwise. The next
            // step brings it into -0.9 to 359.1 and rounds: a reported 90 gives -90, then 270,
            // hence "cclock". Angles that don't round to 90, 180 or 270 leave the picture as
            // stored.
            const double theta
                = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
            turn = std::lround(theta - 360 * std::floor(theta / 360 + 0.9 / 360));
        }
    }
    if (fr.num > 0 && fr.den > 0)
        sourceArgs += ":frame_rate=" + std::to_string(fr.num) + "/" + std::to_string(fr.den);

    const AVPixelFormat encoderFormat
        = m_encoder.choosePixelFormat(static_cast<AVPixelFormat>(frame->format));

    // As the tool does by default, a picture stored turned is turned upright before the chain.
    std::string text;
    if (turn == 90)
        text = "transpose=clock";
    else if (turn == 180)
        text = "hflip,vflip";
    else if (turn == 270)
        text = "transpose=cclock";
    const EncodeSettings &settings = m_task.settings;
    if (!settings.filterChain().empty())
        text += (text.empty() ? "" : ",") + settings.filterChain();
    // Appends the final format step and replaces m_chain. With a quarter turn clockwise, a
    // settings chain of "yadif" and a yuv420p sink, the text is
    // "transpose=clock,yadif,format=yuv420p"; with no steps it is the format alone, so the text is
    // never empty.
    const auto build = [&](std::string steps, AVPixelFormat sinkFormat) {
        if (!steps.empty())
            steps += ',';
        steps += std::string("format=") + av_get_pix_fmt_name(sinkFormat);
        m_chain = makeChain(m_task, "buffer", sourceArgs, "buffersink", steps,
                            settings.encoderThreads, sinkFormat);
    };
    switch (m_output) {
    case Output::Hook:
        build(text, AV_PIX_FMT_BGRA);
        break;
    case Output::Encoder: {
        const std::string scale = m_encoder.scaleStep();
        // Joins with a comma only when both parts exist, as an empty step would not parse. Scaling
        // comes last, after turning and the settings' filters.
        build(scale.empty() ? text : text.empty() ? scale : text + ',' + scale, encoderFormat);
        break;
    }
    case Output::Overlay:
        // The overlay is laid out for the picture before any scaling, as a drawing hook sees it;
        // a picture that is scaled afterwards keeps the 32-bit path so that it looks as it did.
        build(text, encoderFormat);
        // The size after turning and filtering is known only from a configured graph, so the first
        // build also serves as the measurement; the second replaces it if the encoder does not
        // take that size.
        if (!m_encoder.takesSize(av_buffersink_get_w(m_chain.sink),
                                 av_buffersink_get_h(m_chain.sink)))
            build(text, AV_PIX_FMT_BGRA);
        break;
    }
    // These describe the incoming picture, not the chain's output, because filter() compares them
    // with the next frame.
    m_width = frame->width;
    m_height = frame->height;
    m_format = frame->format;
    // Read at the sink, so a filter that changes the frame rate is taken into account.
    m_encoder.chooseFrameRate(av_buffersink_get_frame_rate(m_chain.sink));
}

void VideoFilter::filter(AVFrame *frame, const VideoSink &onFrame)
{
    if (frame) {
        const bool changed = !m_chain.graph || frame->width != m_width || frame->height != m_height
                             || frame->format != m_format;
        if (changed) {
            if (m_chain.graph)
                filter(nullptr, onFrame); // drain what the old chain holds
            configure(frame);
        }
    } else if (!m_chain.graph) {
        // Draining before any frame has arrived, or a second time, has nothing to deliver.
        return;
    }
    if (!m_out)
        m_task.fail(QStringLiteral("out of memory"));
    int rc = av_buffersrc_add_frame_flags(m_chain.source, frame, 0);
    if (rc < 0)
        m_task.fail(QStringLiteral("filtering a video frame failed"), rc);
    // One input may yield no picture or several, as filters can hold frames back. EAGAIN means
    // more input is needed; EOF follows the null frame.
    for (;;) {
        rc = av_buffersink_get_frame(m_chain.sink, m_out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            m_task.fail(QStringLiteral("filtering a video frame failed"), rc);
        onFrame(TimedFrame{m_out.get(), av_buffersink_get_time_base(m_chain.sink),
                           av_buffersink_get_frame_rate(m_chain.sink)});
        av_frame_unref(m_out.get());
    }
    // A graph that has been told of the end takes no more frames. Dropping it makes the next frame
    // build a new one.
    if (!frame)
        m_chain = FilterChain{};
}

void AudioFilter::configure(const AVFrame *frame)
{
    // av_channel_layout_copy releases its destination first, so it must start as an empty layout.
    AVChannelLayout inLayout{};
    // The source needs a definite layout, so a bare channel count gets FFmpeg's default for it: 1
    // becomes mono, and a count of 0 is treated as 2, stereo.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
        av_channel_layout_default(
            &inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    char layoutText[256] = {};
    av_channel_layout_describe(&inLayout, layoutText, sizeof layoutText);
    av_channel_layout_uninit(&inLayout);
    const AVRational tb = m_source.audio()->time_base;
    std::string args = "time_base=" + std::to_string(tb.num) + "/" + std::to_string(tb.den)
                       + ":sample_rate=" + std::to_string(frame->sample_rate) + ":sample_fmt="
                       + av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format))
                       + ":channel_layout=" + layoutText;
    // The encoder must already be open, since its frame_size is filled in by opening.
    const AVCodecContext *enc = m_encoder.context();
    char outLayout[256] = {};
    av_channel_layout_describe(&enc->ch_layout, outLayout, sizeof outLayout);
    const std::string text
        = std::string("aformat=sample_fmts=") + av_get_sample_fmt_name(enc->sample_fmt)
          + ":sample_rates=" + std::to_string(enc->sample_rate) + ":channel_layouts=" + outLayout;
    m_chain = makeChain(m_task, "abuffer", args, "abuffersink", text, 1);
    // Encoders with a fixed frame size need that many samples per frame, whatever the decoder
    // delivers; the sink regroups them, for example into 1024 at a time.
    if (!(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && enc->frame_size > 0)
        av_buffersink_set_frame_size(m_chain.sink, enc->frame_size);
}

void AudioFilter::filter(AVFrame *frame, const std::function<void(AVFrame *)> &onFrame)
{
    if (frame && !m_chain.graph)
        configure(frame);
    if (!m_chain.graph)
        return;
    if (!m_out)
        m_task.fail(QStringLiteral("out of memory"));
    // KEEP_REF leaves the caller's frame holding its own reference, whereas the video filter takes
    // it over.
    int rc = av_buffersrc_add_frame_flags(m_chain.source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc < 0)
        m_task.fail(QStringLiteral("resampling the audio failed"), rc);
    const AVRational encoderTimeBase = m_encoder.context()->time_base;
    for (;;) {
        rc = av_buffersink_get_frame(m_chain.sink, m_out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            m_task.fail(QStringLiteral("resampling the audio failed"), rc);
        // A missing pts is a marker, not a time, so it is passed on unscaled. Otherwise 4800 in
        // 1/48000 becomes 100 in 1/1000.
        if (m_out->pts != AV_NOPTS_VALUE)
            m_out->pts = av_rescale_q(m_out->pts, av_buffersink_get_time_base(m_chain.sink),
                                      encoderTimeBase);
        onFrame(m_out.get());
        av_frame_unref(m_out.get());
    }
}

} // namespace marvane::engine
