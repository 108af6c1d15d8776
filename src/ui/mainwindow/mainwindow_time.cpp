// MainWindow: the time-correction page bound to the job list.

#include "ui/mainwindow/mainwindow.h"

#include <QDateTime>

#include "base/datetime.h"
#include "base/inifile.h"
#include "base/settingskeys.h"
#include "platform/timezone.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/timecorrectionpanel.h"

namespace marvane::ui {

namespace {

// No value becomes a null QDateTime, which is how an entry without a start reaches the panel.
// Fractions of a second are dropped, since QTime gets only hour, minute and second.
QDateTime toQDateTime(const std::optional<LocalTime> &value)
{
    if (!value)
        return {};
    const DateParts p = decodeDateTime(*value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Copies the fields as they stand, with no zone conversion. A null QDateTime yields year 0 and
// hour -1, so the result is optional and the caller must check it.
std::optional<LocalTime> fromQDateTime(const QDateTime &dt)
{
    DateParts p;
    p.year = dt.date().year();
    p.month = dt.date().month();
    p.day = dt.date().day();
    p.hour = dt.time().hour();
    p.minute = dt.time().minute();
    p.second = dt.time().second();
    return tryEncodeDateTime(p);
}

} // namespace

// Fills the panel first and connects its signals last, so that setting the initial values can't
// run the handlers below, which write the settings file.
void MainWindow::loadTimeCorrection()
{
    m_biasMinutes = standardBiasMinutes();
    const IniFile settings(m_env.settingsPath);
    m_correction = TimeCorrection::load(settings);
    m_correction.offsetOn = false; // the switch starts off at every start
    // A saved offset of 0:00:00 counts as none and gets the preset again at the next start. The
    // preset lives in memory until offsetChanged saves it.
    if (m_correction.hours == 0 && m_correction.minutes == 0 && m_correction.seconds == 0) {
        // Preset to the local zone's offset from UTC, the usual camera mistake.
        m_correction.hours = -m_biasMinutes / 60;
        // The bias is UTC minus local time, hence the minus sign. Division and remainder both cut
        // toward zero, so the two parts share a sign: a bias of -330 gives 5 h 30 min, one of 210
        // gives -3 h -30 min.
        m_correction.minutes = -m_biasMinutes % 60;
    }
    m_timeCorrectionPanel->setStartChosen(m_correction.startChosen);
    m_timeCorrectionPanel->setOffset(m_correction.hours, m_correction.minutes,
                                     m_correction.seconds);
    m_timeCorrectionPanel->setOffsetTicked(false);

    connect(m_timeCorrectionPanel, &TimeCorrectionPanel::startEndClicked, this,
            &MainWindow::startEndClicked);
    connect(m_timeCorrectionPanel, &TimeCorrectionPanel::offsetTickReleased, this,
            &MainWindow::offsetTickReleased);
    connect(m_timeCorrectionPanel, &TimeCorrectionPanel::offsetChanged, this,
            &MainWindow::offsetChanged);
    connect(m_timeCorrectionPanel, &TimeCorrectionPanel::singleStartChanged, this,
            &MainWindow::singleStartChanged);
}

void MainWindow::showEntryStart(const FileEntry &entry)
{
    m_timeCorrectionPanel->showStart(toQDateTime(entry.StartTime));
}

// Takes the choice of start or end for the whole list: saved first, then applied to the entries,
// and only then shown in the rows, the panel and the stamp, which read the entries' new times.
void MainWindow::startEndClicked(bool start)
{
    if (!isVisible() || !m_timeCorrectionPanel->mainTabVisible())
        return;
    {
        IniFile settings(m_env.settingsPath);
        settings.writeBool(inisection::kStartOrEnd, inikey::kStart, start);
        settings.flush();
    }
    m_correction.startChosen = start;
    applyStartEndChoice(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const FileEntry *entry = currentEntry())
        showEntryStart(*entry);
    // Set before the draw that follows. The stamp is redrawn at once here, while the offset
    // handlers leave it to a timer.
    m_reRender = true;
    drawStampOverlay();
}

// The tick is saved even while the panel is hidden, but the entries change only when it is
// visible. m_correction.offsetOn also reaches the subtitles: captionContext uses the DV frames'
// own dates only while it is false.
void MainWindow::offsetTickReleased(bool ticked)
{
    {
        IniFile settings(m_env.settingsPath);
        settings.writeBool(inisection::kTime, inikey::kOffsetOn, ticked);
        settings.flush();
    }
    if (!m_timeCorrectionPanel->isVisible())
        return;
    m_correction.offsetOn = ticked;
    m_timeCorrectionPanel->setOffsetTicked(ticked);
    applyOffset(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const FileEntry *entry = currentEntry())
        showEntryStart(*entry);
    // Starting a timer that already runs begins its wait anew, so quick changes in a row put the
    // redraw off until they pause.
    m_stampRedrawTimer->start();
}

// Reads hours, minutes and seconds together whichever field changed, so m_correction matches the
// panel as a whole. A language switch is left out, since it is no edit by the user and must not be
// saved as one.
void MainWindow::offsetChanged()
{
    if (!isVisible() || !m_timeCorrectionPanel->isVisible() || m_languageSwitching)
        return;
    m_correction.hours = m_timeCorrectionPanel->hours();
    m_correction.minutes = m_timeCorrectionPanel->minutes();
    m_correction.seconds = m_timeCorrectionPanel->seconds();
    {
        IniFile settings(m_env.settingsPath);
        m_correction.save(settings);
        settings.flush();
    }
    // Called whether or not the offset is ticked; the switch travels inside m_correction.
    applyOffset(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const FileEntry *entry = currentEntry())
        showEntryStart(*entry);
    m_stampRedrawTimer->start();
}

// Gives one entry, the job list's current one, a start typed by hand. A DV tape needs a yes first,
// because its file may hold several scenes; a no, an invalid date or a refused time leaves the
// row's cell as it was.
void MainWindow::singleStartChanged(const QDateTime &start)
{
    if (m_languageSwitching || !m_timeCorrectionPanel->isVisible())
        return;
    const auto current = m_jobs.currentIndex();
    // The list may have no current entry, or an index past its end, and at() below needs a valid
    // one.
    if (!current || *current >= m_jobs.size())
        return;
    FileEntry &entry = m_jobs.at(*current);
    if (isVisible() && entry.isDv() && !m_dvChangeConfirmed) {
        const QString question = text(QStringLiteral("ID_changedvvideotime1"))
                                 + QStringLiteral("\n\r")
                                 + text(QStringLiteral("ID_changedvvideotime2"));
        if (!m_env.prompts->question(this, text(QStringLiteral("18")), question)) {
            showEntryStart(entry); // the fields go back to the entry's start
            return;
        }
        // Kept in the window rather than per entry: while it stays true, further edits go through
        // without the question, on other DV tapes too.
        m_dvChangeConfirmed = true;
    }
    const std::optional<LocalTime> value = fromQDateTime(start);
    // The last argument is true for a file that isn't DV and for DV after a yes. It is false only
    // for unconfirmed DV, which gets this far when the window is hidden and the question was
    // skipped.
    if (!value || !setSingleFileTime(entry, *value, m_dvChangeConfirmed || !entry.isDv()))
        return;
    // One entry changed, so one cell is rewritten instead of refreshing all rows as the list-wide
    // handlers do.
    m_jobListView->setCell(*current, JobListView::ColInterval, intervalText(entry));
    m_stampLimitsRedrawTimer->start();
}

} // namespace marvane::ui
