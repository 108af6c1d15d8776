#pragma once
// One engine task from start to end: demux -> decode -> filter chain -> (BGRA -> drawing hook ->,
// or an overlay hook's picture blended in the frame's own format ->) encoder pixel format ->
// frame-rate conversion -> encode -> mux; audio decoded, resampled and encoded, or copied. An
// output that copies its streams runs as a copy task instead (engine/streamcopy.h). Runs on the
// calling (worker) thread and returns when the task has ended.
// Each stage has its own file (demux, decode, filter, hookcall, convert, encode, mux) with its
// contract at the top; transcoder.cpp only wires them.
//
// Failures: never throws; the result names the file, the operation and FFmpeg's own text. The
// output is written under a temporary name beside the target and takes the target's name only
// when the task finishes; a stopped or failed task leaves no file behind.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

#include "engine/enginetypes.h"
#include "engine/taskcontrol.h"

namespace marvane {

struct EncodeSettings;

struct TranscodeJob
{
    int taskIndex = -1;
    InputOptions input;
    OutputOptions output;
    std::shared_ptr<const EncodeSettings> settings; // the output's, with its metadata over them
    std::function<void(HookInfo &)> hook;           // empty: no hook for this task
    // Set: the hook is asked for an overlay instead (HookInfo::bitmap stays null) and hook is not
    // called; the engine blends the overlay in the frame's own pixel format where it can.
    std::function<FrameOverlay(HookInfo &)> overlay;
    std::mutex *hookMutex = nullptr; // one hook call at a time across all tasks
    TaskControl *control = nullptr;
    std::atomic<int64_t> *progressUs = nullptr; // microseconds of output written so far
    std::function<void(const QString &)> log;   // options passed over and other notes
};

TaskResult runTranscode(const TranscodeJob &job);

} // namespace marvane
