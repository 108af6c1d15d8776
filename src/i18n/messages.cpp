/*
 * Resolves a text id and a language slot to one stored string; an id the table lacks comes back as
 * its own text.
 */
#include "i18n/messages.h"

namespace marvane {

const QString &Text3::in(LanguageSlot slot) const
{
    switch (slot) {
    case LanguageSlot::English:
        // An empty English text is returned as it is; the fallback covers Traditional Chinese
        // only.
        return en;
    case LanguageSlot::TraditionalChinese:
        return zhTW.isEmpty() ? zhCN : zhTW;
    case LanguageSlot::SimplifiedChinese:
        break;
    }
    return zhCN;
}

MessageTable::MessageTable(std::initializer_list<std::pair<const QString, Text3>> entries)
    : m_entries(entries)
{
}

void MessageTable::set(const QString &id, Text3 texts)
{
    m_entries[id] = std::move(texts);
}

QString MessageTable::text(const QString &id, LanguageSlot slot) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? id : it->second.in(slot);
}

} // namespace marvane
