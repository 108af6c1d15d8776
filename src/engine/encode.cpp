/*
 * Encodes the text track, the sound and the picture, and passes the packets to one muxer. The
 * video encoder opens late, on its first frame, because that frame fixes the size, format and
 * colours; its open() also writes the file header, so the text and audio encoders must be opened
 * before the first picture is encoded. Pixel format and frame rate are settled before that and
 * then stay fixed. For each picture, encode() asks the VideoSync how many output slots to fill,
 * and send() collects the finished packets. Errors leave through the task's fail(), which throws.
 */
#include "engine/encode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include "engine/demux.h"
#include "engine/mux.h"

namespace marvane::engine {

namespace {

// Opens an encoder with the codec options meant for its stream; every option it did not take
// goes to the log.
int openWithOptions(const TaskContext &task, AVCodecContext *enc, const AVCodec *codec,
                    AVMediaType type, const char *what, int64_t bitRate = 0)
{
    // A bit rate given by the caller replaces any "b" among the options, whereas "threads" is
    // filled in only when the options leave it open.
    av::DictionaryPtr opts = codecOptionsForStream(task.settings, codec, type);
    if (bitRate > 0)
        av_dict_set_int(opts.slot(), "b", bitRate, 0);
    if (!av_dict_get(opts.get(), "threads", nullptr, 0))
        av_dict_set(opts.slot(), "threads", "auto", 0);
    // avcodec_open2() takes the options it used out of the dictionary, so whatever the loop below
    // still finds went unused.
    const int rc = avcodec_open2(enc, codec, opts.slot());
    for (const AVDictionaryEntry *e = nullptr;
         (e = av_dict_get(opts.get(), "", e, AV_DICT_IGNORE_SUFFIX));)
        task.note(std::string(what) + " encoder option -" + std::string(e->key) + " not used by "
                  + std::string(codec->name));
    return rc;
}

// The style table the text encoder starts from: one plain style, as players show a text track
// of their own accord.
constexpr char kTextTrackHeader[] = "[Script Info]\r\n"
                                    "ScriptType: v4.00+\r\n"
                                    "PlayResX: 384\r\n"
                                    "PlayResY: 288\r\n"
                                    "\r\n"
                                    "[V4+ Styles]\r\n"
                                    "Format: Name, Fontname, Fontsize, PrimaryColour, "
                                    "SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
                                    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                                    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                                    "MarginV, Encoding\r\n"
                                    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,"
                                    "100,100,0,0,1,1,0,2,10,10,10,0\r\n"
                                    "\r\n"
                                    "[Events]\r\n"
                                    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, "
                                    "MarginV, Effect, Text\r\n";

// Bit rates to try, nearest to the one asked first, when an encoder refuses the asked one. Vorbis
// takes only some bit rates for each sample rate and channel count (a PCM source's 1536 kb/s, or
// a mono 32 kb/s one, is refused) and publishes no table of them.
std::vector<int64_t> nearbyBitRates(int64_t asked, int channels)
{
    // The rate asked for is left out, since it has just been refused. For 1536000 b/s and two
    // channels the list starts with 384000, then 320000.
    std::vector<int64_t> rates;
    for (const int64_t perChannel :
         {192000, 160000, 128000, 112000, 96000, 80000, 64000, 48000, 40000, 32000, 24000})
        if (perChannel * channels != asked)
            rates.push_back(perChannel * channels);
    // The stable sort keeps the higher rate first on a tie: for mono at 32000, both 40000 and
    // 24000 are 8000 away, and 40000 is tried first.
    std::stable_sort(rates.begin(), rates.end(), [asked](int64_t a, int64_t b) {
        return std::abs(a - asked) < std::abs(b - asked);
    });
    return rates;
}

} // namespace

// Encodes every cue at once and queues the packets in the muxer, so the track needs no later
// flush. Cue times are in milliseconds, the offset in microseconds.
void TextTrackEncoder::open(const std::vector<TextCue> &cues, int64_t offsetUs)
{
    const bool subRip = m_task.job.output.textTrack.codec == TextTrackCodec::SubRip;
    const AVCodec *codec = avcodec_find_encoder(subRip ? AV_CODEC_ID_SUBRIP : AV_CODEC_ID_MOV_TEXT);
    if (!codec)
        m_task.fail(QStringLiteral("this build has no %1 encoder for the time track")
                        .arg(QLatin1String(subRip ? "SubRip" : "mov_text")));
    m_enc = av::makeCodecContext(codec);
    if (!m_enc)
        m_task.fail(QStringLiteral("out of memory"));
    AVCodecContext *enc = m_enc.get();
    // One tick is a millisecond, so cue times serve as timestamps without conversion.
    enc->time_base = AVRational{1, 1000};
    const size_t headerSize = sizeof kTextTrackHeader - 1;
    // The codec context frees this header itself with libav's allocator, so it has to come from
    // av_mallocz(). The extra byte keeps the text zero-terminated and is not counted in the size.
    enc->subtitle_header = static_cast<uint8_t *>(av_mallocz(headerSize + 1));
    if (!enc->subtitle_header)
        m_task.fail(QStringLiteral("out of memory"));
    std::memcpy(enc->subtitle_header, kTextTrackHeader, headerSize);
    enc->subtitle_header_size = static_cast<int>(headerSize);
    int rc = avcodec_open2(enc, codec, nullptr);
    if (rc < 0)
        m_task.fail(QStringLiteral("cannot open the %1 encoder").arg(QLatin1String(codec->name)),
                    rc);
    // Added after opening, because the encoder's own header data exists only from then on.
    m_muxer.addTextStream(enc);

    // Fractions of a millisecond are cut off: 1500999 becomes 1500.
    const int64_t offsetMs = offsetUs / 1000;
    std::vector<uint8_t> buffer;
    for (const TextCue &cue : cues) {
        // The encoder reads an event line: ReadOrder, Layer, Style, Name, margins, Effect, Text.
        const QByteArray line = QByteArrayLiteral("0,0,Default,,0,0,0,,") + cue.text.toUtf8();
        // Leaves room for markup that makes the encoded text longer than its line: 40 bytes of
        // line get a buffer of 1184.
        buffer.resize(size_t(line.size()) * 4 + 1024);
        AVSubtitleRect rect{};
        rect.type = SUBTITLE_ASS;
        // libav wants a non-const pointer here; line must stay alive and unchanged until the
        // encode call returns.
        rect.ass = const_cast<char *>(line.constData());
        AVSubtitleRect *rects[] = {&rect};
        AVSubtitle sub{};
        sub.num_rects = 1;
        sub.rects = rects;
        // A cue that ends before it starts counts as zero long. Without the clamp, the cast to
        // unsigned would turn -1 into more than four billion milliseconds.
        sub.end_display_time = static_cast<uint32_t>(std::max<int64_t>(0, cue.endMs - cue.startMs));
        rc = avcodec_encode_subtitle(enc, buffer.data(), static_cast<int>(buffer.size()), &sub);
        if (rc < 0)
            m_task.fail(QStringLiteral("cannot encode a caption of the time track"), rc);
        av::PacketPtr pkt = av::makePacket();
        // On success rc is the number of bytes written, so the packet gets exactly that size and
        // not the buffer's.
        if (!pkt || av_new_packet(pkt.get(), rc) < 0)
            m_task.fail(QStringLiteral("out of memory"));
        std::memcpy(pkt->data, buffer.data(), size_t(rc));
        // A cue at 2000 ms with an offset of 1500 ms is stamped 3500.
        pkt->pts = pkt->dts = cue.startMs + offsetMs;
        pkt->duration = std::max<int64_t>(0, cue.endMs - cue.startMs);
        pkt->flags |= AV_PKT_FLAG_KEY;
        m_muxer.queueText(std::move(pkt));
    }
}

// Tries the requested bit rate first. Only an EINVAL with a known rate and channel count leads to
// the nearby rates; any other error ends in the failure below.
void AudioEncoder::open(const AVCodecParameters *par)
{
    const AVCodec *codec = m_task.resolved.audioEncoder;
    m_enc = makeContext(par);
    // Read before opening: a refused open clears the layout.
    const int channels = m_enc->ch_layout.nb_channels;
    int rc = openWithOptions(m_task, m_enc.get(), codec, AVMEDIA_TYPE_AUDIO, "audio");
    // Read after the first attempt, because the rate may come from the codec options, which reach
    // the context only during opening.
    const int64_t asked = m_enc->bit_rate;
    if (rc == AVERROR(EINVAL) && asked > 0 && channels > 0) {
        // A refused context is not opened again; each try starts from a fresh one.
        for (const int64_t bitRate : nearbyBitRates(asked, channels)) {
            m_enc = makeContext(par);
            rc = openWithOptions(m_task, m_enc.get(), codec, AVMEDIA_TYPE_AUDIO, "audio", bitRate);
            if (rc >= 0) {
                m_task.note("encoder " + std::string(codec->name) + " refuses "
                            + std::to_string(asked) + " b/s; using " + std::to_string(bitRate));
                break;
            }
        }
    }
    if (rc < 0)
        m_task.fail(
            QStringLiteral("cannot open the audio encoder %1").arg(QLatin1String(codec->name)), rc);
    AVStream *out = m_muxer.audioStream();
    // Copied from the opened context, so the stream describes what the encoder settled on,
    // including the header data it made while opening.
    const int r2 = avcodec_parameters_from_context(out->codecpar, m_enc.get());
    if (r2 < 0)
        m_task.fail(QStringLiteral("cannot set up the audio stream"), r2);
    // The muxer may choose another time base when the header is written; encode() therefore passes
    // the encoder's own along with each packet.
    out->time_base = m_enc->time_base;
}

// Fills a fresh, unopened context. Settings win over the source's parameters, and values missing
// from the encoder's lists are replaced by a listed one. open() calls this again for each retry,
// so the notes on replaced values can appear more than once.
av::CodecContextPtr AudioEncoder::makeContext(const AVCodecParameters *par) const
{
    const AVCodec *codec = m_task.resolved.audioEncoder;
    const EncodeSettings &settings = m_task.settings;
    av::CodecContextPtr context = av::makeCodecContext(codec);
    if (!context || !m_pkt)
        m_task.fail(QStringLiteral("out of memory"));
    AVCodecContext *enc = context.get();

    int rate = settings.sampleRate > 0 ? settings.sampleRate : par->sample_rate;
    // The list ends with a zero. With 48000 and 24000 listed, 44100 becomes 48000; on a tie the
    // rate listed first stays, as the comparison is strict.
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
            m_task.note("encoder " + std::string(codec->name) + " cannot take "
                        + std::to_string(rate) + " Hz; using " + std::to_string(best) + " Hz");
            rate = best;
        }
    }
    enc->sample_rate = rate;

    const int channels = settings.channels > 0 ? settings.channels : par->ch_layout.nb_channels;
    AVChannelLayout layout{}; // released by av_channel_layout_copy before it is written
    // The source's layout is kept only if no channel count was set and the layout names its
    // speakers. Otherwise the default layout for the count is used, and stereo when the count is
    // unknown.
    if (settings.channels <= 0 && par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&layout, &par->ch_layout);
    else
        av_channel_layout_default(&layout, channels > 0 ? channels : 2);
    if (codec->ch_layouts) {
        bool supported = false;
        for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels; ++l)
            if (av_channel_layout_compare(l, &layout) == 0)
                supported = true;
        if (!supported) {
            // A layout with the same number of channels is preferred, the first one listed. Only
            // if there is none does the nearest count win, and only that case is logged, since it
            // changes how many channels the output has.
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
                m_task.note("encoder " + std::string(codec->name) + " cannot take "
                            + std::to_string(layout.nb_channels) + " channels; using "
                            + std::to_string(pick->nb_channels));
            }
            av_channel_layout_uninit(&layout);
            av_channel_layout_copy(&layout, pick);
        }
    }
    av_channel_layout_copy(&enc->ch_layout, &layout);
    av_channel_layout_uninit(&layout);

    // Starts from the encoder's first format and switches to the source's own when that is listed,
    // which spares a sample conversion.
    enc->sample_fmt
        = codec->sample_fmts ? codec->sample_fmts[0] : static_cast<AVSampleFormat>(par->format);
    if (codec->sample_fmts)
        for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == par->format)
                enc->sample_fmt = *f;
    // One tick is one sample, so audio timestamps count samples.
    enc->time_base = AVRational{1, rate};
    // Such containers keep the codec header in the file header instead of the packets. The flag
    // must be set before the encoder is opened.
    if (m_muxer.format()->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context;
}

