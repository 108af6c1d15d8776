// Apart from light_commands.cpp and probe_command.cpp, which the program entry links without
// FFmpeg (see commands.h).

extern "C" {
#include <libavutil/log.h>
}

#include "batch/fileprobe.h"
#include "cli/commands.h"

namespace marvane::cli {

ProbeStreams linkedStreamProber()
{
    // FFmpeg's own chatter about broken files would bury the reasons the command prints.
    av_log_set_level(AV_LOG_FATAL);
    return probeStreams;
}

} // namespace marvane::cli
