/*
 * Appends time-stamped lines to a log file that is opened anew for each line, with one mutex
 * keeping appends and removal through the same object apart.
 */
#include "base/debuglog.h"

#include <QDateTime>
#include <QFile>

namespace marvane {

DebugLog::DebugLog(QString path)
    : m_path(std::move(path))
{
}

void DebugLog::append(const QString &tag, const QString &message)
{
    if (m_path.isEmpty())
        return;
    const QString line
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + tag
          + message + QLatin1Char('\n');
    const std::lock_guard lock(m_mutex);
    QFile file(m_path);
    // When the file cannot be opened the line is dropped silently.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8());
}

void DebugLog::remove()
{
    if (m_path.isEmpty())
        return;
    const std::lock_guard lock(m_mutex);
    QFile::remove(m_path);
}

} // namespace marvane
