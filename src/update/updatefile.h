#pragma once
// The pure rules of the update check: reading an update file, comparing version numbers, the
// nine-day rule of the automatic check and which download addresses may be opened.

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/datetime.h"

namespace marvane {

struct UpdateInfo
{
    QString version;      // "version" of section "MARVANE_update", "1.0" when missing
    QString url;          // "url", the caller's default when missing
    QStringList messages; // "msg1", "msg2", "msg3" (three entries, possibly empty)
};

// Reads a body as an update file (INI text in UTF-8, or UTF-16LE with its byte order mark). A
// body that is no update file gives the defaults, so it never offers anything.
UpdateInfo parseUpdateFile(const QByteArray &body, const QString &defaultUrl);

// Numeric comparison of version texts read in the user's locale (then in the C locale):
// "12.9" is newer than "12.80". Nothing when either text is not a number.
std::optional<bool> isNewerVersion(const QString &remote, const QString &running);

enum class AutoCheckDecision {
    FirstStart, // never checked: remember today, check nothing
    NotDue,     // checked within the last nine days, or the clock went back
    Due,
    SwitchedOff
};
// lastCheck: when the automatic check last ran, none when it never did. The check is due when
// more than eight whole days lie between then and the start of today.
AutoCheckDecision autoCheckDecision(std::optional<LocalTime> lastCheck, LocalDate today,
                                    bool autoCheckOn);

// Today on the computer's clock.
LocalDate todayLocalDate();

// The update file's address comes from the network: only http and https addresses with a host
// are opened.
bool isOpenableDownloadUrl(const QString &url);

} // namespace marvane
