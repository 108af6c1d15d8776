// Entry: the commands that only read media run here, the half of a probe that opens files with
// FFmpeg loaded from the probe module; embedding is loaded from its module, the window and the
// other commands from the program module (see programmodule.h).

#include <clocale>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "cli/commands.h"
#include "programmodule.h"

namespace {

std::string ownFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || size_t(n) >= path.size())
        return ".";
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Beside the entry (a build tree, a portable copy), else in the installed library folder.
std::string modulePath(const char *name)
{
    const std::string folder = ownFolder();
    const std::string beside = folder + "/" + name;
    if (::access(beside.c_str(), F_OK) == 0)
        return beside;
    return folder + "/" MARVANE_MODULE_FROM_BIN "/" + name;
}

// The module's entry, or null with why it could not be had. Never closed: the module runs until
// the process ends, and its objects' destructors run at exit.
template<typename Entry>
Entry loadModule(const char *name, const char *entryName, std::string &failure)
{
    const std::string path = modulePath(name);
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<Entry>(::dlsym(module, entryName)) : nullptr;
    if (!entry) {
        const char *why = ::dlerror();
        failure = "the program is incomplete: cannot load " + path + " ("
                  + (why ? why : "no entry in it") + "); reinstall Marvane";
    }
    return entry;
}

int runModule(const char *name, const char *entryName, int argc, char **argv)
{
    std::string failure;
    const auto entry = loadModule<MarvaneProgramEntry>(name, entryName, failure);
    if (!entry) {
        std::fprintf(stderr, "marvane: %s\n", failure.c_str());
        return 1;
    }
    return entry(argc, argv);
}

// Loads the probe module on a thread of its own; the batch's workers make MediaInfo reports
// meanwhile. A module that cannot be loaded ends the batch before any line is printed.
marvane::StreamProber probeModuleLoadedLate()
{
    return std::async(std::launch::async,
                      [] {
                          std::string failure;
                          const auto entry = loadModule<MarvaneProbeEntry>(
                              kProbeModuleName, kProbeEntryName, failure);
                          if (!entry)
                              throw std::runtime_error(failure);
                          marvane::ProbeStreams probe;
                          entry(&probe);
                          return probe;
                      })
        .share();
}

} // namespace

int main(int argc, char **argv)
{
    // MediaInfo converts paths and text with the C library's character locale; without a UTF-8
    // one it cannot open non-ASCII paths.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    // Commands locate the settings only when they need them; the location step runs once.
    if (const auto status = marvane::cli::runLightCommand(
            argc, argv, marvane::cli::settingsLocatedOnce(), &probeModuleLoadedLate))
        return *status;
    if (argc >= 2 && std::strcmp(argv[1], "embed") == 0)
        return runModule(kEmbedModuleName, kEmbedEntryName, argc, argv);
    return runModule(kProgramModuleName, kProgramEntryName, argc, argv);
}
