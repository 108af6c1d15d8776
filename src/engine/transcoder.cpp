#include "engine/transcoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <libyuv/convert_from_argb.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "av/libav_handles.h"
#include "base/nativename.h"
#include "base/outputnames.h"
#include "engine/engineoptions.h"
#include "engine/videosync.h"

namespace marvane {

namespace {

// Muxing queue limits of the tool: free growth up to this many bytes, then the packet count.
constexpr size_t kMuxQueueDataThreshold = 50 * 1024 * 1024;

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// A failure deep in the pipeline unwinds to run(), which turns it into the task's result and
// cleans up; it never leaves this file (runTranscode is noexcept in effect).
struct TaskFailure
{
    QString message;
};

// A filter graph with one source and one sink.
struct FilterChain
{
    av::FilterGraphPtr graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
};

class Transcoder
{
public:
    explicit Transcoder(const TranscodeJob &job)
        : m_job(job)
    {
    }
    TranscodeResult run();

private:
    [[noreturn]] void fail(const QString &operation, int code = 0) const;
    void note(const std::string &text) const;

    void openInput();
    void prepareOutput();
    void openAudioEncoder();
    void openVideoEncoder(const AVFrame *first);
    void writeHeader();

    void configureVideoChain(const AVFrame *frame);
    void configureConvertChain(const AVFrame *bgra);
    void configureAudioChain(const AVFrame *frame);

    void decodeVideo(const AVPacket *pkt);
    void decodeAudio(const AVPacket *pkt);
    void filterVideo(AVFrame *frame); // nullptr flushes
    void filterAudio(AVFrame *frame);
    void hookAndConvert(AVFrame *frame);
    void convertForEncoder(AVFrame *bgra); // nullptr flushes
    bool convertDirectly(const AVFrame *bgra);
    void syncAndEncode(AVFrame *frame); // a frame in the encoder's format
    void encodeVideo(AVFrame *frame);   // nullptr flushes
    void encodeAudio(AVFrame *frame);
    void copyAudio(AVPacket *pkt);
    void mux(AVPacket *pkt, AVStream *st, AVRational tb);
    void writePacket(AVPacket *pkt, AVStream *st, AVRational tb);

    void finish();
    // The scale step to the output size: -s, or once the encoder is open, its size (so that a
    // source whose picture size changes half-way still fits the encoder).
    std::string scaleStep() const;

    const TranscodeJob &m_job;
    std::string m_sourcePath;
    std::string m_targetPath;
    std::string m_tempPath;
    EncodeSettings m_settings;
    ResolvedOutput m_resolved;

    av::FormatInputPtr m_in;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    AVStream *m_inVideo = nullptr;
    AVStream *m_inAudio = nullptr;
    int64_t m_tsOffset = 0; // microseconds added to every input timestamp
    av::CodecContextPtr m_videoDec;
    av::CodecContextPtr m_audioDec;

    av::FormatOutputPtr m_out;
    bool m_outOpened = false;
    bool m_tempCreated = false;
    AVStream *m_outVideo = nullptr;
    AVStream *m_outAudio = nullptr;
    av::CodecContextPtr m_videoEnc;
    av::CodecContextPtr m_audioEnc;
    bool m_headerWritten = false;
    struct QueuedPacket
    {
        av::PacketPtr pkt;
        AVStream *st;
        AVRational tb;
    };
    std::deque<QueuedPacket> m_queue;
    size_t m_queueBytes = 0;
    int64_t m_lastMuxDts[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};

    FilterChain m_videoChain;
    int m_chainWidth = 0, m_chainHeight = 0, m_chainFormat = -1;
    AVRational m_chainSar{0, 1};
    FilterChain m_convertChain;
    int m_convertWidth = 0, m_convertHeight = 0;
    bool m_directConversion = false; // the last frame took the libyuv path
    AVRational m_directTimeBase{1, 1};
    AVRational m_directFrameRate{0, 1};
    FilterChain m_audioChain;
    bool m_useHook = false;
    bool m_hookStopped = false;
    AVPixelFormat m_encPixFmt = AV_PIX_FMT_NONE;
    AVRational m_frameRate{0, 1};
    std::optional<VideoSync> m_sync;
    av::FramePtr m_lastFrame;

    int64_t m_frameNumber = 0;
    int64_t m_firstSourcePtsUs = AV_NOPTS_VALUE;
    int64_t m_firstOutputSlot = AV_NOPTS_VALUE;
    int64_t m_decodedVideoFrames = 0;
    int m_videoDecodeErrors = 0;
    av::PacketPtr m_encPkt = av::makePacket();
    av::FramePtr m_decFrame = av::makeFrame();
    av::FramePtr m_filtFrame = av::makeFrame();
};

void Transcoder::fail(const QString &operation, int code) const
{
    QString msg = QStringLiteral("%1: %2").arg(m_job.input.fileName, operation);
    if (code < 0)
        msg += QStringLiteral(": ") + qs(av::errorText(code));
    throw TaskFailure{msg};
}

void Transcoder::note(const std::string &text) const
{
    if (m_job.log)
        m_job.log(QStringLiteral("task %1 (%2): %3")
                      .arg(m_job.taskIndex)
                      .arg(m_job.input.fileName, qs(text)));
}

void Transcoder::openInput()
{
    QString error;
    const auto in = parseInputOptions(m_job.input.options, &error);
    if (!in)
        fail(QStringLiteral("input options refused: ") + error);
    int rc = 0;
    m_in = av::openInput(m_sourcePath.c_str(), in->format.empty() ? nullptr : in->format.c_str(),
                         &rc);
    if (!m_in)
        fail(QStringLiteral("cannot open the file"), rc);
    rc = avformat_find_stream_info(m_in.get(), nullptr);
    if (rc < 0)
        fail(QStringLiteral("cannot read the stream information"), rc);

    m_videoIndex = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoIndex < 0)
        fail(QStringLiteral("the file has no video stream"));
    if (!m_settings.noAudio) {
        const int a
            = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
        m_audioIndex = a >= 0 ? a : -1;
    }
    for (unsigned i = 0; i < m_in->nb_streams; ++i)
        if (static_cast<int>(i) != m_videoIndex && static_cast<int>(i) != m_audioIndex)
            m_in->streams[i]->discard = AVDISCARD_ALL;
    m_inVideo = m_in->streams[m_videoIndex];
    m_inAudio = m_audioIndex >= 0 ? m_in->streams[m_audioIndex] : nullptr;

