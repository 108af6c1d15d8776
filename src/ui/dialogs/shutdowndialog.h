#pragma once
// Power-off after a job: the countdown window `ShutdownDialog` and the main window's side of it
// (the 3-second wait after a run that ended by itself, skipped after Stop). GUI thread only.

#include <functional>

#include <QDialog>

#include "i18n/messages.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace marvane::ui {

MessageTable shutdownDialogTexts();

class ShutdownDialog : public QDialog
{
    Q_OBJECT
public:
    // powerOff runs at the step that shows 0; it normally never returns (the process ends).
    ShutdownDialog(LanguageSlot language, std::function<void()> powerOff,
                   QWidget *parent = nullptr);

    QLabel *countdownLabel() const { return m_countdownLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QTimer *countdownTimer() const { return m_countdownTimer; }

    // The window's language table, for the language dispatcher; retranslate() after it changed.
    MessageTable &texts() { return m_texts; }
    void retranslate();

    // Steps taken so far (the timer's tag).
    int ticks() const { return m_ticks; }

public slots:
    // One step of the countdown; the last one powers off.
    void countDown();
    void cancel();

protected:
    void done(int result) override;

private:
    QString text(const QString &id) const;

    QLabel *m_countdownLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer *m_countdownTimer = nullptr;
    MessageTable m_texts;
    LanguageSlot m_language;
    std::function<void()> m_powerOff;
    int m_ticks = 0;
};

// The wait after a run and the stop mark: after a run that ended by itself with the
// box ticked, waits 3 s, then shows the countdown modally over the main window.
class ShutdownAfterRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStopMark = 100;

    ShutdownAfterRun(QWidget *mainWindow, QCheckBox *powerOffBox, QObject *parent = nullptr);

    void setLanguage(LanguageSlot language) { m_language = language; }
    // Called with each countdown window before it shows (to link its table to the dispatcher).
    void setWindowLinker(std::function<void(ShutdownDialog &)> linker)
    {
        m_linker = std::move(linker);
    }
    // What the countdown does at 0 (nothing until set).
    void setPowerOffAction(std::function<void()> action) { m_powerOff = std::move(action); }
    // The power-off named by the settings file (or the environment), then the end of the process
    // through endProcess(0), whether or not the system complied.
    static std::function<void()> powerOffAction(const QString &settingsPath,
                                                std::function<void(int)> endProcess);

    // A run starts: the stop mark is cleared and the box shows.
    void runStarted();
    // The user pressed Stop: no countdown for this run.
    void runStopped() { m_stopMark = kStopMark; }
    int stopMark() const { return m_stopMark; }
    // The whole run is over. True when the countdown was armed (the box is ticked): the caller
    // then shows no "Job finished." notice.
    bool runEnded();

    // The 3-second wait between the end of a run and the countdown.
    QTimer *delayTimer() const { return m_delayTimer; }

public slots:
    // The wait is over: the countdown shows, unless the run was stopped.
    void showCountdown();

signals:
    // The countdown window is about to run modally (tests reach it here).
    void countdownShown(marvane::ui::ShutdownDialog *window);
    void countdownClosed(bool cancelled);

private:
    QWidget *m_mainWindow;
    QCheckBox *m_powerOffBox;
    QTimer *m_delayTimer = nullptr;
    std::function<void()> m_powerOff;
    std::function<void(ShutdownDialog &)> m_linker;
    LanguageSlot m_language = LanguageSlot::SimplifiedChinese;
    int m_stopMark = 0;
};

} // namespace marvane::ui
