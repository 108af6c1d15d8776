#include "av/mediainfo_library.h"

#include <clocale>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <MediaInfoDLL/MediaInfoDLL_Static.h>

namespace marvane {

namespace {

// Every namespace takes its C library's thread-local block out of the few spare ones the dynamic
// linker sets aside at start-up; beyond this many copies the workers share the linked one.
constexpr size_t kMaxCopies = 3;

template<typename Function>
bool bindSymbol(void *namespaceHandle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(namespaceHandle, name));
    return function != nullptr;
}

// A copy of the library the program linked, in a namespace of its own, with its C library's
// character locale set like the process's: the library converts file names with it.
std::optional<MediaInfoLibrary> loadCopy()
{
    Dl_info linkedFile{};
    if (!::dladdr(reinterpret_cast<void *>(&MediaInfoA_New), &linkedFile) || !linkedFile.dli_fname)
        return std::nullopt;
    void *handle = ::dlmopen(LM_ID_NEWLM, linkedFile.dli_fname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return std::nullopt;
    // A namespace whose entry points cannot all be found is left loaded: unloading one is not
    // supported, and it is never used.
    MediaInfoLibrary copy;
    char *(*setLocale)(int, const char *) = nullptr;
    if (!bindSymbol(handle, "MediaInfoA_New", copy.create)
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
    return copy;
}

// The copies of the process: the namespaces are the dynamic linker's and live as long as the
// process, so the record of which are lent does too.
struct Copies
{
    std::mutex lock;
    bool linkedLent = false;
    std::vector<std::unique_ptr<const MediaInfoLibrary>> loaded; // never shrinks
    std::vector<bool> lent;                                      // by index into loaded
    bool loadingFailed = false;                                  // no further attempts
};

Copies &copies()
{
    // Never destroyed: a worker still holding a lease at exit must not find it gone.
    static Copies *const all = new Copies;
    return *all;
}

} // namespace

const MediaInfoLibrary &MediaInfoLibrary::linked()
{
    static const MediaInfoLibrary library{&MediaInfoA_New,    &MediaInfoA_Delete,
                                          &MediaInfoA_Open,   &MediaInfoA_Close,
                                          &MediaInfoA_Inform, &MediaInfoA_Option};
    return library;
}

MediaInfoLease::MediaInfoLease()
    : m_library(&MediaInfoLibrary::linked())
    , m_slot(-1)
{
    Copies &all = copies();
    const std::lock_guard<std::mutex> hold(all.lock);
    if (!all.linkedLent) {
        all.linkedLent = true;
        m_slot = 0;
        return;
    }
    for (size_t i = 0; i < all.loaded.size(); ++i) {
        if (!all.lent[i]) {
            all.lent[i] = true;
            m_library = all.loaded[i].get();
            m_slot = int(i) + 1;
            return;
        }
    }
    if (all.loadingFailed || all.loaded.size() >= kMaxCopies)
        return;
    std::optional<MediaInfoLibrary> copy = loadCopy();
    if (!copy) {
        all.loadingFailed = true;
        return;
    }
    all.loaded.push_back(std::make_unique<const MediaInfoLibrary>(*copy));
    all.lent.push_back(true);
    m_library = all.loaded.back().get();
    m_slot = int(all.loaded.size());
}

MediaInfoLease::~MediaInfoLease()
{
    if (m_slot < 0)
        return;
    Copies &all = copies();
    const std::lock_guard<std::mutex> hold(all.lock);
    if (m_slot == 0)
        all.linkedLent = false;
    else
        all.lent[size_t(m_slot - 1)] = false;
}

} // namespace marvane
