#pragma once
// The ".moi" side file of ".MOD"/".TOD" recordings: its first 14 bytes hold the recording date.
// Any thread. A file shorter than 14 bytes, one that cannot be read, or one that is no side file
// (see media/sidefile.h) gives nothing; the fields are returned as stored (the caller checks the
// calendar).

#include <optional>

#include <QByteArray>
#include <QString>

#include "base/datetime.h"

namespace marvane {

// A ".moi" larger than this is no side file of a camera (they are a few hundred bytes).
inline constexpr qint64 kMaxMoiBytes = 64 * 1024;

std::optional<DateParts> parseMoi(const QByteArray &head);
std::optional<DateParts> readMoi(const QString &moiPath);

} // namespace marvane
