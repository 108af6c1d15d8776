/*
 * Attaches language, skin, update, about and slider-hint services to a finished main window, whose
 * actions and controls are looked up by object name and skipped when absent. The constructor
 * registers the text tables with the dispatcher, connects the menu items and creates the language
 * menu last, because applying a stored pack already runs afterLanguageChange, which needs the
 * slider hint and the export item. From then on the dispatcher's languageChanged signal drives the
 * texts: afterLanguageChange refreshes the main window, and windows joined through linkWindow
 * refresh themselves. Exporting gathers the same tables and writes them as packs.
 */
#include "ui/shellservices.h"

#include <limits>

#include <QAbstractSlider>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "i18n/languagepack.h"
#include "i18n/manual.h"
#include "i18n/shelltexts.h"
#include "platform/programfiles.h"
#include "platform/timezone.h"
#include "ui/common/languagemenu.h"
#include "ui/common/notices.h"
#include "ui/common/skins_sliderhint.h"
#include "ui/common/windownames.h"
#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui/dialogs/subtitledialog_texts.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/mainwindow/timecorrectionpanel.h"
#include "ui/options/optionsdialog.h"
#include "ui/updatecheck.h"

namespace marvane::ui {

namespace {

// Part of the start-up sequence: the start counter of the slider hint, read and counted up.
int countStart(const QString &settingsPath)
{
    IniFile ini(settingsPath);
    // A settings file without the key counts as 0 earlier starts.
    const int times = ini.readInteger(inisection::kTimeTip, inikey::kTimes, 0);
    // Adding 1 to the largest int would overflow, which is undefined for signed numbers, so the
    // counter stays at that value once it gets there.
    if (times < std::numeric_limits<int>::max())
        ini.writeInteger(inisection::kTimeTip, inikey::kTimes, times + 1);
    // The result is the count before this start: with 4 stored, 5 is written and 4 returned, and
    // the very first start returns 0.
    return times;
}

} // namespace

MessageTable ShellServices::texts()
{
    return MessageTable{
        {"export.Caption", {"导出语言包", "Export language packs...", "匯出語言包"}},
        {"export_done", {"语言包已导出：", "Language packs written:", "語言包已匯出："}},
        {"export_failed",
         {"导出语言包失败：", "Could not export the language packs:", "匯出語言包失敗："}},
    };
}

ShellServices::ShellServices(MainWindow *main, ShellContext context, QObject *parent)
    : QObject(parent)
    , m_main(main)
    , m_context(std::move(context))
    , m_texts(texts())
    , m_noticeTexts{{"sPanel1.Hint", {"点击关闭此窗口", "Click to close", "點擊關閉此窗口"}}}
{
    // Languages: every text of the window goes through the dispatcher's shown slot.
    main->setLanguage(LanguageDispatcher::kShownSlot);
    // The dispatcher is given the addresses of the tables and not copies, so a table has to stay
    // in place while it is registered; the object passed last is the table's owner.
    m_dispatcher.registerTable(QString(windowname::kMain), &main->texts(), main);
    m_dispatcher.registerTable(QStringLiteral("Tshell"), &m_texts, this);
    m_dispatcher.registerTable(QString(windowname::kNotice), &m_noticeTexts, this);
    // Connected before other windows can be linked, so on a change the main window is refreshed
    // ahead of them: Qt calls slots in the order of their connection.
    connect(&m_dispatcher, &LanguageDispatcher::languageChanged, this,
            &ShellServices::afterLanguageChange);

    // The update check and its Help-menu items.
    m_updates = std::make_unique<UpdateCheckUi>(
        main, m_context.edition, m_context.settingsPath,
        [main](const QString &title, const QString &t, int seconds) {
            main->showNotice(title, t, seconds);
        },
        &m_dispatcher);
    if (auto *checkNowItem = main->findChild<QAction *>(QStringLiteral("TBItem5")))
        connect(checkNowItem, &QAction::triggered, m_updates.get(), &UpdateCheckUi::checkNow);
    if (auto *autoCheckItem = main->findChild<QAction *>(QStringLiteral("TBItem4"))) {
        // Setting the mark from code does not emit triggered, so showing the stored state here
        // cannot toggle it.
        autoCheckItem->setChecked(m_updates->check().autoCheckOn());
        // In the other edition the item is hidden but still connected.
        autoCheckItem->setVisible(m_context.edition == Edition::Chinese);
        connect(autoCheckItem, &QAction::triggered, m_updates.get(),
                [this, autoCheckItem] { m_updates->toggleAutomaticCheck(autoCheckItem); });
    }
    if (auto *web = main->findChild<QAction *>(QStringLiteral("tbitem6")))
        connect(web, &QAction::triggered, m_updates.get(), &UpdateCheckUi::openWebPage);
    if (auto *timer = main->findChild<QTimer *>(QStringLiteral("updatesoft_timer")))
        connect(timer, &QTimer::timeout, m_updates.get(),
                [this] { m_updates->check().autoUpdate(); });

    // The about window replaces the window's plain box.
    if (auto *about = main->findChild<QAction *>(QStringLiteral("TBItem9"))) {
        // Drops the connections from this action to the main window; otherwise one click would
        // open the plain box as well as the about window.
        QObject::disconnect(about, &QAction::triggered, main, nullptr);
        connect(about, &QAction::triggered, this, &ShellServices::showAbout);
    }

    // The export command: the hidden maintenance button, and an item at the end of Help.
    if (auto *button1 = main->findChild<QPushButton *>(QStringLiteral("Button1")))
        connect(button1, &QPushButton::clicked, this, &ShellServices::exportCommand);
    if (auto *help = main->findChild<QMenu *>(QStringLiteral("TBItem2"))) {
        help->addSeparator();
        // The item starts without a caption. afterLanguageChange finds it by the object name set
        // below and fills in the text, so the two names must stay equal.
        QAction *exportItem = help->addAction(QString(), this, &ShellServices::exportCommand);
        exportItem->setObjectName(QStringLiteral("exportLanguagePacks"));
    }

    // Skins.
    selectStartSkin(m_skins, m_context.settingsPath, main);
    if (auto *n2 = main->findChild<QAction *>(QStringLiteral("N2")))
        connect(n2, &QAction::triggered, this,
                [this] { stepSkin(m_skins, m_context.settingsPath, m_main); });

    // The slider hint of the first starts.
    m_sliderHint = std::make_unique<SliderHintSequence>(main, countStart(m_context.settingsPath));
    // Pressing one of these sliders, or the options button below, calls stop on the hint, while a
    // run request only calls hideBalloon.
    for (const char *name : {"barx", "bary", "trcPreview"})
        if (auto *slider = main->findChild<QAbstractSlider *>(QLatin1String(name)))
            connect(slider, &QAbstractSlider::sliderPressed, m_sliderHint.get(),
                    &SliderHintSequence::stop);
    if (auto *options = main->findChild<QPushButton *>(QStringLiteral("option_btn")))
        connect(options, &QPushButton::clicked, m_sliderHint.get(), &SliderHintSequence::stop);
    connect(main, &MainWindow::runRequested, m_sliderHint.get(), &SliderHintSequence::hideBalloon);

    // The language menu applies the stored pack (which runs afterLanguageChange); without one
    // the built-in texts are put up here.
    m_languageMenu = std::make_unique<LanguageMenu>(
        main->findChild<QMenu *>(QStringLiteral("N99")), &m_dispatcher, m_context.settingsPath,
        languagesFolder(),
        m_context.firstStartLanguage.isEmpty() ? defaultLanguageName(m_context.edition)
                                               : m_context.firstStartLanguage);
    // With no pack applied there was no language change to run the refresh, so it is called
    // directly; either way the texts are set before the constructor ends.
    if (m_dispatcher.packName().isEmpty())
        afterLanguageChange();
}

// Defined here, where the classes behind the unique_ptr members are complete; the header only
// declares them. Members go in reverse order, so the language menu and the update check are gone
// before the dispatcher they were given.
ShellServices::~ShellServices() = default;

QString ShellServices::languagesFolder() const
{
    return programFilesFolder(m_context.programFolder, QLatin1String(kLanguagesFolder));
}

QString ShellServices::text(const QString &id) const
{
    return LanguageDispatcher::shownText(m_texts, id);
}

// Registers the table first and refreshes the window afterwards, so that the refresh reads texts
// the dispatcher already knows. An empty retranslate is allowed and registers the table only.
void ShellServices::linkWindow(const QString &name, MessageTable *table, QObject *owner,
                               std::function<void()> retranslate)
{
    m_dispatcher.registerTable(name, table, owner);
    if (retranslate) {
        // The owner is the context of the connection, so Qt drops it when the owner is destroyed
        // and the function is not called for a dead window. Without an owner the connection lasts
        // as long as this object.
        connect(&m_dispatcher, &LanguageDispatcher::languageChanged, owner ? owner : this,
                retranslate);
        // A window linked after the pack was applied gets no signal for it, hence the direct call.
        retranslate();
    }
}

void ShellServices::linkOptionsWindow(OptionsWindow *options)
{
    linkWindow(QString(windowname::kOptions), &options->texts(), options,
               [options] { options->setLanguage(LanguageDispatcher::kShownSlot); });
}

void ShellServices::linkShutdownWindow(ShutdownDialog &window)
{
    linkWindow(QString(windowname::kShutdown), &window.texts(), &window,
               [w = &window] { w->retranslate(); });
}

void ShellServices::afterLanguageChange()
{
    // m_main is a QPointer and turns null when the window is destroyed.
    if (!m_main)
        return;
    m_main->retranslate();
    m_main->setManualEdition(manualEdition(m_dispatcher.packName()));
    m_main->notices().setClickHint(
        LanguageDispatcher::shownText(m_noticeTexts, QStringLiteral("sPanel1.Hint")));
    // The hint combines a translated text with the time zone's offset, so it is made again for
    // each language.
    m_main->timeCorrectionPanel()->setOffsetHint(
        timeAdjustHint(m_main->text(QStringLiteral("ID_TimeAdjust_hint")), standardBiasMinutes()));
    m_sliderHint->setTexts(m_main->text(QStringLiteral("18")), m_main->text(QStringLiteral("20")));
    if (auto *exportItem = m_main->findChild<QAction *>(QStringLiteral("exportLanguagePacks")))
        exportItem->setText(text(QStringLiteral("export.Caption")));
}

void ShellServices::afterAdd()
{
    m_sliderHint->afterAdd();
}

std::map<QString, MessageTable> ShellServices::exportTables()
{
    // Has to come before the tables are collected, because windows created by it add theirs by
    // linking themselves.
    if (m_prepareExport)
        m_prepareExport();
    // These two windows are opened on demand and may not have been linked yet, so their built-in
    // texts are added by hand.
    m_dispatcher.addBuiltinTable(QString(windowname::kShutdown), shutdownDialogTexts());
    m_dispatcher.addBuiltinTable(QString(windowname::kSubtitle), subtitleDialogTexts());
    return m_dispatcher.builtinTables();
}

std::optional<QStringList> ShellServices::exportPacks(const QString &folder, QString *error)
{
    return exportLanguagePacks(exportTables(), folder, error);
}

void ShellServices::exportCommand()
{
    const QString folder = QFileDialog::getExistingDirectory(
        m_main, text(QStringLiteral("export.Caption")), languagesFolder());
    // Cancelling the folder dialog gives an empty name and ends the command without a message.
    if (folder.isEmpty())
        return;
    QString error;
    const auto written = exportPacks(folder, &error);
    // No value means failure, with the reason in error; otherwise the message lists the written
    // files, one per line.
    if (!written) {
        QMessageBox::warning(m_main, m_main ? m_main->windowTitle() : QString(),
                             text(QStringLiteral("export_failed")) + QLatin1Char('\n') + error);
        return;
    }
    QStringList shown;
    for (const QString &path : *written)
        shown << QDir::toNativeSeparators(path);
    QMessageBox::information(m_main, m_main ? m_main->windowTitle() : QString(),
                             text(QStringLiteral("export_done")) + QLatin1Char('\n')
                                 + shown.join(QLatin1Char('\n')));
}

void ShellServices::showAbout()
{
    auto *about = new AboutWindow(
        m_context.edition, QLocale::system(), [this] { m_updates->openWebPage(); }, m_main);
    about->exec();
}

} // namespace marvane::ui
