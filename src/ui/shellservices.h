#pragma once
// The shell services of the main window `MainWindow`, attached from outside it: the language
// dispatcher with the language menu and the export command, the skins and their menu item, the
// update check and its Help-menu items, the about window, and the slider balloon hint. They find
// the window's menu items and controls by their control names. GUI thread only.

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include "i18n/edition.h"
#include "i18n/languagedispatcher.h"
#include "i18n/messages.h"
#include "ui/common/skins.h"

namespace marvane::ui {

class LanguageMenu;
class SliderHintSequence;
class MainWindow;
class OptionsWindow;
class ShutdownDialog;
class UpdateCheckUi;

struct ShellContext
{
    QString settingsPath;
    QString programFolder; // "Languages" is found from here (beside it, or the shared folder)
    Edition edition = Edition::Chinese;
    // The pack shown while the settings name none; empty: the edition's pack.
    QString firstStartLanguage = QString();
};

class ShellServices : public QObject
{
    Q_OBJECT
public:
    ShellServices(MainWindow *main, ShellContext context, QObject *parent = nullptr);
    ~ShellServices() override;

    LanguageDispatcher &dispatcher() { return m_dispatcher; }
    LanguageMenu &languageMenu() { return *m_languageMenu; }
    SkinEngine &skins() { return m_skins; }
    UpdateCheckUi &updates() { return *m_updates; }
    SliderHintSequence &sliderHint() { return *m_sliderHint; }

    // Links another window's table (the options window, the subtitle window ...): it shows the
    // current pack at once and after every change, when retranslate runs.
    void linkWindow(const QString &name, MessageTable *table, QObject *owner,
                    std::function<void()> retranslate);
    // The options window: linked like any other, showing the dispatcher's texts.
    void linkOptionsWindow(OptionsWindow *options);
    // The countdown window, created on demand: give this to its creator as the window linker.
    void linkShutdownWindow(ShutdownDialog &window);
    // After an add operation: the slider hint of the first starts.
    void afterAdd();
    // Before exporting, create the windows whose tables are not linked yet (they link themselves).
    void setExportPreparer(std::function<void()> prepare) { m_prepareExport = std::move(prepare); }
    // Every table the packs cover: those linked so far and those of windows opened on demand.
    std::map<QString, MessageTable> exportTables();
    // Writes the language packs of every linked table into folder; the files written, or a reason.
    std::optional<QStringList> exportPacks(const QString &folder, QString *error);

    static MessageTable texts();

private:
    void afterLanguageChange();
    void exportCommand();
    void showAbout();
    QString languagesFolder() const;
    QString text(const QString &id) const;

    QPointer<MainWindow> m_main;
    ShellContext m_context;
    LanguageDispatcher m_dispatcher;
    MessageTable m_texts;
    MessageTable m_noticeTexts;
    SkinEngine m_skins;
    std::unique_ptr<UpdateCheckUi> m_updates;
    std::unique_ptr<SliderHintSequence> m_sliderHint;
    std::unique_ptr<LanguageMenu> m_languageMenu;
    std::function<void()> m_prepareExport;
};

} // namespace marvane::ui
