// The main window's widgets, commands, menus and timers: what it is made of and how its parts
// are wired to its handlers.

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
#include "media/dvreader.h"
#include "platform/desktop.h"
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

// The banner across the top (`Image1`), behind the preview.
class Banner : public QWidget
{
public:
    explicit Banner(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Image1"));
    }

protected:
    // Paints the whole widget on every call. The gradient's end point is the current height(), so
    // the dark end stays at the bottom edge after a resize: at height 300 it runs from y 0 to y
    // 300.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2d, 0x3e, 0x55));
        g.setColorAt(1, QColor(0x12, 0x1a, 0x26));
        p.fillRect(rect(), g);
    }
};

// Makes a button with no caption, so each caller still owes it a place in a layout and a text;
// retranslate() supplies the captions for the language in use. QLatin1String reads the name byte
// by byte, so names passed here must stay plain ASCII or Latin-1.
QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(28);
    return b;
}

QSlider *slider(QWidget *parent, const char *name, Qt::Orientation orientation)
{
    auto *s = new QSlider(orientation, parent);
    s->setObjectName(QLatin1String(name));
    // With tracking on, valueChanged fires at each step of a drag and not just at its end. The
    // stamp sliders rely on this, since onStampSliderMoved hangs on valueChanged and has to follow
    // the handle while it moves.
    s->setTracking(true);
    return s;
}

} // namespace

