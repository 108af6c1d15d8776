// Apart from addfiles.cpp, which needs no FFmpeg of its own: the stream half is given to it.

#include "batch/addfiles.h"
#include "batch/fileprobe.h"

namespace marvane {

AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options)
{
    return addFiles(list, names, options, [] { return readyStreamProber(probeStreams); });
}

} // namespace marvane
