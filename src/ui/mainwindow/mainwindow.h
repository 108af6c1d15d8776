#pragma once
// The main window `MainWindow`: the shell that holds the job list view, the preview with its
// sliders, the time-correction page, the command buttons, the status bar, the menus, the timers and
// the notices, and moves between the four states Empty, Ready, Working and Stopping. It binds the
// widgets to the core's models; it holds no recording-time, drawing or engine logic of its own.
// GUI thread only.

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "batch/joblist.h"
#include "batch/streamprober.h"
#include "i18n/messages.h"
#include "media/timecorrection.h"
#include "settings/options.h"
#include "settings/settingsstore.h"
#include "ui/mainwindow/addbatch.h"
#include "ui/mainwindow/previewmath.h"
#include "ui/mainwindow/splitjob.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace marvane {
class Decoder;
class Desktop;
class DvReader;
struct RunnerEnvironment;
} // namespace marvane

namespace marvane::ui {

class DropFileTarget;
class JobListView;
class NoticeBoard;
class PreviewView;
class Prompts;
class TimeCorrectionPanel;
class OptionsWindow;
class SubtitleDialog;

// What the window needs from outside; tests hand in fakes.
struct MainWindowEnvironment
{
    QString settingsPath; // the settings file ("configx.ini" in the data folder)
    QString helpFolder;   // the manual: one folder per edition ("en", "zh_CN", "zh_TW")
    bool chineseEdition = true;
    LanguageSlot language = LanguageSlot::SimplifiedChinese;
    std::shared_ptr<Prompts> prompts;    // default: the real dialogs
    std::shared_ptr<Desktop> desktop;    // default: the real desktop
    std::function<void(int)> endProcess; // default: QCoreApplication::exit
    float scaleFactor = 0;               // 0: from the screen
    // The half of an added file's probe that opens it with FFmpeg; default: ready at once.
    StreamProberSource streamProber;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowEnvironment environment, QWidget *parent = nullptr);
    ~MainWindow() override;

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
    void showNotice(const QString &title, const QString &text, int seconds);
    void closeNoticesWithText(const QString &text);
    void closeAllNotices();

    // The manual's edition ("en", "zh_CN", "zh_TW"); it follows the language on screen.
    void setManualEdition(const QString &edition) { m_manualEdition = edition; }
    const QString &manualEdition() const { return m_manualEdition; }
    // Opens a topic of the manual (a constant of marvane::manual) with the desktop. False when
    // its page is missing; missingPage then names the file looked for.
    bool openManual(const QString &topic, QString *missingPage = nullptr);
    // showmsg with a button that opens topic; a missing page is reported in a second box.
    // prompts: whose boxes to show (default: the window's own).
    void showMessageWithManual(const QString &text, const char *topic, Prompts *prompts = nullptr);

    // The options window, which holds the live options: the options button shows and hides it,
    // the Empty state hides it, and the preview reads the stamp's look from it.
    void setOptionsWindow(OptionsWindow *window);

    // State changes of the control tables.
    void enterEmptyState();
    void returnToReady(); // back to Ready after a job
    void showWorkingState();
    void showStoppingState();
    void repaintButtons();

    // The proportional layout; runs on every resize.
    void layOutWidgets();

    // Status bar panel texts (0 output folder, 1 output format, 2 count, 3 times).
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;

    // The job list and its commands.
    JobList &jobs() { return m_jobs; }
    // The add operation from the file dialog (the add button and the add button over the empty
    // list).
    void onAddClicked();
    // The add operation for dropped names (also the names given on the command line). A drop
    // that arrives while a batch runs is added after it.
    void addDroppedFiles(const QStringList &paths);
    bool isAdding() const { return m_adding; }
    bool isSplitting() const { return m_splitJob != nullptr; }
    void onRemoveClicked();
    void onClearClicked();
    void onSubtitlesClicked(); // the subtitle window
    // Splits the selected DV tape into one file per recording, after showing them, and puts the
    // parts in the list in its place.
    void splitSelectedTape();
    void openSelectedFile();
    void onOutputFolderClicked();
    void goToRow(int index);
    void onRowSelected(int row, bool selected);
    void previewSelectedRow(); // loads the selected row into the preview