// Builds the widget tree from top to bottom: banner, job list, bottom panel, then the status bar.
// It has to run before connectCommands, which dereferences these pointers and loops over
// m_dropTargets. Inside the banner the order of creation is also the stacking order, because Qt
// puts a new child above its older siblings.
void MainWindow::buildWidgets()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner area with the preview and its sliders, placed by layOutWidgets.
    m_banner = new Banner(central);
    m_previewView = new PreviewView(m_banner);
    // Made after the preview view and under the same parent, so it lies above the preview and
    // hides it whenever it is visible. Creating it earlier would put it behind the picture.
    m_emptyPreviewCover = new QWidget(m_banner);
    m_emptyPreviewCover->setObjectName(QStringLiteral("sPanel3"));
    // A plain child QWidget paints no background of its own; without this flag the black Window
    // colour set below would not appear and the widgets underneath would show through.
    m_emptyPreviewCover->setAutoFillBackground(true);
    {
        QPalette pal = m_emptyPreviewCover->palette();
        pal.setColor(QPalette::Window, Qt::black);
        m_emptyPreviewCover->setPalette(pal);
    }
    m_coverAddButton = new QPushButton(m_emptyPreviewCover);
    m_coverAddButton->setObjectName(QStringLiteral("sSpeedButton2"));
    m_coverAddButton->setFlat(true);
    {
        QFont f = m_coverAddButton->font();
        f.setPixelSize(28);
        f.setBold(true);
        m_coverAddButton->setFont(f);
        m_coverAddButton->setStyleSheet(
            QStringLiteral("QPushButton { color: #e8e8e8; border: 2px dashed #667;"
                           " background: #111; } QPushButton:hover { color: white; }"));
    }
    auto *panel3Layout = new QVBoxLayout(m_emptyPreviewCover);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->addWidget(m_coverAddButton);
    m_stampXSlider = slider(m_banner, "barx", Qt::Horizontal);
    m_stampYSlider = slider(m_banner, "bary", Qt::Vertical);
    m_stampYSlider->setInvertedAppearance(true); // position 0 is the top of the picture
    // Inverting the appearance alone would leave the keys working the other way round. With the
    // controls inverted too, the Down key raises the value and moves the handle down, in step with
    // a scale that has 0 at the top: from 10, one Down step of 1 gives 11.
    m_stampYSlider->setInvertedControls(true);
    m_scrubberSlider = slider(m_banner, "trcPreview", Qt::Horizontal);
    // The last child made in the banner, so it stacks above the preview, the cover and the
    // sliders.
    m_waitPanel = new QLabel(m_banner);
    m_waitPanel->setObjectName(QStringLiteral("waitpanel"));
    m_waitPanel->setAlignment(Qt::AlignCenter);
    m_waitPanel->setFrameShape(QFrame::Box);
    m_waitPanel->setAutoFillBackground(true);
    m_waitPanel->setStyleSheet(
        QStringLiteral("QLabel { background: #fffbe0; color: #333; border: 1px solid #999; }"));
    // No layout manages this label, so its size has to be set by hand. The explicit hide() below
    // keeps it from appearing together with its parent.
    m_waitPanel->resize(200, 40);
    m_waitPanel->hide();
    column->addWidget(m_banner);

    m_jobListView = new JobListView(central);
    // Stretch 1 against the 0 of the banner and the bottom panel: the list takes the height the
    // other two leave over.
    column->addWidget(m_jobListView, 1);

    // The bottom panel: the time-correction page on the left, the command buttons on the right.
    m_bottomPanel = new QWidget(central);
    m_bottomPanel->setObjectName(QStringLiteral("sPanel1"));
    auto *bottom = new QHBoxLayout(m_bottomPanel);
    bottom->setContentsMargins(6, 4, 6, 4);
    m_leftStack = new QStackedWidget(m_bottomPanel);
    m_leftStack->setObjectName(QStringLiteral("leftStack"));
    m_timeCorrectionPanel = new TimeCorrectionPanel(m_leftStack);
    m_blankLeftPanel = new QWidget(m_leftStack);
    m_blankLeftPanel->setObjectName(QStringLiteral("sPanel2"));
    // The first page added becomes the current one, so the stack starts on the time-correction
    // page until something switches it.
    m_leftStack->addWidget(m_timeCorrectionPanel);
    m_leftStack->addWidget(m_blankLeftPanel);
    // The fixed size holds for both pages, so switching between them moves neither the command
    // buttons beside the stack nor the list above it.
    m_leftStack->setFixedWidth(400);
    m_leftStack->setFixedHeight(130);
    bottom->addWidget(m_leftStack);

    m_commandPanel = new QWidget(m_bottomPanel);
    m_commandPanel->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QGridLayout(m_commandPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_addButton = button(m_commandPanel, "add_btn");
    m_removeButton = button(m_commandPanel, "del_btn");
    m_clearButton = button(m_commandPanel, "clear_btn");
    m_runButton = button(m_commandPanel, "run_btn");
    m_pauseButton = button(m_commandPanel, "pause_btn");
    m_stopButton = button(m_commandPanel, "stop_btn");
    m_subtitlesButton = button(m_commandPanel, "creattitle_btn");
    m_optionsButton = button(m_commandPanel, "option_btn");
    m_outputFolderButton = button(m_commandPanel, "output_btn");
    m_spareButton = button(m_commandPanel, "Button1");
    // The button is in no grid cell, yet it is a child of the panel and would show up in its
    // corner along with it; the explicit hide() prevents that.
    m_spareButton->hide();
    // A copy of the run button's font, so the family stays that of the style and only size and
    // weight change. Run and pause share it to look alike.
    QFont big = m_runButton->font();
    big.setPixelSize(16);
    big.setBold(true);
    m_runButton->setFont(big);
    m_pauseButton->setFont(big);
    m_runButton->setMinimumHeight(40);
    m_pauseButton->setMinimumHeight(40);
    buttons->addWidget(m_addButton, 0, 0);
    buttons->addWidget(m_removeButton, 0, 1);
    buttons->addWidget(m_clearButton, 0, 2);
    buttons->addWidget(m_optionsButton, 1, 0);
    buttons->addWidget(m_subtitlesButton, 1, 1);
    buttons->addWidget(m_outputFolderButton, 1, 2);
    // The last two arguments are row span and column span: run, pause and stop each fill rows 0
    // and 1 of one column, beside the two rows of smaller buttons in columns 0 to 2.
    buttons->addWidget(m_runButton, 0, 3, 2, 1);
    buttons->addWidget(m_pauseButton, 0, 4, 2, 1);
    buttons->addWidget(m_stopButton, 0, 5, 2, 1);
    m_powerOffBox = new QCheckBox(m_commandPanel);
    m_powerOffBox->setObjectName(QStringLiteral("checkbox1"));
    // Row 2, spanning columns 0 to 5. A further button column would need a wider span here.
    buttons->addWidget(m_powerOffBox, 2, 0, 1, 6);
    bottom->addWidget(m_commandPanel, 1);
    column->addWidget(m_bottomPanel);
    setCentralWidget(central);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBarEx1"));
    status->setSizeGripEnabled(false);
    // The order of creation is the panel number that setStatusText and statusText take, so panels
    // can't be reordered here without changing the callers' numbers.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        // Without this, QLabel guesses the format and could read a text containing angle brackets
        // as rich text; now it shows as written.
        panel->setTextFormat(Qt::PlainText);
        // Panel 0, the output folder, gets the spare width; panels 1 to 3 stay as wide as their
        // content asks.
        status->addWidget(panel, i == 0 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    setStatusBar(status);

    m_dropTargets = {new DropFileTarget(m_jobListView, QStringLiteral("DropFileTarget1")),
                     new DropFileTarget(m_previewView, QStringLiteral("DropFileTarget3")),
                     new DropFileTarget(m_bottomPanel, QStringLiteral("DropFileTarget4")),
                     new DropFileTarget(m_timeCorrectionPanel, QStringLiteral("DropFileTarget5"))};
}

// Wires the finished parts to their handlers. Widgets, menus and timers must all exist by now:
// connect() on a null sender fails with just a runtime warning, and the call on m_jobListView
// would crash.
void MainWindow::connectCommands()
{
    connect(m_optionsButton, &QPushButton::clicked, this, &MainWindow::onOptionsClicked);
    // Run and pause are passed straight on as signals of the window, whereas stop goes through
    // onStopClicked first.
    connect(m_runButton, &QPushButton::clicked, this, &MainWindow::runRequested);
    connect(m_pauseButton, &QPushButton::clicked, this, &MainWindow::pauseRequested);
    connect(m_stopButton, &QPushButton::clicked, this, &MainWindow::onStopClicked);
    connect(m_addButton, &QPushButton::clicked, this, &MainWindow::onAddClicked);
    connect(m_coverAddButton, &QPushButton::clicked, this, &MainWindow::onAddClicked);
    connect(m_removeButton, &QPushButton::clicked, this, &MainWindow::onRemoveClicked);
    connect(m_clearButton, &QPushButton::clicked, this, &MainWindow::onClearClicked);
    connect(m_outputFolderButton, &QPushButton::clicked, this, &MainWindow::onOutputFolderClicked);
    connect(m_subtitlesButton, &QPushButton::clicked, this, &MainWindow::onSubtitlesClicked);
    m_jobListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, which is why rowAt can
    // take its y directly and the menu is placed through the viewport's mapToGlobal.
    connect(m_jobListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const int row = m_jobListView->rowAt(at.y());
        // The order matters: rowAt gives -1 below the last row, and the row must be known to have
        // an entry before m_jobs is indexed with it.
        if (!rowHasEntry(row) || !m_jobs.at(row).isDv())
            return;
        // splitSelectedTape works on the selection, so the row under the pointer is selected
        // before the menu opens.
        m_jobListView->selectRow(row);
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("ListMenu"));
        // The same action as in the files menu, so its caption and enabled state are shared. This
        // menu lives on the stack and does not own the action, which outlives it.
        menu.addAction(m_splitAction);
        menu.exec(m_jobListView->viewport()->mapToGlobal(at));
    });
    for (DropFileTarget *target : std::as_const(m_dropTargets)) {
        // Queued: the drag source is released before the batch starts.
        connect(
            target, &DropFileTarget::dropped, this,
            [this](DropFileTarget *, const QStringList &paths) { addDroppedFiles(paths); },
            Qt::QueuedConnection);
    }
    connect(m_jobListView, &JobListView::rowSelectionChanged, this, &MainWindow::onRowSelected);
    connect(m_jobListView, &QTableWidget::cellClicked, this, [this] { previewSelectedRow(); });
    connect(m_jobListView, &JobListView::rowChosenByKey, this, [this] { previewSelectedRow(); });
    // The first click of a double-click has already emitted cellClicked, so previewSelectedRow
    // runs before the file is opened.
    connect(m_jobListView, &QTableWidget::cellDoubleClicked, this, [this] { openSelectedFile(); });
    // valueChanged also fires when code sets a new value, not just when the user drags, so the
    // handler can be entered from a programmatic slider update.
    connect(m_stampXSlider, &QSlider::valueChanged, this, &MainWindow::onStampSliderMoved);
    connect(m_stampYSlider, &QSlider::valueChanged, this, &MainWindow::onStampSliderMoved);
    // Routes the sliders' events through the window's eventFilter, where mouse releases can be
    // seen; the connections here do not cover them.
    for (QSlider *s : {m_stampXSlider, m_stampYSlider, m_scrubberSlider})
        s->installEventFilter(this);
    // actionTriggered comes before the slider takes over its new value. With value 40 and a step
    // of 1, value() is still 40 inside this handler; the zero-delay timer puts the call off to the
    // next pass of the event loop, when it reads 41.
    connect(m_scrubberSlider, &QSlider::actionTriggered, this, [this](int action) {
        // Keyboard steps count as a release; mouse drags are handled on the button's release.
        if (!m_scrubberSlider->isSliderDown() && action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, &MainWindow::onScrubberReleased);
    });
    connect(m_positionSaveTimer, &QTimer::timeout, this, &MainWindow::savePositionNow);
    connect(m_stampLimitsRedrawTimer, &QTimer::timeout, this, &MainWindow::redrawStampAndLimits);
    connect(m_stampRedrawTimer, &QTimer::timeout, this, &MainWindow::redrawStamp);
    connect(m_previewDelayTimer, &QTimer::timeout, this, &MainWindow::previewAfterDelay);
}

