/*
 * A typical test generates a clip through the ffmpeg tool, attaches a RunLog to an engine, waits
 * for the closing event and then inspects the written file through probe or decodeFrame. The
 * RunLog is the state shared between the recording slots and the waiting code, so record must be
 * called before the engine can emit anything that the test needs. Waiting pumps Qt events on the
 * calling thread, which lets queued engine signals arrive. Failures come back as false or an empty
 * optional, leaving the assertion to the caller.
 */
#pragma once
// Helpers for the engine tests: tiny generated source clips, running an engine until its final
// event, and reading an output back with libavformat.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "av/libav_handles.h"
#include "engine/engine.h"

namespace enginetest {

// Runs the ffmpeg tool (fixtures only) with args after its quiet-overwrite switches.
inline bool runFfmpeg(const QStringList &args)
{
    // Arguments go to the process as a list with no shell, so paths with spaces need no quoting. A
    // tool that cannot start, runs past 60 seconds, crashes or exits with a nonzero code gives
    // false.
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"),
                                                  QStringLiteral("-v"), QStringLiteral("error")}
                                          + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A clip with a sine tone and no picture at all.
inline bool makeAudioOnlyClip(const QString &path, const QString &codec = QStringLiteral("aac"),
                              double seconds = 1.0)
{
    // The sine source is endless, so -t is what ends the encode.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"),
                      QString::number(seconds), QStringLiteral("-c:a"), codec, path});
}

// Makes a clip with the ffmpeg tool (fixtures only); true on success.
inline bool makeClip(const QString &path, const QStringList &extra = {}, double seconds = 2.0,
                     const QString &size = QStringLiteral("320x240"), int rate = 25,
                     bool audio = true)
{
    // With the defaults the source becomes testsrc2=size=320x240:rate=25, and two seconds give 50
    // frames.
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc2=size=%1:rate=%2").arg(size).arg(rate)};
    if (audio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100");
    args << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-c:v")
         << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("ultrafast")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (audio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-ac")
             << QStringLiteral("2");
    // The extra options follow the defaults and precede the output path, so ffmpeg applies them to
    // the output, and a repeated option such as -c:v overrides the earlier value.
    args << extra << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Filled by the slots that record connects; ended turns true when a taskEnded event carries index
// -1, and nothing here resets it, so use a new log for each run.
struct RunLog
{
    std::vector<marvane::TaskEndInfo> terminates;
    std::vector<marvane::ProgressInfo> progress;
    bool ended = false;
};

// Connects to the engine's events and records them.
inline void record(marvane::Engine &engine, RunLog &log)
{
    // The slots hold the log by reference, so it must outlive the connections. With the engine as
    // context object, they run in the engine's thread and are disconnected when it is destroyed.
    QObject::connect(&engine, &marvane::Engine::taskEnded, &engine,
                     [&log](const marvane::TaskEndInfo &info) {
                         log.terminates.push_back(info);
                         if (info.taskIndex == -1)
                             log.ended = true;
                     });
    QObject::connect(&engine, &marvane::Engine::progressed, &engine,
                     [&log](const marvane::ProgressInfo &info) { log.progress.push_back(info); });
}

// Runs the owner thread's event loop until the final event (or the time is up).
inline bool waitForEnd(marvane::Engine &engine, RunLog &log, int timeoutMs = 120000)
{
    // The final event may already have been delivered; a loop started now would then sit idle
    // until the timeout.
    if (log.ended)
        return true;
    QEventLoop loop;
    // Qt calls slots in connection order, so the slot from an earlier record call has already set
    // log.ended when this one quits the loop. Without record the result would stay false.
    QObject::connect(&engine, &marvane::Engine::taskEnded, &loop,
                     [&loop](const marvane::TaskEndInfo &info) {
                         if (info.taskIndex < 0)
                             loop.quit();
                     });
    // The timer only stops the loop; the return value still comes from the log, so a timeout gives
    // false.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return log.ended;
}

// Runs the owner thread's events for ms milliseconds.
inline void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    // Runs for the whole period even when no events are pending; the short sleep keeps the loop
    // from spinning.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
}

// Runs the owner thread's events until condition holds (or the time is up); gives condition.
inline bool waitFor(const std::function<bool()> &condition, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    // The condition is tested once more, so a change made by the last batch of events still counts
    // after the deadline. It is called repeatedly and should have no side effects.
    return condition();
}

// Zero or empty fields mean that the stream is absent or the value is unknown.
struct StreamFacts
{
    std::string container;
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    AVRational sar{0, 1};
    int sampleRate = 0;
    int channels = 0;
    double duration = 0; // seconds
};

// Describes the first video and first audio stream; an empty codec name marks a kind not yet seen,
// so later streams of that kind are ignored.
inline std::optional<StreamFacts> probe(const QString &path)
{
    auto in = marvane::av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return std::nullopt;
    StreamFacts f;
    f.container = in->iformat->name;
    // The container duration is in microseconds, so 2000000 becomes 2.0; an unknown duration stays
    // 0.
    if (in->duration != AV_NOPTS_VALUE)
        f.duration = in->duration / 1e6;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream *st = in->streams[i];
        const AVCodecParameters *par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && f.videoCodec.empty()) {
            f.videoCodec = avcodec_get_name(par->codec_id);
            f.width = par->width;
            f.height = par->height;
            // A zero numerator means that no average rate is known, so the stream's base rate
            // stands in.
            f.frameRate = st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate;
            f.sar = par->sample_aspect_ratio;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && f.audioCodec.empty()) {
            f.audioCodec = avcodec_get_name(par->codec_id);
            f.sampleRate = par->sample_rate;
            f.channels = par->ch_layout.nb_channels;
        }
    }
    return f;
}

