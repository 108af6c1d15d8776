// The probe module's entry (see programmodule.h).

#include "cli/commands.h"
#include "programmodule.h"

extern "C" __attribute__((visibility("default"))) void
marvane_probe_streams(marvane::ProbeStreams *probe)
{
    *probe = marvane::cli::linkedStreamProber();
}
