#pragma once
// The DV readers of the program: one for the preview and a pool of eight, one per running DV
// task. A task takes a free pool reader when it starts and gives it back at its end, so at most
// eight DV tasks read at once. take/release may be called from any thread; a reader itself is
// used by the one thread that took it.

#include <array>
#include <mutex>

#include "media/dvreader.h"

namespace marvane {

class DvReaderPool
{
public:
    static constexpr int kPoolSize = 8;

    DvReader &preview() { return m_preview; }

    // The index of a free pool reader, now taken, or -1 when all eight are in use.
    int take();
    // Closes the reader and frees it. Out-of-range indexes are ignored.
    void release(int index);
    DvReader &reader(int index) { return m_readers.at(size_t(index)); }
    bool isTaken(int index) const;
    // Closes every reader and frees the pool (end of a job).
    void releaseAll();

private:
    mutable std::mutex m_lock;
    DvReader m_preview;
    std::array<DvReader, kPoolSize> m_readers;
    std::array<bool, kPoolSize> m_taken{};
};

} // namespace marvane
