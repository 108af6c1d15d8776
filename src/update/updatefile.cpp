/*
 * Makes the decisions of the update check that need neither window nor network. A fetched body
 * becomes an UpdateInfo, whose version and address are then judged by separate functions, and the
 * date rule works only on the values passed in. Nothing is kept between calls.
 */
#include "update/updatefile.h"

#include <chrono>

#include <QDate>
#include <QTemporaryFile>
#include <QUrl>

#include "base/inifile.h"

namespace marvane {

UpdateInfo parseUpdateFile(const QByteArray &body, const QString &defaultUrl)
{
    UpdateInfo info{QStringLiteral("1.0"), defaultUrl, {QString(), QString(), QString()}};
    // The INI reader works on files; a private temporary copy keeps its exact semantics.
    QTemporaryFile copy;
    // The flush matters because IniFile opens the copy by name and would miss bytes still buffered
    // here. On failure the caller gets the defaults.
    if (!copy.open() || copy.write(body) != body.size() || !copy.flush())
        return info;
    const IniFile ini(copy.fileName());
    const QString section = QStringLiteral("MARVANE_update");
    info.version = ini.readString(section, QStringLiteral("version"), info.version);
    info.url = ini.readString(section, QStringLiteral("url"), info.url);
    for (int i = 0; i < 3; ++i)
        info.messages[i] = ini.readString(section, QStringLiteral("msg%1").arg(i + 1), {});
    return info;
}

std::optional<bool> isNewerVersion(const QString &remote, const QString &running)
{
    const auto r = IniFile::parseFloat(remote.trimmed());
    const auto own = IniFile::parseFloat(running.trimmed());
    if (!r || !own)
        return std::nullopt;
    return *r > *own;
}

AutoCheckDecision autoCheckDecision(std::optional<LocalTime> lastCheck, LocalDate today,
                                    bool autoCheckOn)
{
    if (!lastCheck)
        return AutoCheckDecision::FirstStart;
    // A clock that went back makes no check due either.
    const auto since = LocalTime{today} - *lastCheck;
    // Last check on 1 March at 15:00: the start of 10 March is 8 days and 9 hours later, floored
    // to 8, so not due; 11 March gives 9 and is due.
    if (since <= since.zero() || std::chrono::floor<std::chrono::days>(since).count() <= 8)
        return AutoCheckDecision::NotDue;
    return autoCheckOn ? AutoCheckDecision::Due : AutoCheckDecision::SwitchedOff;
}

LocalDate todayLocalDate()
{
    const QDate today = QDate::currentDate();
    return LocalDate{std::chrono::year{today.year()} / unsigned(today.month())
                     / unsigned(today.day())};
}

bool isOpenableDownloadUrl(const QString &url)
{
    // Strict mode rejects malformed text instead of repairing it.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !u.host().isEmpty();
}

} // namespace marvane
