#pragma once
// What the per-frame stamping hook works out for one output frame before it draws anything: which
// recording time the frame shows, whether it shows one at all, and where on the frame the stamp
// lines start. Pure values and functions, callable from any thread; the hook (stamphook.h) keeps
// one DvSceneClock and one PresentationClock per task.

#include <cstdint>
#include <optional>

#include <QPointF>

#include "base/datetime.h"

namespace marvane::stamp {

// Rounds to the nearest integer, halves to the even neighbour.
int64_t roundHalfEven(double value);

enum class TargetTag { None, Vcd, Svcd, Dvd };

struct Pads
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// The parts of a run that decide where a stamp goes; fixed for the whole run.
struct Placement
{
    bool turned = false; // user rotation 90 or 270 degrees
    bool disc = false;   // VCD, SVCD or DVD
    TargetTag target = TargetTag::None;
    Pads pads;            // of the last task the runner built
    bool is16x9 = false;  // that task's entry is 16:9
    int previewWidth = 0; // PW: the source frame size the position was chosen on
    int previewHeight = 0;
    int x = 0; // stamp position on that picture
    int y = 0;
};

struct ScaleFactors
{
    double kx = 1.0;
    double ky = 1.0;
};

// Maps preview pixels to pixels of a W x H output frame. rotatedEntry: the source's own rotation
// is 90 or 270 degrees.
ScaleFactors scaleFactors(const Placement &placement, int width, int height, bool rotatedEntry);

// The font's em size in frame pixels for a style font size given in source pixels.
int fontEmSize(int fontSize, const Placement &placement, ScaleFactors k, int width, int height);

// True once a frame lies at or past the first `seconds` whole seconds of its source.
bool beyondFirstSeconds(int64_t ptsUs, int seconds);

// Start of line 1 for a frame stamped from its DV date.
QPointF dvLineOneOrigin(const Placement &placement, ScaleFactors k);

// Start of line 1 for a frame stamped from its presentation time. Disc formats of a turned run
// draw into a picture that is padded and squeezed differently, hence the per-target factors.
QPointF presentationLineOneOrigin(const Placement &placement, ScaleFactors k, int width,
                                  int height);

// The recording time of frames without their own date: the start time plus the whole seconds of
// the frame's presentation time, never running backwards within a task.
class PresentationClock
{
public:
    // Time shown on a frame whose presentation time is ptsUs (from the source start).
    LocalTime timeFor(LocalTime startTime, int64_t ptsUs);
    // None before the first frame.
    std::optional<LocalTime> lastStampTime() const { return m_last; }

private:
    std::optional<LocalTime> m_last;
};

// Follows the DV dates of one task in 0.2-second steps: the reader is consulted once per step, a
// forward jump of more than two seconds starts a new scene, and only-first-N counts steps from
// the start of the current scene.
class DvSceneClock
{
public:
    static constexpr int64_t kStepUs = 200'000;

    enum class Read {
        Dated,      // the step has a date: time() holds it, year fold applied
        Undated,    // the frame carries no date: stamp it from its presentation time
        Impossible, // the packs name no real date: no stamp
    };

    // True when the frame at ptsUs starts a step whose date has not been read yet.
    bool needsRead(int64_t ptsUs) const { return ptsUs / kStepUs != m_step; }

    // Enters the step of ptsUs with what the reader says of the frame (no value: no date).
    Read enterStep(int64_t ptsUs, const std::optional<DateParts> &date);

    // The state of the current step for a frame that did not need a read.
    Read current() const { return m_current; }

    LocalTime time() const { return m_time; }

    // With only-first-N on, N counts 0.2-second steps from the start of the current scene.
    bool beyondSceneHead(int steps) const { return m_step - m_sceneStep >= steps; }

private:
    // No real step has this value when a task starts, so its first frame always reads.
    int64_t m_step = 94949;
    int64_t m_sceneStep = 0;
    LocalTime m_time{};
    std::optional<LocalTime> m_previous; // none before the first read: that read starts a scene
    Read m_current = Read::Undated;
};

} // namespace marvane::stamp
