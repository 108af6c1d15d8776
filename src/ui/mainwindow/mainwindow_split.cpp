// The main window's split of a DV tape into its recordings: the question with the recordings it
// will write, the progress, and the parts in the list in the tape's place.

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSignalBlocker>

#include "base/nativename.h"
#include "jobs/dvsplit.h"
#include "media/zonedtime.h"
#include "platform/timezone.h"
#include "ui/common/prompts.h"
#include "ui/dialogs/splitdialog.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/mainwindow.h"

namespace marvane::ui {

void MainWindow::splitSelectedTape()
{
    if (m_adding || m_splitJob || jobRunning())
        return;
    const int row = m_jobListView->selectedRow();
    if (!rowHasEntry(row) || !m_jobs.at(row).isDv()) {
        m_env.prompts->message(this, text(QStringLiteral("ID_split_not_dv")));
        return;
    }
    const QString source = m_jobs.at(row).SourcePath;
    const QString shownName = fileNameForDisplay(QFileInfo(source).fileName());
    const auto failed = [&](const QString &why) {
        m_env.prompts->error(this, text(QStringLiteral("ID_split_failed")).arg(shownName, why));
    };
    QString why;
    const std::optional<SplitPlan> plan = planDvSplit(source, &why);
    if (!plan) {
        failed(why);
        return;
    }
    const QString folder = absoluteFileName(m_options.outputFolder);
    SplitDialogTexts texts;
    texts.title = text(QStringLiteral("ID_split_title"));
    texts.intro = text(QStringLiteral("ID_split_intro"));
    texts.columns = text(QStringLiteral("ID_split_columns")).split(QLatin1Char('|'));
    texts.split = text(QStringLiteral("ID_split_button"));
    texts.cancel = text(QStringLiteral("ID_split_cancel"));
    SplitDialog dialog(*plan, folder, texts, this);
    if (!m_env.prompts->confirm(dialog))
        return;
    if (!QDir().mkpath(folder)) {
        failed(folder);
        return;
    }

    int64_t frames = 0;
    for (const SplitRecording &r : plan->recordings)
        frames += r.frameCount;
    // Modal to the window, so that its list stays as it is, but with no loop of its own: the
    // window's events go on while the split runs on a thread of its own.
    auto *progress = new QProgressDialog(text(QStringLiteral("ID_split_progress")).arg(shownName),
                                         text(QStringLiteral("ID_split_cancel")), 0,
                                         int(std::min<int64_t>(frames, INT32_MAX)), this);
    progress->setObjectName(QStringLiteral("SplitProgress"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    const QTimeZone zone = zoneOrFixedBias(computerTimeZone(), m_biasMinutes);
    SplitRequest request;
    request.outputFolder = folder;
    request.namePattern = m_options.namePattern;
    request.toUtc = [zone](LocalTime t) { return std::optional(zoneLocalToUtc(zone, t)); };
    m_splitJob = new SplitJob(*plan, std::move(request), this);
    SplitJob *job = m_splitJob;
    connect(progress, &QProgressDialog::canceled, job, &SplitJob::stop);
    connect(job, &SplitJob::progress, progress, [progress](qint64 done) {
        progress->setValue(int(std::min<qint64>(done, progress->maximum())));
    });
    connect(job, &SplitJob::finished, this,
            [this, job, progress, row, shownName](const SplitResult &result) {
                progress->deleteLater();
                job->deleteLater();
                m_splitJob = nullptr;
                onSplitFinished(row, shownName, result);
            });
}

void MainWindow::onSplitFinished(int row, const QString &shownName, const SplitResult &result)
{
    if (result.outcome == TaskOutcome::Failed)
        m_env.prompts->error(this,
                             text(QStringLiteral("ID_split_failed")).arg(shownName, result.error));
    if (result.outcome != TaskOutcome::Finished)
        return; // the parts finished before stay on disk; the tape stays in the list

    // The parts take the tape's place in the list, to be corrected and stamped each on its own.
    m_jobs.setPreviewMark(JobList::kNoPreview);
    m_jobs.remove(row);
    m_jobs.select(std::nullopt);
    {
        const QSignalBlocker block(m_jobListView->selectionModel());
        m_jobListView->removeRow(row);
        m_jobListView->clearSelection();
    }
    m_jobListView->renumber();
    QStringList parts;
    for (const SplitPart &part : result.parts)
        parts << part.output;
    addDroppedFiles(parts);
}

} // namespace marvane::ui
