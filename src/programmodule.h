#pragma once
// The window and the commands that transcode or write live in a module beside the program's
// entry, loaded only when one of them is asked for: their libraries (the widgets, FFmpeg's
// filters with everything those pull in) would otherwise be mapped and relocated at every start,
// and that start-up outweighs a whole probe of a few files.

// The module's one entry: runs the command named by argv[1] or, for any other word, the window.
// Returns the process's exit status.
extern "C" int marvane_run_program(int argc, char **argv);
inline constexpr char kProgramEntryName[] = "marvane_run_program";
using MarvaneProgramEntry = decltype(&marvane_run_program);

// The module's file name; the entry looks for it beside itself, then in the program's library
// folder (MARVANE_MODULE_FROM_BIN, relative to the entry's folder).
inline constexpr char kProgramModuleName[] = "marvane-program.so";
