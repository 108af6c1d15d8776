#pragma once
// Finds a camera's side file next to its video whatever the letter case of the side file's name
// (cameras write ".MOI" and ".moi" alike). Any thread.
//
// A side file is a small regular file: a folder, a FIFO, a device (or a link to one) or a file
// larger than the kind's cap is no side file and counts as absent, so that reading it can neither
// wait forever nor run without end.

#include <optional>
#include <vector>

#include <QString>

namespace marvane {

// The regular file of at most maxBytes bytes whose path equals wantedPath, ignoring the case of
// the file-name part. None for a name that is not UTF-8 (see base/nativename.h).
std::optional<QString> findSideFile(const QString &wantedPath, qint64 maxBytes);

// Finds the side files of one video, as findSideFile() does, looking through the folder at most
// once: a video's side files are asked for under several names, and each look lists the whole
// folder (a card's worth of clips). One finder serves one file's probe; it keeps the listing no
// longer, so a side file written later is found by the next probe.
class SideFileFinder
{
public:
    std::optional<QString> find(const QString &wantedPath, qint64 maxBytes);

private:
    QString m_folder;             // the folder listed, if any
    std::vector<QString> m_names; // its names
    bool m_listed = false;
};

// The path with its extension (from the last dot of the file name) replaced by newExtension
// (".moi"); a name without extension gets newExtension appended.
QString replaceExtension(const QString &path, const QString &newExtension);

} // namespace marvane
