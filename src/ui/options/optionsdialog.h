#pragma once
// The options window `OptionsWindow`: every option of the settings file in controls bound to the
// options model, a live stamp sample, scheme files, the output folder and the time-format check.
// Modeless, created once and only hidden. While it is visible every edit is written to the
// settings file at once. It talks to the main window only through its signals and the slots
// below (slider mirroring, frame size, placement). GUI thread only.

#include <functional>
#include <vector>

#include <QDialog>
#include <QSignalBlocker>

#include "i18n/messages.h"
#include "settings/options.h"
#include "settings/settingsstore.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;

namespace marvane::ui {

class OptionsColorBox;
class OptionsSample;

// The window's questions and pickers; tests replace them, the program uses the standard ones.
struct OptionsPrompts
{
    // Folder browser: title, start folder -> chosen folder or empty.
    std::function<QString(QWidget *, const QString &, const QString &)> chooseFolder;
    // Save and open dialogs for schemes: folder, proposed name -> file or empty.
    std::function<QString(QWidget *, const QString &, const QString &)> saveSchemeFile;
    std::function<QString(QWidget *, const QString &, const QString &)> openSchemeFile;
    // A message box with one OK button.
    std::function<void(QWidget *, const QString &)> showMessage;
    // A Yes/No question: caption, text -> Yes.
    std::function<bool(QWidget *, const QString &, const QString &)> askYesNo;
    // Opens a topic of the manual (a constant of marvane::manual); false when its page is
    // missing, which the last argument then names. The program's window owner supplies it.
    std::function<bool(QWidget *, const QString &, QString *)> openManual;

    static OptionsPrompts standard();
};

// What the settings store needs besides the options: supplied by the window's owner.
struct OptionsContext
{
    QString settingsPath;
    FrameSize frameSize;
    bool hasHDSource = false;   // the latest add brought a high-definition source
    bool hasWideSource = false; // ... one wider than 1920 pixels
    bool chineseEdition = true;
};

class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsWindow(QWidget *parent = nullptr);
    ~OptionsWindow() override;

    // --- binding ---------------------------------------------------------------------------
    // The controls read into the model (the stamp position is the last mirrored slider state).
    Options options() const;
    // The model written into the controls, silently (their signals are blocked meanwhile).
    void setOptions(const Options &options);
    QString checkedFormatName() const;
    Rotation checkedRotation() const;

    void setPrompts(OptionsPrompts prompts) { m_prompts = std::move(prompts); }
    void setContext(const OptionsContext &context);
    const OptionsContext &context() const { return m_context; }
    void setFrameSize(FrameSize size);
    void setLanguage(LanguageSlot language);
    LanguageSlot language() const { return m_language; }
    QString text(const QString &id) const;
    // The window's language table, for the language dispatcher; retranslate() after it changed.
    MessageTable &texts() { return m_texts; }
    void retranslate();
    // The window it is placed beside.
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }

    // The time formats offered for the active language.
    void setTimeFormatList(const QStringList &formats);

    // --- persistence --------------------------------------------------------------------------
    void loadSettings(bool fromFile);
    void saveSettings();

public slots:
    // Handlers, named after the control and event they answer.
    void onFormatChosen();
    void onCustomBitrateClicked();
    void onCustomBitrateEdited();
    void onTimeFormatEdited();
    void onStampLookEdited(QObject *source);
    void onPositionEdited();
    void onConvertOnlyClicked();
    void onRotationChosen();
    void onBrowseClicked();
    // "Example: ..." under the name pattern: what a recording would be named by it.
    void showNamePatternExample();
    // The folder browser of the output folder, started at startFolder. True when a folder was
    // chosen and accepted: it is then the output folder, in the settings file and status bar.
    // A cancel says nothing; a filesystem root gives message "1", an unwritable folder "9".
    bool chooseOutputFolder(const QString &startFolder);
    void onSaveSchemeClicked();
    void onLoadSchemeClicked();
    // The time-format check, then save and hide. False when the format was refused.
    bool onDoneClicked();
    void onTimeFormatHelpClicked();
    void openManualTopic(const char *topic);
    void onSampleTimer();

    // The main window's sliders moved (onStampSliderMoved): mirror them into
    // m_stampXSpin/m_stampYSpin.
    void mirrorSliders(int barxMaximum, int barxPosition, int baryMaximum, int baryPosition);
    // Remembers the slider positions as the stamp position without touching the spin edits.
    void setStampPosition(int x, int y);
    // Shows or hides the window beside the main window (the main window's options button).
    void toggleBeside();

    // Redraws the stamp sample (refreshpreview2).
    void refreshpreview2();

