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
#include "i18n/languagepack.h"
#include "i18n/manual.h"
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

constexpr int kDesignWidth = 1008;
constexpr int kDesignHeight = 748;
constexpr int kPreviewTop = 12;
constexpr int kSliderThickness = 22;
constexpr const char *kVersion = "12.80";

} // namespace

MainWindow::MainWindow(MainWindowEnvironment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
    , m_texts(mainWindowTexts())
    , m_manualEdition(marvane::manualEdition(languageSlotName(m_env.language)))
    , m_previewDecoder(std::make_unique<Decoder>())
    , m_previewDvReader(std::make_unique<DvReader>())
{
    setObjectName(QStringLiteral("main"));
    if (!m_env.prompts)
        m_env.prompts = std::make_shared<DialogPrompts>();
    if (!m_env.desktop)
        m_env.desktop = std::make_shared<SystemDesktop>([] { QApplication::beep(); });
    if (!m_env.endProcess)
        m_env.endProcess = [](int code) { QCoreApplication::exit(code); };

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int taskbar
        = screen ? screen->geometry().height() - screen->availableGeometry().height() : 0;
    const int usableHeight = screen ? screen->geometry().height() - taskbar : kDesignHeight;
    m_scaleFactor
        = m_env.scaleFactor > 0
              ? m_env.scaleFactor
              : scaleFactorFor(screen ? int(screen->logicalDotsPerInch()) : 96, usableHeight);

    m_notices = new NoticeBoard(this);
    m_notices->setScaleFactor(m_scaleFactor);

    buildWidgets();
    buildMenus();
    buildTimers();
    resize(kDesignWidth, kDesignHeight);
    if (usableHeight < height())
        setWindowState(windowState() | Qt::WindowMaximized);

    loadTimeCorrection();
    connectCommands();
    retranslate();
    enterEmptyState();
    showEmptyForm();
}

MainWindow::~MainWindow() = default;

QString MainWindow::text(const QString &id) const
{
    return m_texts.text(id, m_env.language);
}

void MainWindow::setLanguage(LanguageSlot slot)
{
    m_env.language = slot;
    retranslate();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_barx || watched == m_bary || watched == m_trcPreview) {
        if (event->type() == QEvent::MouseButtonPress) {
            QToolTip::hideText();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After the slider has taken the release and set its final position.
            if (watched == m_trcPreview)
                QTimer::singleShot(0, this, &MainWindow::trcPreviewMouseUp);
            else
                QTimer::singleShot(0, this, &MainWindow::BarxMouseUp);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::refreshpreview_timerTimer()
{
    m_refreshpreview_timer->stop();
    const int before = int(std::trunc(m_textBlockHeight));
    m_reRender = true;
    FitDraw_with_text2();
    m_bary->setMaximum(m_bary->maximum() + before - int(std::trunc(m_textBlockHeight)));
}

void MainWindow::refreshpreview_timer2Timer()
{
    m_refreshpreview_timer2->stop();
    m_reRender = true;
    FitDraw_with_text2();
}

void MainWindow::Timer_lvFilesClickTimer()
{
    m_timer_lvFilesClick->stop();
    if (!m_jobs.isEmpty())
        lvFilesClick();
}

void MainWindow::retranslate()
{
    const QString caption
        = text(QStringLiteral("15")) + QStringLiteral("  ") + QLatin1String(kVersion);
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);

    m_filesMenu->setTitle(text(QStringLiteral("TBItem1.Caption")));
    m_exitAction->setText(text(QStringLiteral("TBItem7.Caption")));
    m_languagesMenu->setTitle(text(QStringLiteral("N99.Caption")));
    m_helpMenu->setTitle(text(QStringLiteral("TBItem2.Caption")));
    m_manualAction->setText(text(QStringLiteral("TBItem3.Caption")));
    m_webSiteAction->setText(text(QStringLiteral("tbitem6.Caption")));
    m_updateNowAction->setText(text(QStringLiteral("TBItem5.Caption")));
    m_autoUpdateAction->setText(text(QStringLiteral("TBItem4.Caption")));
    m_aboutAction->setText(text(QStringLiteral("TBItem9.Caption")));
    m_skinsAction->setText(text(QStringLiteral("N2.Caption")));

    for (QPushButton *b : {m_add_btn, m_del_btn, m_clear_btn, m_creattitle_btn, m_option_btn,
                           m_output_btn, m_coverAddButton}) {
        b->setText(text(b->objectName() + QStringLiteral(".Caption")));
    }
    if (m_state != State::Stopping)
        m_stop_btn->setText(text(QStringLiteral("ID_9")));
    if (m_state != State::Working && m_state != State::Stopping) {
        m_run_btn->setText(text(QStringLiteral("17")));
        m_pause_btn->setText(text(QStringLiteral("23")));
    }
    m_output_btn->setToolTip(text(QStringLiteral("output_btn.Hint")));
    m_waitpanel->setText(text(QStringLiteral("waitpanel.Caption")));
    m_powerOffBox->setText(text(QStringLiteral("checkbox1.Caption")));
    m_barx->setToolTip(text(QStringLiteral("barx.Hint")));
    m_bary->setToolTip(text(QStringLiteral("bary.Hint")));
    m_trcPreview->setToolTip(text(QStringLiteral("trcPreview.Hint")));
    m_notices->setClickHint(m_env.language == LanguageSlot::English
                                ? QStringLiteral("Click to close")
                                : QStringLiteral("点击关闭此窗口"));

    QStringList columns;
    for (int c = 0; c < JobListView::ColumnCount; ++c)
        columns.append(text(QStringLiteral("lvFiles.Column%1").arg(c)));
    m_lvFiles->setHeaderTexts(columns);
    // The time-source cells speak the new language too.
    for (int r = 0; r < m_jobs.size() && r < m_lvFiles->rowCount(); ++r) {
        m_lvFiles->setCell(r, JobListView::ColTimeSource,
                           rowTexts(m_jobs.at(r))[JobListView::ColTimeSource]);
        showTimeSources(r);
    }

    m_timeCorrectionPanel->setTexts([this](const QString &id) { return text(id); });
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

void MainWindow::enterEmptyState()
{
    m_state = State::Empty;
    m_add_btn->setEnabled(true);
    m_run_btn->show();
    m_pause_btn->hide(); // only a running job offers it
    for (QPushButton *b :
         {m_del_btn, m_clear_btn, m_run_btn, m_stop_btn, m_option_btn, m_creattitle_btn})
        b->setEnabled(false);
    m_emptyPreviewCover->show();
    m_emptyPreviewCover->raise();
    m_previewView->clearPicture();
    for (QWidget *w : {static_cast<QWidget *>(m_barx), static_cast<QWidget *>(m_bary),
                       static_cast<QWidget *>(m_trcPreview), static_cast<QWidget *>(m_powerOffBox),
                       static_cast<QWidget *>(m_timeCorrectionPanel)})
        w->hide();
    m_leftStack->setCurrentWidget(m_blankLeftPanel);
    if (m_optionsWindow)
        m_optionsWindow->hide();
}

void MainWindow::returnToReady()
{
    m_waitpanel->hide();
    m_state = State::Ready;
    m_run_btn->setText(text(QStringLiteral("17")));
    for (QPushButton *b :
         {m_add_btn, m_del_btn, m_clear_btn, m_option_btn, m_creattitle_btn, m_run_btn})
        b->setEnabled(true);
    m_stop_btn->setEnabled(false);
    m_stop_btn->setText(text(QStringLiteral("ID_9")));
    m_run_btn->show();
    m_pause_btn->hide();
    m_timeCorrectionPanel->show();
    m_leftStack->setCurrentWidget(m_timeCorrectionPanel);
    m_trcPreview->show();
    m_barx->show();
    m_bary->show();
    m_powerOffBox->setVisible(!m_run_btn->isEnabled());
    refreshcontrol();
}

void MainWindow::showWorkingState()
{
    m_state = State::Working;
    for (QPushButton *b :
         {m_add_btn, m_del_btn, m_clear_btn, m_option_btn, m_creattitle_btn, m_run_btn})
        b->setEnabled(false);
    m_run_btn->hide();
    m_stop_btn->setEnabled(true);
    m_stop_btn->setText(text(QStringLiteral("ID_9")));
    m_pause_btn->setEnabled(true);
    m_pause_btn->setText(text(QStringLiteral("23")));
    m_pause_btn->show();
    m_trcPreview->hide();
    m_barx->hide();
    m_bary->hide();
    m_timeCorrectionPanel->hide();
    m_powerOffBox->show();
}

void MainWindow::showStoppingState()
{
    m_state = State::Stopping;
    m_stop_btn->setEnabled(false);
    m_stop_btn->setText(text(QStringLiteral("ID_8")));
    m_pause_btn->setEnabled(false);
    m_waitpanel->show();
    m_waitpanel->raise();
}

void MainWindow::refreshcontrol()
{
    // Hiding and showing again makes every button paint itself anew.
    for (QPushButton *b : {m_add_btn, m_del_btn, m_clear_btn, m_option_btn, m_stop_btn,
                           m_creattitle_btn, m_output_btn}) {
        b->hide();
        b->show();
        b->update();
    }
    for (QPushButton *b : {m_run_btn, m_pause_btn}) {
        if (b->isVisibleTo(this)) {
            b->hide();
            b->show();
        }
        b->update();
    }
}

void MainWindow::FormResize()
{
    const QSize outer = frameGeometry().size();
    const FormLayout l = computeFormLayout(outer, kPreviewTop, kSliderThickness,
                                           statusBar()->width(), m_lvFiles->viewport()->width());
    m_banner->setFixedHeight(l.bannerHeight);
    m_previewView->setGeometry(l.preview);
    m_emptyPreviewCover->setGeometry(l.preview);
    m_barx->setGeometry(l.barx);
    m_trcPreview->setGeometry(l.trcPreview);
    m_bary->setGeometry(l.bary);
    // waitpanel: centred in the window horizontally, on the preview vertically.
    m_waitpanel->move(width() / 2 - m_waitpanel->width() / 2,
                      l.preview.top() + l.preview.height() / 2 - m_waitpanel->height() / 2);
    for (int i = 0; i < 4; ++i)
        m_statusPanels[i]->setFixedWidth(std::max(0, l.statusPanels[size_t(i)] - 6));
    m_lvFiles->setColumnWidths(l.columns);
}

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
    FormResize();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormResize();
    }
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (m_updatesoftTag == 0 && !m_updatesoft_timer->isActive())
        m_updatesoft_timer->start();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshcontrol(); // ApplicationEvents1Activate
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::FormCloseQuery()
{
    const bool working = !m_run_btn->isEnabled() && m_lvFiles->rowCount() > 0;
    if (!working) {
        m_env.endProcess(0);
        return true;
    }
    if (!m_env.prompts->question(this, text(QStringLiteral("11")), text(QStringLiteral("12"))))
        return false;
    if (m_stop_btn->isEnabled())
        stop_btnClick();
    delayms(3000);
    m_env.endProcess(0);
    return true;
}

void MainWindow::stop_btnClick()
{
    emit stopRequested();
}

void MainWindow::openManualContents()
{
    QString missing;
    if (!openManual(QLatin1String(manual::kContents), &missing))
        m_env.prompts->message(this, text(QStringLiteral("HelpMissing")) + missing);
}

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

void MainWindow::showmsgWithManual(const QString &text, const char *topic, Prompts *prompts)
{
    Prompts &boxes = prompts ? *prompts : *m_env.prompts;
    if (!boxes.messageWithHelp(this, text, this->text(QStringLiteral("HelpButton"))))
        return;
    QString missing;
    if (!openManual(QLatin1String(topic), &missing))
        boxes.message(this, this->text(QStringLiteral("HelpMissing")) + missing);
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, text(QStringLiteral("TBItem9.Caption")), windowTitle());
}

void MainWindow::option_btnClick()
{
    QToolTip::hideText();
    if (!m_optionsWindow)
        return;
    m_optionsWindow->toggleBeside();
    emit optionsToggled(m_optionsWindow->isVisible());
}

} // namespace marvane::ui
