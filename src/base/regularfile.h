#pragma once
// Files the user names (videos, side files) are opened only when they are regular files: opening
// a FIFO waits for a writer that may never come, and a device can be read without end. Links are
// followed, so a link to a device counts as the device. Any thread; nothing throws.

#include <optional>

#include <QByteArray>
#include <QString>

#include "base/datetime.h"

namespace marvane {

// True when path names a regular file (through any links).
bool isRegularFile(const QString &path);

// Why something that exists at path is no regular file, in English for messages: "a folder",
// "a FIFO (named pipe)", "a character device", "a block device", "a socket", "something other
// than a file". Empty for a regular file, and for nothing at all: opening that fails at once, and
// the opener says so in its own words.
QString notRegularFileReason(const QString &path);

// What one look at a name (through any links) tells. A file's probe looks once and hands this on
// to those that would otherwise each look again.
struct FileStatus
{
    bool regular = false;
    QString notRegularReason; // as notRegularFileReason() gives it
    // The last-write time (UTC, whole milliseconds), when something is there.
    std::optional<UtcTime> modifiedUtc;
};
FileStatus fileStatus(const QString &path);

// The whole content of a regular file of at most maxBytes bytes. Nothing when path is no regular
// file, cannot be read, or holds more than maxBytes (it is then not what the caller looks for);
// never reads more than maxBytes + 1 bytes, whatever the file turns out to be.
std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes);

} // namespace marvane
