/*
 * Runs the main window's shell: it moves the controls between the states Empty, Ready, Working and
 * Stopping, puts the texts on them, lays them out and handles closing. The constructor fills gaps
 * in the environment and builds the controls before it calls retranslate and enterEmptyState,
 * which rely on them. The state methods set m_state together with the buttons. retranslate reads
 * m_state to leave the captions of a running job alone, while mayClose goes by the run button and
 * the row count. Stop requests and the options toggle leave as signals.
 */
#include "ui/mainwindow/mainwindow.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "av/decoder.h"
#include "batch/fileprobe.h"
#include "i18n/languagepack.h"
#include "i18n/manual.h"
#include "media/dvreader.h"
#include "platform/desktop.h"
#include "ui/common/accessiblenames.h"
#include "ui/common/dropfiletarget.h"
#include "ui/common/formlayout.h"
#include "ui/common/messagedialog.h"
#include "ui/common/notices.h"
#include "ui/common/prompts.h"
#include "ui/mainwindow/joblistview.h"
#include "ui/mainwindow/mainwindow_texts.h"
#include "ui/mainwindow/previewview.h"
#include "ui/mainwindow/timecorrectionpanel.h"
#include "ui/options/optionsdialog.h"

namespace marvane::ui {

namespace {

constexpr int kDesignWidth = 1008;
constexpr int kDesignHeight = 748;
constexpr int kPreviewTop = 12;
constexpr int kSliderThickness = 22;
constexpr const char *kVersion = "12.80";

} // namespace

// m_manualEdition is worked out from m_env.language, so m_env has to be declared before it in the
// class: members are initialised in the order of their declaration.
MainWindow::MainWindow(MainWindowEnvironment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
    , m_texts(mainWindowTexts())
    , m_manualEdition(marvane::manualEdition(languageSlotName(m_env.language)))
    , m_previewDecoder(std::make_unique<Decoder>())
    , m_previewDvReader(std::make_unique<DvReader>())
{
    setObjectName(QStringLiteral("main"));
    // What the caller left empty gets the real implementation here. Later code calls these members
    // without checking them, so this has to come before anything that uses them.
    if (!m_env.prompts)
        m_env.prompts = std::make_shared<DialogPrompts>();
    if (!m_env.desktop)
        m_env.desktop = std::make_shared<SystemDesktop>([] { QApplication::beep(); });
    if (!m_env.endProcess)
        m_env.endProcess = [](int code) { QCoreApplication::exit(code); };
    if (!m_env.streamProber)
        m_env.streamProber = [] { return readyStreamProber(probeStreams); };

    const QScreen *screen = QGuiApplication::primaryScreen();
    // The height that the system keeps for itself is the full height less the available one: 1080
    // less 1040 gives 40, which leaves 1040 usable. Without a screen the design height and 96 dots
    // per inch stand in.
    const int taskbar
        = screen ? screen->geometry().height() - screen->availableGeometry().height() : 0;
    const int usableHeight = screen ? screen->geometry().height() - taskbar : kDesignHeight;
    // A positive factor from the environment wins; 0 means that it is worked out from the screen.
    m_scaleFactor
        = m_env.scaleFactor > 0
              ? m_env.scaleFactor
              : scaleFactorFor(screen ? int(screen->logicalDotsPerInch()) : 96, usableHeight);

    m_notices = new NoticeBoard(this);
    m_notices->setScaleFactor(m_scaleFactor);
    // Right of the preview's upright slider, the banner holds nothing to click.
    m_notices->setFreeArea([this] {
        // The sliders and the banner do not exist yet when this function is handed over. The
        // window is not visible then either, so this test also keeps the lines below from touching
        // null pointers.
        if (!isVisible())
            return QRect();
        const QRect slider = m_stampYSlider->geometry();
        const QRect banner = m_banner->rect();
        // The area is in screen coordinates. If the slider ends at x 700 and the banner is 1008
        // wide, it runs from 708 to 1003, counted from the banner's left edge. The slider's
        // position is taken as relative to the banner, so it has to be a direct child of it.
        const QPoint topLeft = m_banner->mapToGlobal(QPoint(slider.right() + 8, banner.top()));
        const QPoint bottomRight = m_banner->mapToGlobal(banner.bottomRight() - QPoint(4, 0));
        return QRect(topLeft, bottomRight);
    });

    buildWidgets();
    buildMenus();
    buildTimers();
    resize(kDesignWidth, kDesignHeight);
    // With 728 usable pixels the 748 of the design do not fit, and the window starts maximized.
    if (usableHeight < height())
        setWindowState(windowState() | Qt::WindowMaximized);

    loadTimeCorrection();
    connectCommands();
    retranslate();
    enterEmptyState();
    showEmptyForm();
}

// Defined here, where the included headers give Decoder and DvReader in full, as unique_ptr needs
// in order to destroy them.
MainWindow::~MainWindow() = default;

QString MainWindow::text(const QString &id) const
{
    return m_texts.text(id, m_env.language);
}

void MainWindow::setLanguage(LanguageSlot slot)
{
    // The slot is stored first because text() reads it for each lookup that retranslate makes.
    m_env.language = slot;
    retranslate();
}

// Watches the sliders without taking anything from them: the result is the base class's, so
// presses and releases still reach the slider.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stampXSlider || watched == m_stampYSlider || watched == m_scrubberSlider) {
        if (event->type() == QEvent::MouseButtonPress) {
            QToolTip::hideText();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After the slider has taken the release and set its final position.
            if (watched == m_scrubberSlider)
                QTimer::singleShot(0, this, &MainWindow::onScrubberReleased);
            else
                QTimer::singleShot(0, this, &MainWindow::onStampSliderReleased);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keeps the upright slider's range in step with the height of the text block. With a maximum of
// 500, a block that goes from 40.7 to 60.2 gives 500 + 40 - 60 = 480. Both heights are cut to
// whole pixels before they are subtracted, so going back to 40.7 restores exactly 500.
void MainWindow::redrawStampAndLimits()
{
    // Stopping the timer makes it fire once for a request, and a direct call also cancels a redraw
    // that is still waiting.
    m_stampLimitsRedrawTimer->stop();
    const int before = int(std::trunc(m_textBlockHeight));
    m_reRender = true;
    drawStampOverlay();
    m_stampYSlider->setMaximum(m_stampYSlider->maximum() + before
                               - int(std::trunc(m_textBlockHeight)));
}

void MainWindow::redrawStamp()
{
    m_stampRedrawTimer->stop();
    m_reRender = true;
    drawStampOverlay();
}

void MainWindow::previewAfterDelay()
{
    m_previewDelayTimer->stop();
    // The list may have been emptied while the timer was running.
    if (!m_jobs.isEmpty())
        previewSelectedRow();
}

// Can run in any state. Captions that depend on the state are set only where the state allows it;
// the others are replaced outright.
void MainWindow::retranslate()
{
    const QString caption
        = text(QStringLiteral("15")) + QStringLiteral("  ") + QLatin1String(kVersion);
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);

    m_filesMenu->setTitle(text(QStringLiteral("TBItem1.Caption")));
    m_splitAction->setText(text(QStringLiteral("SplitRecordings.Caption")));
    m_exitAction->setText(text(QStringLiteral("TBItem7.Caption")));
    m_languagesMenu->setTitle(text(QStringLiteral("N99.Caption")));
    m_helpMenu->setTitle(text(QStringLiteral("TBItem2.Caption")));
    m_manualAction->setText(text(QStringLiteral("TBItem3.Caption")));
    m_webSiteAction->setText(text(QStringLiteral("tbitem6.Caption")));
    m_updateNowAction->setText(text(QStringLiteral("TBItem5.Caption")));
    m_autoUpdateAction->setText(text(QStringLiteral("TBItem4.Caption")));
    m_aboutAction->setText(text(QStringLiteral("TBItem9.Caption")));
    m_skinsAction->setText(text(QStringLiteral("N2.Caption")));

    // The text id is made from the object name, so renaming one of these buttons also needs a new
    // id in the message table.
    for (QPushButton *b : {m_addButton, m_removeButton, m_clearButton, m_subtitlesButton,
                           m_optionsButton, m_outputFolderButton, m_coverAddButton}) {
        b->setText(text(b->objectName() + QStringLiteral(".Caption")));
    }
    // While stopping, the button shows ID_8 from showStoppingState, which has to stay until
    // returnToReady puts ID_9 back.
    if (m_state != State::Stopping)
        m_stopButton->setText(text(QStringLiteral("ID_9")));
    if (m_state != State::Working && m_state != State::Stopping) {
        m_runButton->setText(text(QStringLiteral("17")));
        m_pauseButton->setText(text(QStringLiteral("23")));
    }
    m_outputFolderButton->setToolTip(text(QStringLiteral("output_btn.Hint")));
    m_waitPanel->setText(text(QStringLiteral("waitpanel.Caption")));
    m_powerOffBox->setText(text(QStringLiteral("checkbox1.Caption")));
    m_stampXSlider->setToolTip(text(QStringLiteral("barx.Hint")));
    m_stampYSlider->setToolTip(text(QStringLiteral("bary.Hint")));
    m_scrubberSlider->setToolTip(text(QStringLiteral("trcPreview.Hint")));
    // These two texts do not come from the message table: English gets its own, the other
    // languages get the Chinese one.
    m_notices->setClickHint(m_env.language == LanguageSlot::English
                                ? QStringLiteral("Click to close")
                                : QStringLiteral("点击关闭此窗口"));

    QStringList columns;
    for (int c = 0; c < JobListView::ColumnCount; ++c)
        columns.append(text(QStringLiteral("lvFiles.Column%1").arg(c)));
    m_jobListView->setHeaderTexts(columns);
    // The time-source cells speak the new language too.
    for (int r = 0; r < m_jobs.size() && r < m_jobListView->rowCount(); ++r) {
        m_jobListView->setCell(r, JobListView::ColTimeSource,
                               rowTexts(m_jobs.at(r))[JobListView::ColTimeSource]);
        showTimeSources(r);
    }

    // The panel looks its texts up through this window, so it gets them in the language that is
    // current at the time of the lookup.
    m_timeCorrectionPanel->setTexts([this](const QString &id) { return text(id); });
    m_jobListView->setAccessibleName(text(QStringLiteral("lvFiles.Column1")));
    nameControlsForScreenReaders(this);
}

void MainWindow::showNotice(const QString &title, const QString &text, int seconds)
{
    m_notices->showNotice(title, text, seconds);
}

void MainWindow::closeNoticesWithText(const QString &text)
{
    m_notices->closeNoticesWithText(text);
}

void MainWindow::closeAllNotices()
{
    m_notices->closeAllNotices();
}

// The run button stays in view but disabled, and the pause button gives way to it. The output
// folder button is not touched and stays as it was.
void MainWindow::enterEmptyState()
{
    m_state = State::Empty;
    m_addButton->setEnabled(true);
    m_runButton->show();
    m_pauseButton->hide(); // only a running job offers it
    for (QPushButton *b : {m_removeButton, m_clearButton, m_runButton, m_stopButton,
                           m_optionsButton, m_subtitlesButton})
        b->setEnabled(false);
    // Cover and preview share one rectangle in layOutWidgets, so the cover has to be raised to lie
    // on top.
    m_emptyPreviewCover->show();
    m_emptyPreviewCover->raise();
    m_previewView->clearPicture();
    for (QWidget *w :
         {static_cast<QWidget *>(m_stampXSlider), static_cast<QWidget *>(m_stampYSlider),
          static_cast<QWidget *>(m_scrubberSlider), static_cast<QWidget *>(m_powerOffBox),
          static_cast<QWidget *>(m_timeCorrectionPanel)})
        w->hide();
    m_leftStack->setCurrentWidget(m_blankLeftPanel);
    if (m_optionsWindow)
        m_optionsWindow->hide();
}

// Undoes both showWorkingState and showStoppingState, so it serves a job that ran to its end as
// well as one that was stopped.
void MainWindow::returnToReady()
{
    m_waitPanel->hide();
    m_state = State::Ready;
    m_runButton->setText(text(QStringLiteral("17")));
    for (QPushButton *b : {m_addButton, m_removeButton, m_clearButton, m_optionsButton,
                           m_subtitlesButton, m_runButton})
        b->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_stopButton->setText(text(QStringLiteral("ID_9")));
    m_runButton->show();
    m_pauseButton->hide();
    m_timeCorrectionPanel->show();
    m_leftStack->setCurrentWidget(m_timeCorrectionPanel);
    m_scrubberSlider->show();
    m_stampXSlider->show();
    m_stampYSlider->show();
    // Depends on the run button having been enabled above: the box is then hidden. Before that
    // step it would stay in view.
    m_powerOffBox->setVisible(!m_runButton->isEnabled());
    repaintButtons();
}

// Run and pause take turns in view, run when idle and pause during a job. The disabled run button
// also has a meaning of its own: together with a filled list it tells mayClose that a job is
// running.
void MainWindow::showWorkingState()
{
    m_state = State::Working;
    for (QPushButton *b : {m_addButton, m_removeButton, m_clearButton, m_optionsButton,
                           m_subtitlesButton, m_runButton})
        b->setEnabled(false);
    m_runButton->hide();
    m_stopButton->setEnabled(true);
    m_stopButton->setText(text(QStringLiteral("ID_9")));
    m_pauseButton->setEnabled(true);
    m_pauseButton->setText(text(QStringLiteral("23")));
    m_pauseButton->show();
    m_scrubberSlider->hide();
    m_stampXSlider->hide();
    m_stampYSlider->hide();
    m_timeCorrectionPanel->hide();
    m_powerOffBox->show();
}

// Adds to the working state rather than replacing it: the run button stays disabled, so closing
// still asks first. The disabled stop button keeps mayClose from asking for a second stop.
void MainWindow::showStoppingState()
{
    m_state = State::Stopping;
    m_stopButton->setEnabled(false);
    m_stopButton->setText(text(QStringLiteral("ID_8")));
    m_pauseButton->setEnabled(false);
    m_waitPanel->show();
    m_waitPanel->raise();
}

void MainWindow::repaintButtons()
{
    // Hiding and showing again makes every button paint itself anew.
    for (QPushButton *b : {m_addButton, m_removeButton, m_clearButton, m_optionsButton,
                           m_stopButton, m_subtitlesButton, m_outputFolderButton}) {
        b->hide();
        b->show();
        b->update();
    }
    // One of these two is hidden by the current state, and showing it would put both in view.
    // isVisibleTo asks about the button within this window, so the answer is also right while the
    // window itself is hidden.
    for (QPushButton *b : {m_runButton, m_pauseButton}) {
        if (b->isVisibleTo(this)) {
            b->hide();
            b->show();
        }
        b->update();
    }
}

// Hands the outer size, frame included, to computeFormLayout and applies the rectangles it
// returns. The fixed widths and positions set here are not kept up by Qt layouts, so this has to
// run again when the size changes.
void MainWindow::layOutWidgets()
{
    const QSize outer = frameGeometry().size();
    const FormLayout l
        = computeFormLayout(outer, kPreviewTop, kSliderThickness, statusBar()->width(),
                            m_jobListView->viewport()->width());
    m_banner->setFixedHeight(l.bannerHeight);
    m_previewView->setGeometry(l.preview);
    m_emptyPreviewCover->setGeometry(l.preview);
    m_stampXSlider->setGeometry(l.barx);
    m_scrubberSlider->setGeometry(l.trcPreview);
    m_stampYSlider->setGeometry(l.bary);
    // waitpanel: centred in the window horizontally, on the preview vertically.
    m_waitPanel->move(width() / 2 - m_waitPanel->width() / 2,
                      l.preview.top() + l.preview.height() / 2 - m_waitPanel->height() / 2);
    // Six pixels come off each width, but it does not go below 0: 120 becomes 114 and 4 becomes 0.
    // The loop expects at least four panels.
    for (int i = 0; i < 4; ++i)
        m_statusPanels[i]->setFixedWidth(std::max(0, l.statusPanels[size_t(i)] - 6));
    m_jobListView->setColumnWidths(l.columns);
}

// A panel number outside the list is ignored; statusText answers it with an empty string.
void MainWindow::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < m_statusPanels.size())
        m_statusPanels[panel]->setText(text);
}

