/*
 * Finds, reads and writes language packs. The export groups items with packSectionFor, scrambles
 * their identifiers and escapes their texts; the reader undoes this line by line and keys the
 * result by plain identifier. The two directions must stay in step, or exported packs no longer
 * read back. Both go by itemSections: the reader skips other sections and the export writes no
 * others. Failures come back as an empty optional, with the reason in error when the caller passes
 * one.
 */
#include "i18n/languagepack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "base/inifile.h"
#include "base/textdecoding.h"
#include "i18n/packcipher.h"

namespace marvane {

namespace {

// A section that packSectionFor returns must be listed here, or its items are silently left out of
// the export and ignored on reading. The order is the order of sections in the file.
const QStringList &itemSections()
{
    static const QStringList sections{
        QStringLiteral("Captions"),   QStringLiteral("CharSets"), QStringLiteral("Collections"),
        QStringLiteral("Dialogs"),    QStringLiteral("Fonts"),    QStringLiteral("Hints"),
        QStringLiteral("Multilines"), QStringLiteral("Other"),    QStringLiteral("Strings")};
    return sections;
}

// Appends the packs of subfolders during the loop and holds the folder's own files back until
// after it. With a.ini and sub/b.ini, b.ini is listed before a.ini.
void findInto(const QString &folder, const QString &extension, QList<PackEntry> *out)
{
    const QDir dir(folder);
    QStringList remembered;
    const auto entries
        = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : entries) {
        if (info.isDir())
            findInto(info.filePath(), extension, out);
        else if (info.fileName().endsWith(extension, Qt::CaseInsensitive))
            remembered << info.filePath();
    }
    for (const QString &path : remembered) {
        const IniFile ini(path);
        const QString name = ini.readString(QStringLiteral("Language"), QStringLiteral("name"), {});
        // An INI file without a language name is taken for something other than a pack and passed
        // over.
        if (!name.isEmpty())
            out->append({name, path});
    }
}

} // namespace

QString languageSlotName(LanguageSlot slot)
{
    switch (slot) {
    case LanguageSlot::English:
        return QStringLiteral("English");
    case LanguageSlot::TraditionalChinese:
        return QStringLiteral("中文繁體");
    case LanguageSlot::SimplifiedChinese:
        break;
    }
    // Simplified Chinese leaves the switch to arrive here, as would a value outside the enum.
    return QStringLiteral("中文简体");
}

QList<PackEntry> findLanguagePacks(const QString &folder, const QString &extension)
{
    QList<PackEntry> out;
    // A path that names a file rather than a folder also gives an empty list.
    if (QFileInfo(folder).isDir())
        findInto(folder, extension, &out);
    return out;
}

// The export and the dispatcher's lookup both build their keys here; a change of form would stop
// the items of existing packs from being found.
QString itemIdentifier(const QString &table, const QString &id)
{
    return table + QLatin1Char('.') + id;
}

QString escapePackText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Doubling the backslash keeps a real backslash followed by n, as in C:\new, from coming
        // back as a line break.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString unescapePackText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Stepping over the second character means it cannot start another escape: two backslashes
        // and an n give one backslash and an n, not a line break.
        const QChar n = text[++i];
        if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else // not an escape this format writes: keep it as it stands
            out += c, out += n;
    }
    return out;
}

// The section only sorts the file for its readers: readLanguagePack drops it, so an item moved to
// another item section is still found.
QString packSectionFor(const QString &id, const QString &text)
{
    // Tested first, so a hint with a line break goes to Multilines and not to Hints.
    if (text.contains(QLatin1Char('\n')))
        return QStringLiteral("Multilines");
    const QString last = id.section(QLatin1Char('.'), -1).toLower();
    // Only a dotted id has a property part: run_btn.Caption goes to Captions, while ID_10, or an
    // id that is just "hint", goes to Strings.
    if (id.contains(QLatin1Char('.'))) {
        if (last == QLatin1String("hint"))
            return QStringLiteral("Hints");
        if (last == QLatin1String("caption") || last == QLatin1String("text")
            || last == QLatin1String("title"))
            return QStringLiteral("Captions");
        if (last == QLatin1String("items"))
            return QStringLiteral("Collections");
        if (last == QLatin1String("font"))
            return QStringLiteral("Fonts");
        if (last == QLatin1String("charset"))
            return QStringLiteral("CharSets");
        if (last == QLatin1String("filter"))
            return QStringLiteral("Dialogs");
    }
    return QStringLiteral("Strings");
}

