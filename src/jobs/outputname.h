#pragma once
// The name an output takes from its recording: one rule for the outputs of a batch and the parts
// of a split tape, so that a name depends only on its source and the settings, and a batch cut in
// pieces over several machines names its files as one run would. Pure, any thread.

#include <QString>

#include "base/datetime.h"

namespace marvane {

// The token of a name pattern that stands for the source's name without its extension.
inline constexpr QStringView kSourceNameToken = u"{name}";

// The name, without folder and extension, of an output recorded at `start`. An empty pattern
// gives "yyyy.mm.dd hhmmss", or "yyyy.mm.dd hh.mm.ss" when the folder structure is kept; any
// other is the stamp's date-time format, with kSourceNameToken for the source's base name. A
// character that a file system refuses (a slash, a control character, or one of \ : * ? " < > |
// that shared folders refuse) becomes "_".
QString timeName(LocalTime start, bool keepPath, const QString &pattern = {},
                 const QString &sourcePath = {});

// The source's file name without its extension.
QString baseName(const QString &sourcePath);

} // namespace marvane
