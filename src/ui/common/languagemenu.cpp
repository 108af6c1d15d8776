/*
 * Builds the language items from the packs found and keeps the choice in the settings file.
 * Start-up and clicks both end in loadsil, which reads a pack and passes it to the dispatcher. A
 * pack's index in m_packs is also its action's position in the group, so both must keep the same
 * order.
 */
#include "ui/common/languagemenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "i18n/languagedispatcher.h"

namespace marvane::ui {

namespace {

} // namespace

LanguageMenu::LanguageMenu(QMenu *n99, LanguageDispatcher *dispatcher, QString settingsPath,
                           const QString &languagesFolder, QString firstStartName, QObject *parent)
    : QObject(parent)
    , m_menu(n99)
    , m_dispatcher(dispatcher)
    , m_settingsPath(std::move(settingsPath))
    , m_firstStartName(std::move(firstStartName))
    , m_packs(findLanguagePacks(languagesFolder))
    , m_group(new QActionGroup(this))
{
    m_group->setExclusive(true);
    const QString chosen = chosenName();
    for (int i = 0; i < m_packs.size(); ++i) {
        // Without a menu the actions belong to this object, and clicks can still be made by index.
        QAction *item = m_menu ? m_menu->addAction(m_packs[i].name) : new QAction(this);
        item->setText(m_packs[i].name);
        item->setCheckable(true);
        item->setData(i);
        m_group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { language_menuClick(i); });
        // The item is checked only if its pack could be read. setChecked does not emit triggered,
        // so start-up never writes the settings.
        if (m_packs[i].name == chosen && loadsil(m_packs[i].path))
            item->setChecked(true);
    }
    if (m_menu)
        m_menu->menuAction()->setVisible(!m_packs.isEmpty());
}

QString LanguageMenu::chosenName() const
{
    return IniFile(m_settingsPath)
        .readString(inisection::kLanguage, inikey::kDefaultName, m_firstStartName);
}

bool LanguageMenu::loadsil(const QString &fileName)
{
    const auto pack = readLanguagePack(fileName);
    if (!pack)
        return false;
    m_dispatcher->applyPack(*pack);
    return true;
}

void LanguageMenu::language_menuClick(int index)
{
    if (index < 0 || index >= m_packs.size())
        return;
    {
        IniFile ini(m_settingsPath);
        ini.writeString(inisection::kLanguage, inikey::kDefaultName, m_packs[index].name);
    }
    loadsil(m_packs[index].path);
    // A menu click has already checked the item; this matters when the method is called directly.
    if (QAction *item = m_group->actions().value(index))
        item->setChecked(true);
}

} // namespace marvane::ui
