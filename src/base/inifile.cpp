#include "base/inifile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

#include "base/nativename.h"

namespace marvane {

namespace {

bool writeProtected(const QByteArray &native, const struct stat &info)
{
    // Root may write anything; a file with no write bit at all is still the user's "read-only".
    return ::access(native.constData(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

// Why the file at path must not be replaced, or nothing when a write may go ahead. Replacing is
// renaming a new file over the old one: that would turn a device or FIFO into a plain file and
// give a read-only file the default mode.
std::optional<QString> replaceRefusal(const QString &path)
{
    if (hasRawBytes(path)) // Qt's QSaveFile would write to another name
        return QStringLiteral("%1 is not a UTF-8 name, so it is not written").arg(path);
    const QByteArray native = fileNameBytes(path);
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 is not a regular file, so it is not written").arg(path);
    if (writeProtected(native, info))
        return QStringLiteral("%1 is read-only, so it is not written").arg(path);
    return std::nullopt;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    const QByteArray native = fileNameBytes(m_path);
    struct stat info;
    if (::stat(native.constData(), &info) != 0) {
        // A link to nothing is something the user made: not to be replaced.
        if (::lstat(native.constData(), &info) == 0)
            m_readState = ReadState::Unreadable;
        return;
    }
    // A FIFO would block the open and the read, a device would never end: neither is opened.
    if (!S_ISREG(info.st_mode)) {
        m_readState = ReadState::Unreadable;
        return;
    }
    m_writeProtected = writeProtected(native, info);
    // Non-blocking, so that something swapped in after the check cannot hold the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QFile file;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0 && !file.isOpen())
            ::close(fd);
        m_readState = ReadState::Unreadable;
        return;
    }
    // Read in pieces: asking for the whole limit at once reserves it, and a block that large,
    // once freed, raises the size below which the allocator keeps freed memory instead of handing
    // it back, so that the video frames of a later encode would stay with the process.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<qint64>(info.st_size, kMaxFileBytes) + 1));
    constexpr qint64 kPiece = 64 * 1024;
    while (bytes.size() <= kMaxFileBytes) {
        const QByteArray piece = file.read(std::min(kPiece, kMaxFileBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxFileBytes) {
        m_readState = ReadState::Unreadable;
        return;
    }
    const DecodedText decoded = decodeText(bytes);
    m_encoding = decoded.encoding;
    m_readState = decoded.clean ? ReadState::Read : ReadState::Undecodable;
    m_lines = decoded.text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!m_lines.isEmpty() && m_lines.last().trimmed().isEmpty())
        m_lines.removeLast();
}

IniFile::~IniFile()
{
    if (m_dirty)
        flush();
}

bool IniFile::isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::splitKeyLine(const QString &line, QString *key, QString *value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString k = line.left(eq).trimmed();
    if (k.isEmpty() || k.startsWith(QLatin1Char(';')))
        return false;
    if (key)
        *key = k;
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // Private-profile readers drop one pair of enclosing quotes.
        if (v.size() >= 2
            && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))))) {
            v = v.mid(1, v.size() - 2);
        }
        *value = v;
    }
    return true;
}

int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i], &name)
            && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i]))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const int end = sectionEnd(sectionLine);
    QString k;
    for (int i = sectionLine + 1; i < end; ++i) {
        if (splitKeyLine(m_lines[i], &k, nullptr)
            && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const QString &line : m_lines) {
        if (isSectionLine(line, &name))
            out << name;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    QString k;
    for (int i = s + 1; i < sectionEnd(s); ++i) {
        if (splitKeyLine(m_lines[i], &k, nullptr))
            out << k;
    }
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    QString value;
    splitKeyLine(m_lines[k], nullptr, &value);
    return value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString text = readString(section, key, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

std::optional<double> IniFile::parseFloat(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double value = QLocale::system().toDouble(t, &ok);
    if (ok)
        return value;
    value = QLocale::c().toDouble(t, &ok);
    if (ok)
        return value;
    return std::nullopt;
}

QString IniFile::formatFloat(double value)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    return parseFloat(readString(section, key, QString())).value_or(def);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        m_dirty = true;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        // Keep the spelling the file already has for the key.
        QString existingKey;
        splitKeyLine(m_lines[k], &existingKey, nullptr);
        const QString updated = existingKey + QLatin1Char('=') + value;
        if (m_lines[k] != updated) {
            m_lines[k] = updated;
            m_dirty = true;
        }
        return;
    }
    int insertAt = sectionEnd(s);
    while (insertAt > s + 1 && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
    m_dirty = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, formatFloat(value));
}

void IniFile::eraseSection(const QString &section)
{
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        const int end = sectionEnd(s);
        m_lines.remove(s, end - s);
        m_dirty = true;
    }
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines.removeAt(k);
        m_dirty = true;
    }
}

bool IniFile::flush(QString *error)
{
    if (isDamaged()) {
        if (error)
            *error = QStringLiteral("%1 could not be read, so it was not overwritten").arg(m_path);
        return false;
    }
    if (const auto refusal = replaceRefusal(m_path)) {
        if (error)
            *error = *refusal;
        return false;
    }
    QString text = m_lines.join(QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    QByteArray bytes;
    if (m_encoding == Encoding::Utf16Le) {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        bytes = QByteArray(kUtf16LeBom, 2) + QByteArray(encoder(text));
    } else {
        bytes = text.toUtf8();
    }
    // Unbuffered: a write the system cuts short (a full disk, a size limit) then shows in the
    // count written; through Qt's buffer it went unseen and the cut file was committed.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_dirty = false;
    return true;
}

bool IniFile::createEmptyUtf16(const QString &path, QString *error)
{
    if (const auto refusal = replaceRefusal(path)) {
        if (error)
            *error = *refusal;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(kUtf16LeBom, 2) != 2
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace marvane
