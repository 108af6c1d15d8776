/*
 * Settles the task count first, then divides the processors by that count to get each encoder's
 * threads.
 */
#include "jobs/runconcurrency.h"

#include <algorithm>

#include <QThread>

#include "media/dvreader_pool.h"

namespace marvane {

RunConcurrency runConcurrency(int threadSetting, int processors, int taskCount,
                              bool encodesWithX264, bool anyDvSource)
{
    const int cores = processors > 0 ? processors : std::max(1, QThread::idealThreadCount());
    int tasks = std::max(1, threadSetting);
    if (encodesWithX264)
        tasks = std::clamp(std::min(tasks, cores), 1, std::max(1, taskCount));
    if (anyDvSource)
        tasks = std::min(tasks, DvReaderPool::kPoolSize);
    // Division rounds down: 8 processors over 3 tasks give 2 threads each; a zero quotient becomes
    // 1.
    return {tasks, std::max(1, cores / tasks)};
}

} // namespace marvane
