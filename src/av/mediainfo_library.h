#pragma once
// Which copy of the MediaInfo library a thread reports with. The library keeps its field tables in
// one object per process behind one lock, and takes that lock for every field it fills: two
// threads reporting at once spend much of their time waiting on each other. A copy loaded into a
// link namespace of its own (dlmopen) has its own tables, lock and C++ runtime, so the workers of
// a batch each borrow one. Any thread; nothing throws but allocation.

#include <cstddef>
#include <memory>
#include <string>

namespace marvane {

struct MediaInfoLibrary;

// Closes and deletes a handle with the copy of the library that made it.
struct MediaInfoDeleter
{
    const MediaInfoLibrary *library;
    void operator()(void *handle) const;
};
using MediaInfoPtr = std::unique_ptr<void, MediaInfoDeleter>;

// The entry points of one copy of the library, as its C interface names them.
struct MediaInfoLibrary
{
    void *(*create)() = nullptr;
    void (*destroy)(void *handle) = nullptr;
    size_t (*open)(void *handle, const char *file) = nullptr;
    void (*close)(void *handle) = nullptr;
    const char *(*inform)(void *handle, size_t reserved) = nullptr;
    const char *(*option)(void *handle, const char *option, const char *value) = nullptr;

    // A new handle of this copy; null when the library cannot make one.
    MediaInfoPtr newHandle() const { return MediaInfoPtr(create(), MediaInfoDeleter{this}); }

    // The library's own answer to "Info_Version", "MediaInfoLib - v23.04"; empty when it cannot
    // be asked.
    std::string version() const;

    // The copy the program was linked with, shared by every thread that does not borrow one.
    static const MediaInfoLibrary &linked();
};

// A copy lent to one thread for as long as the lease lives: the linked copy while no other lease
// holds it, otherwise a copy no lease holds, loaded when first needed and kept for the rest of the
// process (a namespace cannot be unloaded). Only a handful are loaded; once every copy is lent,
// the lease shares the one fewest leases share. Every copy gives the same reports; only the
// waiting differs.
class MediaInfoLease
{
public:
    MediaInfoLease();
    MediaInfoLease(const MediaInfoLease &) = delete;
    MediaInfoLease &operator=(const MediaInfoLease &) = delete;
    ~MediaInfoLease();

    const MediaInfoLibrary &library() const { return *m_library; }

private:
    const MediaInfoLibrary *m_library = nullptr;
    size_t m_slot = 0; // which of the process's copies
};

// For a process that probes and ends: freed blocks stay with the process instead of going back to
// the system at once, so that the next file takes pages already touched rather than fresh, zeroed
// ones. MediaInfo and the DV decoder take and free blocks of up to tens of megabytes for every
// file. Set in the process's C library and in that of every copy, loaded now or later: a
// namespace has a C library, and a memory allocator, of its own. Before any worker starts.
void keepFreedMemory();

} // namespace marvane
