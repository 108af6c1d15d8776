/*
 * Builds the two tabs of the time correction and turns the user's clicks and edits into signals,
 * while values written by the program stay silent. Clicks need no guard, because setChecked does
 * not emit clicked; the spin boxes and the date and time fields do report program writes, so flags
 * hold those back. Nothing here changes a job: the owner answers a signal and writes the resulting
 * state back through the setters. Captions are empty until setTexts and setQuestion are called.
 */
#include "ui/mainwindow/timecorrectionpanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace marvane::ui {

namespace {
// The box starts disabled; setOffsetTicked enables it together with the other two.
QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(minimum, maximum);
    s->setEnabled(false);
    return s;
}
} // namespace

TimeCorrectionPanel::TimeCorrectionPanel(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("sPageControl1"));

    m_mainTab = new QWidget(this);
    m_mainTab->setObjectName(QStringLiteral("sTabSheet2"));
    m_questionLabel = new QLabel(m_mainTab);
    m_questionLabel->setObjectName(QStringLiteral("Label1"));
    m_questionLabel->setWordWrap(true);
    m_start = new QRadioButton(m_mainTab);
    m_start->setObjectName(QStringLiteral("sRadioButton1"));
    m_end = new QRadioButton(m_mainTab);
    m_end->setObjectName(QStringLiteral("sRadioButton2"));
    // One of the two is checked from the start, so startChosen has a definite answer, false,
    // before the owner sets anything.
    m_end->setChecked(true);
    auto *mainLayout = new QVBoxLayout(m_mainTab);
    mainLayout->addWidget(m_questionLabel);
    mainLayout->addWidget(m_start);
    mainLayout->addWidget(m_end);
    mainLayout->addStretch();
    addTab(m_mainTab, QString());

    m_manualTab = new QWidget(this);
    m_manualTab->setObjectName(QStringLiteral("sTabSheet1"));
    m_autoDelay = new QCheckBox(m_manualTab);
    m_autoDelay->setObjectName(QStringLiteral("AUTO_delay"));
    // Negative values move the time back. QSpinBox clamps to these ranges, so setOffset with 75
    // minutes would show 60.
    m_hours = spin(m_manualTab, "sSpinEdit1", -100000, 100000);
    m_minutes = spin(m_manualTab, "sSpinEdit2", -60, 60);
    m_seconds = spin(m_manualTab, "sSpinEdit3", -60, 60);
    m_manualHintLabel = new QLabel(m_manualTab);
    m_manualHintLabel->setObjectName(QStringLiteral("Label2"));
    m_date = new QDateEdit(m_manualTab);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(m_manualTab);
    m_time->setObjectName(QStringLiteral("DateTimePicker2"));
    // pickedStart cuts the text at fixed places, so this format must keep two digits per field and
    // one character between them.
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The order matters, as the grid and setTexts use the labels by index: 0 to 2 are the units
    // after hours, minutes and seconds, and 3 stands before the date.
    for (const char *name : {"sLabel2", "sLabel3", "sLabel4", "sLabel5"}) {
        auto *l = new QLabel(m_manualTab);
        l->setObjectName(QLatin1String(name));
        m_unitLabels.append(l);
    }
    auto *grid = new QGridLayout(m_manualTab);
    // Seven columns hold the tick and three pairs of field and unit; the row below fills the same
    // seven with 1 + 3 + 3.
    grid->addWidget(m_manualHintLabel, 0, 0, 1, 7);
    grid->addWidget(m_autoDelay, 1, 0);
    grid->addWidget(m_hours, 1, 1);
    grid->addWidget(m_unitLabels[0], 1, 2);
    grid->addWidget(m_minutes, 1, 3);
    grid->addWidget(m_unitLabels[1], 1, 4);
    grid->addWidget(m_seconds, 1, 5);
    grid->addWidget(m_unitLabels[2], 1, 6);
    grid->addWidget(m_unitLabels[3], 2, 0);
    grid->addWidget(m_date, 2, 1, 1, 3);
    grid->addWidget(m_time, 2, 4, 1, 3);
    grid->setRowStretch(3, 1);
    addTab(m_manualTab, QString());

    // Both buttons share one signal, told apart by its argument. A click on the button already
    // chosen is reported as well.
    connect(m_start, &QRadioButton::clicked, this, [this] { emit startEndClicked(true); });
    connect(m_end, &QRadioButton::clicked, this, [this] { emit startEndClicked(false); });
    // "Released by the mouse": clicked, not toggled, so the program's own writes stay silent.
    connect(m_autoDelay, &QCheckBox::clicked, this,
            [this](bool ticked) { emit offsetTickReleased(ticked); });
    for (QSpinBox *s : {m_hours, m_minutes, m_seconds}) {
        // valueChanged also fires for setValue, so the flag tells the program's writes from the
        // user's.
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!m_settingOffset)
                emit offsetChanged();
        });
    }
    // Either field reports the full date and time, so the receiver need not combine them.
    const auto pickerChanged = [this] {
        if (!pickersMuted())
            emit singleStartChanged(pickedStart());
    };
    connect(m_date, &QDateEdit::dateChanged, this, pickerChanged);
    connect(m_time, &QTimeEdit::timeChanged, this, pickerChanged);
}

