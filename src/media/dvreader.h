#pragma once
// Reads the recording date and time of DV frames, frame by frame, from a DV file (raw DV or AVI)
// through libavformat: each DV video packet is one whole DIF frame. A plain parser: one thread
// uses one reader at a time (the preview's on the GUI thread, a pool reader on the task's worker).
// Failures: open() gives false; frameDateTime() gives none, which callers take as "no date".

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "av/libav_handles.h"
#include "base/datetime.h"

namespace marvane {

class DvReader
{
public:
    DvReader() = default;
    DvReader(const DvReader &) = delete;
    DvReader &operator=(const DvReader &) = delete;
    DvReader(DvReader &&) noexcept = default;
    DvReader &operator=(DvReader &&) noexcept = default;

    // Opens the file, silent and still, positioned at frame 1. Closes any file open before.
    bool open(const QString &path);
    // Releases the file.
    void close();
    bool isOpen() const { return bool(m_input); }

    QString fileName() const { return m_path; }
    int64_t framePosition() const { return m_position; }
    // Frames count from 1; values below 1 change nothing.
    void setFramePosition(int64_t frame);

    // The recording date and time of the frame at the current position; none for a frame
    // without a valid one, or any failure.
    std::optional<LocalTime> frameDateTime();

    // The name of the decoder that the file's video stream needs ("dvvideo" for DV).
    QString videoCodecName() const;

private:
    bool readFrame(int64_t frame);
    bool readNextVideoPacket();
    bool seekTo(int64_t frame);

    av::FormatInputPtr m_input;
    av::PacketPtr m_packet;
    QString m_path;
    int m_stream = -1;
    AVRational m_frameDuration{0, 1}; // in stream time base units per frame, as a rational
    int64_t m_position = 1;
    int64_t m_lastRead = 0; // frame number of the packet read last, 0 before the first
    int64_t m_cachedFrame = 0;
    std::optional<DateParts> m_cached;
};

} // namespace marvane