    // Without -copyts the output starts near zero, as the tool's input offset does.
    if (!m_settings.copyTimestamps && m_in->start_time != AV_NOPTS_VALUE)
        m_tsOffset = -m_in->start_time;

    const auto openDecoder = [&](AVStream *st, av::CodecContextPtr &dec, const char *what) {
        const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec)
            fail(QStringLiteral("no decoder for the %1 stream").arg(QLatin1String(what)));
        dec = av::makeCodecContext(codec);
        if (!dec)
            fail(QStringLiteral("out of memory"));
        int r = avcodec_parameters_to_context(dec.get(), st->codecpar);
        if (r < 0)
            fail(QStringLiteral("cannot set up the %1 decoder").arg(QLatin1String(what)), r);
        dec->pkt_timebase = st->time_base;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            dec->framerate = av_guess_frame_rate(m_in.get(), st, nullptr);
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "threads", "auto", 0);
        r = avcodec_open2(dec.get(), codec, &opts);
        av_dict_free(&opts);
        if (r < 0)
            fail(QStringLiteral("cannot open the %1 decoder").arg(QLatin1String(what)), r);
    };
    openDecoder(m_inVideo, m_videoDec, "video");
    if (m_inAudio && !m_resolved.audioCopy)
        openDecoder(m_inAudio, m_audioDec, "audio");
}

void Transcoder::prepareOutput()
{
    AVFormatContext *oc = nullptr;
    int rc = avformat_alloc_output_context2(&oc, m_resolved.muxer, nullptr, m_targetPath.c_str());
    if (rc < 0 || !oc)
        fail(QStringLiteral("cannot set up the output format"), rc);
    m_out.reset(oc);

    m_outVideo = avformat_new_stream(oc, nullptr);
    if (!m_outVideo)
        fail(QStringLiteral("out of memory"));
    if (m_inAudio) {
        m_outAudio = avformat_new_stream(oc, nullptr);
        if (!m_outAudio)
            fail(QStringLiteral("out of memory"));
        if (m_resolved.audioCopy) {
            rc = avcodec_parameters_copy(m_outAudio->codecpar, m_inAudio->codecpar);
            if (rc < 0)
                fail(QStringLiteral("cannot copy the audio stream"), rc);
            m_outAudio->codecpar->codec_tag = 0;
            m_outAudio->time_base = m_inAudio->time_base;
        } else {
            openAudioEncoder();
        }
    }

    // The file is written under a temporary name and renamed when complete.
    const QFileInfo target(m_job.output.fileName);
    if (!target.absoluteDir().exists())
        fail(QStringLiteral("the output folder %1 does not exist").arg(target.absolutePath()));
    if (!(m_resolved.muxer->flags & AVFMT_NOFILE)) {
        // A name of this task's own: within the name limit however long the target's name is,
        // and shared with no other task writing into the same folder.
        QString reason;
        const QString temp
            = createFileBeside(m_job.output.fileName, QStringLiteral(".marvane-part"), &reason);
        if (temp.isEmpty())
            fail(QStringLiteral("cannot create a file in the output folder %1: %2")
                     .arg(target.absolutePath(), reason));
        m_tempPath = fileNameBytes(temp).toStdString();
        m_tempCreated = true;
        rc = avio_open(&oc->pb, m_tempPath.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0)
            fail(QStringLiteral("cannot create the output file %1").arg(temp), rc);
        m_outOpened = true;
    }
}

