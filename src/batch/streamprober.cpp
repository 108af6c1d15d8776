/*
 * Fulfils a promise on the spot, so that nobody waits on the shared future it returns.
 */
#include "batch/streamprober.h"

namespace marvane {

StreamProber readyStreamProber(ProbeStreams probe)
{
    std::promise<ProbeStreams> ready;
    ready.set_value(std::move(probe));
    return ready.get_future().share();
}

} // namespace marvane
