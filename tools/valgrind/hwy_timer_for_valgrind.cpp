// Valgrind stops at the rdtscp instruction with which libhwy (loaded by libjxl, which libavcodec
// loads) measures its timer when it is first asked. Preloaded into runs under valgrind only (the
// memory check of scripts/memcheck.sh, embed_bench --instructions), this answers in its place;
// nothing there times anything with it.
#include <cstdint>

namespace hwy::platform {

uint64_t TimerResolution();

uint64_t TimerResolution()
{
    return 30;
}

} // namespace hwy::platform