QString MainWindow::statusText(int panel) const
{
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOutWidgets();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame's size is not known before the window is first shown, and the layout starts from
    // the outer size. Later shows rely on resizeEvent.
    if (!m_shownOnce) {
        m_shownOnce = true;
        layOutWidgets();
    }
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // The first paint starts the countdown to the update check. Without the isActive test, further
    // paints would restart it and could keep putting it off.
    if (m_updateCheckStarted == 0 && !m_updateCheckTimer->isActive())
        m_updateCheckTimer->start();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event comes both when the window gains and when it loses activation; the second test
    // keeps the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaintButtons(); // ApplicationEvents1Activate
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

// Tells closeEvent whether the window may go, and ends the process itself when it may. The default
// endProcess merely asks the event loop to leave, so control comes back here and the return value
// still counts.
bool MainWindow::mayClose()
{
    // The run button is disabled in the empty state too, so the row count has to tell an empty
    // list from a running job.
    const bool working = !m_runButton->isEnabled() && m_jobListView->rowCount() > 0;
    if (!working) {
        m_env.endProcess(0);
        return true;
    }
    if (!m_env.prompts->question(this, text(QStringLiteral("11")), text(QStringLiteral("12"))))
        return false;
    // A disabled button means that the stop was already asked for. The wait that follows applies
    // in both cases and comes before the process is ended.
    if (m_stopButton->isEnabled())
        onStopClicked();
    delayms(3000);
    m_env.endProcess(0);
    return true;
}

// Passes the request on without changing the state; the new caption and the wait panel come with
// showStoppingState.
void MainWindow::onStopClicked()
{
    emit stopRequested();
}

void MainWindow::openManualContents()
{
    QString missing;
    if (!openManual(QLatin1String(manual::kContents), &missing))
        m_env.prompts->message(this, text(QStringLiteral("HelpMissing")) + missing);
}

// Returns false without opening anything when the page does not exist. missingPage may be null;
// otherwise it receives the path in the system's own notation, for the caller's message.
bool MainWindow::openManual(const QString &topic, QString *missingPage)
{
    const ManualPage page = manualPage(m_env.helpFolder, m_manualEdition, topic);
    if (!page.exists) {
        if (missingPage)
            *missingPage = QDir::toNativeSeparators(page.file);
        return false;
    }
    m_env.desktop->open(page.url());
    return true;
}

void MainWindow::showMessageWithManual(const QString &text, const char *topic, Prompts *prompts)
{
    // A caller may bring its own prompts; null means the window's. The same ones then report a
    // missing manual page. The parameter named text hides the method, hence this->text below.
    Prompts &boxes = prompts ? *prompts : *m_env.prompts;
    if (!boxes.messageWithHelp(this, text, this->text(QStringLiteral("HelpButton"))))
        return;
    QString missing;
    if (!openManual(QLatin1String(topic), &missing))
        boxes.message(this, this->text(QStringLiteral("HelpMissing")) + missing);
}

void MainWindow::showAbout()
{
    // The window title serves as the body, so the version appended to it in retranslate shows here
    // too.
    QMessageBox::about(this, text(QStringLiteral("TBItem9.Caption")), windowTitle());
}

void MainWindow::onOptionsClicked()
{
    QToolTip::hideText();
    if (!m_optionsWindow)
        return;
    m_optionsWindow->toggleBeside();
    // Sent after the toggle, so the signal carries the new visibility.
    emit optionsToggled(m_optionsWindow->isVisible());
}

} // namespace marvane::ui
