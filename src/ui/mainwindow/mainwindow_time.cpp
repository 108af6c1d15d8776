// Tmain: the time-correction page bound to the job list.

#include "ui/mainwindow/mainwindow.h"

#include <QDateTime>

#include "base/datetime.h"
#include "base/inifile.h"
#include "platform/timezone.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/timecorrectionpanel.h"

namespace marvane::ui {

namespace {

QDateTime toQDateTime(double value)
{
    const DateParts p = decodeDateTime(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

std::optional<double> fromQDateTime(const QDateTime &dt)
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

void Tmain::loadTimeCorrection()
{
    m_biasMinutes = standardBiasMinutes();
    const IniFile settings(m_env.settingsPath);
    m_correction = TimeCorrection::load(settings);
    m_correction.offsetOn = false; // the switch starts off at every start
    if (m_correction.hours == 0 && m_correction.minutes == 0 && m_correction.seconds == 0) {
        // Preset to the local zone's offset from UTC, the usual camera mistake.
        m_correction.hours = -m_biasMinutes / 60;
        m_correction.minutes = -m_biasMinutes % 60;
    }
    m_sPageControl1->setStartChosen(m_correction.startChosen);
    m_sPageControl1->setOffset(m_correction.hours, m_correction.minutes, m_correction.seconds);
    m_sPageControl1->setOffsetTicked(false);

    connect(m_sPageControl1, &TimeCorrectionPanel::startEndClicked, this, &Tmain::startEndClicked);
    connect(m_sPageControl1, &TimeCorrectionPanel::offsetTickReleased, this,
            &Tmain::offsetTickReleased);
    connect(m_sPageControl1, &TimeCorrectionPanel::offsetChanged, this, &Tmain::offsetChanged);
    connect(m_sPageControl1, &TimeCorrectionPanel::singleStartChanged, this,
            &Tmain::singleStartChanged);
}

void Tmain::showEntryStart(const TFileEntry &entry)
{
    m_sPageControl1->showStart(toQDateTime(entry.StartTime));
}

void Tmain::startEndClicked(bool start)
{
    if (!isVisible() || !m_sPageControl1->mainTabVisible())
        return;
    {
        IniFile settings(m_env.settingsPath);
        settings.writeBool(QStringLiteral("start_or_end_time"), QStringLiteral("start"), start);
        settings.flush();
    }
    m_correction.startChosen = start;
    applyStartEndChoice(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const TFileEntry *entry = currentEntry())
        showEntryStart(*entry);
    m_reRender = true;
    FitDraw_with_text2();
}

void Tmain::offsetTickReleased(bool ticked)
{
    {
        IniFile settings(m_env.settingsPath);
        settings.writeBool(QStringLiteral("time"), QStringLiteral("willdelay"), ticked);
        settings.flush();
    }
    if (!m_sPageControl1->isVisible())
        return;
    m_correction.offsetOn = ticked;
    m_sPageControl1->setOffsetTicked(ticked);
    applyOffset(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const TFileEntry *entry = currentEntry())
        showEntryStart(*entry);
    m_refreshpreview_timer2->start();
}

void Tmain::offsetChanged()
{
    if (!isVisible() || !m_sPageControl1->isVisible() || m_languageSwitching)
        return;
    m_correction.hours = m_sPageControl1->hours();
    m_correction.minutes = m_sPageControl1->minutes();
    m_correction.seconds = m_sPageControl1->seconds();
    {
        IniFile settings(m_env.settingsPath);
        m_correction.save(settings);
        settings.flush();
    }
    applyOffset(m_jobs.entries(), m_correction);
    refreshAllRows();
    if (const TFileEntry *entry = currentEntry())
        showEntryStart(*entry);
    m_refreshpreview_timer2->start();
}

void Tmain::singleStartChanged(const QDateTime &start)
{
    if (m_languageSwitching || !m_sPageControl1->isVisible())
        return;
    const auto current = m_jobs.CurrentEntry();
    if (!current || *current >= m_jobs.size())
        return;
    TFileEntry &entry = m_jobs.at(*current);
    if (isVisible() && entry.isDv() && !m_dvChangeConfirmed) {
        const QString question = text(QStringLiteral("ID_changedvvideotime1"))
                                 + QStringLiteral("\n\r")
                                 + text(QStringLiteral("ID_changedvvideotime2"));
        if (!m_env.prompts->question(this, text(QStringLiteral("18")), question)) {
            showEntryStart(entry); // the fields go back to the entry's start
            return;
        }
        m_dvChangeConfirmed = true;
    }
    const std::optional<double> value = fromQDateTime(start);
    if (!value || !setSingleFileTime(entry, *value, m_dvChangeConfirmed || !entry.isDv()))
        return;
    m_lvFiles->setCell(*current, JobListView::ColInterval, intervalText(entry));
    m_refreshpreview_timer->start();
}

} // namespace marvane::ui
