/*
 * Runs addFiles on a worker thread and carries its news back to the thread that owns the object.
 * The stop request goes to the worker through an atomic flag; entries, progress and the outcome
 * come back as queued calls. Those arrive in the order they were queued, so finished is the last.
 */
#include "ui/mainwindow/addbatch.h"

#include <exception>

namespace marvane::ui {

AddBatch::AddBatch(JobList list, QStringList names, AddOptions options,
                   StreamProberSource streamProber, QObject *parent)
    : QObject(parent)
{
    m_thread = std::thread([this, list = std::move(list), names = std::move(names),
                            options = std::move(options),
                            streamProber = std::move(streamProber)]() mutable {
        run(std::move(list), std::move(names), std::move(options), std::move(streamProber));
    });
}

AddBatch::~AddBatch()
{
    // The flag comes first, or join would wait for the whole batch. The join has to end before the
    // object goes, because run works through this.
    m_stop = true;
    m_thread.join();
}

// With sent at 3 and five entries in the list, entries 3 and 4 are copied and sent becomes 5. The
// receiver gets a copy because the worker goes on changing the list.
void AddBatch::sendAppended(const JobList &list, size_t &sent)
{
    const std::vector<FileEntry> &all = list.entries();
    if (all.size() <= sent)
        return;
    std::vector<FileEntry> appended(all.begin() + std::ptrdiff_t(sent), all.end());
    sent = all.size();
    // Queued to this object, which lives on the owner's thread: a call still queued when the
    // object goes is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, appended = std::move(appended)] { emit entriesAppended(appended); },
        Qt::QueuedConnection);
}

void AddBatch::run(JobList list, QStringList names, AddOptions options,
                   StreamProberSource streamProber)
{
    // Entries that are in the list at the start count as sent and are not signalled.
    size_t sent = list.entries().size();
    options.betweenFiles = [&] { sendAppended(list, sent); };
    options.stopRequested = [this] { return m_stop.load(); };
    options.progress = [this](int handled, int total) {
        QMetaObject::invokeMethod(
            this, [this, handled, total] { emit progress(handled, total); }, Qt::QueuedConnection);
    };
    Outcome outcome;
    // Nothing may leave the thread by an exception; the batch's is handed on as its failure.
    try {
        outcome.result = addFiles(list, names, options, streamProber);
    } catch (const std::exception &e) {
        outcome.failure = QString::fromUtf8(e.what());
        // An empty failure means success to the receiver, so an exception without a message still
        // needs some text.
        if (outcome.failure.isEmpty())
            outcome.failure = QStringLiteral("?");
    }
    // Hands over what came after the last betweenFiles call, also when the batch failed. It must
    // run before list is moved from.
    sendAppended(list, sent);
    outcome.list = std::move(list);
    QMetaObject::invokeMethod(
        this, [this, outcome = std::move(outcome)] { emit finished(outcome); },
        Qt::QueuedConnection);
}

} // namespace marvane::ui
