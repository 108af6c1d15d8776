#pragma once
// The frame-rate conversion of the ffmpeg tool's video output: given each frame's time in
// output frame slots, how many copies of the previous and of this frame to emit. Plain
// arithmetic, one instance per output stream, used from one thread.

#include <cstdint>

namespace marvane {

class VideoSync
{
public:
    enum class Mode { Cfr, VsCfr, Vfr, Passthrough };

    explicit VideoSync(Mode mode)
        : m_mode(mode)
    {
    }

    struct Decision
    {
        int repeatPrevious = 0; // copies of the previous frame to emit first
        int copies = 1;         // copies of this frame (0 drops it)
        int64_t firstPts = 0;   // output pts of the first copy emitted (previous ones included)
    };

    // framePts: the frame's time in output time-base units (1/r); duration: its length in the
    // same units. Advances the next output slot past the emitted copies.
    Decision next(double framePts, double duration);

    int64_t nextSlot() const { return m_syncOpts; }
    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
    int64_t m_syncOpts = 0;
    int64_t m_frames = 0;
};

} // namespace marvane
