/*
 * Keeps the linked tables, a copy of their built-in texts and the current pack, and rewrites the
 * zhCN text of each linked item when the pack changes. Registering copies the built-in texts first
 * and then applies the pack, because applying overwrites them in the window's table. Built-in
 * texts outlive their links, so the export still has them after a window closes.
 */
#include "i18n/languagedispatcher.h"

#include <algorithm>

namespace marvane {

LanguageDispatcher::LanguageDispatcher(QObject *parent)
    : QObject(parent)
{
}

void LanguageDispatcher::registerTable(const QString &name, MessageTable *table, QObject *owner)
{
    if (!table)
        return;
    // try_emplace keeps the texts already stored, so opening a window of the same name again
    // cannot replace them.
    auto &builtin = m_builtin[name];
    for (const auto &[id, texts] : table->entries())
        builtin.entries().try_emplace(id, texts);
    Link link{name, table, owner};
    // unregisterTable only compares the address, so it does not matter that a table held by the
    // owner may already be gone when destroyed is emitted.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, table] { unregisterTable(table); });
    applyTo(link);
    m_links.push_back(std::move(link));
}

void LanguageDispatcher::addBuiltinTable(const QString &name, const MessageTable &table)
{
    auto &builtin = m_builtin[name];
    for (const auto &[id, texts] : table.entries())
        builtin.entries().try_emplace(id, texts);
}

void LanguageDispatcher::unregisterTable(const MessageTable *table)
{
    std::erase_if(m_links, [table](const Link &l) { return l.table == table; });
}

int LanguageDispatcher::linkedTableCount() const
{
    return int(m_links.size());
}

void LanguageDispatcher::applyTo(const Link &link) const
{
    const auto builtin = m_builtin.find(link.name);
    for (auto &[id, texts] : link.table->entries()) {
        const auto pack = m_pack.texts.constFind(itemIdentifier(link.name, id));
        if (pack != m_pack.texts.cend()) {
            texts.zhCN = *pack;
            continue;
        }
        if (builtin == m_builtin.end())
            continue;
        // The built-in text is put back because the table may still hold the text of the pack
        // applied before, which had this item.
        const auto original = builtin->second.entries().find(id);
        if (original != builtin->second.entries().end())
            texts.zhCN = original->second.zhCN;
    }
}

void LanguageDispatcher::applyAll()
{
    m_switching = true;
    for (const Link &link : m_links)
        applyTo(link);
    // Emitted after every table has changed and before the flag drops, so directly connected slots
    // read the new texts and see isSwitching() true.
    emit languageChanged();
    m_switching = false;
}

void LanguageDispatcher::applyPack(const LanguagePack &pack)
{
    m_pack = pack;
    applyAll();
}

void LanguageDispatcher::applyBuiltin()
{
    m_pack = LanguagePack{};
    applyAll();
}

} // namespace marvane
