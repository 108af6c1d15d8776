// MainWindow: the job list commands and the add operation.

#include "ui/mainwindow/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include "base/inifile.h"
#include "base/settingskeys.h"
#include "batch/addfiles.h"
#include "batch/batch_messages.h"
#include "i18n/manual.h"
#include "jobs/jobrunner_messages.h"
#include "platform/desktop.h"
#include "platform/timezone.h"
#include "stamp/timeformat.h"
#include "ui/common/notices.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/timecorrectionpanel.h"
#include "ui/options/optionsdialog.h"

namespace marvane::ui {

// Keeps the job list, m_jobs, and its table view in step while files are added, selected, opened,
// removed or cleared. An add runs as a batch: runAddBatch sets m_adding, the batch's signals
// append entries and rows, onAddBatchFinished takes over the resulting list, and finishAddBatch
// undoes the muting and starts a queued drop. While m_adding is set, removing and clearing return
// at once and new drops are queued. Rows and entries are matched by index, so changes to the list
// are followed by a matching change to the view.
QString MainWindow::dateTimeText(const std::optional<LocalTime> &value) const
{
    // The regional short date with the long time, the time left out at midnight.
    return value ? formatDateTime(QStringLiteral("c"), *value) : QString();
}

QString MainWindow::intervalText(const FileEntry &entry) const
{
    // A missing time gives an empty side, so an entry with neither start nor end shows just the
    // arrow.
    return dateTimeText(entry.StartTime) + QStringLiteral("-->") + dateTimeText(entry.EndTime);
}

QStringList MainWindow::rowTexts(const FileEntry &entry) const
{
    // Starts as one empty string per column, so a column not assigned here stays empty. The row
    // number is one of these; refreshAllRows fills it in.
    QStringList t(JobListView::ColumnCount);
    t[JobListView::ColFile] = entry.FileName;
    t[JobListView::ColResolution] = entry.ResolutionText;
    t[JobListView::ColTimeSource]
        = entry.Source ? text(timeSourceMessageId(*entry.Source)) : QString();
    t[JobListView::ColInterval] = intervalText(entry);
    t[JobListView::ColDuration] = entry.DurationText;
    t[JobListView::ColProgress] = progressText(entry, m_env.language);
    t[JobListView::ColState] = rowStateText(entry, m_env.language);
    return t;
}

// Builds the note line by line: first the conflict between two sources, if there is one, then a
// heading, then one line per source. An entry without sources gives an empty string.
QString MainWindow::timeSourcesTip(const FileEntry &entry) const
{
    if (entry.TimeSources.empty())
        return {};
    // Looks up a display name for a source key. When the lookup gives nothing or just hands back
    // the id, the bare key is shown instead.
    const auto name = [this](const QString &key) {
        const QString id = QStringLiteral("ID_source_") + key;
        const QString shown = text(id);
        return shown.isEmpty() || shown == id ? key : shown;
    };
    QStringList lines;
    if (entry.Conflict)
        lines << text(QStringLiteral("ID_sources_conflict"))
                     .arg(name(entry.Conflict->first), name(entry.Conflict->second),
                          durationText(entry.Conflict->differenceSeconds));
    lines << text(QStringLiteral("ID_sources"));
    for (const TimeSourceValue &source : entry.TimeSources) {
        QString line = QStringLiteral("%1: %2").arg(name(source.key), dateTimeText(source.value));
        QStringList zone;
        // A known offset wins over the plain UTC mark, so a source tagged as UTC that also carries
        // an offset shows the offset.
        if (source.utcOffsetMinutes)
            zone << QStringLiteral("UTC") + utcOffsetText(*source.utcOffsetMinutes);
        else if (source.nature == SourceNature::TagUtc)
            zone << QStringLiteral("UTC");
        if (source.dst)
            zone << text(QStringLiteral("ID_source_dst"));
        if (!zone.isEmpty())
            line += QStringLiteral(" (%1)").arg(zone.join(QStringLiteral(", ")));
        // The camera's own name, untranslated.
        if (!source.device.isEmpty())
            line += QStringLiteral(" — ") + source.device;
        if (source.chosen)
            line += QStringLiteral("  ") + text(QStringLiteral("ID_source_chosen"));
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::showTimeSources(int row)
{
    const FileEntry &entry = m_jobs.at(row);
    m_jobListView->setTimeSourceNote(row, timeSourcesTip(entry), entry.Conflict.has_value());
}

// Brings the view in line with the list: rows for new entries, fewer rows after removals.
void MainWindow::syncRows()
{
    // Works by count alone and takes surplus rows from the end. Texts of rows that already exist
    // are not touched here; refreshAllRows rewrites those.
    while (m_jobListView->rowCount() > m_jobs.size())
        m_jobListView->removeRow(m_jobListView->rowCount() - 1);
    while (m_jobListView->rowCount() < m_jobs.size()) {
        // The view's row count is also the index of the first entry without a row: with 3 rows and
        // 5 entries, entry 3 is appended first, then entry 4.
        const int row = m_jobListView->appendRow(rowTexts(m_jobs.at(m_jobListView->rowCount())));
        showTimeSources(row);
        m_jobListView->scrollToItem(m_jobListView->item(row, 0));
    }
}

void MainWindow::refreshAllRows()
{
    // Stops at the shorter of list and view, so it can run while the two differ in length.
    for (int r = 0; r < m_jobs.size() && r < m_jobListView->rowCount(); ++r) {
        QStringList t = rowTexts(m_jobs.at(r));
        // Rows count from 0 but are numbered from 1 on screen.
        t[JobListView::ColNumber] = QString::number(r + 1);
        m_jobListView->setRowTexts(r, t);
        showTimeSources(r);
    }
}

void MainWindow::showCountForm()
{
    setStatusText(2, text(QStringLiteral("2")) + QString::number(m_jobs.size())
                         + text(QStringLiteral("3"))
                         + timeOfDayText(m_jobs.totalDurationUs() / kUsPerSecond));
}

void MainWindow::showPositionForm()
{
    // Same field of the status bar as showCountForm, with the selected number before the total,
    // such as 2/5.
    setStatusText(2, text(QStringLiteral("2")) + QString::number(m_jobs.selectedNumber())
                         + QLatin1Char('/') + QString::number(m_jobs.size())
                         + text(QStringLiteral("3"))
                         + timeOfDayText(m_jobs.totalDurationUs() / kUsPerSecond));
}

void MainWindow::showEmptyForm()
{
    setStatusText(2, text(QStringLiteral("2")) + QStringLiteral("0") + text(QStringLiteral("3"))
                         + QStringLiteral("00:00:00"));
}

void MainWindow::showListHint()
{
    switch (m_jobs.hint()) {
    case ListHint::PlaySource:
        m_jobListView->setToolTip(text(QStringLiteral("ID_listhint")));
        break;
    case ListHint::PlayTarget:
        m_jobListView->setToolTip(text(QStringLiteral("ID_listhint2")));
        break;
    case ListHint::None:
        m_jobListView->setToolTip(QString());
        break;
    }
}

// An index has to exist in both the list and the view, since the two can differ for a moment
// during a change. A negative row, meaning no selection, is refused as well.
bool MainWindow::rowHasEntry(int row) const
{
    return row >= 0 && row < m_jobs.size() && row < m_jobListView->rowCount();
}

// The enabled state of the stop button is the record of a running job, so code that enables or
// disables that button also changes the answer given here.
bool MainWindow::jobRunning() const
{
    return m_stopButton->isEnabled();
}

// Gives null when nothing is current or the index no longer fits the list. The pointer leads into
// m_jobs, so it must not be kept across a change to the list.
const FileEntry *MainWindow::currentEntry() const
{
    const auto current = m_jobs.currentIndex();
    if (!current || *current < 0 || *current >= m_jobs.size())
        return nullptr;
    return &m_jobs.at(*current);
}

void MainWindow::reportVanished(const QString &path)
{
    m_env.prompts->message(this, text(QStringLiteral("ID_vanished")) + path);
}

// ---- select, preview trigger, play --------------------------------------------------------

void MainWindow::onRowSelected(int row, bool selected)
{
    try {
        if (m_adding && !selected)
            return; // the batch moves the selection itself
        // The list learns its current row before the checks below, so currentEntry follows the
        // selection even when the panel and status text are left alone.
        if (row >= 0 && row < m_jobs.size())
            m_jobs.select(row);
        // The row is compared with the view's present selection, so a notice about a row that has
        // since lost the selection changes nothing on screen.
        if (!selected || !m_runButton->isVisibleTo(this) || m_jobs.isEmpty()
            || m_jobListView->selectedRow() != row || !rowHasEntry(row))
            return;
        const FileEntry &entry = m_jobs.at(row);
        // During a job the left side keeps showing what it shows; the position text and the
        // question below are still updated.
        if (!jobRunning()) {
            m_timeCorrectionPanel->show();
            m_timeCorrectionPanel->setMainTabVisible(true);
            m_leftStack->setCurrentWidget(m_timeCorrectionPanel);
            // The choice follows the row now selected (the one the question label names).
            m_timeCorrectionPanel->setStartChosen(entry.BaseTimeKind == TimeKind::Start);
        }
        showPositionForm();
        QString question = text(QStringLiteral("ID_23"));
        question.replace(QStringLiteral("#time#"), dateTimeText(entry.BaseTime),
                         Qt::CaseInsensitive);
        m_timeCorrectionPanel->setQuestion(question);
    } catch (...) {
        // Selecting never disturbs the list.
    }
}

void MainWindow::openSelectedFile()
{
    try {
        const int row = m_jobListView->selectedRow();
        if (!rowHasEntry(row) || jobRunning())
            return;
        const FileEntry &entry = m_jobs.at(row);
        // As soon as some entry in the list has a target, targets are opened instead of sources.
        // An entry without one leaves the path empty, and the message then names its source.
        const QString path = m_jobs.anyTargetPath() ? entry.TargetPath : entry.SourcePath;
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            reportVanished(path.isEmpty() ? entry.SourcePath : path);
            return;
        }
        m_env.desktop->openPath(path);
    } catch (...) {
    }
}

void MainWindow::onOutputFolderClicked()
{
    try {
        const int row = m_jobListView->selectedRow();
        // Showing the finished file itself comes first. It needs a selected row, a target that
        // exists as a file and keepPath switched off; otherwise the configured folder is opened
        // below.
        if (rowHasEntry(row) && m_jobs.anyTargetPath() && !m_options.keepPath) {
            const QString target = m_jobs.at(row).TargetPath;
            if (!target.isEmpty() && QFileInfo(target).isFile()) {
                m_env.desktop->reveal(target);
                return;
            }
        }
    } catch (...) {
    }
    // The first job that writes there makes the folder; until then the nearest folder that
    // exists shows where it will be.
    // The options window holds the folder as set now, also before any file was selected.
    QString folder
        = m_optionsWindow ? m_optionsWindow->options().outputFolder : m_options.outputFolder;
    // Climbs one parent at a time. With /home/a present but not /home/a/out/new, it tries
    // /home/a/out and stops at /home/a. The last test ends the loop at a root, which is its own
    // parent.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()
           && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    m_env.desktop->openPath(folder);
}

void MainWindow::goToRow(int index)
{
    if (index < 0 || index >= m_jobListView->rowCount())
        return;
    // The row shows 60 pixels below the first visible one.
    QScrollBar *bar = m_jobListView->verticalScrollBar();
    // With the bar at 200 and the row 340 pixels down in the viewport, the new value is 480.
    // QScrollBar clamps the value, so rows near either end simply scroll as far as possible.
    bar->setValue(bar->value() + m_jobListView->rowViewportPosition(index) - 60);
    m_jobListView->selectRow(index);
    m_jobListView->setFocus();
}

// ---- delete and clear -----------------------------------------------------------------------

void MainWindow::onRemoveClicked()
{
    if (m_adding)
        return; // the running batch appends to this list
    // The mark is a row index. After a removal the same index can belong to another file, and
    // previewSelectedRow would skip that file as already shown.
    m_jobs.setPreviewMark(JobList::kNoPreview);
    if (m_jobs.isEmpty())
        return;
    const int row = m_jobListView->selectedRow();
    if (!rowHasEntry(row)) {
        m_env.prompts->message(this, text(QStringLiteral("10")));
        return;
    }
    // Also tells which row to select afterwards; no value means that none follows.
    const std::optional<int> next = m_jobs.remove(row);
    m_jobs.select(std::nullopt);
    {
        // Removing a row makes the selection model move the selection by itself. Its signals are
        // held back so that no handler sees the list and the view half changed; the next row is
        // selected further down with signals on.
        const QSignalBlocker block(m_jobListView->selectionModel());
        m_jobListView->removeRow(row);
        m_jobListView->clearSelection();
    }
    m_jobListView->renumber();
    if (m_runButton->isEnabled())
        showCountForm();
    else
        showPositionForm();
    // The list's own state decides here, not the value of next, because an empty list needs the
    // whole window reset.
    if (m_jobs.isEmpty()) {
        enterEmptyState();
    } else if (next) {
        m_jobListView->selectRow(*next);
        m_previewDelayTimer->start();
    }
    showListHint();
}

void MainWindow::onClearClicked()
{
    if (m_adding)
        return;
    m_jobs.clear();
    {
        // The entries are already gone, so a selection signal sent while the rows vanish would
        // refer to rows without entries.
        const QSignalBlocker block(m_jobListView->selectionModel());
        m_jobListView->setRowCount(0);
    }
    enterEmptyState();
    showListHint();
    showEmptyForm();
}

// ---- the add operation ----------------------------------------------------------------------

void MainWindow::onAddClicked()
{
    if (m_adding)
        return;
    // From here on, each way out has to pass through finishAddBatch, which unmutes the pickers and
    // enables the add button again.
    m_timeCorrectionPanel->setPickersMuted(true);
    m_addButton->setEnabled(false);
    m_jobs.setPreviewMark(JobList::kNoPreview);
    if (advanceAddCounter(m_env.settingsPath))
        showNotice(text(QStringLiteral("ID_2")), text(QStringLiteral("ID_multselect")), 30);

    IniFile settings(m_env.settingsPath);
    const QString folder
        = settings.readString(inisection::kOpenFolder, inikey::kPath, QDir::homePath());
    const QStringList chosen = m_env.prompts->chooseFiles(this, folder);
    if (chosen.isEmpty()) {
        // A cancelled dialog still goes through the common ending, with no hints due.
        finishAddBatch(false, false, {});
        return;
    }
    // Remembers the folder of the first chosen file, which becomes the starting folder of the next
    // dialog.
    settings.writeString(inisection::kOpenFolder, inikey::kPath,
                         QFileInfo(chosen.first()).absolutePath());
    settings.flush();
    runAddBatch(chosen);
}

void MainWindow::addDroppedFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (m_adding) {
        // Each drop is stored as its own list and later becomes its own batch. Empty drops were
        // turned away above, so a queued one always has names.
        m_queuedDrops.append(paths); // the running batch's names stay as they are
        return;
    }
    // The same preparation as in onAddClicked, without the file dialog.
    m_timeCorrectionPanel->setPickersMuted(true);
    m_addButton->setEnabled(false);
    m_jobs.setPreviewMark(JobList::kNoPreview);
    if (advanceAddCounter(m_env.settingsPath))
        showNotice(text(QStringLiteral("ID_2")), text(QStringLiteral("ID_multselect")), 30);
    runAddBatch(paths);
}

void MainWindow::runAddBatch(const QStringList &names)
{
    // Set before anything else, since the guards in the remove, clear, add, drop and preview
    // handlers rely on it during the batch.
    m_adding = true;
    m_pending = names;
    // These describe the list's sources and are set again from the result once the batch ends.
    m_hasHDSource = false;
    m_hasWideSource = false;
    // Commands that change the list wait for the batch.
    m_removeWasEnabled = m_removeButton->isEnabled();
    // The earlier states are kept for the failure path, which restores them instead of working out
    // the full button state.
    m_clearWasEnabled = m_clearButton->isEnabled();
    m_removeButton->setEnabled(false);
    m_clearButton->setEnabled(false);
    m_waitPanel->show();
    m_waitPanel->raise();
    // On a first add there is no entry the correction panel could speak about, so a blank panel
    // stands in until a row is selected.
    if (m_jobs.isEmpty()) {
        m_timeCorrectionPanel->setMainTabVisible(false);
        m_leftStack->setCurrentWidget(m_blankLeftPanel);
    }

    AddOptions options;
    options.correction = m_correction;
    options.biasMinutes = m_biasMinutes;
    options.zone = computerTimeZone();
    // Its signals come through this thread's event loop, so connecting after the start loses none.
    auto *batch = new AddBatch(m_jobs, m_pending, options, m_env.streamProber, this);
    m_addBatch = batch;
    connect(batch, &AddBatch::entriesAppended, this, [this](const std::vector<FileEntry> &entries) {
        // Entries go into the list first, because syncRows builds the missing rows by reading them
        // from there. This lets rows appear while the batch is still working.
        std::vector<FileEntry> &all = m_jobs.entries();
        all.insert(all.end(), entries.begin(), entries.end());
        syncRows();
    });
    connect(batch, &AddBatch::progress, this, [this](int handled, int total) {
        setStatusText(2, text(QStringLiteral("ID_adding")) + QString::number(handled)
                             + QStringLiteral(" / ") + QString::number(total));
    });
    connect(batch, &AddBatch::finished, this, &MainWindow::onAddBatchFinished);
}

void MainWindow::onAddBatchFinished(const AddBatch::Outcome &outcome)
{
    m_addBatch->deleteLater(); // it is signalling now
    m_addBatch = nullptr;
    // The outcome carries the whole list, not just the additions, and replaces the one that grew
    // during the batch.
    m_jobs = outcome.list;
    const AddResult &result = outcome.result;
    if (!outcome.failure.isEmpty()) {
        syncRows(); // entries appended before stay
        // Entries appended before the failure make the list worth editing, even if the button was
        // off when the batch began.
        m_removeButton->setEnabled(m_removeWasEnabled || !m_jobs.isEmpty());
        m_clearButton->setEnabled(m_clearWasEnabled || !m_jobs.isEmpty());
        finishAddBatch(false, false, {});
        m_env.prompts->error(this, outcome.failure);
        return;
    }
    syncRows();
    m_hasHDSource = result.HasHDSource;
    m_hasWideSource = result.HasWideSource;
    if (result.customBitrateKbps)
        primeBitrate(*result.customBitrateKbps);

    // A row of -1 means that the batch added nothing; the sliders and the options button then stay
    // as they are.
    if (result.firstAddedRow != -1) {
        m_scrubberSlider->show();
        m_stampXSlider->show();
        m_stampYSlider->show();
        m_jobListView->selectRow(result.firstAddedRow);
        m_optionsButton->setEnabled(true);
    }
    if (m_jobs.hasDifferentResolutions())
        showMessageWithManual(text(QStringLiteral("1")), manual::kDifferentResolution);
    for (const QString &file : std::as_const(result.invalidDateFiles)) {
        showMessageWithManual(
            mediaMessages().text(QLatin1String(msg::kBadRecordingDate), m_env.language)
                + QLatin1Char('\n') + file,
            manual::kInvalidDate);
    }
    for (const QString &refusal : result.refusalTexts(m_env.language))
        m_env.prompts->message(this, refusal);
    // The list commands follow the list (also after a batch that added nothing).
    const bool any = !m_jobs.isEmpty();
    for (QPushButton *b : {m_runButton, m_removeButton, m_clearButton, m_subtitlesButton})
        b->setEnabled(any);
    // This also makes jobRunning answer false, which the selection handler needs in order to bring
    // up the correction panel.
    m_stopButton->setEnabled(false);
    if (any)
        m_state = State::Ready;
    m_powerOffBox->hide();
    m_jobs.recomputeTotal();
    if (m_runButton->isEnabled())
        showCountForm();
    else
        showPositionForm();
    // Has to be cleared before the two calls below: previewSelectedRow returns at once while it is
    // set, and onRowSelected ignores deselections.
    m_adding = false;
    if (any) {
        goToRow(0);
        previewSelectedRow();
    }
    if (result.firstAddedRow != -1)
        emit filesAdded(); // the slider hint of the first starts

    finishAddBatch(result.MoiMissing, result.TimeZoneHintDue, result.timeZoneHintValue());
}

void MainWindow::finishAddBatch(bool moiMissing, bool timeZoneHintDue, const QString &zoneHintValue)
{
    // Already cleared after a successful batch; the failure path arrives here with it still set.
    m_adding = false;
    m_timeCorrectionPanel->setPickersMuted(false);
    m_addButton->setEnabled(true);
    m_waitPanel->hide();
    m_env.desktop->beep();
    // Only an unset hint is raised, so a list that already offers its targets keeps that hint.
    if (m_jobs.hint() == ListHint::None && !m_jobs.isEmpty())
        m_jobs.setHint(ListHint::PlaySource);
    showListHint();
    if (moiMissing) {
        const QString moi = text(QStringLiteral("ID_11"));
        showNotice(text(QStringLiteral("ID_2")), moi, 30);
        showMessageWithManual(moi, manual::kMoiMissing);
    }
    // Relies on the names of the batch just ended, which is why m_pending is cleared after this
    // step. A cancelled dialog passes false and shows nothing.
    if (timeZoneHintDue && !m_pending.isEmpty()) {
        m_timeCorrectionPanel->setCurrentWidget(m_timeCorrectionPanel->manualTab());
        QString hint = text(QStringLiteral("ID_24"));
        hint.replace(QStringLiteral("#Timezone#"), zoneHintValue, Qt::CaseInsensitive);
        showNotice(text(QStringLiteral("ID_2")), hint, 300);
    }
    m_pending.clear();

    if (!m_queuedDrops.isEmpty()) {
        const QStringList next = m_queuedDrops.takeFirst();
        // Starts from the event loop, after the present handler has returned. One drop is taken
        // per call; its batch ends here again and takes the next, until the queue is empty.
        QTimer::singleShot(0, this, [this, next] { addDroppedFiles(next); });
    }
}

} // namespace marvane::ui