void TimeCorrectionPanel::setMainTabVisible(bool visible)
{
    setTabVisible(indexOf(m_mainTab), visible);
}

bool TimeCorrectionPanel::mainTabVisible() const
{
    return isTabVisible(indexOf(m_mainTab));
}

void TimeCorrectionPanel::setStartChosen(bool start)
{
    (start ? m_start : m_end)->setChecked(true);
}

bool TimeCorrectionPanel::startChosen() const
{
    return m_start->isChecked();
}

void TimeCorrectionPanel::setQuestion(const QString &text)
{
    m_questionLabel->setText(text);
}

// Without the flag, going from 1:10:00 to 2:20:00 would report 2:10:00 on the way, an offset
// nobody asked for.
void TimeCorrectionPanel::setOffset(int hours, int minutes, int seconds)
{
    m_settingOffset = true;
    m_hours->setValue(hours);
    m_minutes->setValue(minutes);
    m_seconds->setValue(seconds);
    m_settingOffset = false;
}

// The fields are enabled here and not by the click itself, so after offsetTickReleased the owner
// has to call this for them to follow the tick.
void TimeCorrectionPanel::setOffsetTicked(bool ticked)
{
    m_autoDelay->setChecked(ticked);
    for (QSpinBox *s : {m_hours, m_minutes, m_seconds})
        s->setEnabled(ticked);
}

bool TimeCorrectionPanel::offsetTicked() const
{
    return m_autoDelay->isChecked();
}

int TimeCorrectionPanel::hours() const
{
    return m_hours->value();
}

int TimeCorrectionPanel::minutes() const
{
    return m_minutes->value();
}

int TimeCorrectionPanel::seconds() const
{
    return m_seconds->value();
}

// A flag separate from m_muted is used, so ending this write does not lift a mute the window has
// set. Without it the new date would be reported with the old time.
void TimeCorrectionPanel::showStart(const QDateTime &start)
{
    m_programWrite = true;
    m_date->setDate(start.date());
    m_time->setTime(start.time());
    m_programWrite = false;
}

QDateTime TimeCorrectionPanel::pickedStart() const
{
    // The time is read back from the field's text (hh:mm:ss), whole seconds.
    const QString t = m_time->text();
    // For "23:59:09" the pieces at 0, 3 and 6 give 23, 59 and 9; milliseconds are set to 0.
    const QTime time(t.mid(0, 2).toInt(), t.mid(3, 2).toInt(), t.mid(6, 2).toInt(), 0);
    return QDateTime(m_date->date(), time);
}

void TimeCorrectionPanel::setTexts(const std::function<QString(const QString &)> &text)
{
    setTabText(indexOf(m_mainTab), text(QStringLiteral("sTabSheet2.Caption")));
    setTabText(indexOf(m_manualTab), text(QStringLiteral("sTabSheet1.Caption")));
    m_start->setText(text(QStringLiteral("sRadioButton1.Caption")));
    m_end->setText(text(QStringLiteral("sRadioButton2.Caption")));
    m_autoDelay->setText(text(QStringLiteral("AUTO_delay.Caption")));
    m_manualHintLabel->setText(text(QStringLiteral("Label2.Caption")));
    // The unit labels need their texts before the accessible names below are copied from them.
    for (QLabel *l : std::as_const(m_unitLabels))
        l->setText(text(l->objectName() + QStringLiteral(".Caption")));
    // Each field of the offset is named by the unit after it; the label before the minutes is
    // the hours' unit.
    m_hours->setAccessibleName(m_unitLabels[0]->text());
    m_minutes->setAccessibleName(m_unitLabels[1]->text());
    m_seconds->setAccessibleName(m_unitLabels[2]->text());
}

void TimeCorrectionPanel::setOffsetHint(const QString &hint)
{
    m_autoDelay->setToolTip(hint);
    m_manualHintLabel->setToolTip(hint);
}

} // namespace marvane::ui
