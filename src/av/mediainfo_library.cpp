#include "av/mediainfo_library.h"

#include <algorithm>
#include <clocale>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include <dlfcn.h>
#include <malloc.h>

#include <MediaInfoDLL/MediaInfoDLL_Static.h>
#include <valgrind/valgrind.h>

namespace marvane {

namespace {

// Every namespace takes its C library's thread-local block out of the few spare ones the dynamic
// linker sets aside at start-up; beyond this many loaded copies the workers share them.
constexpr size_t kMaxCopies = 3;

using MallocOption = int (*)(int parameter, int value);

void keepFreedMemoryIn(MallocOption setOption)
{
    // The largest threshold the C library accepts; larger blocks are still mapped apart.
    setOption(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    setOption(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

template<typename Function>
bool bindSymbol(void *namespaceHandle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(namespaceHandle, name));
    return function != nullptr;
}

// One copy of the library, with its C library's memory setting, and how many leases hold it.
struct Copy
{
    MediaInfoLibrary library;
    MallocOption setMallocOption = nullptr;
    int leases = 0;
};

// A copy of the library the program linked, in a namespace of its own, with its C library's
// character locale set like the process's: the library converts file names with it.
std::optional<Copy> loadCopy()
{
    // Valgrind replaces the allocator of the process's C library only; a copy's own allocator
    // hands out memory valgrind never saw written, and every read of it would be reported. Under
    // valgrind the workers share the linked copy, which gives the same reports.
    if (RUNNING_ON_VALGRIND)
        return std::nullopt;
    Dl_info linkedFile{};
    if (!::dladdr(reinterpret_cast<void *>(&MediaInfoA_New), &linkedFile) || !linkedFile.dli_fname)
        return std::nullopt;
    void *handle = ::dlmopen(LM_ID_NEWLM, linkedFile.dli_fname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    // A namespace whose entry points cannot all be found is left loaded: unloading one is not
    // supported, and it is never used.
    Copy loaded;
    MediaInfoLibrary &copy = loaded.library;
    char *(*setLocale)(int, const char *) = nullptr;
    if (!bindSymbol(handle, "mallopt", loaded.setMallocOption)
        || !bindSymbol(handle, "MediaInfoA_New", copy.create)
        || !bindSymbol(handle, "MediaInfoA_Delete", copy.destroy)
        || !bindSymbol(handle, "MediaInfoA_Open", copy.open)
        || !bindSymbol(handle, "MediaInfoA_Close", copy.close)
        || !bindSymbol(handle, "MediaInfoA_Inform", copy.inform)
        || !bindSymbol(handle, "MediaInfoA_Option", copy.option)
        || !bindSymbol(handle, "setlocale", setLocale))
        return std::nullopt;
    const char *processLocale = std::setlocale(LC_CTYPE, nullptr);
    if (!processLocale || !setLocale(LC_CTYPE, std::string(processLocale).c_str()))
        return std::nullopt;
    // The file under that name may have been replaced since the program started (a package
    // upgrade while the window is open); another version could report differently.
    const std::string version = copy.version();
    if (version.empty() || version != MediaInfoLibrary::linked().version())
        return std::nullopt;
    return loaded;
}

// The copies of the process and how many leases hold each: the namespaces are the dynamic
// linker's and live as long as the process, so this record does too.
struct Copies
{
    std::mutex lock;
    // [0] is the linked copy, the loaded ones follow; never shrinks, so the addresses stay.
    std::deque<Copy> all{Copy{MediaInfoLibrary::linked(), &::mallopt}};
    bool loadingFailed = false;   // no further attempts
    bool keepFreedMemory = false; // in every copy's C library
};

Copies &copies()
{
    // Never destroyed: a worker still holding a lease at exit must not find it gone.
    static Copies *const all = new Copies;
    return *all;
}

} // namespace

void MediaInfoDeleter::operator()(void *handle) const
{
    library->close(handle);
    library->destroy(handle);
}

std::string MediaInfoLibrary::version() const
{
    const MediaInfoPtr handle = newHandle();
    if (!handle)
        return {};
    const char *answer = option(handle.get(), "Info_Version", "");
    return answer ? answer : "";
}

const MediaInfoLibrary &MediaInfoLibrary::linked()
{
    static const MediaInfoLibrary library{&MediaInfoA_New,    &MediaInfoA_Delete,
                                          &MediaInfoA_Open,   &MediaInfoA_Close,
                                          &MediaInfoA_Inform, &MediaInfoA_Option};
    return library;
}

MediaInfoLease::MediaInfoLease()
{
    Copies &record = copies();
    const std::lock_guard<std::mutex> hold(record.lock);
    std::deque<Copy> &all = record.all;
    const auto take = [&](size_t slot) {
        ++all[slot].leases;
        m_library = &all[slot].library;
        m_slot = slot;
    };
    for (size_t slot = 0; slot < all.size(); ++slot) {
        if (all[slot].leases == 0) {
            take(slot);
            return;
        }
    }
    if (!record.loadingFailed && all.size() - 1 < kMaxCopies) {
        if (std::optional<Copy> copy = loadCopy()) {
            if (record.keepFreedMemory)
                keepFreedMemoryIn(copy->setMallocOption);
            all.push_back(*copy);
            take(all.size() - 1);
            return;
        }
        record.loadingFailed = true;
    }
    // Every copy is lent: share the one fewest share.
    const auto fewest = std::min_element(
        all.begin(), all.end(), [](const Copy &a, const Copy &b) { return a.leases < b.leases; });
    take(size_t(fewest - all.begin()));
}

void keepFreedMemory()
{
    Copies &record = copies();
    const std::lock_guard<std::mutex> hold(record.lock);
    record.keepFreedMemory = true;
    for (const Copy &copy : record.all)
        keepFreedMemoryIn(copy.setMallocOption);
}

MediaInfoLease::~MediaInfoLease()
{
    Copies &record = copies();
    const std::lock_guard<std::mutex> hold(record.lock);
    --record.all[m_slot].leases;
}

} // namespace marvane
