/*
 * Asks a server for an update file, compares the version in it with the running program's and
 * offers the download. autoUpdate() and manualCheck() both get the file's address from
 * updateFileUrl() and hand it to updateSoft(), which fetches, parses and prompts. The Chinese
 * edition takes its base address from fastWebUrl(), which keeps the race's result for the life of
 * the object, while the other edition reads its host from the settings on each call. Waiting runs
 * a nested event loop, so the window's state can change in the middle of a check.
 */
#include "update/updatecheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "base/inifile.h"
#include "base/legacydays.h"
#include "base/settingskeys.h"
#include "i18n/languagedispatcher.h"
#include "i18n/shelltexts.h"
#include "update/updatefile.h"
#include "update/updateserverrace.h"

namespace marvane {

namespace {

struct Fetched
{
    bool ok = false;
    QByteArray body;
};

// A GET that waits on a local event loop, so that the window keeps painting meanwhile.
Fetched getAndWait(QNetworkAccessManager *network, const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    // Redirects from http to https are followed, but one from https down to http ends the request
    // with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The timeout aborts a transfer on which no bytes move for that long. The abort also emits
    // finished(), so the loop below ends on a dead server too.
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished() again, and exec() would then
    // never return.
    if (!reply->isFinished())
        loop.exec();
    Fetched result;
    // HTTP statuses such as 404 count as errors as well, so a server's error page is not parsed as
    // an update file.
    result.ok = reply->error() == QNetworkReply::NoError;
    if (result.ok)
        result.body = reply->readAll();
    return result;
}

} // namespace

// A missing key reads as empty, and trimming makes a setting of blanks only count as no host too.
UpdateHosts readUpdateHosts(const QString &settingsPath)
{
    const IniFile ini(settingsPath);
    return {ini.readString(inisection::kUpdate, inikey::kPrimaryHost, {}).trimmed(),
            ini.readString(inisection::kUpdate, inikey::kSecondaryHost, {}).trimmed(),
            ini.readString(inisection::kUpdate, inikey::kSite, {}).trimmed()};
}

QString hostBase(const QString &host, const QString &scheme)
{
    if (host.isEmpty())
        return {};
    QString base
        = host.contains(QLatin1String("://")) ? host : scheme + QLatin1String("://") + host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

MessageTable updateCheckTexts()
{
    // The slots of each entry are Simplified Chinese, English and Traditional Chinese, in that
    // order. The ids are looked up by text(), so renaming one means changing its callers.
    return MessageTable{
        {"ID_2", {"提示：", "Note", "提示："}},
        {"ID_15", {"没有发现更新版本！", "You have the latest version.", "沒有發現更新版本！"}},
        {"ID_20",
         {"发现新版本 《Marvane》",
          "A new version of Marvane is available: ", "發現新版本 《Marvane》"}},
        {"ID_21", {"您要下载吗？", "Download it now?", "您要下載嗎？"}},
        {"fetch_failed",
         {"联网获得升级信息失败！", "Could not download the update information.",
          "聯網獲得升級信息失敗！"}},
        {"ask_caption", {"升级提示： ", "Update: ", "升級提示： "}},
        {"no_server", {"没有设置升级服务器。", "No update server is set.", "沒有設置升級伺服器。"}},
        {"unsafe_url",
         {"升级文件中的下载地址不是 http 或 https 网址，已忽略。",
          "The download address in the update information is not an http or https address; "
          "it was ignored.",
          "升級文件中的下載地址不是 http 或 https 網址，已忽略。"}},
    };
}

// The prompter is only borrowed: it is not deleted here and must outlive this object. The network
// manager is a child and goes with it.
UpdateCheck::UpdateCheck(Edition edition, QString settingsPath, UpdatePrompter *prompter,
                         QObject *parent)
    : QObject(parent)
    , m_edition(edition)
    , m_settingsPath(std::move(settingsPath))
    , m_prompter(prompter)
    , m_texts(updateCheckTexts())
    , m_network(new QNetworkAccessManager(this))
    , m_today(&todayLocalDate)
{
}

UpdateCheck::~UpdateCheck() = default;

QString UpdateCheck::text(const QString &id) const
{
    return LanguageDispatcher::shownText(m_texts, id);
}

QString UpdateCheck::fastWebUrl()
{
    // Once a base is chosen, later changes to the two hosts in the settings have no effect on this
    // object.
    if (!m_chosenBase.isEmpty())
        return m_chosenBase;
    const UpdateHosts hosts = readUpdateHosts(m_settingsPath);
    if (hosts.primary.isEmpty() && hosts.secondary.isEmpty())
        return {};
    if (!m_race)
        m_race = new UpdateServerRace(hostBase(hosts.primary), hostBase(hosts.secondary), m_network,
                                      this);
    // Can block for up to m_raceWaitMs while events keep running.
    m_chosenBase = m_race->waitForChoice(m_raceWaitMs);
    return m_chosenBase;
}

UpdateCheck::Result UpdateCheck::updateSoft(const QString &url, bool silent)
{
    if (!m_prompter->windowVisible())
        return Result::NotVisible;
    {
        // The date is stored before the fetch, so a failed attempt also counts as a check and the
        // automatic one then rests for nine days. The block ends the IniFile before the wait
        // starts running events.
        IniFile ini(m_settingsPath);
        ini.writeFloat(inisection::kUpdate, inikey::kLastDate, toLegacyDays(LocalTime{m_today()}));
    }

    const Fetched fetched = getAndWait(m_network, QUrl(url), m_fetchTimeoutMs);
    if (!fetched.ok) {
        if (!silent)
            m_prompter->notice(text("ID_2"), text("fetch_failed"), 30);
        return Result::FetchFailed;
    }

    const QString defaultUrl
        = m_edition == Edition::Chinese
              ? QString() // the race runs only when a newer version needs the address
              : hostBase(readUpdateHosts(m_settingsPath).international, QStringLiteral("https"));
    UpdateInfo info = parseUpdateFile(fetched.body, defaultUrl);
    // Two answers in one: an empty optional means that a version text was not a number, and the
    // bool inside says whether the remote one is newer.
    const auto newer = isNewerVersion(info.version, programVersionText());
    if (!newer)
        return Result::BadVersion;
    if (!*newer) {
        if (!silent)
            m_prompter->notice(text("ID_2"), text("ID_15"), 30);
        return Result::UpToDate;
    }

    // Same body, parsed again with a real default address. It matters only when the file has no
    // "url" of its own.
    if (m_edition == Edition::Chinese)
        info = parseUpdateFile(fetched.body, fastWebUrl());
    // Asked again because the fetch and the race ran events, during which the window may have been
    // hidden.
    if (!m_prompter->windowVisible())
        return Result::NotVisible;
    QString question = text("ID_20") + info.version + QLatin1Char('\n');
    for (const QString &line : info.messages)
        question += line + QLatin1Char('\n');
    question += QLatin1Char('\n') + text("ID_21");
    if (!m_prompter->askYesNo(text("ask_caption"), question))
        return Result::Declined;
    // Refused with a notice even in a silent check, as the user has just answered yes. An empty
    // address, from a file without "url" and no host set, ends here too.
    if (!isOpenableDownloadUrl(info.url)) {
        m_prompter->notice(text("ID_2"), text("unsafe_url"), 30);
        return Result::UnsafeUrl;
    }
    m_prompter->openUrl(QUrl(info.url.trimmed()));
    return Result::Opened;
}

// The manual flag matters only outside the Chinese edition, where it picks the scheme and the
// file. A host setting that names its own scheme overrides the one picked here.
QString UpdateCheck::updateFileUrl(bool manual)
{
    if (m_edition == Edition::Chinese) {
        const QString base = fastWebUrl();
        return base.isEmpty() ? QString() : base + QStringLiteral("/update/marvane_update.txt");
    }
    // The international site is reached over https; the manual check asks it over http.
    const QString base = hostBase(readUpdateHosts(m_settingsPath).international,
                                  manual ? QStringLiteral("http") : QStringLiteral("https"));
    if (base.isEmpty())
        return {};
    return base
           + (manual ? QStringLiteral("/update/marvane_update_en.txt")
                     : QStringLiteral("/update/quenlit_en.txt"));
}

UpdateCheck::Result UpdateCheck::autoUpdate()
{
    if (!m_prompter->windowVisible())
        return Result::NotVisible;
    const LocalDate today = m_today();
    std::optional<LocalTime> lastCheck;
    bool autoOn = true;
    {
        IniFile ini(m_settingsPath);
        lastCheck = fromLegacyDays(ini.readFloat(inisection::kUpdate, inikey::kLastDate, 0));
        autoOn = ini.readBool(inisection::kUpdate, inikey::kAuto, true);
        // Storing today on the first start puts the first real check nine days later.
        if (!lastCheck)
            ini.writeFloat(inisection::kUpdate, inikey::kLastDate, toLegacyDays(LocalTime{today}));
    }
    switch (autoCheckDecision(lastCheck, today, autoOn)) {
    case AutoCheckDecision::FirstStart:
        return Result::FirstStart;
    case AutoCheckDecision::NotDue:
        return Result::NotDue;
    // The stored date stays as it is, so switching the check on again makes it due at the next
    // autoUpdate().
    case AutoCheckDecision::SwitchedOff:
        return Result::SwitchedOff;
    case AutoCheckDecision::Due:
        break;
    }
    const QString url = updateFileUrl(false);
    // Returns before updateSoft() stores a date, so the check stays due until a host is set.
    if (url.isEmpty())
        return Result::NoServer;
    // In the other edition the automatic check is not silent: a failed fetch or an up-to-date
    // answer shows a notice.
    return updateSoft(url, m_edition == Edition::Chinese);
}

// Ignores the nine-day rule and the on/off setting, but updateSoft() stores today's date, which
// postpones the next automatic check.
UpdateCheck::Result UpdateCheck::manualCheck()
{
    const QString url = updateFileUrl(true);
    if (url.isEmpty()) {
        m_prompter->notice(text("ID_2"), text("no_server"), 30);
        return Result::NoServer;
    }
    return updateSoft(url, false);
}

// In the Chinese edition the first call may wait for the server race.
QUrl UpdateCheck::webPage()
{
    if (m_edition == Edition::Chinese) {
        const QString base = fastWebUrl();
        return base.isEmpty() ? QUrl()
                              : QUrl(base + QStringLiteral("/reg.asp?software=supermarvane"));
    }
    const QString base
        = hostBase(readUpdateHosts(m_settingsPath).international, QStringLiteral("https"));
    return base.isEmpty() ? QUrl() : QUrl(base + QLatin1Char('/'));
}

bool UpdateCheck::autoCheckOn() const
{
    // The default must match the one in autoUpdate(), or the setting shown would differ from what
    // the check does.
    return IniFile(m_settingsPath).readBool(inisection::kUpdate, inikey::kAuto, true);
}

void UpdateCheck::setAutoCheckOn(bool on)
{
    IniFile ini(m_settingsPath);
    ini.writeBool(inisection::kUpdate, inikey::kAuto, on);
}

} // namespace marvane
