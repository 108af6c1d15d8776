#pragma once
// The time-correction page: the start/end choice on "主选项" and, on "手工调整", the all-files
// offset (hours, minutes, seconds) and the single-file start (a date and a time). The page only
// reports what the user did; the window applies it to the job list. GUI thread only.

#include <functional>

#include <QDateTime>
#include <QTabWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace marvane::ui {

class TimeCorrectionPanel : public QTabWidget
{
    Q_OBJECT
public:
    explicit TimeCorrectionPanel(QWidget *parent = nullptr);

    QWidget *mainTab() const { return m_mainTab; }
    QWidget *manualTab() const { return m_manualTab; }
    void setMainTabVisible(bool visible);
    bool mainTabVisible() const;

    // The start/end choice as the program sets it (no signal).
    void setStartChosen(bool start);
    bool startChosen() const;
    // The question above the start/end choice.
    void setQuestion(const QString &text);

    // The offset controls as the program sets them (no signal).
    void setOffset(int hours, int minutes, int seconds);
    void setOffsetTicked(bool ticked);
    bool offsetTicked() const;
    int hours() const;
    int minutes() const;
    int seconds() const;

    // Writes the single-file fields without reporting it (`DateTimePicker1` Tag 1 meanwhile).
    void showStart(const QDateTime &start);
    // While muted, changes of the single-file fields are not reported (the program is filling
    // them, for example during an add operation).
    void setPickersMuted(bool muted) { m_muted = muted; }
    bool pickersMuted() const { return m_muted || m_programWrite; }
    // The date of DateTimePicker1 plus the time read from the text of DateTimePicker2.
    QDateTime pickedStart() const;

    void setTexts(const std::function<QString(const QString &)> &text);
    void setOffsetHint(const QString &hint);

signals:
    void startEndClicked(bool start);
    void offsetTickReleased(bool ticked);
    void offsetChanged();
    void singleStartChanged(const QDateTime &start);

private:
    QWidget *m_mainTab = nullptr;
    QWidget *m_manualTab = nullptr;
    QLabel *m_questionLabel = nullptr;
    QRadioButton *m_start = nullptr;
    QRadioButton *m_end = nullptr;
    QCheckBox *m_autoDelay = nullptr;
    QSpinBox *m_hours = nullptr;
    QSpinBox *m_minutes = nullptr;
    QSpinBox *m_seconds = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QLabel *m_manualHintLabel = nullptr;
    QList<QLabel *> m_unitLabels;
    bool m_programWrite = false;
    bool m_muted = false;
    bool m_settingOffset = false;
};

} // namespace marvane::ui