// A null frame starts the drain, which brings out the packets the encoder still holds.
void AudioEncoder::encode(AVFrame *frame)
{
    int rc = avcodec_send_frame(m_enc.get(), frame);
    if (rc < 0 && rc != AVERROR_EOF)
        m_task.fail(QStringLiteral("encoding the audio failed"), rc);
    // Taking every ready packet here leaves the encoder able to accept the next frame. EAGAIN ends
    // the loop in normal running, EOF after the drain.
    for (;;) {
        rc = avcodec_receive_packet(m_enc.get(), m_pkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            m_task.fail(QStringLiteral("encoding the audio failed"), rc);
        AVStream *out = m_muxer.audioStream();
        m_pkt->stream_index = out->index;
        m_muxer.write(m_pkt.get(), out, m_enc->time_base);
    }
}

AVPixelFormat VideoEncoder::choosePixelFormat(AVPixelFormat sourceFormat)
{
    // Decided by the first call; later calls return the same format whatever source they name. The
    // setting comes first, then the encoder's closest listed format, then the source's own.
    if (m_pixFmt == AV_PIX_FMT_NONE) {
        const AVCodec *codec = m_task.resolved.videoEncoder;
        if (m_task.settings.pixelFormat != AV_PIX_FMT_NONE)
            m_pixFmt = m_task.settings.pixelFormat;
        else if (codec->pix_fmts)
            m_pixFmt = avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, sourceFormat, 0, nullptr);
        else
            m_pixFmt = sourceFormat;
    }
    return m_pixFmt;
}