// Decodes the video frame nearest to the middle of the file, as 8-bit RGB rows.
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // Rows are packed without padding, three bytes per pixel: at width 320, x=10 and y=2 give
    // offset (2 * 320 + 10) * 3 = 1950. Coordinates must lie inside the picture, as nothing checks
    // them.
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Decodes from the start and counts output frames from zero, in the order the decoder returns
// them, until frameIndex is reached. An index past the last frame gives an empty optional.
inline std::optional<RgbPicture> decodeFrame(const QString &path, int frameIndex)
{
    using namespace marvane;
    auto in = av::openInput(path.toUtf8().constData());
    if (!in || avformat_find_stream_info(in.get(), nullptr) < 0)
        return std::nullopt;
    const int vi = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi < 0)
        return std::nullopt;
    const AVCodec *codec = avcodec_find_decoder(in->streams[vi]->codecpar->codec_id);
    auto dec = av::makeCodecContext(codec);
    avcodec_parameters_to_context(dec.get(), in->streams[vi]->codecpar);
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return std::nullopt;
    auto pkt = av::makePacket();
    auto frame = av::makeFrame();
    int seen = 0;
    bool draining = false;
    while (true) {
        if (!draining) {
            const int rc = av_read_frame(in.get(), pkt.get());
            if (rc < 0) {
                draining = true;
                // A null packet puts the decoder in drain mode, releasing frames it held back for
                // reordering. Read errors are treated like the end of the file.
                avcodec_send_packet(dec.get(), nullptr);
            } else {
                av::PacketUnref unref(pkt.get());
                if (pkt->stream_index != vi)
                    continue;
                avcodec_send_packet(dec.get(), pkt.get());
            }
        }
        int rc;
        // One packet may yield no frame or several, so output is emptied before the next packet is
        // sent.
        while ((rc = avcodec_receive_frame(dec.get(), frame.get())) >= 0) {
            if (seen++ == frameIndex) {
                RgbPicture pic;
                pic.width = frame->width;
                pic.height = frame->height;
                pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height * 3);
                // Source and target sizes match, so this converts the pixel format without
                // resizing.
                av::SwsContextPtr sws(sws_getContext(frame->width, frame->height,
                                                     static_cast<AVPixelFormat>(frame->format),
                                                     frame->width, frame->height, AV_PIX_FMT_RGB24,
                                                     SWS_POINT, nullptr, nullptr, nullptr));
                uint8_t *dst[4] = {pic.rgb.data(), nullptr, nullptr, nullptr};
                // The stride is exactly the row length, 960 bytes at width 320, as at() expects.
                int lines[4] = {pic.width * 3, 0, 0, 0};
                sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, lines);
                return pic;
            }
            av_frame_unref(frame.get());
        }
        // Before draining, a negative result normally just means that more input is needed; end of
        // stream while draining means the requested frame does not exist.
        if (draining && rc == AVERROR_EOF)
            return std::nullopt;
    }
}

} // namespace enginetest
