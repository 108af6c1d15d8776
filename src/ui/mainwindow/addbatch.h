#pragma once
// One add operation's batch, run on a thread of its own so that the window's event loop goes on
// while the files are probed. The batch works on a copy of the job list; its owner hears, on its
// own thread, of the entries as they are appended, of the progress, and of the end.

#include <atomic>
#include <thread>
#include <vector>

#include <QObject>
#include <QStringList>

#include "batch/addfiles.h"
#include "batch/joblist.h"

namespace marvane::ui {

class AddBatch : public QObject
{
    Q_OBJECT
public:
    // What the batch ends with: the list with the batch's entries, and its result, or why it
    // could not go on (the entries appended before stay in the list).
    struct Outcome
    {
        JobList list;
        AddResult result;
        QString failure; // empty when the batch ran to its end
    };

    // Starts at once. The options' callbacks are the batch's own: progress and the new entries
    // reach the signals instead.
    AddBatch(JobList list, QStringList names, AddOptions options, StreamProberSource streamProber,
             QObject *parent = nullptr);
    // Stops the batch at its next name and waits for it; nothing is signalled after.
    ~AddBatch() override;

signals:
    void entriesAppended(const std::vector<FileEntry> &entries);
    void progress(int handled, int total);
    void finished(const Outcome &outcome);

private:
    void run(JobList list, QStringList names, AddOptions options, StreamProberSource streamProber);
    // Hands the entries appended since the last call to the owner's thread.
    void sendAppended(const JobList &list, size_t &sent);

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace marvane::ui