void VideoEncoder::chooseFrameRate(AVRational chainRate)
{
    // The first rate chosen stays, as time base and output slots are derived from it.
    if (m_frameRate.num != 0)
        return;
    // The setting comes before the chain's rate, and 25 fps stands in when the chain knows none.
    if (m_task.settings.frameRate)
        m_frameRate = *m_task.settings.frameRate;
    else
        m_frameRate = chainRate.num > 0 && chainRate.den > 0 ? chainRate : AVRational{25, 1};
    const AVCodec *codec = m_task.resolved.videoEncoder;
    if (codec->supported_framerates) {
        const int idx = av_find_nearest_q_idx(m_frameRate, codec->supported_framerates);
        m_frameRate = codec->supported_framerates[idx];
    }
    // MPEG-4 stores its time resolution in 16 bits, and the rate's numerator becomes the time
    // base's denominator. 30000/1001 passes unchanged, while 120000/1001 is replaced by a close
    // fraction with smaller terms.
    if (codec->id == AV_CODEC_ID_MPEG4)
        av_reduce(&m_frameRate.num, &m_frameRate.den, m_frameRate.num, m_frameRate.den, 65535);
}

std::string VideoEncoder::scaleStep() const
{
    int w = m_task.settings.width, h = m_task.settings.height;
    // Once open, the encoder cannot change size, so its own size replaces the settings and later
    // pictures of another size are scaled to it.
    if (m_enc) {
        w = m_enc->width;
        h = m_enc->height;
    }
    // Both dimensions are needed; otherwise no scale step is made and the picture keeps its size.
    if (w <= 0 || h <= 0)
        return {};
    return "scale=" + std::to_string(w) + ":" + std::to_string(h);
}

