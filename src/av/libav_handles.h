#pragma once
// Move-only owners for every FFmpeg handle the program holds. The release functions are FFmpeg's
// own; this is the one place where they are called. Owners may be used on any thread, one thread
// per owner.

#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace marvane::av {

// Owns one FFmpeg object and releases it with Release, FFmpeg's own function that frees the
// object and clears the pointer. slot() lends the pointer's address to a C call that allocates,
// replaces or frees it (av_dict_set, avcodec_open2, avfilter_graph_parse_ptr ...), so that the
// owner stays right whatever the call did and nothing is released by hand.
template<class T, void (*Release)(T **)>
class AvOwner
{
public:
    AvOwner() = default;
    explicit AvOwner(T *p)
        : m_p(p)
    {
    }
    AvOwner(AvOwner &&other) noexcept
        : m_p(std::exchange(other.m_p, nullptr))
    {
    }
    AvOwner &operator=(AvOwner &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_p, nullptr));
        return *this;
    }
    AvOwner(const AvOwner &) = delete;
    AvOwner &operator=(const AvOwner &) = delete;
    ~AvOwner() { reset(); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T **slot() { return &m_p; }
    void reset(T *p = nullptr)
    {
        if (m_p)
            Release(&m_p);
        m_p = p;
    }
    // Hands the object to a C call that takes it over.
    [[nodiscard]] T *release() { return std::exchange(m_p, nullptr); }

private:
    T *m_p = nullptr;
};

// An output context: its I/O context is closed by whoever opened it (closeOutputFile below);
// one left open is closed here.
inline void releaseOutput(AVFormatContext **ctx)
{
    AVFormatContext *c = *ctx;
    if (c && c->oformat && !(c->oformat->flags & AVFMT_NOFILE) && c->pb)
        avio_closep(&c->pb);
    avformat_free_context(c);
    *ctx = nullptr;
}
inline void releaseScaler(SwsContext **ctx)
{
    sws_freeContext(*ctx);
    *ctx = nullptr;
}

using FormatInputPtr = AvOwner<AVFormatContext, avformat_close_input>;
using FormatOutputPtr = AvOwner<AVFormatContext, releaseOutput>;
using CodecContextPtr = AvOwner<AVCodecContext, avcodec_free_context>;
using PacketPtr = AvOwner<AVPacket, av_packet_free>;
using FramePtr = AvOwner<AVFrame, av_frame_free>;
using SwsContextPtr = AvOwner<SwsContext, releaseScaler>;
using SwrContextPtr = AvOwner<SwrContext, swr_free>;
using FilterGraphPtr = AvOwner<AVFilterGraph, avfilter_graph_free>;
using FilterInOutPtr = AvOwner<AVFilterInOut, avfilter_inout_free>;
using DictionaryPtr = AvOwner<AVDictionary, av_dict_free>;
// Buffers handed out stay valid after the pool's owner lets go; the pool goes with the last.
using BufferPoolPtr = AvOwner<AVBufferPool, av_buffer_pool_uninit>;

// One dictionary per stream, for calls that take an array of them (avformat_find_stream_info).
class DictionaryList
{
public:
    explicit DictionaryList(size_t count)
        : m_dicts(count, nullptr)
    {
    }
    DictionaryList(const DictionaryList &) = delete;
    DictionaryList &operator=(const DictionaryList &) = delete;
    ~DictionaryList()
    {
        for (AVDictionary *&d : m_dicts)
            av_dict_free(&d);
    }
    AVDictionary **data() { return m_dicts.data(); }
    size_t size() const { return m_dicts.size(); }

private:
    std::vector<AVDictionary *> m_dicts;
};

// Closes the I/O context of an output opened with avio_open; FFmpeg's code for a failed close
// (the last bytes not written).
inline int closeOutputFile(AVFormatContext *ctx)
{
    return avio_closep(&ctx->pb);
}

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

// Adds a chapter to an output context before its header is written; the context owns it from
// then on (avformat_free_context frees its chapters with it). False when out of memory.
inline bool addChapter(AVFormatContext *ctx, int64_t id, AVRational timeBase, int64_t start,
                       int64_t end, const char *title)
{
    auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
    if (!chapter)
        return false;
    chapter->id = id;
    chapter->time_base = timeBase;
    chapter->start = start;
    chapter->end = end;
    int count = static_cast<int>(ctx->nb_chapters);
    if (av_dict_set(&chapter->metadata, "title", title, 0) < 0
        || av_dynarray_add_nofree(&ctx->chapters, &count, chapter) < 0) {
        av_dict_free(&chapter->metadata);
        av_free(chapter);
        return false;
    }
    ctx->nb_chapters = static_cast<unsigned>(count);
    return true;
}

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
