#pragma once
// Switching the computer off after a finished job: through logind's PowerOff over the system
// D-Bus, or through a command that replaces it (so that tests and cautious users can run
// something harmless instead). GUI thread; request() blocks until the request is handed over.

#include <QString>

namespace marvane {

struct PowerOffOutcome
{
    bool requested = false; // the system (or the command) accepted the request
    QString detail;         // why not, or what ran
};

class PowerOff
{
public:
    // The variable that names the replacement command; it wins over the settings file.
    static constexpr const char *kCommandVariable = "MARVANE_POWEROFF_COMMAND";

    // An empty command powers off through logind. A command is a program and its arguments,
    // separated by blanks; double quotes keep blanks inside an argument (no shell is involved).
    explicit PowerOff(QString command = {});

    // The command in effect: the environment variable when set, else the settings file's key,
    // else empty (logind).
    static QString configuredCommand(const QString &settingsPath);

    const QString &command() const { return m_command; }

    // Asks for the power-off. A replacement command is run to its end (at most 30 s) and counts
    // as requested when it exits with 0.
    PowerOffOutcome request() const;

private:
    PowerOffOutcome requestThroughLogind() const;
    PowerOffOutcome runCommand() const;

    QString m_command;
};

} // namespace marvane