signals:
    // The main window recomputes its stamp values and redraws the preview.
    void stampChanged();
    // The main window's delayed preview redraw (its refreshpreview_timer).
    void delayedPreviewRequested();
    // The main frame picture must be redrawn (format, rotation or scheme change).
    void framePictureRedrawRequested();
    // The user typed a stamp position: horizontal and vertical slider positions.
    void positionTyped(int barxPosition, int baryPosition);
    // New slider maxima (and positions, when movePositions) from a load.
    void sliderLimitsLoaded(const marvane::SliderUpdate &sliders);
    // A scheme is loading: the main frame redraw must wait (its busy flag).
    void framePictureBusy(bool busy);
    // A status bar panel's text changed (0: output folder, 1: target format).
    void statusTextChanged(int panel, const QString &text);
    // Convert-only was switched: the main window shows or hides its stamp.
    void convertOnlyChanged(bool convertOnly);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int kClientWidth = 348;
    static constexpr int kClientHeight = 635;
    static constexpr int kSampleRedrawDelayMs = 50;

    // Blocks the signals of the controls whose value changes the window answers, for its
    // lifetime, so that controls set together stay silent; nested ones restore what they found.
    class ControlsSilenced
    {
    public:
        explicit ControlsSilenced(const OptionsWindow &window);

    private:
        std::vector<QSignalBlocker> m_blockers;
    };

    void buildWindow();
    QWidget *buildStampPages();
    QWidget *buildOutputPages();
    QWidget *buildFolderGroup();
    void connectHandlers();
    void fillFontList();
    void applyEnabling();
    void applyConvertOnlyVisibility();
    void setFormatName(const QString &name);
    void setRotation(Rotation rotation);
    void saveIfVisible();
    SettingsInputs settingsInputs() const;
    void applyLoadResult(const LoadResult &result);
    void reportProblem(const QString &problem);
    void placeBesideMainWindow();
    QString schemeFolder() const;
    void showMessage(const QString &id);

    OptionsPrompts m_prompts;
    OptionsContext m_context;
    LanguageSlot m_language = LanguageSlot::SimplifiedChinese;
    MessageTable m_texts;
    QWidget *m_mainWindow = nullptr;
    QStringList m_timeFormats;
    // The controls whose value changes have a handler (connectHandlers), as ControlsSilenced
    // blocks them.
    std::vector<QObject *> m_answeredControls;
    int m_stampX = 0;
    int m_stampY = 0;
    int m_baryMaximum = 0;
    QString m_lastProblem;
    std::vector<QWidget *> m_translated;
    std::vector<QLabel *> m_labels;

    // The controls; their object names (kept in the window's texts table) are what language
    // packs and tests know them by.
    QCheckBox *m_convertOnlyCheck = nullptr;
    QFrame *m_sampleFrame = nullptr;
    OptionsSample *m_sample = nullptr;
    QGroupBox *m_timeFormatGroup = nullptr;
    QComboBox *m_timeFormatCombo = nullptr;
    QToolButton *m_timeFormatHelpButton = nullptr;
    QTabWidget *m_stampPages = nullptr;
    QComboBox *m_fontCombo = nullptr;
    QSpinBox *m_fontSizeSpin = nullptr;
    QCheckBox *m_boldCheck = nullptr;
    QCheckBox *m_italicCheck = nullptr;
    OptionsColorBox *m_textColorBox = nullptr;
    QSpinBox *m_textOpacitySpin = nullptr;
    QSpinBox *m_stampXSpin = nullptr;
    QSpinBox *m_stampYSpin = nullptr;
    QCheckBox *m_boxCheck = nullptr;
    OptionsColorBox *m_boxColorBox = nullptr;
    QCheckBox *m_outlineCheck = nullptr;
    OptionsColorBox *m_outlineColorBox = nullptr;
    QSpinBox *m_outlineOpacitySpin = nullptr;
    QSpinBox *m_outlineSizeSpin = nullptr;
    QSpinBox *m_outlineSpreadSpin = nullptr;
    QCheckBox *m_shadowCheck = nullptr;
    OptionsColorBox *m_shadowColorBox = nullptr;
    QSpinBox *m_shadowOpacitySpin = nullptr;
    QSpinBox *m_shadowSizeSpin = nullptr;
    QSpinBox *m_shadowDistanceSpin = nullptr;
    QSpinBox *m_shadowAngleSpin = nullptr;
    QSpinBox *m_lineSpacingSpin = nullptr;
    QDoubleSpinBox *m_scaleWidthSpin = nullptr;
    QDoubleSpinBox *m_scaleHeightSpin = nullptr;
    QSpinBox *m_wordSpacingSpin = nullptr;
    QRadioButton *m_backPictureRadio = nullptr;
    QRadioButton *m_backColorRadio = nullptr;
    QRadioButton *m_backTransparentRadio = nullptr;
    OptionsColorBox *m_sampleBackColorBox = nullptr;
    QTabWidget *m_outputPages = nullptr;
    // The format buttons in the order of kOutputFormats.
    std::vector<QRadioButton *> m_formatButtons;
    QLabel *m_originalNoteLabel = nullptr; // beside the formats that copy the picture
    QGroupBox *m_aspectGroup = nullptr;
    QRadioButton *m_aspectAutoRadio = nullptr;
    QRadioButton *m_aspect43Radio = nullptr;
    QRadioButton *m_aspect169Radio = nullptr;
    QGroupBox *m_tvSystemGroup = nullptr;
    QRadioButton *m_palRadio = nullptr;
    QRadioButton *m_ntscRadio = nullptr;
    QGroupBox *m_threadsGroup = nullptr;
    QSpinBox *m_threadsSpin = nullptr;
    QRadioButton *m_rotateNoneRadio = nullptr;
    QRadioButton *m_rotateCw90Radio = nullptr;
    QRadioButton *m_rotateCw270Radio = nullptr;
    QRadioButton *m_rotateHalfRadio = nullptr;
    QCheckBox *m_copyTimestampCheck = nullptr;
    QCheckBox *m_removeAudioCheck = nullptr;
    QCheckBox *m_keepRecordingDateCheck = nullptr;
    QCheckBox *m_softTimeTrackCheck = nullptr;
    QCheckBox *m_onlyHeadCheck = nullptr;
    QSpinBox *m_onlyHeadSecondsSpin = nullptr;
    QGroupBox *m_bitRateGroup = nullptr;
    QGroupBox *m_bitRateChoiceGroup = nullptr;
    QButtonGroup *m_bitRateChoices = nullptr;
    QCheckBox *m_customBitrateCheck = nullptr;
    QSpinBox *m_customBitrateSpin = nullptr;
    QCheckBox *m_manualFrameRateCheck = nullptr;
    QSpinBox *m_manualFrameRateSpin = nullptr;
    QGroupBox *m_folderGroup = nullptr;
    QLineEdit *m_outputFolderEdit = nullptr;
    QPushButton *m_browseButton = nullptr;
    QCheckBox *m_overwriteCheck = nullptr;
    QCheckBox *m_renameByTimeCheck = nullptr;
    QLabel *m_namePatternLabel = nullptr;
    QLineEdit *m_namePatternEdit = nullptr;
    QLabel *m_namePatternExample = nullptr;
    QCheckBox *m_keepPathCheck = nullptr;
    QPushButton *m_saveSchemeButton = nullptr;
    QPushButton *m_loadSchemeButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    QTimer *m_sampleTimer = nullptr;
};

} // namespace marvane::ui
