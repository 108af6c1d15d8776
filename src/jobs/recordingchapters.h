#pragma once
// The chapters of a copied output: one at the start of each recording, titled with the time it
// began in the stamp's date-time format. A DV tape has one per recording (media/dvrecordings.h);
// any other file is one recording. Owner thread of the job: a DV tape's frame dates are read here,
// a second apart. Nothing throws; a tape that cannot be read has one chapter.

#include <vector>

#include <QString>

#include "engine/enginetypes.h"
#include "media/fileentry.h"

namespace marvane {

// dvFrameDates: a DV tape's chapters are titled with their frames' own dates (off while the
// all-files offset is on, as for the stamp: then with the corrected start plus the chapter's
// time into the tape).
std::vector<ChapterMark> recordingChapters(const FileEntry &entry, const QString &timeFormat,
                                           bool dvFrameDates);

} // namespace marvane
