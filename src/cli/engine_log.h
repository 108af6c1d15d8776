#pragma once
// While a command runs, the engine's own notes (the "marvane.engine" logging category) go to the
// debug log in the data folder instead of the terminal: they are for whoever reads a report of
// a failure, and the command prints what its user needs in its own lines.

#include <QString>
#include <QtGlobal>

namespace marvane::cli {

// One at a time, on the command's main thread; the notes may come from any thread.
class EngineNotesToLog
{
public:
    explicit EngineNotesToLog(const QString &logPath);
    ~EngineNotesToLog();
    EngineNotesToLog(const EngineNotesToLog &) = delete;
    EngineNotesToLog &operator=(const EngineNotesToLog &) = delete;

private:
    QtMessageHandler m_previous = nullptr;
};

} // namespace marvane::cli