void Transcoder::openAudioEncoder()
{
    const AVCodec *codec = m_resolved.audioEncoder;
    m_audioEnc = av::makeCodecContext(codec);
    if (!m_audioEnc)
        fail(QStringLiteral("out of memory"));
    AVCodecContext *enc = m_audioEnc.get();
    const AVCodecParameters *par = m_inAudio->codecpar;

    int rate = m_settings.sampleRate > 0 ? m_settings.sampleRate : par->sample_rate;
    if (codec->supported_samplerates) {
        int best = 0;
        bool exact = false;
        for (const int *r = codec->supported_samplerates; *r; ++r) {
            if (*r == rate)
                exact = true;
            if (!best || std::abs(*r - rate) < std::abs(best - rate))
                best = *r;
        }
        if (!exact) {
            note("encoder " + std::string(codec->name) + " cannot take " + std::to_string(rate)
                 + " Hz; using " + std::to_string(best) + " Hz");
            rate = best;
        }
    }
    enc->sample_rate = rate;

    const int channels = m_settings.channels > 0 ? m_settings.channels : par->ch_layout.nb_channels;
    AVChannelLayout layout;
    if (m_settings.channels <= 0 && par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&layout, &par->ch_layout);
    else
        av_channel_layout_default(&layout, channels > 0 ? channels : 2);
    if (codec->ch_layouts) {
        bool supported = false;
        for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels; ++l)
            if (av_channel_layout_compare(l, &layout) == 0)
                supported = true;
        if (!supported) {
            const AVChannelLayout *pick = nullptr;
            for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels; ++l)
                if (l->nb_channels == layout.nb_channels && !pick)
                    pick = l;
            if (!pick) {
                for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels; ++l)
                    if (!pick
                        || std::abs(l->nb_channels - layout.nb_channels)
                               < std::abs(pick->nb_channels - layout.nb_channels))
                        pick = l;
                note("encoder " + std::string(codec->name) + " cannot take "
                     + std::to_string(layout.nb_channels) + " channels; using "
                     + std::to_string(pick->nb_channels));
            }
            av_channel_layout_uninit(&layout);
            av_channel_layout_copy(&layout, pick);
        }
    }
    av_channel_layout_copy(&enc->ch_layout, &layout);
    av_channel_layout_uninit(&layout);

    enc->sample_fmt
        = codec->sample_fmts ? codec->sample_fmts[0] : static_cast<AVSampleFormat>(par->format);
    if (codec->sample_fmts)
        for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == par->format)
                enc->sample_fmt = *f;
    enc->time_base = AVRational{1, rate};
    if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    av::DictionaryPtr opts = codecOptionsForStream(m_settings, codec, AVMEDIA_TYPE_AUDIO);
    AVDictionary *d = opts.release();
    if (!av_dict_get(d, "threads", nullptr, 0))
        av_dict_set(&d, "threads", "auto", 0);
    const int rc = avcodec_open2(enc, codec, &d);
    for (const AVDictionaryEntry *e = nullptr; (e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX));)
        note("audio encoder option -" + std::string(e->key) + " not used by "
             + std::string(codec->name));
    av_dict_free(&d);
    if (rc < 0)
        fail(QStringLiteral("cannot open the audio encoder %1").arg(QLatin1String(codec->name)),
             rc);
    const int r2 = avcodec_parameters_from_context(m_outAudio->codecpar, enc);
    if (r2 < 0)
        fail(QStringLiteral("cannot set up the audio stream"), r2);
    m_outAudio->time_base = enc->time_base;
}

void Transcoder::openVideoEncoder(const AVFrame *first)
{
    const AVCodec *codec = m_resolved.videoEncoder;
    m_videoEnc = av::makeCodecContext(codec);
    if (!m_videoEnc)
        fail(QStringLiteral("out of memory"));
    AVCodecContext *enc = m_videoEnc.get();
    enc->width = first->width;
    enc->height = first->height;
    enc->pix_fmt = static_cast<AVPixelFormat>(first->format);
    enc->time_base = av_inv_q(m_frameRate);
    enc->framerate = m_frameRate;
    if (m_settings.aspect)
        enc->sample_aspect_ratio
            = av_mul_q(*m_settings.aspect, AVRational{enc->height, enc->width});
    else
        enc->sample_aspect_ratio = first->sample_aspect_ratio;
    if (m_settings.topFieldFirst == 0)
        enc->field_order = AV_FIELD_BB;
    else if (m_settings.topFieldFirst == 1)
        enc->field_order = AV_FIELD_TT;
    if (m_out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (first->color_range != AVCOL_RANGE_UNSPECIFIED)
        enc->color_range = first->color_range;
    enc->colorspace = first->colorspace;
    enc->color_primaries = first->color_primaries;
    enc->color_trc = first->color_trc;

    av::DictionaryPtr opts = codecOptionsForStream(m_settings, codec, AVMEDIA_TYPE_VIDEO);
    AVDictionary *d = opts.release();
    if (!av_dict_get(d, "threads", nullptr, 0))
        av_dict_set(&d, "threads", "auto", 0);
    const int rc = avcodec_open2(enc, codec, &d);
    for (const AVDictionaryEntry *e = nullptr; (e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX));)
        note("video encoder option -" + std::string(e->key) + " not used by "
             + std::string(codec->name));
    av_dict_free(&d);
    if (rc < 0)
        fail(QStringLiteral("cannot open the video encoder %1").arg(QLatin1String(codec->name)),
             rc);
    int r2 = avcodec_parameters_from_context(m_outVideo->codecpar, enc);
    if (r2 < 0)
        fail(QStringLiteral("cannot set up the video stream"), r2);
    m_outVideo->time_base = enc->time_base;
    m_outVideo->avg_frame_rate = m_frameRate;
    m_outVideo->sample_aspect_ratio = enc->sample_aspect_ratio;

    // The tool's vsync choice for this muxer.
    const AVOutputFormat *of = m_out->oformat;
    VideoSync::Mode mode = VideoSync::Mode::Cfr;
    if (std::string(of->name) == "avi")
        mode = VideoSync::Mode::Vfr;
    else if (of->flags & AVFMT_VARIABLE_FPS)
        mode = (of->flags & AVFMT_NOTIMESTAMPS) ? VideoSync::Mode::Passthrough
                                                : VideoSync::Mode::Vfr;
    if (mode == VideoSync::Mode::Cfr && (m_in->nb_streams == 1 || m_settings.copyTimestamps))
        mode = VideoSync::Mode::VsCfr;
    m_sync.emplace(mode);
    writeHeader();
}

