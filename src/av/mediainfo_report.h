#pragma once
// The complete MediaInfo text report of one file ("Complete" = "1"): every field with its raw
// value, one "name<padding> : value" line each; and the library's version. The one place that
// holds MediaInfo handles. Callable from any thread (each call has its own handle); the library
// takes one lock of its own for every field it fills, so reports made at once mostly wait on each
// other, which a batch's probe still gains from (its workers also open the files with libav).

#include <QString>

#include "base/regularfile.h"

namespace marvane {

// The report, or an empty text when the library cannot open the file or it is no regular file.
// Makes sure the process has a UTF-8 character locale first: the library converts paths with it and
// cannot open non-ASCII paths without one.
QString getfileinfo(const QString &path);
// The same, for a path whose status the caller has just looked up.
QString getfileinfo(const QString &path, const FileStatus &status);

// The library's name and version, "MediaInfoLib 23.04"; empty when it cannot be asked.
QString mediaInfoVersion();

// For a process that probes and ends: freed blocks stay with the process instead of going back to
// the system at once, so that the next file takes pages already touched rather than fresh, zeroed
// ones. MediaInfo and the DV decoder take and free blocks of up to tens of megabytes for every
// file. Before any worker starts.
void keepFreedMemory();

// Sets a UTF-8 character locale for the process unless it has one (once per process). Call it
// before starting threads that convert text, as setlocale races with them.
void ensureUtf8CharacterLocale();

} // namespace marvane
