#pragma once
// The options window `Toption_frm`: every option of the settings file in controls bound to the
// options model, a live stamp sample, scheme files, the output folder and the time-format check.
// Modeless, created once and only hidden. While it is visible every edit is written to the
// settings file at once. It talks to the main window only through its signals and the slots
// below (slider mirroring, frame size, placement). GUI thread only.

#include <functional>
#include <vector>

#include <QDialog>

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

class Toption_frm : public QDialog
{
    Q_OBJECT
public:
    explicit Toption_frm(QWidget *parent = nullptr);
    ~Toption_frm() override;

    // --- binding ---------------------------------------------------------------------------
    // The controls read into the model (the stamp position is the last mirrored slider state).
    Options options() const;
    // The model written into the controls, silently (the ready flag is cleared meanwhile).
    void setOptions(const Options &options);
    QString checkedFormatName() const;
    Rotation checkedRotation() const;

    // The shared ready flag: while clear, value-change handlers do nothing.
    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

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
    void loadconfig(bool fromFile);
    void saveconfig();

    // --- the controls, by their names ------------------------------------------------------
    QCheckBox *sCheckBox4 = nullptr;
    QFrame *imgPreviewx = nullptr;
    OptionsSample *Image2 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QToolButton *sSpeedButton1 = nullptr;
    QTabWidget *sPageControl2 = nullptr;
    QComboBox *xfont = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QCheckBox *PDJXPCheckBox1 = nullptr;
    QCheckBox *PDJXPCheckBox4 = nullptr;
    OptionsColorBox *colorbox1 = nullptr;
    QSpinBox *SpinEdit5 = nullptr;
    QSpinBox *SpinEdit9 = nullptr;
    QSpinBox *SpinEdit10 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    OptionsColorBox *sColorSelect1 = nullptr;
    QCheckBox *PDJXPCheckBox3 = nullptr;
    OptionsColorBox *colorbox2 = nullptr;
    QSpinBox *SpinEdit6 = nullptr;
    QSpinBox *SpinEdit8 = nullptr;
    QSpinBox *SpinEdit11 = nullptr;
    QCheckBox *PDJXPCheckBox2 = nullptr;
    OptionsColorBox *colorbox3 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;
    QSpinBox *SpinEdit4 = nullptr;
    QSpinBox *SpinEdit7 = nullptr;
    QSpinBox *sSpinEdit5 = nullptr;
    QDoubleSpinBox *RzSpinEdit1 = nullptr;
    QDoubleSpinBox *RzSpinEdit2 = nullptr;
    QSpinBox *sSpinEdit6 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    OptionsColorBox *colorbox4 = nullptr;
    QTabWidget *sPageControl1 = nullptr;
    // The format buttons in the order of kOutputFormatNames.
    std::vector<QRadioButton *> formatButtons;
    QGroupBox *RzGroupBox1 = nullptr;
    QRadioButton *aspac_auto = nullptr;
    QRadioButton *aspac_43 = nullptr;
    QRadioButton *aspac_169 = nullptr;
    QGroupBox *RzGroupBox3 = nullptr;
    QRadioButton *radio_pal = nullptr;
    QRadioButton *radio_ntsc = nullptr;
    QGroupBox *RzGroupBox2 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QRadioButton *sRadioButton3 = nullptr;
    QRadioButton *sRadioButton4 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QCheckBox *timstamp_check = nullptr;
    QCheckBox *chkRemoveAudio = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QGroupBox *sGroupBox1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup1Items = nullptr;
    QCheckBox *Custom_bitrate = nullptr;
    QSpinBox *sSpinEdit4 = nullptr;
    QCheckBox *manu_frame = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *brower_btn = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox6 = nullptr;
    QCheckBox *sCheckBox5 = nullptr;
    QPushButton *save_btn = nullptr;
    QPushButton *load_btn = nullptr;
    QPushButton *default_btn = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    // Handlers, named after the control and event they answer.
    void radio_vcdClick();
    void Custom_bitrateMouseUp();
    void sSpinEdit4Change();
    void ComboBox1Change();
    void XFontChange(QObject *source);
    void SpinEdit9Change();
    void sCheckBox4MouseUp();
    void sRadioButton2MouseUp();
    void brower_btnClick();
    // The folder browser of the output folder, started at startFolder. True when a folder was
    // chosen and accepted: it is then the output folder, in the settings file and status bar.
    // A cancel says nothing; a filesystem root gives message "1", an unwritable folder "9".
    bool chooseOutputFolder(const QString &startFolder);
    void save_btnClick();
    void load_btnClick();
    // The time-format check, then save and hide. False when the format was refused.
    bool default_btnClick();
    void sSpeedButton1Click();
    void openManualTopic(const char *topic);
    void Timer1Timer();

    // The main window's sliders moved (BarxChange): mirror them into SpinEdit9/SpinEdit10.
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
    void changeEvent(QEvent *event) override;

private:
    static constexpr int kClientWidth = 348;
    static constexpr int kClientHeight = 635;
    static constexpr int kTimer1Ms = 50;

    // Clears the ready flag for its lifetime so that controls set together stay silent; nested
    // pauses leave it clear until the outermost one ends.
    class ReadyPause
    {
    public:
        explicit ReadyPause(Toption_frm &window)
            : m_window(window)
            , m_before(window.m_ready)
        {
            m_window.m_ready = false;
        }
        ~ReadyPause() { m_window.m_ready = m_before; }
        ReadyPause(const ReadyPause &) = delete;
        ReadyPause &operator=(const ReadyPause &) = delete;

    private:
        Toption_frm &m_window;
        bool m_before;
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
    bool m_ready = true;
    // Set while the main window writes the position spin edits (the tag of SpinEdit9).
    bool m_mirroring = false;
    int m_stampX = 0;
    int m_stampY = 0;
    int m_baryMaximum = 0;
    QString m_lastProblem;
    std::vector<QWidget *> m_translated;
    std::vector<QLabel *> m_labels;
};

} // namespace marvane::ui
