/*
 * Turns the bytes of a file name into a QString and back, for names that need not be UTF-8.
 * Decoding takes one valid sequence at a time and gives a byte that starts none a code unit of its
 * own; the other direction looks for units of that range. The absolute path and the existence test
 * are built on these two conversions, and nothing is stored between calls.
 */
#include "base/nativename.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

namespace marvane {

namespace {

constexpr char16_t kFirstKept = 0xDC80; // U+DC80 + (byte - 0x80)

bool isKeptByte(QChar c)
{
    return c.unicode() >= kFirstKept && c.unicode() <= kFirstKept + 0x7F;
}

// Length of the valid UTF-8 sequence at bytes[i] (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when the byte starts none.
int validSequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate. ED B2 80 is therefore refused and kept as three single bytes.
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name must be refused before the bytes past it are
    // read.
    if (i + length > bytes.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

QString fileNameFromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = validSequenceLength(bytes, i);
        if (length == 0) {
            // In "caf\xe9.mp4" E9 asks for a continuation byte but finds ".", so it becomes
            // U+DCE9. Only this byte is consumed, since the next may start a valid sequence.
            name += QChar(char16_t(kFirstKept + (static_cast<unsigned char>(bytes[i]) - 0x80)));
            ++i;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return name;
}

QByteArray fileNameBytes(const QString &name)
{
    if (!hasRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    // Runs one step past the last unit, so that the text after the last kept byte is written too.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isKeptByte(name[i]))
            continue;
        bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
        if (i < name.size())
            bytes += char(name[i].unicode() - kFirstKept + 0x80);
        runStart = i + 1;
    }
    return bytes;
}

bool hasRawBytes(const QString &name)
{
    return std::any_of(name.begin(), name.end(), isKeptByte);
}

QString fileNameForDisplay(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown)
        if (isKeptByte(c))
            c = QChar::ReplacementCharacter;
    return shown;
}

QString absoluteFileName(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    QByteArray folder(4096, '\0');
    // ERANGE means that the buffer is too small for the folder's path, so it is doubled; any other
    // error falls back to Qt's idea of the folder.
    while (!::getcwd(folder.data(), size_t(folder.size()))) {
        if (errno != ERANGE)
            return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + name);
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return QDir::cleanPath(fileNameFromBytes(folder) + QLatin1Char('/') + name);
}

bool fileNameExists(const QString &name)
{
    struct stat info;
    // Any lstat failure reads as absent, a folder that may not be searched included.
    return ::lstat(fileNameBytes(name).constData(), &info) == 0;
}

} // namespace marvane
