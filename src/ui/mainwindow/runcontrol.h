#pragma once
// The main window's run, pause and stop buttons driving the job runner: the running look, the
// per-row progress and state columns, status panel 3 with the elapsed and remaining time, the
// return to Ready after the job, the list hint for outputs and the power-off after a run that
// ended by itself. GUI thread only.

#include <memory>

#include <QObject>

#include "jobs/jobrunner.h"

namespace marvane::ui {

class Prompts;
class ShutdownAfterRun;
class MainWindow;
class OptionsWindow;

class RunControl : public QObject
{
    Q_OBJECT
public:
    // Connects itself to the window's run, pause and stop requests. The runner works on the
    // window's job list.
    RunControl(MainWindow &main, OptionsWindow &options, std::shared_ptr<Prompts> prompts,
               RunnerEnvironment environment, QObject *parent = nullptr);
    ~RunControl() override;

    JobRunner &runner() { return *m_runner; }
    ShutdownAfterRun &shutdown() { return *m_shutdown; }

public slots:
    void onRunClicked();
    void onPauseClicked();
    void onStopClicked();

private:
    void refusal(StartRefusal refusal);
    void showRow(int row);
    void jobEnded();
    void idle();

    MainWindow &m_main;
    OptionsWindow &m_options;
    std::shared_ptr<Prompts> m_prompts;
    std::unique_ptr<JobRunner> m_runner;
    ShutdownAfterRun *m_shutdown = nullptr;
};

} // namespace marvane::ui
