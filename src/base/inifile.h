#pragma once
// INI files with the private-profile semantics the settings and scheme files use: case-insensitive
// sections and keys, "1"/"0" booleans, decimal integers, floats in the user's locale, the caller's
// default for anything missing or unconvertible. A file with a UTF-16LE byte order mark stays
// UTF-16LE; everything else is written as UTF-8. Writes replace the file atomically, and only a
// regular file the user may write: a device, a FIFO or a read-only file is never replaced.
// Not thread-safe; one object per use, on one thread.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "base/textdecoding.h"

namespace marvane {

class IniFile
{
public:
    using Encoding = TextEncoding;
    // What the constructor found. A file that exists but could not be read or decoded is never
    // overwritten by flush(): what it held would be lost. Anything but a regular file (a folder,
    // a FIFO, a device) is Unreadable without being opened, and so is a file over kMaxFileBytes.
    enum class ReadState { Missing, Read, Unreadable, Undecodable };

    // No settings or scheme file comes near this (a few kilobytes, some hundred per frame size);
    // anything larger is not one, and reading it line by line would stall the program.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Reads the file once; a missing, unreadable or garbage file reads as empty.
    explicit IniFile(QString path);
    // Writes pending changes (errors are dropped here; call flush() to see them).
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }
    ReadState readState() const { return m_readState; }
    bool isDamaged() const
    {
        return m_readState == ReadState::Unreadable || m_readState == ReadState::Undecodable;
    }
    // An existing regular file without write permission (for root too: no write bit at all).
    // flush() leaves it as it is.
    bool isWriteProtected() const { return m_writeProtected; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // Writes pending changes now. False (with a reason) when the system refused the write, the
    // file is damaged (see ReadState) or write-protected; the old file is then untouched.
    bool flush(QString *error = nullptr);
    bool isDirty() const { return m_dirty; }

    // Creates or replaces the file with an empty UTF-16LE file holding only the byte order mark.
    // Refused for anything but a writable regular file.
    static bool createEmptyUtf16(const QString &path, QString *error = nullptr);
    // Parses a number the way readFloat does (the user's locale first, then the C locale).
    static std::optional<double> parseFloat(const QString &text);
    static QString formatFloat(double value);

private:
    struct Line
    {
        QString text;
    };
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;
    static bool isSectionLine(const QString &line, QString *name = nullptr);
    static bool splitKeyLine(const QString &line, QString *key, QString *value);

    QString m_path;
    Encoding m_encoding = Encoding::Utf8;
    ReadState m_readState = ReadState::Missing;
    bool m_writeProtected = false;
    QStringList m_lines;
    bool m_dirty = false;
};

} // namespace marvane
