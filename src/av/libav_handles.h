#pragma once
// Move-only owners for every FFmpeg handle the program holds. The deleters are FFmpeg's own free
// functions; this is the one place where they are called. Owners may be used on any thread, one
// thread per owner.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace marvane::av {

struct FormatInputDeleter
{
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
// An output context: its I/O context is closed by whoever opened it (see closeOutput below).
struct FormatOutputDeleter
{
    void operator()(AVFormatContext *ctx) const
    {
        if (ctx && ctx->oformat && !(ctx->oformat->flags & AVFMT_NOFILE) && ctx->pb)
            avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext *ctx) const { avcodec_free_context(&ctx); }
};
struct PacketDeleter
{
    void operator()(AVPacket *pkt) const { av_packet_free(&pkt); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct SwsContextDeleter
{
    void operator()(SwsContext *ctx) const { sws_freeContext(ctx); }
};
struct SwrContextDeleter
{
    void operator()(SwrContext *ctx) const { swr_free(&ctx); }
};
struct FilterGraphDeleter
{
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
struct FilterInOutDeleter
{
    void operator()(AVFilterInOut *io) const { avfilter_inout_free(&io); }
};
struct DictionaryDeleter
{
    void operator()(AVDictionary *dict) const { av_dict_free(&dict); }
};

using FormatInputPtr = std::unique_ptr<AVFormatContext, FormatInputDeleter>;
using FormatOutputPtr = std::unique_ptr<AVFormatContext, FormatOutputDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;

inline PacketPtr makePacket()
{
    return PacketPtr(av_packet_alloc());
}
inline FramePtr makeFrame()
{
    return FramePtr(av_frame_alloc());
}
inline CodecContextPtr makeCodecContext(const AVCodec *codec)
{
    return CodecContextPtr(avcodec_alloc_context3(codec));
}

// Unreferences a packet's payload when the scope ends (one packet object reused in a read loop).
class PacketUnref
{
public:
    explicit PacketUnref(AVPacket *pkt)
        : m_pkt(pkt)
    {
    }
    ~PacketUnref() { av_packet_unref(m_pkt); }
    PacketUnref(const PacketUnref &) = delete;
    PacketUnref &operator=(const PacketUnref &) = delete;

private:
    AVPacket *m_pkt;
};

// FFmpeg's own text for an error code.
inline std::string errorText(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Opens an input file (UTF-8 path). On failure gives an empty owner and the error code in *error.
// format: a demuxer name to force, or nullptr to probe.
inline FormatInputPtr openInput(const char *utf8Path, const char *format = nullptr,
                                int *error = nullptr)
{
    const AVInputFormat *fmt = format && *format ? av_find_input_format(format) : nullptr;
    if (format && *format && !fmt) {
        if (error)
            *error = AVERROR_DEMUXER_NOT_FOUND;
        return {};
    }
    AVFormatContext *raw = nullptr;
    const int rc = avformat_open_input(&raw, utf8Path, fmt, nullptr);
    if (rc < 0) {
        // avformat_open_input frees the context itself on failure.
        if (error)
            *error = rc;
        return {};
    }
    if (error)
        *error = 0;
    return FormatInputPtr(raw);
}

} // namespace marvane::av