void Transcoder::writeHeader()
{
    av::DictionaryPtr opts = formatOptionsForMuxer(m_settings);
    AVDictionary *d = opts.release();
    m_out->max_delay = static_cast<int>(0.7 * AV_TIME_BASE);
    const int rc = avformat_write_header(m_out.get(), &d);
    for (const AVDictionaryEntry *e = nullptr; (e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX));)
        note("muxer option -" + std::string(e->key) + " not used");
    av_dict_free(&d);
    if (rc < 0)
        fail(QStringLiteral("cannot write the output header"), rc);
    m_headerWritten = true;
    while (!m_queue.empty()) {
        QueuedPacket q = std::move(m_queue.front());
        m_queue.pop_front();
        writePacket(q.pkt.get(), q.st, q.tb);
    }
    m_queueBytes = 0;
}

FilterChain makeChain(const std::string &sourceName, const std::string &sourceArgs,
                      const std::string &sinkName, const std::string &text, int threads,
                      const std::function<void(AVFilterContext *)> &restrictSink,
                      const std::function<void(const QString &, int)> &fail)
{
    FilterChain c;
    c.graph.reset(avfilter_graph_alloc());
    if (!c.graph)
        fail(QStringLiteral("out of memory"), 0);
    c.graph->nb_threads = threads;
    int rc = avfilter_graph_create_filter(&c.source, avfilter_get_by_name(sourceName.c_str()), "in",
                                          sourceArgs.c_str(), nullptr, c.graph.get());
    if (rc < 0)
        fail(QStringLiteral("cannot create the filter source"), rc);
    c.sink
        = avfilter_graph_alloc_filter(c.graph.get(), avfilter_get_by_name(sinkName.c_str()), "out");
    if (!c.sink)
        fail(QStringLiteral("cannot create the filter sink"), 0);
    restrictSink(c.sink);
    rc = avfilter_init_str(c.sink, nullptr);
    if (rc < 0)
        fail(QStringLiteral("cannot create the filter sink"), rc);

    av::FilterInOutPtr outputs(avfilter_inout_alloc());
    av::FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        fail(QStringLiteral("out of memory"), 0);
    outputs->name = av_strdup("in");
    outputs->filter_ctx = c.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = c.sink;
    AVFilterInOut *in = inputs.release();
    AVFilterInOut *out = outputs.release();
    rc = avfilter_graph_parse_ptr(c.graph.get(), text.c_str(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
    if (rc < 0)
        fail(QStringLiteral("invalid filter chain \"%1\"").arg(QString::fromStdString(text)), rc);
    rc = avfilter_graph_config(c.graph.get(), nullptr);
    if (rc < 0)
        fail(QStringLiteral("cannot set up the filter chain \"%1\"")
                 .arg(QString::fromStdString(text)),
             rc);
    return c;
}

int filterThreads(const EncodeSettings &s)
{
    for (const auto &[k, v] : s.codecOptions)
        if (k == "threads")
            return std::atoi(v.c_str());
    return 0;
}

void Transcoder::configureVideoChain(const AVFrame *frame)
{
    const AVRational tb = m_inVideo->time_base;
    AVRational sar = frame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{0, 1};
    char args[512];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", frame->width,
                  frame->height, frame->format, tb.num, tb.den, sar.num, sar.den);
    std::string sourceArgs = args;
    const AVRational fr = av_guess_frame_rate(m_in.get(), m_inVideo, nullptr);
    if (fr.num > 0 && fr.den > 0)
        sourceArgs += ":frame_rate=" + std::to_string(fr.num) + "/" + std::to_string(fr.den);

    if (m_encPixFmt == AV_PIX_FMT_NONE) {
        if (m_settings.pixelFormat != AV_PIX_FMT_NONE)
            m_encPixFmt = m_settings.pixelFormat;
        else if (m_resolved.videoEncoder->pix_fmts)
            m_encPixFmt = avcodec_find_best_pix_fmt_of_list(
                m_resolved.videoEncoder->pix_fmts, static_cast<AVPixelFormat>(frame->format), 0,
                nullptr);
        else
            m_encPixFmt = static_cast<AVPixelFormat>(frame->format);
    }

    // As the tool does by default, a picture stored turned is turned upright before the chain.
    std::string text;
    if (const uint8_t *matrix
        = av_stream_get_side_data(m_inVideo, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double theta = -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
        const long turn = std::lround(theta - 360 * std::floor(theta / 360 + 0.9 / 360));
        if (turn == 90)
            text = "transpose=clock";
        else if (turn == 180)
            text = "hflip,vflip";
        else if (turn == 270)
            text = "transpose=cclock";
    }
    if (!m_settings.filterChain().empty())
        text += (text.empty() ? "" : ",") + m_settings.filterChain();
    const auto append = [&text](const std::string &step) {
        if (!text.empty())
            text += ',';
        text += step;
    };
    AVPixelFormat sinkFormat;
    if (m_useHook) {
        append("format=bgra");
        sinkFormat = AV_PIX_FMT_BGRA;
    } else {
        const std::string scale = scaleStep();
        if (!scale.empty())
            append(scale);
        append(std::string("format=") + av_get_pix_fmt_name(m_encPixFmt));
        sinkFormat = m_encPixFmt;
    }
    m_videoChain = makeChain(
        "buffer", sourceArgs, "buffersink", text, filterThreads(m_settings),
        [sinkFormat](AVFilterContext *sink) {
            const AVPixelFormat list[] = {sinkFormat, AV_PIX_FMT_NONE};
            av_opt_set_int_list(sink, "pix_fmts", list, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
        },
        [this](const QString &what, int code) { fail(what, code); });
    m_chainWidth = frame->width;
    m_chainHeight = frame->height;
    m_chainFormat = frame->format;
    m_chainSar = frame->sample_aspect_ratio;

    if (m_frameRate.num == 0) {
        if (m_settings.frameRate) {
            m_frameRate = *m_settings.frameRate;
        } else {
            const AVRational sinkRate = av_buffersink_get_frame_rate(m_videoChain.sink);
            m_frameRate = sinkRate.num > 0 && sinkRate.den > 0 ? sinkRate : AVRational{25, 1};
        }
        const AVCodec *codec = m_resolved.videoEncoder;
        if (codec->supported_framerates) {
            const int idx = av_find_nearest_q_idx(m_frameRate, codec->supported_framerates);
            m_frameRate = codec->supported_framerates[idx];
        }
        if (codec->id == AV_CODEC_ID_MPEG4)
            av_reduce(&m_frameRate.num, &m_frameRate.den, m_frameRate.num, m_frameRate.den, 65535);
    }
}

std::string Transcoder::scaleStep() const
{
    int w = m_settings.width, h = m_settings.height;
    if (m_videoEnc) {
        w = m_videoEnc->width;
        h = m_videoEnc->height;
    }
    if (w <= 0 || h <= 0)
        return {};
    return "scale=" + std::to_string(w) + ":" + std::to_string(h);
}

void Transcoder::configureConvertChain(const AVFrame *bgra)
{
    const AVRational tb = av_buffersink_get_time_base(m_videoChain.sink);
    AVRational sar = bgra->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{0, 1};
    char args[512];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", bgra->width,
                  bgra->height, bgra->format, tb.num, tb.den, sar.num, sar.den);
    std::string text = scaleStep();
    if (!text.empty())
        text += ',';
    text += std::string("format=") + av_get_pix_fmt_name(m_encPixFmt);
    const AVPixelFormat fmt = m_encPixFmt;
    m_convertChain = makeChain(
        "buffer", args, "buffersink", text, filterThreads(m_settings),
        [fmt](AVFilterContext *sink) {
            const AVPixelFormat list[] = {fmt, AV_PIX_FMT_NONE};
            av_opt_set_int_list(sink, "pix_fmts", list, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
        },
        [this](const QString &what, int code) { fail(what, code); });
}

void Transcoder::configureAudioChain(const AVFrame *frame)
{
    AVChannelLayout inLayout;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
        av_channel_layout_default(
            &inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 2);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    char layoutText[256] = {};
    av_channel_layout_describe(&inLayout, layoutText, sizeof layoutText);
    av_channel_layout_uninit(&inLayout);
    const AVRational tb = m_inAudio->time_base;
    std::string args = "time_base=" + std::to_string(tb.num) + "/" + std::to_string(tb.den)
                       + ":sample_rate=" + std::to_string(frame->sample_rate) + ":sample_fmt="
                       + av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format))
                       + ":channel_layout=" + layoutText;
    AVCodecContext *enc = m_audioEnc.get();
    char outLayout[256] = {};
    av_channel_layout_describe(&enc->ch_layout, outLayout, sizeof outLayout);
    const std::string text
        = std::string("aformat=sample_fmts=") + av_get_sample_fmt_name(enc->sample_fmt)
          + ":sample_rates=" + std::to_string(enc->sample_rate) + ":channel_layouts=" + outLayout;
    m_audioChain = makeChain(
        "abuffer", args, "abuffersink", text, 1, [](AVFilterContext *) {},
        [this](const QString &what, int code) { fail(what, code); });
    if (!(enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && enc->frame_size > 0)
        av_buffersink_set_frame_size(m_audioChain.sink, enc->frame_size);
}

void Transcoder::decodeVideo(const AVPacket *pkt)
{
    int rc = avcodec_send_packet(m_videoDec.get(), pkt);
    if (rc < 0 && rc != AVERROR_EOF) {
        // A damaged packet: the tool reports it and goes on with the next one.
        ++m_videoDecodeErrors;
        return;
    }
    for (;;) {
        rc = avcodec_receive_frame(m_videoDec.get(), m_decFrame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0) {
            ++m_videoDecodeErrors;
            return;
        }
        ++m_decodedVideoFrames;
        m_decFrame->pts = m_decFrame->best_effort_timestamp;
        filterVideo(m_decFrame.get());
        av_frame_unref(m_decFrame.get());
        if (m_job.control && m_job.control->stopRequested())
            return;
    }
}

void Transcoder::decodeAudio(const AVPacket *pkt)
{
    int rc = avcodec_send_packet(m_audioDec.get(), pkt);
    if (rc < 0 && rc != AVERROR_EOF)
        return;
    for (;;) {
        rc = avcodec_receive_frame(m_audioDec.get(), m_decFrame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || rc < 0)
            return;
        m_decFrame->pts = m_decFrame->best_effort_timestamp;
        filterAudio(m_decFrame.get());
        av_frame_unref(m_decFrame.get());
    }
}

void Transcoder::filterVideo(AVFrame *frame)
{
    if (frame) {
        const bool changed = !m_videoChain.graph || frame->width != m_chainWidth
                             || frame->height != m_chainHeight || frame->format != m_chainFormat;
        if (changed) {
            if (m_videoChain.graph)
                filterVideo(nullptr); // drain what the old chain holds
            configureVideoChain(frame);
        }
    } else if (!m_videoChain.graph) {
        return;
    }
    int rc = av_buffersrc_add_frame_flags(m_videoChain.source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc < 0)
        fail(QStringLiteral("filtering a video frame failed"), rc);
    for (;;) {
        rc = av_buffersink_get_frame(m_videoChain.sink, m_filtFrame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            fail(QStringLiteral("filtering a video frame failed"), rc);
        if (m_useHook)
            hookAndConvert(m_filtFrame.get());
        else
            syncAndEncode(m_filtFrame.get());
        av_frame_unref(m_filtFrame.get());
    }
    if (!frame)
        m_videoChain = FilterChain{};
}

void Transcoder::hookAndConvert(AVFrame *frame)
{
    const AVRational tb = av_buffersink_get_time_base(m_videoChain.sink);
    const int64_t ptsUs = frame->pts == AV_NOPTS_VALUE
                              ? 0
                              : av_rescale_q(frame->pts, tb, AVRational{1, AV_TIME_BASE});
    if (m_firstSourcePtsUs == AV_NOPTS_VALUE)
        m_firstSourcePtsUs = ptsUs;
    ++m_frameNumber;
    if (!m_hookStopped && m_job.hook) {
        int rc = av_frame_make_writable(frame);
        if (rc < 0)
            fail(QStringLiteral("cannot prepare a frame for the hook"), rc);
        QImage image(frame->data[0], frame->width, frame->height, frame->linesize[0],
                     QImage::Format_ARGB32);
        HookInfo info;
        info.taskIndex = m_job.taskIndex;
        info.bitmap = &image;
        info.frameNumber = m_frameNumber;
        info.pts = ptsUs - m_firstSourcePtsUs;
        {
            std::unique_lock<std::mutex> lock;
            if (m_job.hookMutex)
                lock = std::unique_lock(*m_job.hookMutex);
            m_job.hook(info);
        }
        // A hook that replaced the picture instead of drawing into it: copy it back.
        if (image.constBits() != frame->data[0] && image.width() == frame->width
            && image.height() == frame->height) {
            const QImage back = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < frame->height; ++y)
                std::memcpy(frame->data[0] + y * frame->linesize[0], back.constScanLine(y),
                            static_cast<size_t>(frame->width) * 4);
        }
        if (info.stopHook)
            m_hookStopped = true;
    }
    convertForEncoder(frame);
}

bool Transcoder::convertDirectly(const AVFrame *bgra)
{
    if (m_encPixFmt != AV_PIX_FMT_YUV420P || bgra->format != AV_PIX_FMT_BGRA)
        return false;
    int w = m_settings.width > 0 ? m_settings.width : bgra->width;
    int h = m_settings.height > 0 ? m_settings.height : bgra->height;
    if (m_videoEnc) {
        w = m_videoEnc->width;
        h = m_videoEnc->height;
    }
    return w == bgra->width && h == bgra->height;
}

void Transcoder::convertForEncoder(AVFrame *bgra)
{
    // The common case, a same-size BGRA picture into 4:2:0: one SIMD pass of libyuv instead of
    // swscale's general path, which costs several times as much per frame.
    if (bgra && !m_convertChain.graph && convertDirectly(bgra)) {
        av::FramePtr out = av::makeFrame();
        if (!out)
            fail(QStringLiteral("out of memory"));
        out->format = AV_PIX_FMT_YUV420P;
        out->width = bgra->width;
        out->height = bgra->height;
        int rc = av_frame_get_buffer(out.get(), 0);
        if (rc >= 0)
            rc = av_frame_copy_props(out.get(), bgra);
        if (rc < 0)
            fail(QStringLiteral("converting a video frame failed"), rc);
        libyuv::ARGBToI420(bgra->data[0], bgra->linesize[0], out->data[0], out->linesize[0],
                           out->data[1], out->linesize[1], out->data[2], out->linesize[2],
                           bgra->width, bgra->height);
        out->color_range = AVCOL_RANGE_MPEG;
        m_directTimeBase = av_buffersink_get_time_base(m_videoChain.sink);
        m_directFrameRate = av_buffersink_get_frame_rate(m_videoChain.sink);
        m_directConversion = true;
        syncAndEncode(out.get());
        return;
    }
    if (!bgra && !m_convertChain.graph)
        return;

    if (bgra && m_convertChain.graph
        && (bgra->width != m_convertWidth || bgra->height != m_convertHeight)) {
        convertForEncoder(nullptr);
        m_convertChain = FilterChain{};
    }
    if (bgra && !m_convertChain.graph) {
        configureConvertChain(bgra);
        m_convertWidth = bgra->width;
        m_convertHeight = bgra->height;
    }
    if (!m_convertChain.graph)
        return;
    int rc = av_buffersrc_add_frame_flags(m_convertChain.source, bgra, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc < 0)
        fail(QStringLiteral("converting a video frame failed"), rc);
    av::FramePtr out = av::makeFrame();
    for (;;) {
        rc = av_buffersink_get_frame(m_convertChain.sink, out.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            fail(QStringLiteral("converting a video frame failed"), rc);
        m_directConversion = false;
        syncAndEncode(out.get());
        av_frame_unref(out.get());
    }
}

void Transcoder::syncAndEncode(AVFrame *frame)
{
    if (!m_videoEnc)
        openVideoEncoder(frame);
    AVCodecContext *enc = m_videoEnc.get();
    if (frame->width != enc->width || frame->height != enc->height || frame->format != enc->pix_fmt)
        fail(QStringLiteral("the picture size changed in the middle of the file"));

    // The hook's frame number and time were counted before this point, on the source frames.
    if (!m_useHook) {
        ++m_frameNumber;
    }
    const AVRational sinkTb = !m_useHook ? av_buffersink_get_time_base(m_videoChain.sink)
                              : m_directConversion
                                  ? m_directTimeBase
                                  : av_buffersink_get_time_base(m_convertChain.sink);
    const double framePts
        = frame->pts == AV_NOPTS_VALUE
              ? static_cast<double>(m_sync->nextSlot())
              : static_cast<double>(frame->pts) * av_q2d(sinkTb) / av_q2d(enc->time_base);
    double duration = 1.0;
    const AVRational srcRate = !m_useHook ? av_buffersink_get_frame_rate(m_videoChain.sink)
                               : m_directConversion
                                   ? m_directFrameRate
                                   : av_buffersink_get_frame_rate(m_convertChain.sink);
    if (srcRate.num > 0 && srcRate.den > 0)
        duration = 1.0 / (av_q2d(srcRate) * av_q2d(enc->time_base));
    duration = std::min(duration, 1.0);

    const VideoSync::Decision d = m_sync->next(framePts, duration);
    int64_t pts = d.firstPts;
    for (int i = 0; i < d.repeatPrevious + d.copies; ++i) {
        AVFrame *src = (i < d.repeatPrevious && m_lastFrame) ? m_lastFrame.get() : frame;
        av::FramePtr copy = av::makeFrame();
        if (av_frame_ref(copy.get(), src) < 0)
            fail(QStringLiteral("out of memory"));
        copy->pts = pts++;
        copy->pict_type = AV_PICTURE_TYPE_NONE;
        if (m_settings.topFieldFirst >= 0) {
            copy->top_field_first = m_settings.topFieldFirst;
        }
        encodeVideo(copy.get());
    }
    if (!m_lastFrame)
        m_lastFrame = av::makeFrame();
    av_frame_unref(m_lastFrame.get());
    av_frame_ref(m_lastFrame.get(), frame);

    if (m_firstOutputSlot == AV_NOPTS_VALUE)
        m_firstOutputSlot = d.firstPts;
    if (m_job.progressUs)
        m_job.progressUs->store(av_rescale_q(m_sync->nextSlot() - m_firstOutputSlot, enc->time_base,
                                             AVRational{1, AV_TIME_BASE}));
}

void Transcoder::encodeVideo(AVFrame *frame)
{
    if (!m_videoEnc)
        return;
    int rc = avcodec_send_frame(m_videoEnc.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF)
        fail(QStringLiteral("encoding a video frame failed"), rc);
    for (;;) {
        rc = avcodec_receive_packet(m_videoEnc.get(), m_encPkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            fail(QStringLiteral("encoding a video frame failed"), rc);
        m_encPkt->stream_index = m_outVideo->index;
        mux(m_encPkt.get(), m_outVideo, m_videoEnc->time_base);
    }
}

void Transcoder::filterAudio(AVFrame *frame)
{
    if (frame && !m_audioChain.graph)
        configureAudioChain(frame);
    if (!m_audioChain.graph)
        return;
    int rc = av_buffersrc_add_frame_flags(m_audioChain.source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (rc < 0)
        fail(QStringLiteral("resampling the audio failed"), rc);
    for (;;) {
        rc = av_buffersink_get_frame(m_audioChain.sink, m_filtFrame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            fail(QStringLiteral("resampling the audio failed"), rc);
        if (m_filtFrame->pts != AV_NOPTS_VALUE)
            m_filtFrame->pts
                = av_rescale_q(m_filtFrame->pts, av_buffersink_get_time_base(m_audioChain.sink),
                               m_audioEnc->time_base);
        encodeAudio(m_filtFrame.get());
        av_frame_unref(m_filtFrame.get());
    }
}

void Transcoder::encodeAudio(AVFrame *frame)
{
    int rc = avcodec_send_frame(m_audioEnc.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF)
        fail(QStringLiteral("encoding the audio failed"), rc);
    for (;;) {
        rc = avcodec_receive_packet(m_audioEnc.get(), m_encPkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            fail(QStringLiteral("encoding the audio failed"), rc);
        m_encPkt->stream_index = m_outAudio->index;
        mux(m_encPkt.get(), m_outAudio, m_audioEnc->time_base);
    }
}

void Transcoder::copyAudio(AVPacket *pkt)
{
    pkt->stream_index = m_outAudio->index;
    pkt->pos = -1;
    mux(pkt, m_outAudio, m_inAudio->time_base);
}

void Transcoder::mux(AVPacket *pkt, AVStream *st, AVRational tb)
{
    if (m_headerWritten) {
        writePacket(pkt, st, tb);
        return;
    }
    // Until every encoder is open the header cannot be written: keep the packets.
    if (m_queueBytes > kMuxQueueDataThreshold
        && m_queue.size() >= static_cast<size_t>(m_settings.maxMuxingQueueSize))
        fail(QStringLiteral("too many packets buffered for the output"));
    av::PacketPtr copy = av::makePacket();
    if (!copy || av_packet_ref(copy.get(), pkt) < 0)
        fail(QStringLiteral("out of memory"));
    m_queueBytes += static_cast<size_t>(pkt->size);
    m_queue.push_back({std::move(copy), st, tb});
    av_packet_unref(pkt);
}

void Transcoder::writePacket(AVPacket *pkt, AVStream *st, AVRational tb)
{
    // Rescaled only now: the muxer may change the stream's time base when it writes the header.
    av_packet_rescale_ts(pkt, tb, st->time_base);
    int64_t &last = m_lastMuxDts[st == m_outVideo ? 0 : 1];
    if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts) {
        const int64_t a = pkt->pts, b = pkt->dts, c = last + 1;
        pkt->pts = pkt->dts = a + b + c - std::min({a, b, c}) - std::max({a, b, c});
    }
    if (pkt->dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE) {
        const int64_t minDts = last + !(m_out->oformat->flags & AVFMT_TS_NONSTRICT);
        if (pkt->dts < minDts) {
            if (pkt->pts >= pkt->dts)
                pkt->pts = std::max(pkt->pts, minDts);
            pkt->dts = minDts;
        }
    }
    if (pkt->dts != AV_NOPTS_VALUE)
        last = pkt->dts;
    const int rc = av_interleaved_write_frame(m_out.get(), pkt);
    if (rc < 0)
        fail(QStringLiteral("writing %1 failed").arg(m_job.output.fileName), rc);
}

void Transcoder::finish()
{
    // Flush in the order data flows: decoders, chains, encoders.
    if (m_videoDec) {
        decodeVideo(nullptr);
        filterVideo(nullptr);
        if (m_useHook)
            convertForEncoder(nullptr);
    }
    if (m_audioDec) {
        decodeAudio(nullptr);
        filterAudio(nullptr);
    }
    if (!m_videoEnc) {
        if (m_videoDecodeErrors > 0)
            fail(QStringLiteral("no video frame could be decoded"));
        fail(QStringLiteral("the file holds no video frame"));
    }
    encodeVideo(nullptr);
    if (m_audioEnc)
        encodeAudio(nullptr);
    const int rc = av_write_trailer(m_out.get());
    if (rc < 0)
        fail(QStringLiteral("writing %1 failed").arg(m_job.output.fileName), rc);
    if (m_outOpened) {
        const int closeRc = avio_closep(&m_out->pb);
        m_outOpened = false;
        if (closeRc < 0)
            fail(QStringLiteral("writing %1 failed").arg(m_job.output.fileName), closeRc);
    }
}

TranscodeResult Transcoder::run()
{
    TranscodeResult result;
    m_sourcePath = fileNameBytes(m_job.input.fileName).toStdString();
    m_targetPath = fileNameBytes(m_job.output.fileName).toStdString();
    m_useHook = m_job.output.videoOutputHook && static_cast<bool>(m_job.hook);
    try {
        QString error;
        auto settings = parseOutputOptions(m_job.output.options, &error);
        if (!settings)
            fail(QStringLiteral("output options refused: ") + error);
        m_settings = std::move(*settings);
        auto resolved = resolveOutput(m_settings, m_targetPath, nullptr, &error);
        if (!resolved)
            fail(QStringLiteral("output refused: ") + error);
        m_resolved = *resolved;

        if (::access(m_sourcePath.c_str(), F_OK) != 0) // its own bytes: the name may not be UTF-8
            fail(QStringLiteral("the file does not exist"));
        openInput();
        prepareOutput();

        av::PacketPtr pkt = av::makePacket();
        if (!pkt || !m_encPkt || !m_decFrame || !m_filtFrame)
            fail(QStringLiteral("out of memory"));
        const int64_t offset = m_tsOffset;
        for (;;) {
            if (m_job.control && !m_job.control->waitWhilePaused())
                break;
            int rc = av_read_frame(m_in.get(), pkt.get());
            if (rc == AVERROR(EAGAIN))
                continue;
            if (rc == AVERROR_EOF)
                break;
            if (rc < 0)
                fail(QStringLiteral("reading the file failed"), rc);
            av::PacketUnref unref(pkt.get());
            AVStream *st = m_in->streams[pkt->stream_index];
            if (offset) {
                const int64_t o = av_rescale_q(offset, AVRational{1, AV_TIME_BASE}, st->time_base);
                if (pkt->pts != AV_NOPTS_VALUE)
                    pkt->pts += o;
                if (pkt->dts != AV_NOPTS_VALUE)
                    pkt->dts += o;
            }
            if (pkt->stream_index == m_videoIndex)
                decodeVideo(pkt.get());
            else if (pkt->stream_index == m_audioIndex) {
                if (m_resolved.audioCopy)
                    copyAudio(pkt.get());
                else
                    decodeAudio(pkt.get());
            }
        }
        if (m_job.control && m_job.control->stopRequested()) {
            result.stopped = true;
        } else {
            finish();
            // rename() replaces an older file of that name in one step.
            if (std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
                fail(QStringLiteral("cannot give the output its name %1: %2")
                         .arg(m_job.output.fileName, QString::fromLocal8Bit(std::strerror(errno))));
            m_tempCreated = false;
            result.finished = true;
        }
    } catch (const TaskFailure &f) {
        result.error = f.message;
    }
    // Close everything before removing what was left half-written.
    m_queue.clear();
    m_videoChain = {};
    m_convertChain = {};
    m_audioChain = {};
    m_videoEnc.reset();
    m_audioEnc.reset();
    m_out.reset();
    m_in.reset();
    if (m_tempCreated) {
        std::remove(m_tempPath.c_str());
    }
    return result;
}

} // namespace

TranscodeResult runTranscode(const TranscodeJob &job)
{
    Transcoder t(job);
    return t.run();
}

} // namespace marvane
