#pragma once
// The debug log of the job runner and the stamping hook ("Marvane2.log" in the data folder): one
// line per failure, the local date-time, a tag such as " Terminate1:" and the message. Writing
// never fails visibly. Callable from any thread.

#include <mutex>

#include <QString>

namespace marvane {

inline constexpr const char kDebugLogName[] = "Marvane2.log";

class DebugLog
{
public:
    // An empty path logs nothing.
    explicit DebugLog(QString path = {});

    const QString &path() const { return m_path; }
    // Appends one line; the file is created when missing.
    void append(const QString &tag, const QString &message);
    // Deletes the file (at the start of a run).
    void remove();

private:
    QString m_path;
    std::mutex m_mutex;
};

} // namespace marvane
