#include "media/dvrecordings.h"

#include <algorithm>
#include <cmath>

namespace marvane {

namespace {

int64_t msFrom(LocalTime from, LocalTime to)
{
    return (to - from).count();
}

// Whether a new recording may start somewhere between a frame dated `from` and one dated `to`,
// elapsedMs later: one recording's dates, whole seconds, move by at most the elapsed time
// rounded up to a second, and never back.
bool mayChangeBetween(LocalTime from, LocalTime to, int64_t elapsedMs)
{
    const int64_t stepMs = msFrom(from, to);
    return stepMs < 0 || stepMs > std::max<int64_t>(2000, (elapsedMs + 999) / 1000 * 1000);
}

} // namespace

bool startsNewRecording(LocalTime previous, LocalTime next)
{
    const int64_t stepMs = msFrom(previous, next);
    return stepMs < 0 || stepMs > 2000;
}

std::vector<DvRecording> dvRecordings(int64_t frameCount, double frameRate,
                                      const DvFrameDate &dateOf)
{
    std::vector<DvRecording> recordings;
    if (frameCount <= 0)
        return recordings;
    const auto msBetween = [frameRate](int64_t from, int64_t to) {
        return frameRate > 0 ? std::llround(double(to - from) * 1000.0 / frameRate) : int64_t(0);
    };
    const int64_t step = std::max<int64_t>(1, std::llround(frameRate));

    recordings.push_back({1, 0, std::nullopt});
    // The last dated frame of the current recording, from which the next sample is judged.
    int64_t anchor = 0;
    LocalTime anchorDate{};
    const auto begin = [&](int64_t frame, LocalTime date) {
        if (anchor == 0 && !recordings.back().start) {
            recordings.back().start = date; // the first dated frame of the tape
        } else {
            recordings.back().frameCount = frame - recordings.back().firstFrame;
            recordings.push_back({frame, 0, date});
        }
        anchor = frame;
        anchorDate = date;
    };

    for (int64_t frame = 1; frame <= frameCount;) {
        const std::optional<LocalTime> date = dateOf(frame);
        if (date) {
            if (anchor == 0) {
                begin(frame, *date);
            } else if (mayChangeBetween(anchorDate, *date, msBetween(anchor, frame))) {
                // The change lies in (anchor, frame]: find its first frame, halving.
                int64_t lo = anchor, hi = frame;
                LocalTime hiDate = *date;
                while (hi - lo > 1) {
                    const int64_t mid = lo + (hi - lo) / 2;
                    const std::optional<LocalTime> d = dateOf(mid);
                    if (d && mayChangeBetween(anchorDate, *d, msBetween(anchor, mid))) {
                        hi = mid;
                        hiDate = *d;
                    } else {
                        lo = mid;
                    }
                }
                // Only the rule itself, on hi and the dated frame before it, says whether it is
                // one: an undated frame between them belongs to the recording before, so it is
                // no reason to start a new one.
                std::optional<LocalTime> before;
                for (int64_t f = hi - 1; !before; --f)
                    before = f == anchor ? std::optional(anchorDate) : dateOf(f);
                if (startsNewRecording(*before, hiDate)) {
                    begin(hi, hiDate);
                } else {
                    anchor = hi;
                    anchorDate = hiDate;
                }
                frame = hi;
            } else {
                anchor = frame;
                anchorDate = *date;
            }
        }
        if (frame == frameCount)
            break;
        frame = std::min(frameCount, frame + step);
    }
    recordings.back().frameCount = frameCount - recordings.back().firstFrame + 1;
    return recordings;
}

} // namespace marvane
