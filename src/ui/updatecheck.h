#pragma once
// The window side of the update check: the Help menu's manual check (`N1`), the automatic-check
// switch (`N3`), the web-site item (`tbitem6`), the check 10 s after the first paint, and the
// prompts (notices, the download question, opening the address in the browser).
// GUI thread only.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "update/updatecheck.h"

class QAction;
class QWidget;

namespace marvane {
class LanguageDispatcher;
}

namespace marvane::ui {

class UpdateCheckUi : public QObject, public UpdatePrompter
{
    Q_OBJECT
public:
    using NoticeFn = std::function<void(const QString &title, const QString &text, int seconds)>;

    // notice shows a pop-up notice of the main window; dispatcher (may be null) gets the texts.
    UpdateCheckUi(QWidget *mainWindow, Edition edition, const QString &settingsPath,
                  NoticeFn notice, LanguageDispatcher *dispatcher, QObject *parent = nullptr);

    UpdateCheck &check() { return m_check; }

    // Menu commands.
    void checkNow();                                   // manual check, with the wait cursor
    void toggleAutomaticCheck(QAction *autoCheckItem); // toggles the check mark and stores it
    void openWebPage();                                // the web page
    // The window's first paint: starts the delay before the automatic check (10 s, once a run).
    void formPaint();
    QTimer *checkDelayTimer() { return &m_checkDelayTimer; }

    // For tests: replace the question box and the browser.
    void setAsk(std::function<bool(const QString &, const QString &)> ask)
    {
        m_ask = std::move(ask);
    }
    void setOpener(std::function<void(const QUrl &)> open) { m_open = std::move(open); }

    bool windowVisible() const override;
    void notice(const QString &title, const QString &text, int seconds) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    void openUrl(const QUrl &url) override;

private:
    QPointer<QWidget> m_window;
    NoticeFn m_notice;
    UpdateCheck m_check;
    QTimer m_checkDelayTimer;
    bool m_timerRan = false;
    std::function<bool(const QString &, const QString &)> m_ask;
    std::function<void(const QUrl &)> m_open;
};

} // namespace marvane::ui