// Creates the actions with empty captions, which retranslate() fills in. Actions given a slot here
// are connected at once; the object names identify them independently of the language.
void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    m_filesMenu = bar->addMenu(QString());
    m_filesMenu->setObjectName(QStringLiteral("TBItem1"));
    m_splitAction = m_filesMenu->addAction(QString(), this, &MainWindow::splitSelectedTape);
    m_splitAction->setObjectName(QStringLiteral("SplitRecordings"));
    m_filesMenu->addSeparator();
    // close() goes through closeEvent like the title bar's button does, so the window can still
    // refuse; quitting the application directly would bypass that.
    m_exitAction = m_filesMenu->addAction(QString(), this, [this] { close(); });
    m_exitAction->setObjectName(QStringLiteral("TBItem7"));

    m_languagesMenu = bar->addMenu(QString());
    m_languagesMenu->setObjectName(QStringLiteral("N99"));

    m_helpMenu = bar->addMenu(QString());
    m_helpMenu->setObjectName(QStringLiteral("TBItem2"));
    m_manualAction = m_helpMenu->addAction(QString(), this, &MainWindow::openManualContents);
    m_manualAction->setObjectName(QStringLiteral("TBItem3"));
    m_webSiteAction = m_helpMenu->addAction(QString());
    m_webSiteAction->setObjectName(QStringLiteral("tbitem6"));
    m_updateNowAction = m_helpMenu->addAction(QString());
    m_updateNowAction->setObjectName(QStringLiteral("TBItem5"));
    m_autoUpdateAction = m_helpMenu->addAction(QString());
    m_autoUpdateAction->setObjectName(QStringLiteral("TBItem4"));
    m_autoUpdateAction->setCheckable(true);
    // Set on a newly made action with nothing connected yet, so this first check mark triggers no
    // handler.
    m_autoUpdateAction->setChecked(true);
    m_helpMenu->addSeparator();
    m_aboutAction = m_helpMenu->addAction(QString(), this, &MainWindow::showAbout);
    m_aboutAction->setObjectName(QStringLiteral("TBItem9"));

    // An action placed directly on the bar, without a menu: a click triggers it at once instead of
    // opening a list.
    m_skinsAction = bar->addAction(QString());
    m_skinsAction->setObjectName(QStringLiteral("N2"));
}

// Only configures the timer; starting it is up to the caller. The interval is in milliseconds, and
// the window owns the timer as its parent.
QTimer *MainWindow::makeTimer(const char *name, int interval, bool singleShot)
{
    auto *t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

// Must run before connectCommands, which connects four of these timers. All are repeating, so once
// started each one keeps firing until stop() is called on it.
void MainWindow::buildTimers()
{
    m_positionSaveTimer = makeTimer("pos_timer", 1000, false);
    m_updateCheckTimer = makeTimer("updatesoft_timer", 10000, false);
    m_stampLimitsRedrawTimer = makeTimer("refreshpreview_timer", 100, false);
    m_stampRedrawTimer = makeTimer("refreshpreview_timer2", 500, false);
    m_previewDelayTimer = makeTimer("Timer_lvFilesClick", 1000, false);

    connect(m_updateCheckTimer, &QTimer::timeout, this, [this] {
        // The update check owns what happens next; the tag makes the first paint start it once.
        m_updateCheckStarted = 1;
        // Being a repeating timer, it would otherwise set the flag back to 1 every 10 seconds.
        m_updateCheckTimer->stop();
    });
}

} // namespace marvane::ui
