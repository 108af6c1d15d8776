#pragma once
// The window and the commands that transcode or write live in modules beside the program's
// entry, loaded only when one of them is asked for: their libraries (the widgets, FFmpeg's
// filters with everything those pull in) would otherwise be mapped and relocated at every start,
// and that start-up outweighs a whole probe of a few files.
//
// Embedding has a module of its own, without the widgets: a run holds the encoder's pictures for
// minutes, and every page of a library it maps but never uses stays resident beside them.

#include <type_traits>

#include "batch/streamprober.h"

// The program module's one entry: runs the command named by argv[1] or, for any other word, the
// window. Returns the process's exit status.
extern "C" int marvane_run_program(int argc, char **argv);
inline constexpr char kProgramEntryName[] = "marvane_run_program";
using MarvaneProgramEntry = decltype(&marvane_run_program);

// The embedding module's one entry: runs `embed` with the words after argv[1]. Returns the
// process's exit status.
extern "C" int marvane_run_embed(int argc, char **argv);
inline constexpr char kEmbedEntryName[] = "marvane_run_embed";
static_assert(std::is_same_v<decltype(&marvane_run_embed), MarvaneProgramEntry>);

// The probe module's one entry: gives the half of a probe that opens files with FFmpeg
// (cli::linkedStreamProber). `marvane probe` loads this module on a thread of its own while its
// workers make the first files' MediaInfo reports: FFmpeg's libraries and the hundred-odd they
// pull in take longer to map and relocate than a handful of reports, and would otherwise hold up
// every start.
extern "C" void marvane_probe_streams(marvane::ProbeStreams *probe);
inline constexpr char kProbeEntryName[] = "marvane_probe_streams";
using MarvaneProbeEntry = decltype(&marvane_probe_streams);

// The modules' file names; the entry looks for them beside itself, then in the program's library
// folder (MARVANE_MODULE_FROM_BIN, relative to the entry's folder).
inline constexpr char kProgramModuleName[] = "marvane-program.so";
inline constexpr char kEmbedModuleName[] = "marvane-embed.so";
inline constexpr char kProbeModuleName[] = "marvane-probe.so";
