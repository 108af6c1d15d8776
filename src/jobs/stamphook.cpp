#include "jobs/stamphook.h"

#include <exception>
#include <tuple>

#include <QImage>

#include "base/debuglog.h"
#include "stamp/stamprenderer.h"
#include "stamp/timeformat.h"

namespace marvane {

using namespace stamp;

namespace {

// No line's text box reaches into the frame: whatever of the stamp still touches the picture
// (a shadow, the padding) shows no time. The boxes come in world units, stretched to pixels here.
bool textOutsideFrame(const StampRenderer &renderer, const StampLayout &layout, int width,
                      int height)
{
    const QRectF frame(0, 0, width, height);
    bool anyText = false;
    for (const StampLineLayout *line : {&layout.line1, &layout.line2}) {
        if (line->text.isEmpty())
            continue;
        anyText = true;
        const QRectF box = renderer.measure(line->text);
        const QSizeF size(box.width() * renderer.style().scaleWidth,
                          box.height() * renderer.style().scaleHeight);
        if (QRectF(line->origin, size).intersects(frame))
            return false;
    }
    return anyText;
}

} // namespace

struct StampHook::Slot
{
    StampTask task;
    bool started = false;
    std::optional<DvDateReader> reader;
    DvSceneClock dvClock;
    PresentationClock ptsClock;
    std::optional<LocalTime> lastFrameClockTime; // the latest time a per-frame clock gave
    StampText dvText;                            // the lines of the current DV step
    std::optional<LocalTime> ptsTextTime;        // the time ptsText was composed from
    StampText ptsText;
    bool outside = false;
    // The last two distinct stamps the task showed, newest first: what keeps a stamp cached.
    // Two, so that a task going back and forth between a DV date and its presentation time
    // draws neither anew.
    std::shared_ptr<const CachedStamp> recent[2];
};

struct StampHook::CachedStamp
{
    RenderedStamp stamp;
    bool outside = false;
};

bool StampHook::StampKey::operator<(const StampKey &o) const
{
    return std::tie(line1, line2, originX, originY, line1Width, line1Height, line2X, line2BoxX, em,
                    width, height)
           < std::tie(o.line1, o.line2, o.originX, o.originY, o.line1Width, o.line1Height, o.line2X,
                      o.line2BoxX, o.em, o.width, o.height);
}

StampHook::StampHook(StampRun run, DebugLog *log, StampFontResolver *fonts)
    : m_run(std::move(run))
    , m_log(log)
    , m_fonts(fonts)
{
}

StampHook::~StampHook() = default;

void StampHook::addTask(int taskIndex, StampTask task)
{
    const std::lock_guard lock(m_mutex);
    auto slot = std::make_unique<Slot>();
    slot->task = std::move(task);
    m_slots[taskIndex] = std::move(slot);
}

void StampHook::releaseTask(int taskIndex)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_slots.find(taskIndex);
    if (it != m_slots.end()) {
        it->second->reader.reset();
        // Its stamps are no longer kept for it.
        for (auto &stamp : it->second->recent)
            stamp.reset();
    }
}

std::optional<LocalTime> StampHook::lastStampTime(int taskIndex) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_slots.find(taskIndex);
    if (it == m_slots.end())
        return std::nullopt;
    return it->second->task.frameClock ? it->second->lastFrameClockTime
                                       : it->second->ptsClock.lastStampTime();
}

int StampHook::renderedStampCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_renderedCount;
}

bool StampHook::stampOutsidePicture(int taskIndex) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_slots.find(taskIndex);
    return it != m_slots.end() && it->second->outside;
}

void StampHook::operator()(HookInfo &info)
{
    if (!info.bitmap)
        return;
    const std::lock_guard lock(m_mutex);
    if (const RenderedStamp *stamp = stampFor(info, info.bitmap->size()))
        blendStamp(*info.bitmap, *stamp);
}

FrameOverlay StampHook::overlay(HookInfo &info)
{
    const std::lock_guard lock(m_mutex);
    const RenderedStamp *stamp = stampFor(info, info.frameSize);
    if (!stamp)
        return {};
    return FrameOverlay{stamp->image, stamp->topLeft};
}

const RenderedStamp *StampHook::stampFor(HookInfo &info, QSize frameSize)
{
    const auto it = m_slots.find(info.taskIndex);
    if (it == m_slots.end())
        return nullptr;
    Slot &slot = *it->second;

    // Past the first seconds nothing more is drawn, so the engine need not hand over further
    // frames. DV tasks are exempt: every new scene shows its own first seconds.
    if (m_run.onlyHead && !slot.task.dvFrameMode
        && beyondFirstSeconds(info.pts, m_run.onlyHeadSeconds))
        info.stopHook = true;
    if (m_run.convertOnly)
        return nullptr;
    try {
        return stampFrame(info, slot, frameSize);
    } catch (const std::exception &e) {
        if (m_log)
            m_log->append(QStringLiteral(" Output2:"), QString::fromLocal8Bit(e.what()));
    }
    return nullptr;
}

