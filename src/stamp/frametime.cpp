/*
 * Turns a frame's size and presentation time into stamp geometry and a recording time. The scale
 * factors come first, and the font size and line origins are computed from them. Two small clocks
 * carry state from frame to frame: one holds the last time shown, the other the current DV step,
 * its date and the step where the scene began.
 */
#include "stamp/frametime.h"

#include <cmath>

#include "stamp/timeformat.h"

namespace marvane::stamp {

// 2.5 gives 2 and 3.5 gives 4.
int64_t roundHalfEven(double value)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<int64_t>(std::nearbyint(value));
}

ScaleFactors scaleFactors(const Placement &p, int width, int height, bool rotatedEntry)
{
    // Doubles keep the divisions below from truncating. The preview size must not be zero.
    const double w = width;
    const double h = height;
    const double pw = p.previewWidth;
    const double ph = p.previewHeight;
    const Pads &pad = p.pads;
    if (p.turned) {
        // The axes cross here: width 720 with pads of 60 at top and bottom, over a preview height
        // of 1200, gives kx = 0.5.
        if (p.disc)
            return {(w - pad.top - pad.bottom) / ph, (h - pad.left - pad.right) / pw};
        if (rotatedEntry)
            return {(w - pad.left - pad.right) / pw, (h - pad.top - pad.bottom) / ph};
        // One factor serves both axes, and the pads play no part.
        return {h / pw, h / pw};
    }
    if (rotatedEntry)
        return {(h - pad.top - pad.bottom) / pw, (w - pad.left - pad.right) / ph};
    return {(w - pad.left - pad.right) / pw, (h - pad.top - pad.bottom) / ph};
}

int fontEmSize(int fontSize, const Placement &p, ScaleFactors k, int width, int height)
{
    // With font size 40, kx 0.5 and a 720 x 576 frame this gives 576 * 18 / 720 = 14.4, so 14
    // instead of 20.
    if (p.turned && p.target == TargetTag::Dvd)
        return int(roundHalfEven(height * (fontSize * k.kx * 0.9) / width));
    return int(roundHalfEven(fontSize * k.kx));
}

bool beyondFirstSeconds(int64_t ptsUs, int seconds)
{
    // The division drops the fraction: with a limit of 5, a frame at 4,999,999 is still inside and
    // one at 5,000,000 is beyond.
    return ptsUs / kUsPerSecond >= seconds;
}

QPointF dvLineOneOrigin(const Placement &p, ScaleFactors k)
{
    return {p.x * k.kx + p.pads.left, p.y * k.ky + p.pads.top};
}

QPointF presentationLineOneOrigin(const Placement &p, ScaleFactors k, int width, int height)
{
    if (!(p.turned && p.disc))
        return dvLineOneOrigin(p, k);
    double c = 1.0;
    if (p.target == TargetTag::Dvd)
        c = p.is16x9 ? 0.86 : 1.12;
    else if (p.target == TargetTag::Svcd)
        c = p.is16x9 ? 1.25 : 1.0;
    // Each term is rounded on its own. For 720 x 576, x 100, c 1.12, kx 0.5 and a top pad of 60,
    // 44.8 becomes 45, plus 75 gives 120.
    const double x0 = double(roundHalfEven(double(height) * p.x * c * k.kx / width))
                      + double(roundHalfEven(double(width) * p.pads.top / height));
    return {x0, p.y * k.ky + p.pads.left};
}

LocalTime PresentationClock::timeFor(LocalTime startTime, int64_t ptsUs)
{
    const LocalTime t = startTime + std::chrono::seconds{ptsUs / kUsPerSecond};
    // A frame at 4.9 s following one at 5.2 s still shows second 5; m_last stays unchanged.
    if (m_last && *m_last > t)
        return *m_last;
    m_last = t;
    return t;
}

DvSceneClock::Read DvSceneClock::enterStep(int64_t ptsUs, const std::optional<DateParts> &date)
{
    // Set before the date is looked at, so an undated frame also settles its step and the rest of
    // the step needs no read.
    m_step = ptsUs / kStepUs;
    if (!date) {
        m_current = Read::Undated;
        return m_current;
    }
    DateParts parts = *date;
    parts.millisecond = 0;
    const std::optional<LocalTime> value = tryEncodeDateTime(parts);
    if (!value) {
        // Read again on the next frame: a damaged pack should not silence a whole step.
        m_step = 999'999'999;
        m_current = Read::Impossible;
        return m_current;
    }
    m_time = marvane::foldYear(*value);
    // Two seconds of slack: DV dates advance once a second, so anything more is a new recording.
    // A clock that runs backwards does not start a scene.
    if (!m_previous || m_time - *m_previous > std::chrono::seconds{2})
        m_sceneStep = m_step;
    // Updated after a backward jump too, so the next date is compared with the earlier time: 10 s,
    // 5 s, then 8 s starts a scene at the third read.
    m_previous = m_time;
    m_current = Read::Dated;
    return m_current;
}

} // namespace marvane::stamp
