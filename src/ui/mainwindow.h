#pragma once
// The main window `Tmain`: the shell that holds the job list view, the preview with its sliders,
// the time-correction page, the command buttons, the status bar, the menus, the timers and the
// notices, and moves between the four states Empty, Ready, Working and Stopping. It binds the
// widgets to the core's models; it holds no recording-time, drawing or engine logic of its own.
// GUI thread only.

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "i18n/messages.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace marvane {
class Desktop;
}

namespace marvane::ui {

class DropFileTarget;
class JobListView;
class NoticeBoard;
class PreviewView;
class Prompts;
class TimeCorrectionPanel;

// What the window needs from outside; tests hand in fakes.
struct MainWindowEnvironment
{
    QString settingsPath;  // the settings file ("configx.ini" in the data folder)
    QString programFolder; // where the help folder lives
    bool chineseEdition = true;
    LanguageSlot language = LanguageSlot::SimplifiedChinese;
    std::shared_ptr<Prompts> prompts;    // default: the real dialogs
    std::shared_ptr<Desktop> desktop;    // default: the real desktop
    std::function<void(int)> endProcess; // default: QCoreApplication::exit
    float scaleFactor = 0;               // 0: from the screen
};

class Tmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tmain(MainWindowEnvironment environment, QWidget *parent = nullptr);
    ~Tmain() override;

    enum class State { Empty, Ready, Working, Stopping };
    State state() const { return m_state; }

    // The text of id in the window's language.
    QString text(const QString &id) const;
    MessageTable &texts() { return m_texts; }
    void setLanguage(LanguageSlot slot);
    // Puts every caption, hint and column title of the current language on the controls.
    void retranslate();

    float scaleFactor() const { return m_scaleFactor; }
    NoticeBoard &notices() { return *m_notices; }
    void popmsg(const QString &title, const QString &text, int seconds);
    void close_popmsg(const QString &text);
    void close_all_popmsg();

    // The options window, which the options button shows and hides and the Empty state hides.
    void setOptionsWindow(QWidget *window);

    // State changes of the control tables.
    void enterEmptyState();
    void Timer5Timer(); // back to Ready after a job
    void showWorkingState();
    void showStoppingState();
    void refreshcontrol();

    // The proportional layout; runs on every resize.
    void FormResize();

    // Status bar panel texts (0 output folder, 1 output format, 2 count, 3 times).
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;

    // Widgets by their control names, for the parts of the program that drive them.
    JobListView *lvFiles() const { return m_lvFiles; }
    PreviewView *ImageEn1() const { return m_imageEn1; }
    TimeCorrectionPanel *sPageControl1() const { return m_sPageControl1; }

signals:
    // The run, pause and stop buttons; the job runner's binding answers them.
    void runRequested();
    void pauseRequested();
    void stopRequested();
    // The options window asks to be shown or hidden.
    void optionsToggled(bool visible);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildWidgets();
    void buildTimers();
    QTimer *makeTimer(const char *name, int interval, bool singleShot);
    bool FormCloseQuery();
    void TBItem3Click();
    void TBItem9Click();
    void option_btnClick();
    void stop_btnClick();

    MainWindowEnvironment m_env;
    MessageTable m_texts;
    State m_state = State::Empty;
    float m_scaleFactor = 1.0f;
    bool m_shownOnce = false;

    // Widgets.
    QWidget *m_image1 = nullptr; // the banner area holding the preview
    PreviewView *m_imageEn1 = nullptr;
    QWidget *m_sPanel3 = nullptr;
    QPushButton *m_sSpeedButton2 = nullptr;
    QSlider *m_barx = nullptr;
    QSlider *m_bary = nullptr;
    QSlider *m_trcPreview = nullptr;
    QLabel *m_waitpanel = nullptr;
    JobListView *m_lvFiles = nullptr;
    QWidget *m_sPanel1 = nullptr;
    QStackedWidget *m_leftStack = nullptr;
    TimeCorrectionPanel *m_sPageControl1 = nullptr;
    QWidget *m_sPanel2 = nullptr;
    QWidget *m_panel1 = nullptr;
    QPushButton *m_add_btn = nullptr;
    QPushButton *m_del_btn = nullptr;
    QPushButton *m_run_btn = nullptr;
    QPushButton *m_pause_btn = nullptr;
    QPushButton *m_stop_btn = nullptr;
    QPushButton *m_creattitle_btn = nullptr;
    QPushButton *m_clear_btn = nullptr;
    QPushButton *m_option_btn = nullptr;
    QPushButton *m_output_btn = nullptr;
    QPushButton *m_button1 = nullptr;
    QCheckBox *m_checkbox1 = nullptr;
    QList<QLabel *> m_statusPanels;
    QList<DropFileTarget *> m_dropTargets;
    QPointer<QWidget> m_optionsWindow;

    // Menus.
    QMenu *m_files = nullptr;
    QMenu *m_n99 = nullptr;
    QMenu *m_help = nullptr;
    QAction *m_tbitem7 = nullptr;
    QAction *m_tbitem3 = nullptr;
    QAction *m_tbitem6 = nullptr;
    QAction *m_tbitem5 = nullptr;
    QAction *m_tbitem4 = nullptr;
    QAction *m_tbitem9 = nullptr;
    QAction *m_n2 = nullptr;

    // Timers.
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    QTimer *m_timer3 = nullptr;
    QTimer *m_timer5 = nullptr;
    QTimer *m_pos_timer = nullptr;
    QTimer *m_retry_timer = nullptr;
    QTimer *m_updatesoft_timer = nullptr;
    QTimer *m_refreshpreview_timer = nullptr;
    QTimer *m_refreshpreview_timer2 = nullptr;
    QTimer *m_memory_timer = nullptr;
    QTimer *m_hide_hint_timer = nullptr;
    QTimer *m_timer_lvFilesClick = nullptr;
    int m_updatesoftTag = 0;

    NoticeBoard *m_notices = nullptr;
};

} // namespace marvane::ui
