/*
 * Takes a file's status first, then hands it on to make the MediaInfo report.
 */
#include "batch/filereport.h"

#include "av/mediainfo_report.h"

namespace marvane {

FileReport reportFile(const QString &name)
{
    FileReport file;
    file.status = fileStatus(name);
    file.report = MetadataReport(getfileinfo(name, file.status));
    return file;
}

} // namespace marvane
