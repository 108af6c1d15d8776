#pragma once
// The file decoder the job list probes with and the preview reads frames from: opens one file with
// libavformat and describes its streams. One object per user (the probe, the preview); not
// thread-safe. Failures are a false result from open and empty or -1 values afterwards; no
// call throws.

#include <cstdint>
#include <memory>

#include <QImage>
#include <QString>

#include "av/duration_check.h"
#include "av/libav_handles.h"
#include "base/regularfile.h"

namespace marvane {

// What the container states of the whole file.
struct FileSummary
{
    int64_t Duration = 0; // microseconds, 0 when unknown
    int64_t BitRate = 0;  // bits per second of the whole file, 0 when unknown
};

// The first video stream: its codec, picture size and frame rate.
struct VideoStreamSummary
{
    QString CodecName; // the codec's short name, e.g. "h264", "dvvideo"
    int Width = -1;    // -1: the file has no video stream
    int Height = -1;
    int FrameRateNum = 0;
    int FrameRateDen = 1;
    int StreamIndex = -1;
    double frameRate() const { return FrameRateDen ? double(FrameRateNum) / FrameRateDen : 0.0; }
};

// One audio stream: its codec, bit rate, channels and sample rate.
struct AudioStreamSummary
{
    QString CodecName; // empty: not an audio stream
    int64_t BitRate = 0;
    int Channels = 0;
    int SampleRate = 0;
};

// How much of a file open reads to describe its streams.
enum class StreamAnalysis {
    // The demuxer's own analysis: packets read and frames decoded until every stream is
    // described. What preview decoding starts from.
    Full,
    // For describing a file without decoding it: the container header alone where it states
    // every stream's facts (MP4, MOV, AVI, ASF), a bounded analysis for the MPEG streams and raw
    // DV, the full one otherwise. Size, codec, frame rate, duration and bit rates come out as the
    // full
    // analysis gives them.
    Describe,
};

class Decoder
{
public:
    Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    Decoder(Decoder &&) noexcept = default;
    Decoder &operator=(Decoder &&) noexcept = default;

    // Opens the file and reads its stream parameters; closes any file open before. False when the
    // file is no regular file (a FIFO, a device, a folder: refused before any open), or cannot be
    // opened or described (lastError() says why, in FFmpeg's words).
    bool open(const QString &fileName, StreamAnalysis analysis = StreamAnalysis::Full);
    // The same, for a file whose status the caller has just looked up.
    bool open(const QString &fileName, const FileStatus &status, StreamAnalysis analysis);
    void close();

    QString fileName() const { return m_fileName; }
    // The demuxer's short name ("mov,mp4,m4a,3gp,3g2,mj2", "dv", "image2" ...); empty when closed.
    QString formatName() const;
    // A demuxer name open forces instead of probing; empty means probe.
    QString forcedFormat() const { return m_forceFormat; }
    void setForceFormat(const QString &name) { m_forceFormat = name; }

    int audioStreamCount() const;
    int videoStreamCount() const;
    FileSummary fileSummary() const;
    // The file's size and the bit rates its streams state, added up: what a claimed duration is
    // checked against. The container's own bit rate is left out, as it is worked out from the
    // claimed duration.
    DurationBounds durationBounds() const;
    VideoStreamSummary firstVideoStream() const;
    // The audio stream with this stream index; an index that is no audio stream gives an empty
    // CodecName.
    AudioStreamSummary audioStream(int streamIndex) const;

    // Preview frames. Seek positions the file at pts microseconds from its start (the seek flags
    // of the engine's interface are accepted and unused); the next Decode then gives the first
    // frame at or after that time, as the ffmpeg tool's accurate seek does. decode(-1) decodes
    // the next video frame of the first video stream (false at the end of the file or when
    // nothing decodes); copyToImage copies the last decoded picture into bitmap as a 32-bit
    // image of the stored picture size. All three answer false when no file is open.
    bool seek(int64_t pts, int flags = 0);
    bool decode(int streamIndex = -1);
    bool copyToImage(QImage &bitmap);
    // The last decoded frame's time in microseconds from the start of the file (-1: none).
    int64_t lastFramePts() const { return m_lastFramePts; }

    const QString &lastError() const { return m_lastError; }
    // For the parts that read packets or frames from the open file.
    AVFormatContext *formatContext() const { return m_format.get(); }

private:
    int countStreams(AVMediaType type) const;
    bool openVideoDecoder();
    int64_t startTime() const;

    av::FormatInputPtr m_format;
    QString m_fileName;
    QString m_forceFormat;
    QString m_lastError;

    // Preview decoding state; reset by open and close.
    av::CodecContextPtr m_videoDecoder;
    int m_videoIndex = -1;
    av::FramePtr m_frame;
    av::PacketPtr m_packet;
    // Held with the release function copyToImage gives it (decoder_bitmap.cpp), so that what only
    // describes files links neither the scaler's library nor Qt's picture classes.
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> m_scaler{nullptr, nullptr};
    bool m_haveFrame = false;
    bool m_inputEnded = false;
    int64_t m_seekTarget = AV_NOPTS_VALUE; // microseconds, in the file's own timestamps
    int64_t m_lastFramePts = -1;
};

} // namespace marvane
