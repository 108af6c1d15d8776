#pragma once
// The update check: the server race of the Chinese edition, fetching and judging the update
// file, the automatic check at most every nine days, the manual check and the web page. The
// window supplies the prompts (notices, the download question, opening an address) through
// UpdatePrompter. Hosts are settings ("update"/"primary_host", "secondary_host", "site"); none
// is set by default, and then the automatic check stays silent and the manual one says so.
// GUI thread: requests run on the caller's event loop, which keeps running while the check
// waits.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

#include "base/datetime.h"
#include "i18n/edition.h"
#include "i18n/messages.h"

class QNetworkAccessManager;

namespace marvane {

class UpdateServerRace;

struct UpdateHosts
{
    QString primary;       // the maker's web server (Chinese edition)
    QString secondary;     // its second server (Chinese edition)
    QString international; // the web site of the English edition
};
UpdateHosts readUpdateHosts(const QString &settingsPath);
// "http://" + host, unless the setting already names a scheme; empty for an empty host.
QString hostBase(const QString &host, const QString &scheme = QStringLiteral("http"));

class UpdatePrompter
{
public:
    virtual ~UpdatePrompter() = default;
    virtual bool windowVisible() const = 0;
    virtual void notice(const QString &title, const QString &text, int seconds) = 0;
    virtual bool askYesNo(const QString &caption, const QString &text) = 0;
    virtual void openUrl(const QUrl &url) = 0;
};

// The texts the check shows ("ID_2", "ID_15", "ID_20", "ID_21" and its own), three slots each.
MessageTable updateCheckTexts();

class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        NotVisible,
        NoServer,
        FirstStart,
        NotDue,
        SwitchedOff,
        FetchFailed,
        BadVersion,
        UpToDate,
        Declined,
        Opened,
        UnsafeUrl
    };

    UpdateCheck(Edition edition, QString settingsPath, UpdatePrompter *prompter,
                QObject *parent = nullptr);
    ~UpdateCheck() override;

    // The table of texts shown; link it to the language dispatcher so that packs apply.
    MessageTable *texts() { return &m_texts; }

    // The chosen base address, racing the two servers on first use; empty when none is set.
    QString fastWebUrl();
    // Fetches url and offers a newer version (silent: no notice for failure or "up to date").
    Result updateSoft(const QString &url, bool silent);
    Result autoUpdate();
    Result manualCheck();
    // The web page of the web-site item and the about window's link; empty when no host is set.
    QUrl webPage();

    bool autoCheckOn() const;
    void setAutoCheckOn(bool on);

    // For tests: the race wait (10 s), the fetch timeout (30 s) and today's date.
    void setRaceWaitMs(int ms) { m_raceWaitMs = ms; }
    void setFetchTimeoutMs(int ms) { m_fetchTimeoutMs = ms; }
    void setToday(std::function<LocalDate()> today) { m_today = std::move(today); }

private:
    QString text(const QString &id) const;
    QString updateFileUrl(bool manual);

    Edition m_edition;
    QString m_settingsPath;
    UpdatePrompter *m_prompter;
    MessageTable m_texts;
    QNetworkAccessManager *m_network;
    UpdateServerRace *m_race = nullptr;
    QString m_chosenBase;
    int m_raceWaitMs = 10000;
    int m_fetchTimeoutMs = 30000;
    std::function<LocalDate()> m_today;
};

} // namespace marvane
