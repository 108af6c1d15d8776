#pragma once
// The half of a file's probe that needs no FFmpeg: one look at the file's status and, for a
// regular file, its MediaInfo report. Kept apart from the half that opens the file with libav
// (batch/fileprobe.h) so that a batch may start on the reports before the other half is ready
// (batch/streamprober.h). Any thread, one file per call.

#include <QString>

#include "base/regularfile.h"
#include "media/report_readers.h"

namespace marvane {

struct FileReport
{
    // Taken before anything opens the file: neither library may wait on a FIFO or read a device.
    FileStatus status;
    // Empty for a file that is no regular file, or that MediaInfo cannot open.
    MetadataReport report;
};

// The C library's character locale must be UTF-8 before the first call
// (ensureUtf8CharacterLocale): setting it is not safe once threads run.
FileReport reportFile(const QString &name);

} // namespace marvane
