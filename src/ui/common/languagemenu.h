#pragma once
// The language menu `N99`: one radio item per language pack found under the program's
// "Languages" folder, the stored choice ("language"/"default_name") applied at start-up, and the
// switch on a click that applies the pack to every window linked to the dispatcher.
// GUI thread only.

#include <QList>
#include <QObject>
#include <QPointer>

#include "i18n/languagepack.h"

class QActionGroup;
class QMenu;

namespace marvane {
class LanguageDispatcher;
}

namespace marvane::ui {

class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    // Finds the packs, fills the menu (hidden when none is found) and applies the stored choice,
    // or firstStartName while the settings name none.
    LanguageMenu(QMenu *n99, LanguageDispatcher *dispatcher, QString settingsPath,
                 const QString &languagesFolder, QString firstStartName, QObject *parent = nullptr);

    const QList<PackEntry> &packs() const { return m_packs; }
    // The chosen name: the stored one, else the first-start name.
    QString chosenName() const;
    // The click handler of item index: store the name, apply the pack.
    void language_menuClick(int index);
    // Applies a pack file to every linked window; false (nothing changed) when unreadable.
    bool loadsil(const QString &fileName);

private:
    QPointer<QMenu> m_menu;
    LanguageDispatcher *m_dispatcher;
    QString m_settingsPath;
    QString m_firstStartName;
    QList<PackEntry> m_packs;
    QActionGroup *m_group;
};

} // namespace marvane::ui
