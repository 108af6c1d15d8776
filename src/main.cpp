// Entry: a command word runs headless; anything else opens the window.

#include <clocale>
#include <cstdio>

#include "cli/commands.h"

int main(int argc, char **argv)
{
    // MediaInfo converts paths and text with the C library's character locale; without a UTF-8
    // one it cannot open non-ASCII paths.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (const auto status = marvane::cli::run(argc, argv))
        return *status;
    std::fputs("marvane: the window is not built yet; see marvane --help\n", stderr);
    return 2;
}
