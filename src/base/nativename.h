#pragma once
// File names as the system spells them. A Linux name is a string of bytes that need not be UTF-8
// (a Latin-1 "caf\xe9.mp4" from an old camera card); Qt decodes names as UTF-8 and loses such
// bytes. Here each byte that is not part of valid UTF-8 is kept as a lone surrogate U+DC80..U+DCFF
// (the escape Python uses), so that the name reaches open(), FFmpeg and MediaInfo byte for byte.
// Qt's file classes re-encode a name as UTF-8 and so name another file; a name with kept bytes
// goes to the system only through fileNameBytes(). Pure functions; any thread.

#include <QByteArray>
#include <QString>

namespace marvane {

// The name for bytes from the system (argv, readdir); valid UTF-8 decodes as usual.
QString fileNameFromBytes(const QByteArray &bytes);

// The bytes of a name: UTF-8, with every kept byte given back as it was.
QByteArray fileNameBytes(const QString &name);

// Whether the name holds bytes that are not UTF-8.
bool hasRawBytes(const QString &name);

// The name for people to read: each kept byte shows as U+FFFD.
QString fileNameForDisplay(const QString &name);

// The name made absolute against the working folder and cleaned of "." and ".." steps, with its
// kept bytes intact (QFileInfo::absoluteFilePath would lose them).
QString absoluteFileName(const QString &name);

// Whether something of that name exists (a dangling link counts: it would be replaced).
bool fileNameExists(const QString &name);

} // namespace marvane
