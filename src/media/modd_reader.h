#pragma once
// The ".modd" side file of some cameras: an XML property list whose plist/dict/array/dict/real
// element holds the recording time as a day count (base/legacydays.h). Any thread. A missing file,
// one that is no side file (see media/sidefile.h), a file that is not XML, a missing element or a
// value that is 0 or no date gives nothing.

#include <optional>

#include <QString>

#include "base/datetime.h"
#include "media/sidefile.h"

namespace marvane {

// A ".modd" larger than this is no side file of a camera (they are a few kilobytes).
inline constexpr qint64 kMaxModdBytes = 1024 * 1024;

// The side file of a video: "name.modd" beside "name.MP4", else "name.MP4.modd" (any case).
std::optional<QString> moddPathFor(const QString &videoPath);
// The same, with the finder that serves this video's probe.
std::optional<QString> moddPathFor(const QString &videoPath, SideFileFinder &sideFiles);

std::optional<LocalTime> parseModd(const QByteArray &xml);
std::optional<LocalTime> readModd(const QString &videoPath);
std::optional<LocalTime> readModd(const QString &videoPath, SideFileFinder &sideFiles);

} // namespace marvane
