/*
 * Asks for the computer to be switched off, either by logind over the system bus or by a
 * replacement command. The command is settled when the object is built, and request() chooses the
 * route by whether it is empty. Both routes return an outcome with a text that gives the reason
 * for a failure.
 */
#include "platform/poweroff.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>

#include "base/inifile.h"
#include "base/settingskeys.h"

namespace marvane {

namespace {

constexpr int kCommandTimeoutMs = 30000;

} // namespace

PowerOff::PowerOff(QString command)
    : m_command(std::move(command))
{
}

QString PowerOff::configuredCommand(const QString &settingsPath)
{
    // A variable that is set but empty still wins: it gives an empty command, and so logind,
    // whatever the settings file says.
    if (qEnvironmentVariableIsSet(kCommandVariable))
        return qEnvironmentVariable(kCommandVariable).trimmed();
    if (settingsPath.isEmpty())
        return {};
    const IniFile ini(settingsPath);
    return ini.readString(inisection::kPowerOff, inikey::kCommand, QString()).trimmed();
}

PowerOffOutcome PowerOff::request() const
{
    return m_command.isEmpty() ? requestThroughLogind() : runCommand();
}

PowerOffOutcome PowerOff::requestThroughLogind() const
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {false, QStringLiteral("no system D-Bus: %1").arg(bus.lastError().message())};
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return {false, QStringLiteral("logind: %1").arg(manager.lastError().message())};
    // The privilege step: logind answers "yes", "challenge", "no" or "na"; without "yes" the
    // request is still made, as the system may still grant it (an active local session).
    const QDBusReply<QString> can = manager.call(QStringLiteral("CanPowerOff"));
    // The false argument tells logind not to ask the user for authentication interactively.
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), false);
    if (!reply.isValid())
        return {false, QStringLiteral("logind PowerOff (CanPowerOff: %1): %2")
                           .arg(can.isValid() ? can.value() : QStringLiteral("unknown"),
                                reply.error().message())};
    return {true, QStringLiteral("logind PowerOff")};
}

PowerOffOutcome PowerOff::runCommand() const
{
    // A command such as tool "good night" splits into the program and one argument. Text of blanks
    // alone gives an empty list, and takeFirst() needs at least one item.
    QStringList arguments = QProcess::splitCommand(m_command);
    if (arguments.isEmpty())
        return {false, QStringLiteral("empty power-off command")};
    const QString program = arguments.takeFirst();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // The time limit applies to starting and to finishing separately.
    if (!process.waitForStarted(kCommandTimeoutMs))
        return {false, QStringLiteral("%1: %2").arg(program, process.errorString())};
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        // The short wait lets the killed process end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return {false, QStringLiteral("%1: did not finish").arg(program)};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {false, QStringLiteral("%1: exit status %2").arg(program).arg(process.exitCode())};
    return {true, m_command};
}

} // namespace marvane
