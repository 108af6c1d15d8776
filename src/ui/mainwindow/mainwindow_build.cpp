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
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x2d, 0x3e, 0x55));
        g.setColorAt(1, QColor(0x12, 0x1a, 0x26));
        p.fillRect(rect(), g);
    }
};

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
    s->setTracking(true);
    return s;
}

} // namespace

void MainWindow::buildWidgets()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner area with the preview and its sliders, placed by FormResize.
    m_banner = new Banner(central);
    m_previewView = new PreviewView(m_banner);
    m_emptyPreviewCover = new QWidget(m_banner);
    m_emptyPreviewCover->setObjectName(QStringLiteral("sPanel3"));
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
    m_barx = slider(m_banner, "barx", Qt::Horizontal);
    m_bary = slider(m_banner, "bary", Qt::Vertical);
    m_bary->setInvertedAppearance(true); // position 0 is the top of the picture
    m_bary->setInvertedControls(true);
    m_trcPreview = slider(m_banner, "trcPreview", Qt::Horizontal);
    m_waitpanel = new QLabel(m_banner);
    m_waitpanel->setObjectName(QStringLiteral("waitpanel"));
    m_waitpanel->setAlignment(Qt::AlignCenter);
    m_waitpanel->setFrameShape(QFrame::Box);
    m_waitpanel->setAutoFillBackground(true);
    m_waitpanel->setStyleSheet(
        QStringLiteral("QLabel { background: #fffbe0; color: #333; border: 1px solid #999; }"));
    m_waitpanel->resize(200, 40);
    m_waitpanel->hide();
    column->addWidget(m_banner);

    m_lvFiles = new JobListView(central);
    column->addWidget(m_lvFiles, 1);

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
    m_leftStack->addWidget(m_timeCorrectionPanel);
    m_leftStack->addWidget(m_blankLeftPanel);
    m_leftStack->setFixedWidth(400);
    m_leftStack->setFixedHeight(130);
    bottom->addWidget(m_leftStack);

    m_commandPanel = new QWidget(m_bottomPanel);
    m_commandPanel->setObjectName(QStringLiteral("Panel1"));
    auto *buttons = new QGridLayout(m_commandPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_add_btn = button(m_commandPanel, "add_btn");
    m_del_btn = button(m_commandPanel, "del_btn");
    m_clear_btn = button(m_commandPanel, "clear_btn");
    m_run_btn = button(m_commandPanel, "run_btn");
    m_pause_btn = button(m_commandPanel, "pause_btn");
    m_stop_btn = button(m_commandPanel, "stop_btn");
    m_creattitle_btn = button(m_commandPanel, "creattitle_btn");
    m_option_btn = button(m_commandPanel, "option_btn");
    m_output_btn = button(m_commandPanel, "output_btn");
    m_spareButton = button(m_commandPanel, "Button1");
    m_spareButton->hide();
    QFont big = m_run_btn->font();
    big.setPixelSize(16);
    big.setBold(true);
    m_run_btn->setFont(big);
    m_pause_btn->setFont(big);
    m_run_btn->setMinimumHeight(40);
    m_pause_btn->setMinimumHeight(40);
    buttons->addWidget(m_add_btn, 0, 0);
    buttons->addWidget(m_del_btn, 0, 1);
    buttons->addWidget(m_clear_btn, 0, 2);
    buttons->addWidget(m_option_btn, 1, 0);
    buttons->addWidget(m_creattitle_btn, 1, 1);
    buttons->addWidget(m_output_btn, 1, 2);
    buttons->addWidget(m_run_btn, 0, 3, 2, 1);
    buttons->addWidget(m_pause_btn, 0, 4, 2, 1);
    buttons->addWidget(m_stop_btn, 0, 5, 2, 1);
    m_powerOffBox = new QCheckBox(m_commandPanel);
    m_powerOffBox->setObjectName(QStringLiteral("checkbox1"));
    buttons->addWidget(m_powerOffBox, 2, 0, 1, 6);
    bottom->addWidget(m_commandPanel, 1);
    column->addWidget(m_bottomPanel);
    setCentralWidget(central);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBarEx1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setTextFormat(Qt::PlainText);
        status->addWidget(panel, i == 0 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    setStatusBar(status);

    m_dropTargets = {new DropFileTarget(m_lvFiles, QStringLiteral("DropFileTarget1")),
                     new DropFileTarget(m_previewView, QStringLiteral("DropFileTarget3")),
                     new DropFileTarget(m_bottomPanel, QStringLiteral("DropFileTarget4")),
                     new DropFileTarget(m_timeCorrectionPanel, QStringLiteral("DropFileTarget5"))};
}

void MainWindow::connectCommands()
{
    connect(m_option_btn, &QPushButton::clicked, this, &MainWindow::option_btnClick);
    connect(m_run_btn, &QPushButton::clicked, this, &MainWindow::runRequested);
    connect(m_pause_btn, &QPushButton::clicked, this, &MainWindow::pauseRequested);
    connect(m_stop_btn, &QPushButton::clicked, this, &MainWindow::stop_btnClick);
    connect(m_add_btn, &QPushButton::clicked, this, &MainWindow::add_btnClick);
    connect(m_coverAddButton, &QPushButton::clicked, this, &MainWindow::add_btnClick);
    connect(m_del_btn, &QPushButton::clicked, this, &MainWindow::del_btnClick);
    connect(m_clear_btn, &QPushButton::clicked, this, &MainWindow::clear_btnClick);
    connect(m_output_btn, &QPushButton::clicked, this, &MainWindow::output_btnClick);
    connect(m_creattitle_btn, &QPushButton::clicked, this, &MainWindow::creattitle_btnClick);
    for (DropFileTarget *target : std::as_const(m_dropTargets)) {
        // Queued: the drag source is released before the batch starts.
        connect(
            target, &DropFileTarget::dropped, this,
            [this](DropFileTarget *, const QStringList &paths) { addDroppedFiles(paths); },
            Qt::QueuedConnection);
    }
    connect(m_lvFiles, &JobListView::rowSelectionChanged, this, &MainWindow::lvFilesSelectItem);
    connect(m_lvFiles, &QTableWidget::cellClicked, this, [this] { lvFilesClick(); });
    connect(m_lvFiles, &QTableWidget::cellDoubleClicked, this, [this] { lvFilesDblClick(); });
    connect(m_barx, &QSlider::valueChanged, this, &MainWindow::BarxChange);
    connect(m_bary, &QSlider::valueChanged, this, &MainWindow::BarxChange);
    for (QSlider *s : {m_barx, m_bary, m_trcPreview})
        s->installEventFilter(this);
    connect(m_trcPreview, &QSlider::actionTriggered, this, [this](int action) {
        // Keyboard steps count as a release; mouse drags are handled on the button's release.
        if (!m_trcPreview->isSliderDown() && action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, &MainWindow::trcPreviewMouseUp);
    });
    connect(m_pos_timer, &QTimer::timeout, this, &MainWindow::pos_timerTimer);
    connect(m_refreshpreview_timer, &QTimer::timeout, this, &MainWindow::refreshpreview_timerTimer);
    connect(m_refreshpreview_timer2, &QTimer::timeout, this,
            &MainWindow::refreshpreview_timer2Timer);
    connect(m_timer_lvFilesClick, &QTimer::timeout, this, &MainWindow::Timer_lvFilesClickTimer);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    m_filesMenu = bar->addMenu(QString());
    m_filesMenu->setObjectName(QStringLiteral("TBItem1"));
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
    m_autoUpdateAction->setChecked(true);
    m_helpMenu->addSeparator();
    m_aboutAction = m_helpMenu->addAction(QString(), this, &MainWindow::showAbout);
    m_aboutAction->setObjectName(QStringLiteral("TBItem9"));

    m_skinsAction = bar->addAction(QString());
    m_skinsAction->setObjectName(QStringLiteral("N2"));
}

QTimer *MainWindow::makeTimer(const char *name, int interval, bool singleShot)
{
    auto *t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    t->setSingleShot(singleShot);
    return t;
}

void MainWindow::buildTimers()
{
    m_pos_timer = makeTimer("pos_timer", 1000, false);
    m_retry_timer = makeTimer("retry_timer", 1000, false);
    m_updatesoft_timer = makeTimer("updatesoft_timer", 10000, false);
    m_refreshpreview_timer = makeTimer("refreshpreview_timer", 100, false);
    m_refreshpreview_timer2 = makeTimer("refreshpreview_timer2", 500, false);
    m_memory_timer = makeTimer("memory_timer", 3000, false);
    m_hide_hint_timer = makeTimer("hide_hint_timer", 2000, false);
    m_timer_lvFilesClick = makeTimer("Timer_lvFilesClick", 1000, false);

    connect(m_updatesoft_timer, &QTimer::timeout, this, [this] {
        // The update check owns what happens next; the tag makes the first paint start it once.
        m_updatesoftTag = 1;
        m_updatesoft_timer->stop();
    });
}

} // namespace marvane::ui
