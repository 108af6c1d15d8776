/*
 * Turns a stage's text into the exception that ends the task or a line for the job's log, naming
 * the source file in both.
 */
#include "engine/taskcontext.h"

#include "av/libav_handles.h"

namespace marvane::engine {

void TaskContext::fail(const QString &operation, int code) const
{
    // Both texts go into one arg() call, so a "%2" inside the file name is not filled in.
    QString msg = QStringLiteral("%1: %2").arg(job.input.fileName, operation);
    if (code < 0)
        msg += QStringLiteral(": ") + QString::fromStdString(av::errorText(code));
    throw TaskFailure{msg};
}

void TaskContext::note(const std::string &text) const
{
    if (job.log)
        job.log(QStringLiteral("task %1 (%2): %3")
                    .arg(job.taskIndex)
                    .arg(job.input.fileName, QString::fromStdString(text)));
}

} // namespace marvane::engine