// Only a file that cannot be opened gives nothing. A file without a name or items gives a pack
// with those parts empty, so callers that need them must check.
std::optional<LanguagePack> readLanguagePack(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the language pack %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    const QStringList lines
        = decodeText(file.readAll()).text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));

    LanguagePack pack;
    QString section;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char(';')) || trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        // The first "=" ends the key, so the text may contain more of them. The untrimmed line is
        // used because spaces around a text belong to it.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (section.compare(QLatin1String("Language"), Qt::CaseInsensitive) == 0) {
            if (key.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                pack.name = line.mid(eq + 1).trimmed();
            continue;
        }
        // Lines before the first section or in an unknown one are skipped without counting as
        // unreadable.
        if (!itemSections().contains(section, Qt::CaseInsensitive))
            continue;
        // A line that does not unscramble is counted and reading goes on. When an identifier
        // occurs twice, the later line wins.
        if (const auto id = packcipher::unscramble(key))
            pack.texts.insert(*id, unescapePackText(line.mid(eq + 1)));
        else
            ++pack.unreadableLines;
    }
    return pack;
}

// Writes the packs one after another. When one fails, those already written stay in the folder
// although the caller gets no list of them.
std::optional<QStringList> exportLanguagePacks(const std::map<QString, MessageTable> &tables,
                                               const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1")
                         .arg(QDir::toNativeSeparators(folder));
        return std::nullopt;
    }

    QStringList written;
    for (const LanguageSlot slot : {LanguageSlot::SimplifiedChinese, LanguageSlot::English,
                                    LanguageSlot::TraditionalChinese}) {
        // section -> lines, in the fixed section order
        std::map<QString, QStringList> bySection;
        for (const auto &[tableName, table] : tables) {
            for (const auto &[id, texts] : table.entries()) {
                const QString &text = slot == LanguageSlot::SimplifiedChinese ? texts.zhCN
                                      : slot == LanguageSlot::English         ? texts.en
                                                                              : texts.zhTW;
                // Leaving the item out lets the dispatcher show its built-in text; an empty line
                // in the pack would blank it on screen.
                if (text.isEmpty())
                    continue;
                bySection[packSectionFor(id, text)]
                    << packcipher::scramble(itemIdentifier(tableName, id)) + QLatin1Char('=')
                           + escapePackText(text);
            }
        }
        // A slot without texts is no failure: it gets no file, and a pack of that name from an
        // earlier export stays as it is.
        if (bySection.empty())
            continue;

        const QString name = languageSlotName(slot);
        QString out;
        out += QStringLiteral("; Marvane language pack: %1\n").arg(name);
        out += QStringLiteral("; Made by the program's export command. The item names are "
                              "scrambled; translate the texts after \"=\" only.\n");
        out += QStringLiteral("\n\n[Language]\nname=%1\n").arg(name);
        for (const QString &section : itemSections()) {
            const auto it = bySection.find(section);
            if (it == bySection.end())
                continue;
            out += QStringLiteral("\n[%1]\n").arg(section);
            for (const QString &line : it->second)
                out += line + QLatin1Char('\n');
        }

        const QString path = QDir(folder).filePath(name + QStringLiteral(".ini"));
        // Unbuffered, so that a write cut short shows in the count and is never committed.
        const QByteArray bytes = out.toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only on commit, which is
        // reached only after a full write, so a failure leaves an existing pack unchanged.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || file.write(bytes) != bytes.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("Cannot write the language pack %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString());
            return std::nullopt;
        }
        written << path;
    }
    return written;
}

} // namespace marvane
