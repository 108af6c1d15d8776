#pragma once
// How busy a run keeps the machine: how many tasks run at once and how many threads each x264
// encoder gets, decided together because they share the processors. Pure, callable from any
// thread.
//
// x264 (measured on two processors, whole batches, `marvane embed` against itself):
// - One task with a thread per processor leaves them idle a sixth of the time, at every task's
//   start and tail, where x264's frame threads and look-ahead wait on each other: 12 clips of
//   4 s at 1280x720 took 25.2 s that way and 22.0 s as two tasks of one thread each; two clips of
//   20 s at 1920x1080 took 40.1 s against 34.6 s. Longer and larger clips gain less but still
//   gain, so neither decides: the processors are shared out between as many tasks as the user's
//   thread setting allows, never more than there are processors or tasks.
// - The cost is memory: each task holds its own decoder, frames in flight and encoder (two tasks
//   at 1080p about 1.9 times one task's peak). A batch of one file runs as before, one task with
//   every processor.
// Other encoders use one thread each, so the user's thread setting gives the number of tasks.
// Either way, a run with a DV source runs no more tasks than the DV reader pool has readers:
// every stamped DV task reads its frames' dates through a reader of its own.

namespace marvane {

struct RunConcurrency
{
    int tasks = 1;
    int x264Threads = 1; // given to each x264 encoder; unused by other encoders
    friend bool operator==(const RunConcurrency &, const RunConcurrency &) = default;
};

// threadSetting: the user's upper bound on tasks at once (--threads, the work-threads setting).
// processors: logical processors; 0 asks the system. taskCount: the files of the run.
RunConcurrency runConcurrency(int threadSetting, int processors, int taskCount,
                              bool encodesWithX264, bool anyDvSource);

} // namespace marvane
