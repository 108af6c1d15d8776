#pragma once
// Language pack files: discovery under a folder, reading a pack into a map of item texts, and the
// export that writes one pack per language slot from the message tables.
//
// A pack is INI text: comment lines, two empty lines, section "Language" with key "name" (the
// display name), then the item sections ("Captions", "Hints", "Strings" ...) with one line per
// item: the scrambled item identifier, "=", the text. An item identifier is the table name, ".",
// and the id in that table ("Tmain.ID_10", "Tmain.run_btn.Caption"). Line breaks inside a text
// are written "\n" and backslashes "\\", so a text always fits one line.
// Plain functions on files; callable from any thread.

#include <map>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "i18n/messages.h"

namespace marvane {

inline constexpr char kLanguagesFolder[] = "Languages";

// The language names of the three slots, in slot order; the export names its packs after them.
QString languageSlotName(LanguageSlot slot);

struct PackEntry
{
    QString name; // the "name" key of section "Language"
    QString path;
    friend bool operator==(const PackEntry &, const PackEntry &) = default;
};

// Finds the packs under folder: subfolders are searched as they are met and their packs listed
// first; then the folder's own files whose extension matches (any case) and that carry a name.
// A missing folder finds nothing.
QList<PackEntry> findLanguagePacks(const QString &folder,
                                   const QString &extension = QStringLiteral(".ini"));

struct LanguagePack
{
    QString name;
    QHash<QString, QString> texts; // item identifier -> text
    int unreadableLines = 0;       // item lines whose identifier did not unscramble
};

// Reads a pack (UTF-8, or UTF-16LE with its byte order mark). Nothing, with a reason, when the
// file cannot be read.
std::optional<LanguagePack> readLanguagePack(const QString &path, QString *error = nullptr);

QString itemIdentifier(const QString &table, const QString &id);
// The pack section an item goes to (by the id's last part, and "Multilines" for texts with
// line breaks).
QString packSectionFor(const QString &id, const QString &text);
QString escapePackText(const QString &text);
QString unescapePackText(const QString &text);

// Writes one pack file per language slot that has any text ("中文简体.ini", "English.ini",
// "中文繁體.ini") into folder, replacing files of those names. A Traditional Chinese text that
// is empty is left out, as is any other empty text. Returns the files written, or nothing with a
// reason (the folder cannot be created, a file cannot be written).
std::optional<QStringList> exportLanguagePacks(const std::map<QString, MessageTable> &tables,
                                               const QString &folder, QString *error = nullptr);

} // namespace marvane
