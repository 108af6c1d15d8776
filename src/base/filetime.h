#pragma once
// Setting the modification time of a file the program wrote, so that file browsers and photo
// managers sort it by when its footage was recorded. Any thread; nothing throws.

#include <QString>

#include "base/datetime.h"

namespace marvane {

// Sets the file's modification time (and its access time) to the UTC moment utc, through the
// name's own bytes. False when the file system refuses.
bool setModificationTime(const QString &path, UtcTime utc);

} // namespace marvane
