#pragma once
// The per-frame stamping hook: for every frame the engine hands over it works out the recording
// time the frame shows (from the frame's own DV date, a side file's per-frame clock, or from the
// start time and the frame's presentation time), composes the stamp lines and draws them, scaled
// from the preview picture to the frame. Each distinct stamp (text, place, frame size) is drawn
// once and then blended onto every frame that shows it (it is kept while it is among the last two a
// task showed): by the hook itself into the frame's 32-bit picture (operator()), or, handed over as
// an overlay (overlay()), by the engine in the frame's own pixel format. As an overlay a frame with
// nothing to show (past the first seconds, a DV step with no date) gets a null image and costs the
// engine no 32-bit picture.
//
// Threads: set up on the runner's thread before the engine starts; operator() runs on the
// engine's worker threads, one call at a time (the engine serialises hook calls). The accessors
// and releaseTask may be called from the runner's thread while the job runs. Failures never
// leave a call: they are written to the debug log and the frame keeps what was drawn.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>

#include "base/datetime.h"
#include "engine/enginetypes.h"
#include "media/dji_srt_reader.h"
#include "stamp/frametime.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"

namespace marvane {

class DebugLog;
class StampFontResolver;
class StampRenderer;
struct RenderedStamp;

// One task's DV reader, lent for the task's life: the recording date of frame n (from 1), no
// value when that frame carries none.
using DvDateReader = std::function<std::optional<DateParts>(int64_t frameNumber)>;

// What stays the same for every frame of a run.
struct StampRun
{
    StampStyle style;
    QString timeFormat;
    stamp::Placement placement;
    bool onlyHead = false;
    int onlyHeadSeconds = 5;
    bool convertOnly = false;
};

// What the hook knows of one task's source.
struct StampTask
{
    QString sourcePath;
    // None: frames stamped from their presentation time get no stamp.
    std::optional<LocalTime> startTime;
    bool rotatedEntry = false; // the source's own rotation is 90 or 270 degrees
    bool dvFrameMode = false;  // a DV source stamped from its frames' own dates
    // A source whose side file gives every frame its own clock (a drone's subtitles): its frames
    // show that clock instead of the start plus their presentation time.
    std::shared_ptr<const DjiFrameClock> frameClock{};
};

class StampHook
{
public:
    // Lends a DV reader to a task on its first frame; no value when none can be had or opened
    // (the task is then stamped from presentation time).
    using ReaderRequest
        = std::function<std::optional<DvDateReader>(int taskIndex, const QString &sourcePath)>;
    // Told, on the worker thread, when a task shows its first frame.
    using FirstFrameNotice = std::function<void(int taskIndex)>;

    StampHook(StampRun run, DebugLog *log, StampFontResolver *fonts = nullptr);
    ~StampHook();
    StampHook(const StampHook &) = delete;
    StampHook &operator=(const StampHook &) = delete;

    void addTask(int taskIndex, StampTask task);
    void setReaderRequest(ReaderRequest request) { m_readerRequest = std::move(request); }
    void setFirstFrameNotice(FirstFrameNotice notice) { m_firstFrame = std::move(notice); }

    // The engine's video output hook: draws into info.bitmap.
    void operator()(HookInfo &info);
    // The engine's overlay hook: the same stamp for a frame of info.frameSize, not drawn.
    FrameOverlay overlay(HookInfo &info);

    // Drops the task's DV reader (its task has ended).
    void releaseTask(int taskIndex);
    // The latest time drawn on a presentation-time frame of the task (none before the first).
    std::optional<LocalTime> lastStampTime(int taskIndex) const;
    // How many distinct stamps were drawn so far (the rest were blended from them).
    int renderedStampCount() const;
    // A stamp of the task fell wholly outside its frame: the position lies off the picture.
    bool stampOutsidePicture(int taskIndex) const;

private:
    struct Slot;
    struct CachedStamp;
    // What tells one drawn stamp from another: the lines, where they go, the boxes line 2 is
    // centred in, and the frame.
    struct StampKey
    {
        QString line1, line2;
        double originX = 0, originY = 0, line1Width = 0, line1Height = 0, line2X = 0, line2BoxX = 0;
        int em = 0, width = 0, height = 0;
        bool operator<(const StampKey &other) const;
    };

    // The stamp the frame shows, or null; valid until the next call.
    const RenderedStamp *stampFor(HookInfo &info, QSize frameSize);
    const RenderedStamp *stampFrame(HookInfo &info, Slot &slot, QSize frameSize);
    // The stamp of text at origin; marks the slot when it lies wholly outside the frame (nothing
    // of it shows).
    const RenderedStamp *draw(Slot &slot, QSize frameSize, QPointF origin, stamp::ScaleFactors k,
                              const StampText &text);
    StampRenderer &rendererFor(int emSize);

    StampRun m_run;
    DebugLog *m_log;
    StampFontResolver *m_fonts;
    ReaderRequest m_readerRequest;
    FirstFrameNotice m_firstFrame;

    mutable std::mutex m_mutex;
    std::map<int, std::unique_ptr<Slot>> m_slots;
    // Line 1's box, measured on the first two-line stamp of the run and kept, so that line 2
    // stays put while the digits of line 1 change; and line 2's latest width.
    double m_line1Width = 0;
    double m_line1Height = 0;
    double m_line2Width = 0;
    // The latest line 2 measured (as formatted, its marker included), and at which em size: the
    // text stays for a second's frames and measuring it again on each would cost more than
    // blending the stamp.
    QString m_measuredLine2;
    int m_measuredEm = 0;
    double m_measuredWidth = 0;
    std::unique_ptr<StampRenderer> m_renderer;
    // Each distinct stamp drawn, for as long as a task keeps it among its recent ones.
    std::map<StampKey, std::weak_ptr<const CachedStamp>> m_stamps;
    int m_renderedCount = 0;
};

} // namespace marvane