    // The preview.
    void drawPreviewFrame();
    void drawStampOverlay();
    Options &options() { return m_options; }
    FrameSize frameSize() const { return m_frame; }
    QSize previewPictureSize() const { return {m_pw, m_ph}; }
    const ScrubberRange &scrubber() const { return m_scrubber; }
    QPoint stampPosition() const { return {m_stampX, m_stampY}; }
    // The soft time track of a run with these options: the captions the subtitle writer would
    // make, as a text track or as the chosen subtitle file beside an output that cannot hold one.
    // Cleared while the option is off.
    void setTimeTrack(const Options &options, RunnerEnvironment &environment) const;
    float squeezeRatio() const { return m_squeeze; }
    double textBlockHeight() const { return m_textBlockHeight; }
    // The slider handlers, also reachable from the options window.
    void onStampSliderMoved();
    void onStampSliderReleased();
    void onScrubberReleased();
    void savePositionNow();
    // The settings file read for the current frame size, with its slider update applied.
    void loadSettings(bool fromFile);
    void saveSettings();

    // The time correction.
    const TimeCorrection &correction() const { return m_correction; }
    int biasMinutes() const { return m_biasMinutes; }
    // The language-switch flag: while set, the correction fields ignore their changes.
    void setLanguageSwitching(bool switching) { m_languageSwitching = switching; }

    // Panels that other parts of the program drive.
    JobListView *jobListView() const { return m_jobListView; }
    PreviewView *previewView() const { return m_previewView; }
    TimeCorrectionPanel *timeCorrectionPanel() const { return m_timeCorrectionPanel; }

signals:
    // The run, pause and stop buttons; the job runner's binding answers them.
    void runRequested();
    void pauseRequested();
    void stopRequested();
    // The options window asks to be shown or hidden.
    void optionsToggled(bool visible);
    // The subtitle window was made (its language table can be linked now).
    void subtitleDialogCreated(SubtitleDialog *dialog);
    // An add operation appended files.
    void filesAdded();
    // A stamp slider moved by the user: the options window mirrors the position.
    void stampSlidersMoved(int barxMaximum, int baryMaximum, int barx, int bary);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildWidgets();
    void buildTimers();
    void connectCommands();
    QTimer *makeTimer(const char *name, int interval, bool singleShot);
    bool mayClose();
    void openManualContents();
    void showAbout();
    void onOptionsClicked();
    void onStopClicked();

    // Job list helpers.
    void runAddBatch(const QStringList &names);
    void onAddBatchFinished(const AddBatch::Outcome &outcome);
    void onSplitFinished(int row, const QString &shownName, const SplitResult &result);
    void finishAddBatch(bool moiMissing, bool timeZoneHintDue, const QString &zoneHintValue);
    QStringList rowTexts(const FileEntry &entry) const;
    // Every source of the entry's recording time, in chain order, the disagreement first.
    QString timeSourcesTip(const FileEntry &entry) const;
    void showTimeSources(int row);
    void syncRows();
    void refreshAllRows();
    QString dateTimeText(const std::optional<LocalTime> &value) const;
    QString intervalText(const FileEntry &entry) const;
    void showCountForm();
    void showPositionForm();
    void showEmptyForm();
    void showListHint();
    bool rowHasEntry(int row) const;
    bool jobRunning() const;
    void reportVanished(const QString &path);

    // Options window binding.
    void pullOptions();
    void primeBitrate(int kbps);

    // Preview helpers.
    SettingsInputs settingsInputs() const;
    void applySliderUpdate(const SliderUpdate &update);
    const FileEntry *currentEntry() const;
    // The frame at the given time of the file open in the preview decoder, at its own size.
    QImage decodePreviewFrame(int64_t timeUs);
    // The preview time of a DV entry: the frame's own recorded date when the reader has one.
    LocalTime previewDvTime(const FileEntry &entry, int64_t seconds, LocalTime fallback);
    void writeSubtitles(int kind);
    void redrawStampAndLimits();
    void redrawStamp();
    void previewAfterDelay();