bool VideoEncoder::takesDirectly(const AVFrame *bgra) const
{
    if (m_pixFmt != AV_PIX_FMT_YUV420P || bgra->format != AV_PIX_FMT_BGRA)
        return false;
    return takesSize(bgra->width, bgra->height);
}

bool VideoEncoder::takesSize(int width, int height) const
{
    // A dimension that is not set accepts the picture's own, so without settings any size fits
    // until the encoder is open. With 1280x720 set, a 1920x1080 picture does not.
    int w = m_task.settings.width > 0 ? m_task.settings.width : width;
    int h = m_task.settings.height > 0 ? m_task.settings.height : height;
    if (m_enc) {
        w = m_enc->width;
        h = m_enc->height;
    }
    return w == width && h == height;
}

// chooseFrameRate() must have run, since the time base is the inverse of its result.
void VideoEncoder::open(const AVFrame *first)
{
    const AVCodec *codec = m_task.resolved.videoEncoder;
    const EncodeSettings &settings = m_task.settings;
    m_enc = av::makeCodecContext(codec);
    if (!m_enc || !m_pkt)
        m_task.fail(QStringLiteral("out of memory"));
    AVCodecContext *enc = m_enc.get();
    enc->width = first->width;
    enc->height = first->height;
    enc->pix_fmt = static_cast<AVPixelFormat>(first->format);
    // One tick is one output frame, 1/25 s at 25 fps, so video timestamps are plain slot numbers.
    enc->time_base = av_inv_q(m_frameRate);
    enc->framerate = m_frameRate;
    // The setting is the shape of the whole picture, the encoder wants that of one pixel: 16:9 at
    // 720x576 gives 16/9 * 576/720 = 64/45.
    if (settings.aspect)
        enc->sample_aspect_ratio = av_mul_q(*settings.aspect, AVRational{enc->height, enc->width});
    else
        enc->sample_aspect_ratio = first->sample_aspect_ratio;
    if (settings.topFieldFirst == 0)
        enc->field_order = AV_FIELD_BB;
    else if (settings.topFieldFirst == 1)
        enc->field_order = AV_FIELD_TT;
    const AVOutputFormat *of = m_muxer.format();
    if (of->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (first->color_range != AVCOL_RANGE_UNSPECIFIED)
        enc->color_range = first->color_range;
    enc->colorspace = first->colorspace;
    enc->color_primaries = first->color_primaries;
    enc->color_trc = first->color_trc;

    const int rc = openWithOptions(m_task, enc, codec, AVMEDIA_TYPE_VIDEO, "video");
    if (rc < 0)
        m_task.fail(
            QStringLiteral("cannot open the video encoder %1").arg(QLatin1String(codec->name)), rc);
    AVStream *out = m_muxer.videoStream();
    const int r2 = avcodec_parameters_from_context(out->codecpar, enc);
    if (r2 < 0)
        m_task.fail(QStringLiteral("cannot set up the video stream"), r2);
    out->time_base = enc->time_base;
    out->avg_frame_rate = m_frameRate;
    out->sample_aspect_ratio = enc->sample_aspect_ratio;

    // The tool's vsync choice for this muxer.
    VideoSync::Mode mode = VideoSync::Mode::Cfr;
    // The name test comes before the flags, so avi gets Vfr whatever its flags say. Muxers without
    // a variable frame rate stay at Cfr.
    if (std::string(of->name) == "avi")
        mode = VideoSync::Mode::Vfr;
    else if (of->flags & AVFMT_VARIABLE_FPS)
        mode = (of->flags & AVFMT_NOTIMESTAMPS) ? VideoSync::Mode::Passthrough
                                                : VideoSync::Mode::Vfr;
    unsigned streams = 0;
    {
        // The block releases the lock once the count is copied, so the reading thread does not
        // wait while the header is written.
        const auto hold = m_source.holdReading();
        streams = m_source.context()->nb_streams;
    }
    if (mode == VideoSync::Mode::Cfr && (streams == 1 || settings.copyTimestamps))
        mode = VideoSync::Mode::VsCfr;
    m_sync.emplace(mode);
    // Comes last, because the header needs the video stream's parameters, and no stream can be
    // added after it.
    m_muxer.writeHeader();
}

void VideoEncoder::encode(const TimedFrame &timed)
{
    AVFrame *frame = timed.frame;
    if (!m_enc)
        open(frame);
    AVCodecContext *enc = m_enc.get();
    // The check covers the pixel format as well as the size. The conversion stage scales to the
    // open encoder's size, so its frames should already match.
    if (frame->width != enc->width || frame->height != enc->height || frame->format != enc->pix_fmt)
        m_task.fail(QStringLiteral("the picture size changed in the middle of the file"));

    const auto [framePts, duration] = slotsOf(timed);
    const VideoSync::Decision d = m_sync->next(framePts, duration);
    int64_t pts = d.firstPts;
    // With repeatPrevious 1, copies 1 and firstPts 10, the previous picture goes to slot 10 and
    // this one to slot 11. When both counts are 0, the frame is dropped.
    for (int i = 0; i < d.repeatPrevious + d.copies; ++i) {
        // If no previous picture is held, the current one fills its slots.
        AVFrame *src = (i < d.repeatPrevious && m_lastFrame && m_lastFrame->buf[0])
                           ? m_lastFrame.get()
                           : frame;
        av::FramePtr copy = av::makeFrame();
        // The new frame shares the picture data, so each copy has its own timestamp without any
        // pixels being copied.
        if (av_frame_ref(copy.get(), src) < 0)
            m_task.fail(QStringLiteral("out of memory"));
        copy->pts = pts++;
        // Clears the type the source's codec gave the picture; otherwise the encoder could take it
        // as a demand for that type.
        copy->pict_type = AV_PICTURE_TYPE_NONE;
        if (m_task.settings.topFieldFirst >= 0) {
            copy->top_field_first = m_task.settings.topFieldFirst;
        }
        send(copy.get());
    }
    if (!m_lastFrame)
        m_lastFrame = av::makeFrame();
    // The old reference must go before av_frame_ref() writes into the frame, or its buffers would
    // leak. A frame that was dropped is remembered too.
    av_frame_unref(m_lastFrame.get());
    av_frame_ref(m_lastFrame.get(), frame);

    if (m_firstOutputSlot == AV_NOPTS_VALUE)
        m_firstOutputSlot = d.firstPts;
    // Counts from the first slot, so a late start does not show as progress: 50 slots at 1/25 s
    // are 2000000 microseconds.
    if (m_task.job.progressUs)
        m_task.job.progressUs->store(av_rescale_q(m_sync->nextSlot() - m_firstOutputSlot,
                                                  enc->time_base, AVRational{1, AV_TIME_BASE}));
}

std::pair<double, double> VideoEncoder::slotsOf(const TimedFrame &timed) const
{
    const AVFrame *frame = timed.frame;
    const AVCodecContext *enc = m_enc.get();
    const double framePts
        = frame->pts == AV_NOPTS_VALUE
              ? static_cast<double>(m_sync->nextSlot())
              : static_cast<double>(frame->pts) * av_q2d(timed.timeBase) / av_q2d(enc->time_base);
    double duration = 1.0;
    const AVRational srcRate = timed.frameRate;
    // A 50 fps source in a 25 fps output gives 0.5 slot per frame. At 10 fps the result would be
    // 2.5, which the return caps at 1.
    if (srcRate.num > 0 && srcRate.den > 0)
        duration = 1.0 / (av_q2d(srcRate) * av_q2d(enc->time_base));
    return {framePts, std::min(duration, 1.0)};
}

// Gives up the previous picture's buffer early when encode() will not need it. It must be called
// with the very frame that encode() gets next: for another frame the decision could differ, and
// encode() would then fill the repeated slots with the new picture.
void VideoEncoder::releasePreviousUnlessRepeated(const TimedFrame &next)
{
    if (!m_enc || !m_lastFrame || !m_lastFrame->buf[0])
        return;
    // The decision is plain arithmetic on the frame's time: taken on a copy, it is the one
    // encode() will take for this frame.
    VideoSync trial = *m_sync;
    const auto [framePts, duration] = slotsOf(next);
    if (trial.next(framePts, duration).repeatPrevious == 0)
        av_frame_unref(m_lastFrame.get());
}

// Ends the stream: the encoder accepts no frames after this. If no picture ever came, there is no
// encoder and nothing happens.
void VideoEncoder::flush()
{
    send(nullptr);
}

void VideoEncoder::send(AVFrame *frame)
{
    if (!m_enc)
        return;
    int rc = avcodec_send_frame(m_enc.get(), frame);
    // EOF means the encoder was already drained; it is tolerated, so a second flush does no harm.
    if (rc < 0 && rc != AVERROR_EOF)
        m_task.fail(QStringLiteral("encoding a video frame failed"), rc);
    for (;;) {
        rc = avcodec_receive_packet(m_enc.get(), m_pkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            m_task.fail(QStringLiteral("encoding a video frame failed"), rc);
        AVStream *out = m_muxer.videoStream();
        m_pkt->stream_index = out->index;
        // The encoder's time base goes along because the stream's may have changed when the header
        // was written.
        m_muxer.write(m_pkt.get(), out, m_enc->time_base);
    }
}

} // namespace marvane::engine
