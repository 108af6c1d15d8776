#pragma once
// The ".moi" side file of ".MOD"/".TOD" recordings: its first 14 bytes hold the recording date.
// Any thread. A file shorter than 14 bytes, or one that cannot be read, gives nothing; the fields
// are returned as stored (the caller checks the calendar).

#include <optional>

#include <QByteArray>
#include <QString>

#include "base/datetime.h"

namespace marvane {

std::optional<DateParts> parseMoi(const QByteArray &head);
std::optional<DateParts> readMoi(const QString &moiPath);

} // namespace marvane
