#pragma once
// A recording date written into the file name (VID_20150703_142315.mp4): the first 14 digits from
// the first "20" on, read as YYYYMMDDhhmmss. Pure, any thread. Too few digits or a field out of
// range gives nothing; the caller checks the calendar (31 February).

#include <optional>

#include <QString>

#include "base/datetime.h"

namespace marvane {

std::optional<DateParts> readFileNameDate(const QString &path);

} // namespace marvane