const RenderedStamp *StampHook::stampFrame(HookInfo &info, Slot &slot, QSize frameSize)
{
    if (!slot.started) {
        slot.started = true;
        if (m_firstFrame)
            m_firstFrame(info.taskIndex);
        if (slot.task.dvFrameMode) {
            if (m_readerRequest)
                slot.reader = m_readerRequest(info.taskIndex, slot.task.sourcePath);
            if (!slot.reader) {
                // Waiting for a reader that never comes would stall the task for good.
                slot.task.dvFrameMode = false;
                if (m_log)
                    m_log->append(QStringLiteral(" Output2:"),
                                  QStringLiteral("no DV reader for %1; stamping from the start "
                                                 "time instead")
                                      .arg(slot.task.sourcePath));
            }
        }
    }

    const int width = frameSize.width();
    const int height = frameSize.height();
    const Placement &placement = m_run.placement;
    if (width <= 0 || height <= 0 || placement.previewWidth <= 0 || placement.previewHeight <= 0)
        return nullptr;
    const ScaleFactors k = scaleFactors(placement, width, height, slot.task.rotatedEntry);

    if (slot.task.dvFrameMode) {
        if (slot.dvClock.needsRead(info.pts)) {
            std::optional<DateParts> date;
            try {
                date = (*slot.reader)(info.frameNumber);
            } catch (...) {
                // A reader that cannot be positioned counts as a frame without date.
            }
            if (slot.dvClock.enterStep(info.pts, date) == DvSceneClock::Read::Dated)
                slot.dvText = splitStampText(formatDateTime(m_run.timeFormat, slot.dvClock.time()));
        }
        switch (slot.dvClock.current()) {
        case DvSceneClock::Read::Impossible:
            return nullptr;
        case DvSceneClock::Read::Dated:
            if (m_run.onlyHead && slot.dvClock.beyondSceneHead(m_run.onlyHeadSeconds))
                return nullptr;
            return draw(slot, frameSize, dvLineOneOrigin(placement, k), k, slot.dvText);
        case DvSceneClock::Read::Undated:
            break; // this step is stamped from presentation time
        }
    }

    if (m_run.onlyHead && beyondFirstSeconds(info.pts, m_run.onlyHeadSeconds))
        return nullptr;
    if (!slot.task.startTime)
        return nullptr;
    LocalTime t{};
    if (slot.task.frameClock) {
        t = frameClockTime(*slot.task.frameClock, *slot.task.startTime, info.pts / 1000);
        slot.lastFrameClockTime = t;
    } else {
        t = slot.ptsClock.timeFor(*slot.task.startTime, info.pts);
    }
    if (slot.ptsTextTime != t) {
        slot.ptsText = splitStampText(formatDateTime(m_run.timeFormat, t));
        slot.ptsTextTime = t;
    }
    return draw(slot, frameSize, presentationLineOneOrigin(placement, k, width, height), k,
                slot.ptsText);
}

StampRenderer &StampHook::rendererFor(int emSize)
{
    if (!m_renderer || m_renderer->emSize() != emSize)
        m_renderer = std::make_unique<StampRenderer>(m_run.style, emSize, RenderHints::frameHook(),
                                                     m_fonts);
    return *m_renderer;
}

const RenderedStamp *StampHook::draw(Slot &slot, QSize frameSize, QPointF origin, ScaleFactors k,
                                     const StampText &text)
{
    const int width = frameSize.width();
    const int height = frameSize.height();
    const int em = fontEmSize(m_run.style.fontSize, m_run.placement, k, width, height);
    if (em <= 0)
        return nullptr;
    StampRenderer &renderer = rendererFor(em);

    StampLayout layout;
    if (text.hasLine2()) {
        if (m_line1Width == 0) {
            const QRectF box1 = renderer.measure(text.line1);
            m_line1Width = box1.width();
            m_line1Height = box1.height();
            m_line2Width = renderer.measure(text.line2).width();
        }
        // The box takes the centred start from the width line 2 had on the previous frame.
        const double w2Box = m_line2Width;
        if (em != m_measuredEm || text.line2 != m_measuredLine2) {
            m_measuredWidth = renderer.measure(text.line2Drawn()).width();
            m_measuredLine2 = text.line2;
            m_measuredEm = em;
        }
        m_line2Width = m_measuredWidth;
        layout = StampLayout::stack(text, origin, m_run.style.lineSpacing * k.ky,
                                    QSizeF(m_line1Width, m_line1Height), m_line2Width, w2Box);
    } else {
        layout = StampLayout::place(text, origin, 0, 0, 0, 0);
    }

    const StampKey key{text.line1,
                       text.line2,
                       origin.x(),
                       origin.y(),
                       m_line1Width,
                       m_line1Height,
                       layout.line2.origin.x(),
                       layout.line2Box.origin.x(),
                       em,
                       width,
                       height};
    std::shared_ptr<const CachedStamp> cached;
    if (const auto it = m_stamps.find(key); it != m_stamps.end())
        cached = it->second.lock();
    if (!cached) {
        // Stamps that no task shows any more go: a long run would otherwise keep one picture for
        // every second it has stamped.
        std::erase_if(m_stamps, [](const auto &entry) { return entry.second.expired(); });
        auto made = std::make_shared<CachedStamp>();
        made->stamp = renderer.render(layout, QRect(0, 0, width, height));
        made->outside = textOutsideFrame(renderer, layout, width, height);
        ++m_renderedCount;
        m_stamps[key] = made;
        cached = std::move(made);
    }
    if (slot.recent[0] != cached) {
        slot.recent[1] = std::move(slot.recent[0]);
        slot.recent[0] = cached;
    }
    if (cached->outside)
        slot.outside = true;
    return cached->stamp.isNull() ? nullptr : &cached->stamp;
}

} // namespace marvane
