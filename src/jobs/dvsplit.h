#pragma once
// One file per recording of a DV tape capture. A tape captured into one file holds many
// recordings, and one time correction cannot fix them all; split, each can be corrected and
// stamped on its own. The recordings are where media/dvrecordings.h says they are; each part is a
// copy in the source's kind of container: every DV frame byte for byte, in order, and for an AVI
// with a separate sound stream every sample, cut at the frames' own sample counts, so that the
// parts end to end are the tape again. A raw .dv part is the frames' bytes (its sound lives in
// them). A DV-AVI of type 1 (one interleaved stream) becomes a part of type 2: the same frames,
// their sound also as a PCM stream, because FFmpeg writes no type 1.
//
// Threads: one call on one thread (the command's main thread, a worker of the window); calls on
// different sources may run side by side. Failures: never throws; a plan that cannot be made says
// why, and a split that fails leaves the parts it finished and nothing half-written.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include <QString>

#include "base/datetime.h"
#include "base/taskoutcome.h"

namespace marvane {

enum class DvContainer { Avi, RawDv };

struct SplitRecording
{
    int number = 1;         // from 1, in tape order
    int64_t firstFrame = 1; // frames count from 1
    int64_t frameCount = 0;
    std::optional<LocalTime> start; // its first dated frame's date; none: no frame dated
    std::optional<LocalTime> end;   // its last dated frame's date
};

struct SplitPlan
{
    QString source;
    DvContainer container = DvContainer::Avi;
    AVRational frameRate{25, 1};
    std::vector<SplitRecording> recordings;
};

// The recordings of the tape at source, read from its frames' dates (a second apart, frame by
// frame around a change). None, and why in *error, for a file that is not a DV capture in AVI
// or raw DV: only DV frames carry their own dates.
std::optional<SplitPlan> planDvSplit(const QString &source, QString *error = nullptr);

// The path a recording's part is meant to have, before a taken name is numbered: in folder,
// named by its start with the name rule of jobs/outputname.h, with the source's extension. A
// recording without a date is named after the source and its number.
QString plannedPartPath(const SplitPlan &plan, const SplitRecording &recording,
                        const QString &folder, const QString &namePattern);

struct SplitPart
{
    SplitRecording recording; // frameCount as written
    QString output;
};

struct SplitRequest
{
    QString outputFolder;
    QString namePattern; // [file] NamePattern
    // The moment a frame date stands for: each part's creation_time and file time. None: left
    // out.
    std::function<std::optional<UtcTime>(LocalTime)> toUtc;
    std::function<bool()> stopRequested;
    // Frames of the tape read so far; the calling thread, between packets.
    std::function<void(int64_t frames)> progress;
    // Each part once it is on disk under its name, in order; the calling thread.
    std::function<void(const SplitPart &)> partWritten;
};

struct SplitResult
{
    TaskOutcome outcome = TaskOutcome::Stopped;
    QString error;
    std::vector<SplitPart> parts;
};

SplitResult splitDvTape(const SplitPlan &plan, const SplitRequest &request);

} // namespace marvane
