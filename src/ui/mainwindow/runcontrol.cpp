/*
 * Turns the window's run, pause and stop requests into calls on the job runner, and the runner's
 * signals into list cells, status text, notices and button states. A run request passes through
 * the options window, takes the stamp position and frame size from the main window and then asks
 * the runner to start, which may refuse. The shutdown helper hears of each accepted start, each
 * stop by the user and each end, and its answer at the end decides whether the finished notice
 * appears. The window and the options are held by reference, so both must outlive this object.
 */
#include "ui/mainwindow/runcontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include "i18n/manual.h"
#include "jobs/jobrunner_messages.h"
#include "ui/common/prompts.h"
#include "ui/dialogs/shutdowndialog.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/options/optionsdialog.h"

namespace marvane::ui {

namespace {

// Five minutes, passed to showNotice when a job ends.
constexpr int kFinishedNoticeSeconds = 300;

} // namespace

RunControl::RunControl(MainWindow &main, OptionsWindow &options, std::shared_ptr<Prompts> prompts,
                       RunnerEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_main(main)
    , m_options(options)
    , m_prompts(std::move(prompts))
    , m_runner(std::make_unique<JobRunner>(main.jobs(), std::move(environment), this))
{
    // The box is found by its object name, so the window must have built its controls by now;
    // findChild gives null for a name it does not find.
    m_shutdown = new ShutdownAfterRun(
        &main, main.findChild<QCheckBox *>(QStringLiteral("checkbox1")), this);
    connect(&main, &MainWindow::runRequested, this, &RunControl::onRunClicked);
    connect(&main, &MainWindow::pauseRequested, this, &RunControl::onPauseClicked);
    connect(&main, &MainWindow::stopRequested, this, &RunControl::onStopClicked);

    connect(m_runner.get(), &JobRunner::rowChanged, this, [this](int row) {
        // The row must exist both in the job list and in the table showing it, since the two are
        // counted separately and at() needs a valid index.
        if (row < 0 || row >= m_main.jobs().size() || row >= m_main.jobListView()->rowCount())
            return;
        const FileEntry &entry = m_main.jobs().at(row);
        m_main.jobListView()->setCell(row, JobListView::ColProgress,
                                      progressText(entry, m_runner->environment().language));
        m_main.jobListView()->setCell(row, JobListView::ColState,
                                      rowStateText(entry, m_runner->environment().language));
    });
    connect(m_runner.get(), &JobRunner::showRow, this, &RunControl::showRow);
    connect(m_runner.get(), &JobRunner::progressChanged, this,
            [this](const JobProgress &progress) { m_main.setStatusText(3, progress.statusText); });
    // The failure's text ends in the advice of what to do, which the manual explains.
    connect(m_runner.get(), &JobRunner::taskFailed, this, [this](int, const QString &text) {
        m_main.showMessageWithManual(text, manual::kTaskError, m_prompts.get());
    });
    connect(m_runner.get(), &JobRunner::jobEnded, this, &RunControl::jobEnded);
    connect(m_runner.get(), &JobRunner::idle, this, &RunControl::idle);
}

RunControl::~RunControl()
{
    // The members and connections still exist here, so a signal sent while stopping can reach the
    // slots, which use the window.
    if (m_runner->state() != JobRunner::State::Idle)
        m_runner->stop();
}

void RunControl::onRunClicked()
{
    // The time format is checked and the options saved; the run goes on whatever the check
    // found.
    m_options.onDoneClicked();
    // A copy of the runner's environment is changed and handed back inside the loop, before start
    // is called.
    RunnerEnvironment environment = m_runner->environment();
    environment.previewSize = m_main.frameSize();

    // Each pass reads the options afresh, so a folder chosen at the end of one pass is used by the
    // next. The loop ends with a started run, another kind of refusal or a cancelled folder
    // choice.
    for (;;) {
        Options options = m_options.options();
        const QPoint position = m_main.stampPosition();
        // The window's stamp position replaces whatever position the options carry.
        options.x = position.x();
        options.y = position.y();
        m_main.setTimeTrack(options, environment);
        m_runner->setEnvironment(environment);
        const StartRefusal refused = m_runner->start(options, m_main.correction().offsetOn);
        // The running look is shown only after the runner has accepted, so a refused start leaves
        // the buttons as they were. The hint that jobEnded put on the list is cleared too.
        if (refused == StartRefusal::None) {
            m_main.showWorkingState();
            m_shutdown->runStarted();
            m_main.jobListView()->setToolTip(QString());
            return;
        }
        if (refused != StartRefusal::OutputFolderNotWritable) {
            refusal(refused);
            return;
        }
        // Another folder is asked for; when it is accepted the start goes on with it.
        m_main.showMessageWithManual(m_runner->text("id_25"), manual::kOutputNotWritable,
                                     m_prompts.get());
        if (!m_options.chooseOutputFolder(QDir::homePath()))
            return;
    }
}

// Reasons without a text of their own leave it empty and pass silently; for an unwritable folder
// onRunClicked has its own message and does not come here.
void RunControl::refusal(StartRefusal refused)
{
    QString text;
    const char *topic = nullptr;
    switch (refused) {
    case StartRefusal::DifferentResolutions:
        text = m_main.text(QStringLiteral("1"));
        topic = manual::kDifferentResolution;
        break;
    case StartRefusal::FormatNotProduced:
        text = m_runner->text("Error_Solution2");
        topic = manual::kDvAviOutput;
        break;
    case StartRefusal::None:
    case StartRefusal::AlreadyRunning:
    case StartRefusal::OutputFolderNotWritable:
    case StartRefusal::EmptyList:
        break;
    }
    if (!text.isEmpty())
        m_main.showMessageWithManual(text, topic, m_prompts.get());
}

void RunControl::onPauseClicked()
{
    auto *pause = m_main.findChild<QPushButton *>(QStringLiteral("pause_btn"));
    // The button's text names the state just entered: text 24 after pausing, 23 after resuming. A
    // missing button does not keep the runner from changing state.
    if (m_runner->isPaused()) {
        m_runner->resume();
        if (pause)
            pause->setText(m_main.text(QStringLiteral("23")));
    } else {
        m_runner->pause();
        if (pause)
            pause->setText(m_main.text(QStringLiteral("24")));
    }
}

void RunControl::onStopClicked()
{
    if (m_runner->state() == JobRunner::State::Idle)
        return;
    // The helper is told before the runner stops, so it already knows of the user's stop if the
    // end is signalled from within stop().
    m_shutdown->runStopped();
    m_main.showStoppingState();
    m_runner->stop();
}

void RunControl::showRow(int row)
{
    m_main.goToRow(row);
}

void RunControl::jobEnded()
{
    m_main.jobListView()->setToolTip(
        m_main.jobs().isEmpty() ? QString() : m_main.text(QStringLiteral("ID_listhint2")));
    // The notice appears only when runEnded returns false; on true the helper has taken over the
    // end of the run.
    if (!m_shutdown->runEnded())
        m_main.showNotice(QString(), m_main.text(QStringLiteral("ID_10")), kFinishedNoticeSeconds);
}

void RunControl::idle()
{
    m_main.returnToReady();
}

} // namespace marvane::ui
