#pragma once
// The complete MediaInfo text report of one file ("Complete" = "1"): every field with its raw
// value, one "name<padding> : value" line each; and the library's version. The one place that
// holds MediaInfo handles. Callable from any thread (each call has its own handle).

#include <QString>

#include "av/mediainfo_library.h"
#include "base/regularfile.h"

namespace marvane {

// The report, or an empty text when the library cannot open the file or it is no regular file.
// Makes sure the process has a UTF-8 character locale first: the library converts paths with it and
// cannot open non-ASCII paths without one.
QString getfileinfo(const QString &path);
// The same, for a path whose status the caller has just looked up, made by the given copy of the
// library (a worker's own, so that it does not wait for the others').
QString getfileinfo(const QString &path, const FileStatus &status,
                    const MediaInfoLibrary &library = MediaInfoLibrary::linked());

// The library's name and version, "MediaInfoLib 23.04"; empty when it cannot be asked.
QString mediaInfoVersion();

// Sets a UTF-8 character locale for the process unless it has one (once per process). Call it
// before starting threads that convert text, as setlocale races with them.
void ensureUtf8CharacterLocale();

} // namespace marvane
