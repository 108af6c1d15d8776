/*
 * Hands open and reveal requests to the user's desktop and the beep to a callback given at
 * construction. Revealing asks the file manager over the session bus first, then falls back to the
 * ordinary open call.
 */
#include "platform/desktop.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace marvane {

SystemDesktop::SystemDesktop(std::function<void()> beeper)
    : m_beeper(std::move(beeper))
{
}

bool SystemDesktop::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::reveal(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (info.exists()) {
        QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
                                   QStringLiteral("/org/freedesktop/FileManager1"),
                                   QStringLiteral("org.freedesktop.FileManager1"),
                                   QDBusConnection::sessionBus());
        if (fileManager.isValid()) {
            const QDBusMessage reply = fileManager.call(
                QStringLiteral("ShowItems"),
                QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()}, QString());
            // An error reply or a timeout does not count as shown, so control falls through to
            // opening the folder.
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
    return open(QUrl::fromLocalFile(info.absolutePath()));
}

void SystemDesktop::beep()
{
    // The default beeper is empty, and calling an empty std::function would throw.
    if (m_beeper)
        m_beeper();
}

} // namespace marvane
