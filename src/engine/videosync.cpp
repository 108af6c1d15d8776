/*
 * Places each frame on a grid of output slots and answers with how many copies to emit. The
 * frame's start and end are measured from m_syncOpts, the next free slot; the mode turns those
 * distances into a count, and m_syncOpts then moves past the copies. Each call builds on the last,
 * so frames go in once and in output order.
 */
#include "engine/videosync.h"

#include <cmath>

namespace marvane {

VideoSync::Decision VideoSync::next(double framePts, double duration)
{
    Decision d;
    double syncIpts = framePts;
    double delta0 = syncIpts - static_cast<double>(m_syncOpts);
    double delta = delta0 + duration;
    int nb0 = 0;
    int nb = 1;

    if (m_mode == Mode::Passthrough) {
        m_syncOpts = std::llround(syncIpts);
        d.firstPts = m_syncOpts;
        m_syncOpts += 1;
        ++m_frames;
        return d;
    }
    if (delta0 < 0 && delta > 0) {
        // The frame starts inside a slot already taken: clip it to the slot.
        syncIpts = static_cast<double>(m_syncOpts);
        delta0 = 0;
    }
    switch (m_mode) {
    case Mode::VsCfr:
        if (m_frames == 0 && delta0 >= 0.5) {
            // No copies of the first frame to fill the time before it.
            delta = duration;
            delta0 = 0;
            m_syncOpts = std::llround(syncIpts);
        }
        [[fallthrough]];
    case Mode::Cfr:
        if (delta < -1.1)
            nb = 0;
        else if (delta > 1.1) {
            // With slot 1 next, a later frame at 3.0 of length 1 has delta0 2 and delta 3: nb is 3
            // and nb0 is lround(1.4) = 1, so the previous frame takes slot 1 and this one slots 2
            // and 3.
            nb = static_cast<int>(std::lround(delta));
            if (delta0 > 1.1)
                nb0 = static_cast<int>(std::lround(delta0 - 0.6));
        }
        break;
    case Mode::Vfr:
        // A frame ending 0.6 slots or more before the next free slot is dropped; one ending over
        // 0.6 after it moves the slot to its own time, which may leave a gap.
        if (delta <= -0.6)
            nb = 0;
        else if (delta > 0.6)
            m_syncOpts = std::llround(syncIpts);
        break;
    case Mode::Passthrough:
        break;
    }
    if (nb0 > nb)
        nb0 = nb;
    // The first frame has no previous one to repeat, so it takes all nb slots itself.
    d.repeatPrevious = m_frames == 0 ? 0 : nb0;
    d.copies = nb - d.repeatPrevious;
    d.firstPts = m_syncOpts;
    m_syncOpts += nb;
    if (nb > 0)
        m_frames += nb;
    return d;
}

} // namespace marvane
