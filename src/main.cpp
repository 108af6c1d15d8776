// Entry: the commands that only read media run here; embedding is loaded from its module, the
// window and the other commands from the program module (see programmodule.h).

#include <clocale>
#include <cstdio>
#include <cstring>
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

int runModule(const char *name, const char *entryName, int argc, char **argv)
{
    const std::string path = modulePath(name);
    // Never closed: the module runs until the process ends, and its objects' destructors run at
    // exit.
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry
        = module ? reinterpret_cast<MarvaneProgramEntry>(::dlsym(module, entryName)) : nullptr;
    if (!entry) {
        const char *why = ::dlerror();
        std::fprintf(stderr,
                     "marvane: the program is incomplete: cannot load %s (%s); reinstall "
                     "Marvane\n",
                     path.c_str(), why ? why : "no entry in it");
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // MediaInfo converts paths and text with the C library's character locale; without a UTF-8
    // one it cannot open non-ASCII paths.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    // Commands locate the settings only when they need them; the location step runs once.
    if (const auto status
        = marvane::cli::runLightCommand(argc, argv, marvane::cli::settingsLocatedOnce()))
        return *status;
    if (argc >= 2 && std::strcmp(argv[1], "embed") == 0)
        return runModule(kEmbedModuleName, kEmbedEntryName, argc, argv);
    return runModule(kProgramModuleName, kProgramEntryName, argc, argv);
}
