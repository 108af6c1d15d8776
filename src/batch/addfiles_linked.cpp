// Apart from addfiles.cpp: a program that loads FFmpeg late links that file without this one, and
// so without FFmpeg.

#include "batch/addfiles.h"
#include "batch/fileprobe.h"

namespace marvane {

AddResult addFiles(JobList &list, const QStringList &names, const AddOptions &options)
{
    return addFiles(list, names, options, [] { return readyStreamProber(probeStreams); });
}

} // namespace marvane
