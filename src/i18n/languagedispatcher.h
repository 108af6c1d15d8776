#pragma once
// The language dispatcher: every window links its message table here, so that one pack applied
// changes the texts of every open window at once, and windows opened later show the same pack.
// Windows always show the texts of the first slot (shownText); a pack replaces those texts.
// One object per program, owned by the application and handed to the windows. GUI thread only.

#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "i18n/languagepack.h"
#include "i18n/messages.h"

namespace marvane {

class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr LanguageSlot kShownSlot = LanguageSlot::SimplifiedChinese;

    explicit LanguageDispatcher(QObject *parent = nullptr);

    // Links a window's table under its window name ("Tmain", "Toption_frm" ...). The table must
    // hold its built-in texts; they are remembered (for the export, and for items a pack lacks)
    // and the current pack is applied to the table at once. The link ends when owner is
    // destroyed or on unregisterTable.
    void registerTable(const QString &name, MessageTable *table, QObject *owner);
    void unregisterTable(const MessageTable *table);
    // Makes a table of a window that is not open known to the export (built-in texts only).
    void addBuiltinTable(const QString &name, const MessageTable &table);

    // Replaces the shown texts of every linked table by the pack's texts; an item the pack lacks
    // shows its built-in text. Lines naming no known item change nothing. Emits languageChanged
    // once, with isSwitching() true while the tables change and the signal runs.
    void applyPack(const LanguagePack &pack);
    // Back to the built-in texts.
    void applyBuiltin();

    // The language-switch flag: true while a pack is being applied.
    bool isSwitching() const { return m_switching; }
    // The name of the applied pack; empty while the built-in texts show.
    const QString &packName() const { return m_pack.name; }
    // Every table linked during this run, with its built-in texts (what the export writes).
    const std::map<QString, MessageTable> &builtinTables() const { return m_builtin; }
    int linkedTableCount() const;

    static QString shownText(const MessageTable &table, const QString &id)
    {
        return table.text(id, kShownSlot);
    }

signals:
    void languageChanged();

private:
    struct Link
    {
        QString name;
        MessageTable *table;
        QPointer<QObject> owner;
    };
    void applyTo(const Link &link) const;
    void applyAll();

    std::vector<Link> m_links;
    std::map<QString, MessageTable> m_builtin;
    LanguagePack m_pack;
    bool m_switching = false;
};

} // namespace marvane