    // Time correction handlers.
    void loadTimeCorrection();
    void startEndClicked(bool start);
    void offsetTickReleased(bool ticked);
    void offsetChanged();
    void singleStartChanged(const QDateTime &start);
    void showEntryStart(const FileEntry &entry);

    MainWindowEnvironment m_env;
    MessageTable m_texts;
    QString m_manualEdition;
    State m_state = State::Empty;
    float m_scaleFactor = 1.0f;
    bool m_shownOnce = false;

    // Widgets.
    QWidget *m_banner = nullptr; // the banner area holding the preview
    PreviewView *m_previewView = nullptr;
    QWidget *m_emptyPreviewCover = nullptr; // over the preview while the list is empty
    QPushButton *m_coverAddButton = nullptr;
    QSlider *m_stampXSlider = nullptr;
    QSlider *m_stampYSlider = nullptr;
    QSlider *m_scrubberSlider = nullptr;
    QLabel *m_waitPanel = nullptr;
    JobListView *m_jobListView = nullptr;
    QWidget *m_bottomPanel = nullptr;
    QStackedWidget *m_leftStack = nullptr;
    TimeCorrectionPanel *m_timeCorrectionPanel = nullptr;
    QWidget *m_blankLeftPanel = nullptr; // in place of the time correction with no files
    QWidget *m_commandPanel = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_runButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_subtitlesButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_outputFolderButton = nullptr;
    QPushButton *m_spareButton = nullptr; // never shown
    QCheckBox *m_powerOffBox = nullptr;   // power off when the run ends
    QList<QLabel *> m_statusPanels;
    QList<DropFileTarget *> m_dropTargets;
    QPointer<OptionsWindow> m_optionsWindow;

    // Menus.
    QMenu *m_filesMenu = nullptr;
    QMenu *m_languagesMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_splitAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_manualAction = nullptr;
    QAction *m_webSiteAction = nullptr;
    QAction *m_updateNowAction = nullptr;
    QAction *m_autoUpdateAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_skinsAction = nullptr;

    // Timers.
    QTimer *m_positionSaveTimer = nullptr;
    QTimer *m_updateCheckTimer = nullptr;
    QTimer *m_stampLimitsRedrawTimer = nullptr;
    QTimer *m_stampRedrawTimer = nullptr;
    QTimer *m_previewDelayTimer = nullptr;
    int m_updateCheckStarted = 0;

    NoticeBoard *m_notices = nullptr;

    // Job list and add operation.
    JobList m_jobs;
    QStringList m_pending;
    QList<QStringList> m_queuedDrops;
    bool m_adding = false;
    AddBatch *m_addBatch = nullptr;  // the running batch, a child of the window
    SplitJob *m_splitJob = nullptr;  // the running split, a child of the window
    bool m_removeWasEnabled = false; // before the batch
    bool m_clearWasEnabled = false;
    bool m_hasHDSource = false;
    bool m_hasWideSource = false;

    // Preview.
    // Held by pointer so that the window's header does not pull in FFmpeg's.
    std::unique_ptr<Decoder> m_previewDecoder;
    std::unique_ptr<DvReader> m_previewDvReader; // the preview's DV frame reader
    Options m_options;
    FrameSize m_frame;
    int m_pw = 0;
    int m_ph = 0;
    QImage m_picture;
    ScrubberRange m_scrubber;
    bool m_scrubberSetup = false;
    int m_lastReleased = -1;
    bool m_busy = false;
    bool m_reRender = true;
    float m_squeeze = 1.0f;
    double m_textBlockHeight = 0;
    int m_stampX = 0;
    int m_stampY = 0;
    int m_sliderSyncDepth = 0;

    // Time correction.
    TimeCorrection m_correction;
    int m_biasMinutes = 0;
    bool m_dvChangeConfirmed = false;
    bool m_languageSwitching = false;
};

} // namespace marvane::ui
