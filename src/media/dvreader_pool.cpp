/*
 * Hands out the pool's readers by index under one mutex: a slot marked taken belongs to its caller
 * until release closes the reader and clears the mark.
 */
#include "media/dvreader_pool.h"

namespace marvane {

int DvReaderPool::take()
{
    std::lock_guard guard(m_lock);
    for (int i = 0; i < kPoolSize; ++i) {
        if (!m_taken[size_t(i)]) {
            m_taken[size_t(i)] = true;
            return i;
        }
    }
    return -1;
}

void DvReaderPool::release(int index)
{
    if (index < 0 || index >= kPoolSize)
        return;
    std::lock_guard guard(m_lock);
    // Close before clearing the mark, so that the next taker does not meet a file still open.
    m_readers[size_t(index)].close();
    m_taken[size_t(index)] = false;
}

bool DvReaderPool::isTaken(int index) const
{
    if (index < 0 || index >= kPoolSize)
        return false;
    std::lock_guard guard(m_lock);
    return m_taken[size_t(index)];
}

void DvReaderPool::releaseAll()
{
    // Do not hold m_lock here: release locks it for each slot, and one thread must not lock a
    // std::mutex twice.
    for (int i = 0; i < kPoolSize; ++i)
        release(i);
}

} // namespace marvane
