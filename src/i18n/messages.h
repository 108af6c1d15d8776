#pragma once
// Message tables: every user-visible text has an id in its window's table with a text for each of
// the three language slots. Windows look their texts up here instead of writing literals, so that
// switching the language (or loading a language pack) changes every text at once.
// Tables are filled at start-up and read on the GUI thread.

#include <array>
#include <map>

#include <QString>

namespace marvane {

enum class LanguageSlot { SimplifiedChinese = 0, English = 1, TraditionalChinese = 2 };

struct Text3
{
    QString zhCN;
    QString en;
    QString zhTW; // empty: fall back to zhCN
    const QString &in(LanguageSlot slot) const;
};

// One window's table: id ("ID_10", "12", a control's objectName + ".Caption" ...) to its texts.
class MessageTable
{
public:
    MessageTable() = default;
    MessageTable(std::initializer_list<std::pair<const QString, Text3>> entries);

    void set(const QString &id, Text3 texts);
    bool contains(const QString &id) const { return m_entries.count(id) != 0; }
    // The text of id in the slot; the id itself when the table has none (so a gap is visible).
    QString text(const QString &id, LanguageSlot slot) const;
    const std::map<QString, Text3> &entries() const { return m_entries; }
    std::map<QString, Text3> &entries() { return m_entries; }

private:
    std::map<QString, Text3> m_entries;
};

} // namespace marvane
