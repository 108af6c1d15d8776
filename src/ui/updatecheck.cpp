/*
 * Gives the update check its user interface: it implements the prompter through which UpdateCheck
 * shows notices, asks questions and opens addresses, and turns menu commands and the first paint
 * into calls on m_check. Replaceable callbacks take precedence over the standard question box and
 * browser.
 */
#include "ui/updatecheck.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QWidget>

#include "i18n/languagedispatcher.h"

namespace marvane::ui {

UpdateCheckUi::UpdateCheckUi(QWidget *mainWindow, Edition edition, const QString &settingsPath,
                             NoticeFn notice, LanguageDispatcher *dispatcher, QObject *parent)
    : QObject(parent)
    , m_window(mainWindow)
    , m_notice(std::move(notice))
    , m_check(edition, settingsPath, this)
{
    if (dispatcher)
        dispatcher->registerTable(QStringLiteral("Tupdate"), m_check.texts(), this);
    m_checkDelayTimer.setObjectName(QStringLiteral("updatesoft_timer"));
    m_checkDelayTimer.setInterval(10000);
    m_checkDelayTimer.setSingleShot(true);
    // m_timerRan keeps later paints from starting the delay again. Paints during the 10000 ms are
    // ignored as well, so they do not push the check back.
    connect(&m_checkDelayTimer, &QTimer::timeout, this, [this] {
        m_timerRan = true;
        m_checkDelayTimer.stop();
        m_check.autoUpdate();
    });
}

void UpdateCheckUi::formPaint()
{
    if (!m_timerRan && !m_checkDelayTimer.isActive())
        m_checkDelayTimer.start();
}

void UpdateCheckUi::checkNow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_check.manualCheck();
    QApplication::restoreOverrideCursor();
}

void UpdateCheckUi::toggleAutomaticCheck(QAction *autoCheckItem)
{
    // Starts from the stored flag, not the item's mark, because Qt has already flipped the mark of
    // a checkable item before triggered arrives.
    const bool on = !m_check.autoCheckOn();
    if (autoCheckItem)
        autoCheckItem->setChecked(on);
    m_check.setAutoCheckOn(on);
}

void UpdateCheckUi::openWebPage()
{
    const QUrl page = m_check.webPage();
    if (page.isEmpty()) {
        notice(LanguageDispatcher::shownText(*m_check.texts(), QStringLiteral("ID_2")),
               LanguageDispatcher::shownText(*m_check.texts(), QStringLiteral("no_server")), 30);
        return;
    }
    openUrl(page);
}

bool UpdateCheckUi::windowVisible() const
{
    return m_window && m_window->isVisible();
}

void UpdateCheckUi::notice(const QString &title, const QString &text, int seconds)
{
    if (m_notice)
        m_notice(title, text, seconds);
}

bool UpdateCheckUi::askYesNo(const QString &caption, const QString &text)
{
    if (m_ask)
        return m_ask(caption, text);
    // Closing the box without choosing Yes counts as no.
    return QMessageBox::question(m_window, caption, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void UpdateCheckUi::openUrl(const QUrl &url)
{
    if (m_open)
        m_open(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace marvane::ui
