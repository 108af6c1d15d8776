#include "ui/options/optionsdialog.h"

#include <algorithm>
#include <thread>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/datetime.h"
#include "base/inifile.h"
#include "platform/datafolder.h"
#include "settings/settingsstore.h"
#include "stamp/stamprenderer.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"
#include "ui/options/optionsdialog_colorbox.h"
#include "ui/options/optionsdialog_rules.h"
#include "ui/options/optionsdialog_sample.h"
#include "ui/options/optionsdialog_texts.h"

namespace marvane::ui {

namespace {

constexpr int kClientWidth = 348;
constexpr int kClientHeight = 635;
constexpr int kTimer1Ms = 50;

// The position spin edits only step: the position comes from the sliders or the arrows.
class StepOnlySpinBox : public QSpinBox
{
public:
    explicit StepOnlySpinBox(QWidget *parent)
        : QSpinBox(parent)
    {
        lineEdit()->setReadOnly(true);
    }
};

QSpinBox *makeSpin(QSpinBox *box, const char *name, int minimum, int maximum, int step = 1)
{
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum, int step = 1)
{
    return makeSpin(new QSpinBox(parent), name, minimum, maximum, step);
}

QDoubleSpinBox *ratioSpin(QWidget *parent, const char *name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setRange(0.1, 5.0);
    box->setSingleStep(0.1);
    return box;
}

template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *label(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

// Unchecks every button of an exclusive group (a stored value that matches none).
void uncheckAll(const std::vector<QRadioButton *> &buttons)
{
    for (QRadioButton *button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void checkOneOf(const std::vector<QRadioButton *> &buttons, int index)
{
    if (index < 0 || index >= int(buttons.size()))
        uncheckAll(buttons);
    else
        buttons[size_t(index)]->setChecked(true);
}

int checkedIndex(const std::vector<QRadioButton *> &buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return -1;
}

// The computer's local date and time now, as a date-time value.
DateTimeValue currentDateTimeValue()
{
    const QDateTime now = QDateTime::currentDateTime();
    return fromUnixSeconds(double(now.toSecsSinceEpoch() + now.offsetFromUtc()));
}

int processorThreads()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
}

} // namespace

// Clears the ready flag for its lifetime so that controls set together stay silent; nested
// pauses leave it clear until the outermost one ends.
class Toption_frm::ReadyPause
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

OptionsPrompts OptionsPrompts::standard()
{
    OptionsPrompts prompts;
    prompts.chooseFolder = [](QWidget *owner, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    };
    prompts.saveSchemeFile = [](QWidget *owner, const QString &folder, const QString &name) {
        return QFileDialog::getSaveFileName(owner, QString(), QDir(folder).filePath(name),
                                            QStringLiteral("*.int"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    prompts.openSchemeFile = [](QWidget *owner, const QString &folder, const QString &name) {
        return QFileDialog::getOpenFileName(owner, QString(), QDir(folder).filePath(name),
                                            QStringLiteral("*.int"));
    };
    prompts.showMessage = [](QWidget *owner, const QString &text) {
        QMessageBox::information(owner, QApplication::applicationDisplayName(), text);
    };
    prompts.askYesNo = [](QWidget *owner, const QString &caption, const QString &text) {
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.openTimeFormatHelp = [](QWidget *) {
        const QString help
            = QCoreApplication::applicationDirPath() + QStringLiteral("/help/timeformat.html");
        if (QFileInfo::exists(help))
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    };
    return prompts;
}

Toption_frm::Toption_frm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompts(OptionsPrompts::standard())
    , m_texts(optionsDialogTexts())
{
    setObjectName(QStringLiteral("Toption_frm"));
    setModal(false);
    buildWindow();
    connectHandlers();

    // FormCreate: the thread limit, the first pages, the font list.
    const int threads = processorThreads();
    sSpinEdit3->setMaximum(threads);
    sSpinEdit3->setValue(threads);
    sPageControl1->setCurrentIndex(0);
    sPageControl2->setCurrentIndex(0);
    fillFontList();
    retranslate();
    applyEnabling();
}

Toption_frm::~Toption_frm() = default;

void Toption_frm::buildWindow()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    sCheckBox4 = named(new QCheckBox(this), "sCheckBox4");
    column->addWidget(sCheckBox4);

    imgPreviewx = named(new QFrame(this), "imgPreviewx");
    imgPreviewx->setFrameShape(QFrame::StyledPanel);
    imgPreviewx->setFixedHeight(56);
    auto *previewLayout = new QHBoxLayout(imgPreviewx);
    previewLayout->setContentsMargins(1, 1, 1, 1);
    Image2 = new OptionsSample(imgPreviewx);
    previewLayout->addWidget(Image2);
    column->addWidget(imgPreviewx);

    GroupBox6 = named(new QGroupBox(this), "GroupBox6");
    auto *formatRow = new QHBoxLayout(GroupBox6);
    formatRow->setContentsMargins(4, 2, 4, 2);
    ComboBox1 = named(new QComboBox(GroupBox6), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(20);
    sSpeedButton1 = named(new QToolButton(GroupBox6), "sSpeedButton1");
    formatRow->addWidget(ComboBox1, 1);
    formatRow->addWidget(sSpeedButton1);
    column->addWidget(GroupBox6);

    column->addWidget(buildStampPages());
    column->addWidget(buildOutputPages());
    column->addWidget(buildFolderGroup());

    save_btn = named(new QPushButton(this), "save_btn");
    load_btn = named(new QPushButton(this), "load_btn");
    default_btn = named(new QPushButton(this), "default_btn");
    default_btn->setAutoDefault(false);
    save_btn->setAutoDefault(false);
    load_btn->setAutoDefault(false);
    auto *schemeRow = new QHBoxLayout;
    schemeRow->addWidget(save_btn);
    schemeRow->addWidget(load_btn);
    column->addLayout(schemeRow);
    column->addWidget(default_btn);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kTimer1Ms);
    Timer1->setSingleShot(true);

    resize(std::max(kClientWidth, sizeHint().width()),
           std::max(kClientHeight, sizeHint().height()));
}

QWidget *Toption_frm::buildStampPages()
{
    sPageControl2 = named(new QTabWidget(this), "sPageControl2");

    // Basic set.
    auto *basic = named(new QWidget, "sTabSheet3");
    auto *grid = new QGridLayout(basic);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    xfont = named(new QComboBox(basic), "xfont");
    SpinEdit1 = spin(basic, "SpinEdit1", 3, 200);
    PDJXPCheckBox1 = named(new QCheckBox(basic), "PDJXPCheckBox1");
    PDJXPCheckBox4 = named(new QCheckBox(basic), "PDJXPCheckBox4");
    colorbox1 = new OptionsColorBox(QStringLiteral("colorbox1"), basic);
    SpinEdit5 = spin(basic, "SpinEdit5", 10, 100, 5);
    SpinEdit9 = makeSpin(new StepOnlySpinBox(basic), "SpinEdit9", 0, 0, 10);
    SpinEdit10 = makeSpin(new StepOnlySpinBox(basic), "SpinEdit10", 0, 0, 10);
    sCheckBox1 = named(new QCheckBox(basic), "sCheckBox1");
    sColorSelect1 = new OptionsColorBox(QStringLiteral("sColorSelect1"), basic);
    grid->addWidget(label(basic, "LabelFont"), 0, 0);
    grid->addWidget(xfont, 0, 1, 1, 3);
    grid->addWidget(label(basic, "LabelSize"), 1, 0);
    grid->addWidget(SpinEdit1, 1, 1);
    grid->addWidget(PDJXPCheckBox1, 1, 2);
    grid->addWidget(PDJXPCheckBox4, 1, 3);
    grid->addWidget(label(basic, "LabelColor"), 2, 0);
    grid->addWidget(colorbox1, 2, 1);
    grid->addWidget(label(basic, "LabelAlpha"), 2, 2);
    grid->addWidget(SpinEdit5, 2, 3);
    grid->addWidget(label(basic, "LabelLocation"), 3, 0);
    grid->addWidget(SpinEdit9, 3, 1);
    grid->addWidget(SpinEdit10, 3, 2);
    grid->addWidget(sCheckBox1, 4, 0, 1, 2);
    grid->addWidget(sColorSelect1, 4, 2, 1, 2);
    sPageControl2->addTab(basic, QString());

    // Outline.
    auto *outline = named(new QWidget, "sTabSheet4");
    grid = new QGridLayout(outline);
    grid->setContentsMargins(4, 4, 4, 4);
    PDJXPCheckBox3 = named(new QCheckBox(outline), "PDJXPCheckBox3");
    colorbox2 = new OptionsColorBox(QStringLiteral("colorbox2"), outline);
    SpinEdit6 = spin(outline, "SpinEdit6", 10, 100, 10);
    SpinEdit8 = spin(outline, "SpinEdit8", 0, 10);
    SpinEdit11 = spin(outline, "SpinEdit11", 0, 7);
    grid->addWidget(PDJXPCheckBox3, 0, 0);
    grid->addWidget(label(outline, "LabelOutlineColor"), 0, 1);
    grid->addWidget(colorbox2, 0, 2);
    grid->addWidget(label(outline, "LabelOutlineAlpha"), 1, 0);
    grid->addWidget(SpinEdit6, 1, 1);
    grid->addWidget(label(outline, "LabelOutlineSize"), 1, 2);
    grid->addWidget(SpinEdit8, 1, 3);
    grid->addWidget(label(outline, "LabelOutlineSpread"), 2, 0, 1, 2);
    grid->addWidget(SpinEdit11, 2, 2);
    grid->setRowStretch(3, 1);
    sPageControl2->addTab(outline, QString());

    // Shadow.
    auto *shadow = named(new QWidget, "sTabSheet5");
    grid = new QGridLayout(shadow);
    grid->setContentsMargins(4, 4, 4, 4);
    PDJXPCheckBox2 = named(new QCheckBox(shadow), "PDJXPCheckBox2");
    colorbox3 = new OptionsColorBox(QStringLiteral("colorbox3"), shadow);
    SpinEdit2 = spin(shadow, "SpinEdit2", 10, 100, 10);
    SpinEdit3 = spin(shadow, "SpinEdit3", 1, 10);
    SpinEdit4 = spin(shadow, "SpinEdit4", 1, 10);
    SpinEdit7 = spin(shadow, "SpinEdit7", 0, 360, 30);
    grid->addWidget(PDJXPCheckBox2, 0, 0);
    grid->addWidget(label(shadow, "LabelShadowColor"), 0, 1);
    grid->addWidget(colorbox3, 0, 2, 1, 2);
    grid->addWidget(label(shadow, "LabelShadowAlpha"), 1, 0);
    grid->addWidget(SpinEdit2, 1, 1);
    grid->addWidget(label(shadow, "LabelShadowSize"), 1, 2);
    grid->addWidget(SpinEdit3, 1, 3);
    grid->addWidget(label(shadow, "LabelShadowDistance"), 2, 0);
    grid->addWidget(SpinEdit4, 2, 1);
    grid->addWidget(label(shadow, "LabelShadowAngle"), 2, 2);
    grid->addWidget(SpinEdit7, 2, 3);
    grid->setRowStretch(3, 1);
    sPageControl2->addTab(shadow, QString());

    // Word other.
    auto *words = named(new QWidget, "sTabSheet6");
    grid = new QGridLayout(words);
    grid->setContentsMargins(4, 4, 4, 4);
    sSpinEdit5 = spin(words, "sSpinEdit5", -200, 5000, 5);
    RzSpinEdit1 = ratioSpin(words, "RzSpinEdit1");
    RzSpinEdit2 = ratioSpin(words, "RzSpinEdit2");
    sSpinEdit6 = spin(words, "sSpinEdit6", -200, 5000);
    grid->addWidget(label(words, "LabelLineSpacing"), 0, 0);
    grid->addWidget(sSpinEdit5, 0, 1, 1, 2);
    grid->addWidget(label(words, "LabelWidthRatio"), 1, 0);
    grid->addWidget(label(words, "LabelRatio1"), 1, 1);
    grid->addWidget(RzSpinEdit1, 1, 2);
    grid->addWidget(label(words, "LabelHeightRatio"), 2, 0);
    grid->addWidget(label(words, "LabelRatio2"), 2, 1);
    grid->addWidget(RzSpinEdit2, 2, 2);
    grid->addWidget(label(words, "LabelWordSpacing"), 3, 0);
    grid->addWidget(sSpinEdit6, 3, 1, 1, 2);
    sPageControl2->addTab(words, QString());

    // Other: the sample's background.
    auto *other = named(new QWidget, "sTabSheet8");
    grid = new QGridLayout(other);
    grid->setContentsMargins(4, 4, 4, 4);
    RadioButton1 = named(new QRadioButton(other), "RadioButton1");
    RadioButton2 = named(new QRadioButton(other), "RadioButton2");
    RadioButton3 = named(new QRadioButton(other), "RadioButton3");
    colorbox4 = new OptionsColorBox(QStringLiteral("colorbox4"), other);
    RadioButton1->setChecked(true);
    grid->addWidget(label(other, "LabelPreviewBack"), 0, 0, 1, 2);
    grid->addWidget(RadioButton1, 1, 0);
    grid->addWidget(RadioButton2, 2, 0);
    grid->addWidget(colorbox4, 2, 1);
    grid->addWidget(RadioButton3, 3, 0);
    sPageControl2->addTab(other, QString());

    return sPageControl2;
}

QWidget *Toption_frm::buildOutputPages()
{
    sPageControl1 = named(new QTabWidget(this), "sPageControl1");

    // Output format.
    auto *formats = named(new QWidget, "sTabSheet1");
    auto *grid = new QGridLayout(formats);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    static constexpr const char *kButtonNames[]
        = {"Radio_DVAVI", "radio_vcd",      "radio_svcd", "radio_dvd",       "Radio_wmv",
           "Radio_flv",   "Radio_AVIH264",  "Radio_MOV",  "radio_mp4_mpeg4", "radio_MP4_h264",
           "radio_ts",    "Radio_avimpeg4", "radio_webm"};
    auto *formatGroup = new QButtonGroup(formats);
    for (const char *name : kButtonNames) {
        auto *button = named(new QRadioButton(formats), name);
        formatGroup->addButton(button);
        formatButtons.push_back(button);
    }
    // The on-screen order of the buttons (indexes into kOutputFormatNames).
    static constexpr int kShown[] = {1, 5, 4, 9, 10, 11, 6, 2, 3, 7, 8};
    grid->addWidget(formatButtons[0], 0, 0, 1, 2);
    for (int i = 0; i < int(std::size(kShown)); ++i)
        grid->addWidget(formatButtons[size_t(kShown[i])], 1 + i / 2, i % 2);
    formatButtons[12]->hide(); // WEBM is never offered
    formatButtons[3]->setChecked(true);

    RzGroupBox1 = named(new QGroupBox(formats), "RzGroupBox1");
    auto *aspectRow = new QHBoxLayout(RzGroupBox1);
    aspectRow->setContentsMargins(4, 0, 4, 0);
    aspac_auto = named(new QRadioButton(RzGroupBox1), "aspac_auto");
    aspac_43 = named(new QRadioButton(RzGroupBox1), "aspac_43");
    aspac_169 = named(new QRadioButton(RzGroupBox1), "aspac_169");
    aspac_auto->setChecked(true);
    aspectRow->addWidget(aspac_auto);
    aspectRow->addWidget(aspac_43);
    aspectRow->addWidget(aspac_169);

    RzGroupBox3 = named(new QGroupBox(formats), "RzGroupBox3");
    auto *palRow = new QHBoxLayout(RzGroupBox3);
    palRow->setContentsMargins(4, 0, 4, 0);
    radio_pal = named(new QRadioButton(RzGroupBox3), "radio_pal");
    radio_ntsc = named(new QRadioButton(RzGroupBox3), "radio_ntsc");
    radio_pal->setChecked(true);
    palRow->addWidget(radio_pal);
    palRow->addWidget(radio_ntsc);

    RzGroupBox2 = named(new QGroupBox(formats), "RzGroupBox2");
    auto *threadRow = new QHBoxLayout(RzGroupBox2);
    threadRow->setContentsMargins(4, 0, 4, 0);
    sSpinEdit3 = spin(RzGroupBox2, "sSpinEdit3", 1, 4);
    threadRow->addWidget(sSpinEdit3);

    const int groupsRow = 1 + int(std::size(kShown) + 1) / 2;
    grid->addWidget(RzGroupBox1, groupsRow, 0, 1, 2);
    grid->addWidget(RzGroupBox3, groupsRow + 1, 0);
    grid->addWidget(RzGroupBox2, groupsRow + 1, 1);
    sPageControl1->addTab(formats, QString());

    // Video rotation.
    auto *rotation = named(new QWidget, "sTabSheet7");
    auto *rotationColumn = new QVBoxLayout(rotation);
    sRadioButton2 = named(new QRadioButton(rotation), "sRadioButton2");
    sRadioButton3 = named(new QRadioButton(rotation), "sRadioButton3");
    sRadioButton4 = named(new QRadioButton(rotation), "sRadioButton4");
    sRadioButton1 = named(new QRadioButton(rotation), "sRadioButton1");
    sRadioButton2->setChecked(true);
    for (QRadioButton *button : {sRadioButton2, sRadioButton3, sRadioButton4, sRadioButton1})
        rotationColumn->addWidget(button);
    rotationColumn->addStretch();
    sPageControl1->addTab(rotation, QString());

    // Other.
    auto *other = named(new QWidget, "sTabSheet2");
    grid = new QGridLayout(other);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    timstamp_check = named(new QCheckBox(other), "timstamp_check");
    chkRemoveAudio = named(new QCheckBox(other), "chkRemoveAudio");
    sCheckBox3 = named(new QCheckBox(other), "sCheckBox3");
    sSpinEdit2 = spin(other, "sSpinEdit2", 2, 3600);
    sGroupBox1 = named(new QGroupBox(other), "sGroupBox1");
    auto *ratioColumn = new QVBoxLayout(sGroupBox1);
    ratioColumn->setContentsMargins(4, 0, 4, 2);
    RadioGroup1 = named(new QGroupBox(sGroupBox1), "RadioGroup1");
    RadioGroup1->setFlat(true);
    auto *items = new QGridLayout(RadioGroup1);
    items->setContentsMargins(0, 0, 0, 0);
    items->setVerticalSpacing(0);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    for (int i = 0; i < 8; ++i) {
        auto *item = new QRadioButton(RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1Items->addButton(item, i);
        items->addWidget(item, i / 4, i % 4);
    }
    RadioGroup1Items->button(0)->setChecked(true);
    Custom_bitrate = named(new QCheckBox(sGroupBox1), "Custom_bitrate");
    sSpinEdit4 = spin(sGroupBox1, "sSpinEdit4", 0, 523824, 10);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(Custom_bitrate);
    rateRow->addWidget(sSpinEdit4);
    ratioColumn->addWidget(RadioGroup1);
    ratioColumn->addLayout(rateRow);
    manu_frame = named(new QCheckBox(other), "manu_frame");
    sSpinEdit1 = spin(other, "sSpinEdit1", 2, 3600);
    grid->addWidget(timstamp_check, 0, 0);
    grid->addWidget(chkRemoveAudio, 0, 1);
    grid->addWidget(sCheckBox3, 1, 0);
    grid->addWidget(sSpinEdit2, 1, 1);
    grid->addWidget(sGroupBox1, 2, 0, 1, 2);
    grid->addWidget(manu_frame, 3, 0);
    grid->addWidget(sSpinEdit1, 3, 1);
    sPageControl1->addTab(other, QString());

    return sPageControl1;
}

QWidget *Toption_frm::buildFolderGroup()
{
    GroupBox4 = named(new QGroupBox(this), "GroupBox4");
    auto *grid = new QGridLayout(GroupBox4);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    Edit1 = named(new QLineEdit(GroupBox4), "Edit1");
    Edit1->setReadOnly(true);
    brower_btn = named(new QPushButton(GroupBox4), "brower_btn");
    brower_btn->setAutoDefault(false);
    sCheckBox2 = named(new QCheckBox(GroupBox4), "sCheckBox2");
    sCheckBox6 = named(new QCheckBox(GroupBox4), "sCheckBox6");
    sCheckBox5 = named(new QCheckBox(GroupBox4), "sCheckBox5");
    grid->addWidget(Edit1, 0, 0);
    grid->addWidget(brower_btn, 0, 1);
    grid->addWidget(sCheckBox2, 1, 0, 1, 2);
    grid->addWidget(sCheckBox6, 2, 0, 1, 2);
    grid->addWidget(sCheckBox5, 3, 0, 1, 2);
    return GroupBox4;
}

void Toption_frm::connectHandlers()
{
    const auto live = [this](QObject *source) { return [this, source] { XFontChange(source); }; };
    for (QSpinBox *box : {SpinEdit1, SpinEdit5, SpinEdit6, SpinEdit8, SpinEdit11, SpinEdit2,
                          SpinEdit3, SpinEdit4, SpinEdit7, sSpinEdit5, sSpinEdit6, sSpinEdit3})
        connect(box, &QSpinBox::valueChanged, this, live(box));
    for (QDoubleSpinBox *box : {RzSpinEdit1, RzSpinEdit2})
        connect(box, &QDoubleSpinBox::valueChanged, this, live(box));
    for (QCheckBox *box :
         {PDJXPCheckBox1, PDJXPCheckBox4, PDJXPCheckBox3, PDJXPCheckBox2, sCheckBox1})
        connect(box, &QCheckBox::toggled, this, live(box));
    for (OptionsColorBox *box : {colorbox1, sColorSelect1, colorbox2, colorbox3, colorbox4})
        connect(box, &OptionsColorBox::colorChanged, this, live(box));
    for (QRadioButton *button : {RadioButton1, RadioButton2, RadioButton3})
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            if (on)
                XFontChange(button);
        });
    connect(xfont, &QComboBox::currentIndexChanged, this, live(xfont));
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &Toption_frm::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, live(ComboBox1));
    connect(ComboBox1, &QComboBox::activated, this, live(ComboBox1));

    connect(SpinEdit9, &QSpinBox::valueChanged, this, &Toption_frm::SpinEdit9Change);
    connect(SpinEdit10, &QSpinBox::valueChanged, this, &Toption_frm::SpinEdit9Change);

    for (QRadioButton *button : formatButtons)
        connect(button, &QRadioButton::clicked, this, &Toption_frm::radio_vcdClick);
    connect(Custom_bitrate, &QCheckBox::clicked, this, &Toption_frm::Custom_bitrateMouseUp);
    connect(sSpinEdit4, &QSpinBox::valueChanged, this, &Toption_frm::sSpinEdit4Change);
    connect(sCheckBox4, &QCheckBox::clicked, this, &Toption_frm::sCheckBox4MouseUp);
    for (QRadioButton *button : {sRadioButton2, sRadioButton3, sRadioButton4, sRadioButton1})
        connect(button, &QRadioButton::clicked, this, &Toption_frm::sRadioButton2MouseUp);

    // The remaining choices have no handler of their own; they still reach the file at once.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             aspac_auto, aspac_43, aspac_169, radio_pal, radio_ntsc, timstamp_check, chkRemoveAudio,
             sCheckBox3, manu_frame, sCheckBox2, sCheckBox6, sCheckBox5})
        connect(button, &QAbstractButton::clicked, this, &Toption_frm::saveIfVisible);
    connect(RadioGroup1Items, &QButtonGroup::idClicked, this, &Toption_frm::saveIfVisible);
    for (QSpinBox *box : {sSpinEdit2, sSpinEdit1})
        connect(box, &QSpinBox::valueChanged, this, &Toption_frm::saveIfVisible);

    connect(brower_btn, &QPushButton::clicked, this, &Toption_frm::brower_btnClick);
    connect(save_btn, &QPushButton::clicked, this, &Toption_frm::save_btnClick);
    connect(load_btn, &QPushButton::clicked, this, &Toption_frm::load_btnClick);
    connect(default_btn, &QPushButton::clicked, this, &Toption_frm::default_btnClick);
    connect(sSpeedButton1, &QToolButton::clicked, this, &Toption_frm::sSpeedButton1Click);
    connect(Timer1, &QTimer::timeout, this, &Toption_frm::Timer1Timer);
}

void Toption_frm::fillFontList()
{
    QStringList families = QFontDatabase::families();
    // Stored names are often the usual Windows faces; offer those whose fontconfig substitute is
    // installed, so that such a name keeps its look instead of falling to the first font.
    for (const QString &face : {QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                QStringLiteral("Courier New")}) {
        if (families.contains(face, Qt::CaseInsensitive))
            continue;
        const QString resolved = QFontInfo(QFont(face)).family();
        if (resolved.startsWith(QLatin1String("Liberation")))
            families.append(face);
    }
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    xfont->clear();
    xfont->addItems(families);
}

QString Toption_frm::text(const QString &id) const
{
    return m_texts.text(id, m_language);
}

void Toption_frm::setLanguage(LanguageSlot language)
{
    m_language = language;
    retranslate();
}

void Toption_frm::retranslate()
{
    setWindowTitle(text(QStringLiteral("Toption_frm.Caption")));
    const auto &entries = m_texts.entries();
    const auto lookup = [&](const QString &id, QString *out) {
        const auto it = entries.find(id);
        if (it == entries.end())
            return false;
        *out = it->second.in(m_language);
        return true;
    };
    for (QWidget *widget : findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty())
            continue;
        QString value;
        if (lookup(name + QStringLiteral(".Caption"), &value)) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setText(value);
            else if (auto *group = qobject_cast<QGroupBox *>(widget))
                group->setTitle(value);
            else if (auto *text = qobject_cast<QLabel *>(widget))
                text->setText(value);
        }
        if (lookup(name + QStringLiteral(".Hint"), &value))
            widget->setToolTip(value);
    }
    for (QTabWidget *pages : {sPageControl1, sPageControl2})
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabText(i, text(pages->widget(i)->objectName() + QStringLiteral(".Caption")));
    const QStringList items = text(QStringLiteral("RadioGroup1.Items")).split(QLatin1Char('\n'));
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton *item = RadioGroup1Items->button(i))
            item->setText(items[i]);
    setTimeFormatList(text(QStringLiteral("ComboBox1.Items")).split(QLatin1Char('\n')));
    // siLang1ChangeLanguage: the thread spin edit explains itself like its group.
    sSpinEdit3->setToolTip(RzGroupBox2->toolTip());
    RadioGroup1->setTitle(QString());
}

void Toption_frm::setTimeFormatList(const QStringList &formats)
{
    ReadyPause pause(*this);
    const QString current = ComboBox1->currentText();
    m_timeFormats = formats;
    ComboBox1->clear();
    ComboBox1->addItems(formats);
    ComboBox1->setCurrentText(current);
}

void Toption_frm::setContext(const OptionsContext &context)
{
    m_context = context;
}

void Toption_frm::setFrameSize(FrameSize size)
{
    m_context.frameSize = size;
}

// --- binding ------------------------------------------------------------------------------------

QString Toption_frm::checkedFormatName() const
{
    const int index = checkedIndex(formatButtons);
    return index < 0 ? QString() : QString::fromLatin1(kOutputFormatNames[index]);
}

Rotation Toption_frm::checkedRotation() const
{
    if (sRadioButton3->isChecked())
        return Rotation::Cw90;
    if (sRadioButton4->isChecked())
        return Rotation::Cw270;
    if (sRadioButton1->isChecked())
        return Rotation::Half;
    return Rotation::None;
}

void Toption_frm::setFormatName(const QString &name)
{
    int index = -1;
    for (int i = 0; i < int(std::size(kOutputFormatNames)); ++i)
        if (name == QLatin1String(kOutputFormatNames[i]))
            index = i;
    checkOneOf(formatButtons, index);
}

void Toption_frm::setRotation(Rotation rotation)
{
    checkOneOf({sRadioButton2, sRadioButton3, sRadioButton4, sRadioButton1}, int(rotation));
}

Options Toption_frm::options() const
{
    Options o;
    StampLook &look = o.look;
    look.fontName = xfont->currentText();
    look.size = SpinEdit1->value();
    look.bold = PDJXPCheckBox1->isChecked();
    look.italic = PDJXPCheckBox4->isChecked();
    look.fontColor = colorbox1->colorRef();
    look.boxColor = sColorSelect1->colorRef();
    look.outlineColor = colorbox2->colorRef();
    look.shadowColor = colorbox3->colorRef();
    look.previewBackColor = colorbox4->colorRef();
    look.fontAlpha = SpinEdit5->value();
    look.shadowAlpha = SpinEdit2->value();
    look.outline = PDJXPCheckBox3->isChecked();
    look.box = sCheckBox1->isChecked();
    look.outlineSize = SpinEdit8->value();
    look.outlineSpread = SpinEdit11->value();
    look.shadow = PDJXPCheckBox2->isChecked();
    look.shadowSize = SpinEdit3->value();
    look.shadowDistance = SpinEdit4->value();
    look.outlineAlpha = SpinEdit6->value();
    look.shadowAngle = SpinEdit7->value();
    look.lineSpacing = sSpinEdit5->value();
    look.wordSpacing = sSpinEdit6->value();
    look.scaleWidth = RzSpinEdit1->value();
    look.scaleHeight = RzSpinEdit2->value();

    o.rotation = checkedRotation();
    o.timeFormat = ComboBox1->currentText();
    o.copyTimestamp = timstamp_check->isChecked();
    const int back = checkedIndex({RadioButton1, RadioButton2, RadioButton3});
    o.previewBack = back < 0 ? PreviewBack::None : PreviewBack(back + 1);
    o.overwrite = sCheckBox2->isChecked();
    o.renameByTime = sCheckBox6->isChecked();
    o.keepPath = sCheckBox5->isChecked();
    o.removeAudio = chkRemoveAudio->isChecked();
    o.manualFrame = manu_frame->isChecked();
    o.manualFrameRate = sSpinEdit1->value();
    o.onlyHead = sCheckBox3->isChecked();
    o.onlyHeadSeconds = sSpinEdit2->value();
    o.convertOnly = sCheckBox4->isChecked();
    o.outputFormat = checkedFormatName();
    const int aspect = checkedIndex({aspac_auto, aspac_43, aspac_169});
    o.aspect = aspect < 0 ? AspectMode::None : AspectMode(aspect);
    o.pal = radio_pal->isChecked();
    o.threads = sSpinEdit3->value();
    o.threadsMaximum = sSpinEdit3->maximum();
    o.bitRateChoice = std::max(RadioGroup1Items->checkedId(), 0) + 1;
    o.customBitrate = Custom_bitrate->isChecked();
    o.customBitrateValue = sSpinEdit4->value();
    o.outputFolder = Edit1->text();
    o.x = m_stampX;
    o.y = m_stampY;
    return o;
}

void Toption_frm::setOptions(const Options &o)
{
    ReadyPause pause(*this);
    const StampLook &look = o.look;
    const int font = xfont->findText(look.fontName, Qt::MatchExactly);
    xfont->setCurrentIndex(font < 0 ? 0 : font);
    SpinEdit1->setValue(look.size);
    PDJXPCheckBox1->setChecked(look.bold);
    PDJXPCheckBox4->setChecked(look.italic);
    colorbox1->setColorRef(look.fontColor);
    sColorSelect1->setColorRef(look.boxColor);
    colorbox2->setColorRef(look.outlineColor);
    colorbox3->setColorRef(look.shadowColor);
    colorbox4->setColorRef(look.previewBackColor);
    SpinEdit5->setValue(look.fontAlpha);
    SpinEdit2->setValue(look.shadowAlpha);
    PDJXPCheckBox3->setChecked(look.outline);
    sCheckBox1->setChecked(look.box);
    SpinEdit8->setValue(look.outlineSize);
    SpinEdit11->setValue(look.outlineSpread);
    PDJXPCheckBox2->setChecked(look.shadow);
    SpinEdit3->setValue(look.shadowSize);
    SpinEdit4->setValue(look.shadowDistance);
    SpinEdit6->setValue(look.outlineAlpha);
    SpinEdit7->setValue(look.shadowAngle);
    sSpinEdit5->setValue(look.lineSpacing);
    sSpinEdit6->setValue(look.wordSpacing);
    RzSpinEdit1->setValue(look.scaleWidth);
    RzSpinEdit2->setValue(look.scaleHeight);

    setRotation(o.rotation);
    ComboBox1->setCurrentText(o.timeFormat);
    timstamp_check->setChecked(o.copyTimestamp);
    checkOneOf({RadioButton1, RadioButton2, RadioButton3}, int(o.previewBack) - 1);
    colorbox4->setEnabled(RadioButton2->isChecked());
    sCheckBox2->setChecked(o.overwrite);
    sCheckBox6->setChecked(o.renameByTime);
    sCheckBox5->setChecked(o.keepPath);
    chkRemoveAudio->setChecked(o.removeAudio);
    manu_frame->setChecked(o.manualFrame);
    sSpinEdit1->setValue(o.manualFrameRate);
    sCheckBox3->setChecked(o.onlyHead);
    sSpinEdit2->setValue(o.onlyHeadSeconds);
    sCheckBox4->setChecked(o.convertOnly);
    applyConvertOnlyVisibility();
    setFormatName(o.outputFormat);
    checkOneOf({aspac_auto, aspac_43, aspac_169},
               o.aspect == AspectMode::None ? -1 : int(o.aspect));
    (o.pal ? radio_pal : radio_ntsc)->setChecked(true);
    sSpinEdit3->setMaximum(std::max(o.threadsMaximum, 1));
    sSpinEdit3->setValue(o.threads);
    if (QAbstractButton *item = RadioGroup1Items->button(o.bitRateChoice - 1))
        item->setChecked(true);
    Custom_bitrate->setChecked(o.customBitrate);
    sSpinEdit4->setValue(o.customBitrateValue);
    sSpinEdit4->setSingleStep(optionsrules::customRateStep(o.customBitrateValue, 10));
    Edit1->setText(o.outputFolder);
    m_stampX = o.x;
    m_stampY = o.y;
    applyEnabling();
}

// --- behaviour ----------------------------------------------------------------------------------

void Toption_frm::applyEnabling()
{
    const bool disc = optionsrules::isDiscFormat(checkedFormatName());
    radio_pal->setEnabled(disc);
    radio_ntsc->setEnabled(disc);
    RzGroupBox3->setVisible(disc);
    if (disc) {
        RadioGroup1->setEnabled(false);
        Custom_bitrate->setEnabled(false);
        sSpinEdit4->setEnabled(false);
    } else {
        Custom_bitrate->setEnabled(true);
        sSpinEdit4->setEnabled(Custom_bitrate->isChecked());
        RadioGroup1->setEnabled(!Custom_bitrate->isChecked());
    }
}

void Toption_frm::applyConvertOnlyVisibility()
{
    const bool stamp = !sCheckBox4->isChecked();
    sPageControl2->setVisible(stamp);
    GroupBox6->setVisible(stamp);
    imgPreviewx->setVisible(stamp);
}

void Toption_frm::saveIfVisible()
{
    if (m_ready && isVisible())
        saveconfig();
}

void Toption_frm::radio_vcdClick()
{
    applyEnabling();
    if (!isVisible())
        return;
    loadconfig(false);
    saveconfig();
    emit framePictureRedrawRequested();
}

void Toption_frm::Custom_bitrateMouseUp()
{
    RadioGroup1->setEnabled(!Custom_bitrate->isChecked());
    sSpinEdit4->setEnabled(Custom_bitrate->isChecked());
    saveIfVisible();
}

void Toption_frm::sSpinEdit4Change()
{
    sSpinEdit4->setSingleStep(
        optionsrules::customRateStep(sSpinEdit4->value(), sSpinEdit4->singleStep()));
}

void Toption_frm::ComboBox1Change()
{
    if (!m_ready || !isVisible())
        return;
    saveconfig();
    emit delayedPreviewRequested();
}

void Toption_frm::XFontChange(QObject *source)
{
    if (!m_ready || !isVisible())
        return;
    {
        ReadyPause pause(*this);
        if (source == SpinEdit5) {
            const int alpha = SpinEdit5->value();
            SpinEdit6->setValue(optionsrules::chainedOpacity(alpha, 70));
            SpinEdit2->setValue(optionsrules::chainedOpacity(alpha, 50));
        }
    }
    colorbox4->setEnabled(RadioButton2->isChecked());
    emit stampChanged();
    refreshpreview2();
    if (isVisible()) {
        saveconfig();
        emit delayedPreviewRequested();
    }
}

void Toption_frm::SpinEdit9Change()
{
    if (m_mirroring || !m_ready)
        return;
    m_stampX = SpinEdit9->value();
    m_stampY = m_baryMaximum - SpinEdit10->value();
    emit positionTyped(m_stampX, m_stampY);
    saveconfig();
}

void Toption_frm::mirrorSliders(int barxMaximum, int barxPosition, int baryMaximum,
                                int baryPosition)
{
    m_stampX = barxPosition;
    m_stampY = baryPosition;
    m_baryMaximum = baryMaximum;
    if (!m_ready)
        return;
    m_mirroring = true;
    SpinEdit9->setMaximum(barxMaximum);
    SpinEdit10->setMaximum(baryMaximum);
    SpinEdit9->setValue(barxPosition);
    SpinEdit10->setValue(baryMaximum - baryPosition);
    SpinEdit9->setSingleStep(std::max(barxMaximum / 20, 1));
    SpinEdit10->setSingleStep(std::max(baryMaximum / 20, 1));
    m_mirroring = false;
}

void Toption_frm::setStampPosition(int x, int y)
{
    m_stampX = x;
    m_stampY = y;
}

void Toption_frm::sCheckBox4MouseUp()
{
    if (!isVisible())
        return;
    applyConvertOnlyVisibility();
    emit convertOnlyChanged(sCheckBox4->isChecked());
    saveIfVisible();
}

void Toption_frm::sRadioButton2MouseUp()
{
    if (!isVisible())
        return;
    emit framePictureRedrawRequested();
    saveIfVisible();
}

void Toption_frm::showMessage(const QString &id)
{
    if (m_prompts.showMessage)
        m_prompts.showMessage(this, text(id));
}

bool Toption_frm::default_btnClick()
{
    if (!optionsrules::isTimeFormatAcceptable(ComboBox1->currentText())) {
        showMessage(QStringLiteral("10"));
        sSpeedButton1Click();
        return false;
    }
    saveconfig();
    hide();
    return true;
}

void Toption_frm::sSpeedButton1Click()
{
    if (m_prompts.openTimeFormatHelp)
        m_prompts.openTimeFormatHelp(this);
}

void Toption_frm::Timer1Timer()
{
    Timer1->stop();
    emit stampChanged();
    refreshpreview2();
}

void Toption_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeBesideMainWindow();
    Timer1->start();
}

void Toption_frm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Timer1->start();
}

void Toption_frm::placeBesideMainWindow()
{
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect main = m_mainWindow->frameGeometry();
    // The top edge follows the main window's (the options button's part).
    move(optionsrules::placementLeft(area.left(), area.width(), main.left(), main.width(),
                                     frameGeometry().width()),
         main.top() + 5);
}

void Toption_frm::toggleBeside()
{
    if (isVisible()) {
        hide();
        return;
    }
    if (m_mainWindow)
        move(x(), m_mainWindow->frameGeometry().top() + 5);
    show();
    raise();
}

// --- persistence, folders and schemes --------------------------------------------------------

SettingsInputs Toption_frm::settingsInputs() const
{
    SettingsInputs inputs;
    inputs.frame = m_context.frameSize;
    inputs.language = m_language;
    inputs.hasHDSource = m_context.hasHDSource;
    inputs.hasWideSource = m_context.hasWideSource;
    for (int i = 0; i < xfont->count(); ++i)
        inputs.fontFamilies.append(xfont->itemText(i));
    inputs.texts = &m_texts;
    return inputs;
}

void Toption_frm::reportProblem(const QString &problem)
{
    // A damaged or unwritable settings file is told once, not on every edit.
    if (problem.isEmpty() || problem == m_lastProblem)
        return;
    m_lastProblem = problem;
    if (m_prompts.showMessage)
        m_prompts.showMessage(this, problem);
}

void Toption_frm::applyLoadResult(const LoadResult &result)
{
    if (result.sliders.setMaximum || result.sliders.setPosition)
        emit sliderLimitsLoaded(result.sliders);
    if (result.sliders.setPosition)
        setStampPosition(result.sliders.barxPosition, result.sliders.baryPosition);
    emit statusTextChanged(0, result.statusSavePath);
    emit statusTextChanged(1, result.statusTarget);
    applyConvertOnlyVisibility();
    applyEnabling();
    reportProblem(result.problem);
}

void Toption_frm::loadconfig(bool fromFile)
{
    if (m_context.settingsPath.isEmpty())
        return;
    LoadResult result;
    {
        ReadyPause pause(*this);
        Options loaded = options();
        result = marvane::loadconfig(m_context.settingsPath, fromFile, loaded, settingsInputs());
        setOptions(loaded);
    }
    applyLoadResult(result);
    refreshpreview2();
}

void Toption_frm::saveconfig()
{
    if (m_context.settingsPath.isEmpty())
        return;
    const SaveResult result
        = marvane::saveconfig(m_context.settingsPath, options(), settingsInputs());
    colorbox4->setEnabled(result.previewBackColorEnabled);
    emit statusTextChanged(1, result.statusTarget);
    if (!result.ok)
        reportProblem(result.problem);
}

QString Toption_frm::schemeFolder() const
{
    const QString folder
        = getdatafolder(QString::fromLatin1(kDataFolderName)) + QStringLiteral("config/");
    QDir().mkpath(folder);
    return folder;
}

void Toption_frm::brower_btnClick()
{
    chooseOutputFolder(Edit1->text());
}

bool Toption_frm::chooseOutputFolder(const QString &startFolder)
{
    if (!m_prompts.chooseFolder)
        return false;
    const QString folder = m_prompts.chooseFolder(this, text(QStringLiteral("3")), startFolder);
    switch (optionsrules::judgeOutputFolder(folder, &haswriteaccess)) {
    case optionsrules::FolderVerdict::Cancelled:
        return false;
    case optionsrules::FolderVerdict::FilesystemRoot:
        showMessage(QStringLiteral("1"));
        return false;
    case optionsrules::FolderVerdict::NotWritable:
        showMessage(QStringLiteral("9"));
        return false;
    case optionsrules::FolderVerdict::Accepted:
        break;
    }
    const QString chosen = QDir::cleanPath(folder);
    Edit1->setText(chosen);
    emit statusTextChanged(0, text(QStringLiteral("4")) + chosen);
    // The choice is kept even while the window is hidden (the run asks for it that way).
    if (m_ready)
        saveconfig();
    return true;
}

void Toption_frm::save_btnClick()
{
    if (!m_prompts.saveSchemeFile)
        return;
    const QString name
        = optionsrules::schemeSaveName(m_context.frameSize, checkedRotation(), checkedFormatName());
    const QString file = m_prompts.saveSchemeFile(this, schemeFolder(), name);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)
        && !(m_prompts.askYesNo
             && m_prompts.askYesNo(this, text(QStringLiteral("7")), text(QStringLiteral("8")))))
        return;
    const SaveResult result = saveconfigold(file, options(), settingsInputs());
    colorbox4->setEnabled(result.previewBackColorEnabled);
    if (!result.ok && m_prompts.showMessage)
        m_prompts.showMessage(this, result.problem);
}

void Toption_frm::load_btnClick()
{
    if (!m_prompts.openSchemeFile)
        return;
    const QString name = optionsrules::schemeLoadName(m_context.frameSize, checkedRotation());
    const QString file = m_prompts.openSchemeFile(this, schemeFolder(), name);
    if (file.isEmpty())
        return;
    // Every scheme names the frame size it was made for; a file without it is no scheme, and
    // loading it would put defaults over the user's values.
    if (!IniFile(file).sectionExists(QStringLiteral("w_h"))) {
        showMessage(QStringLiteral("SchemeNotIni"));
        return;
    }
    LoadResult result;
    {
        ReadyPause pause(*this);
        emit framePictureBusy(true);
        Options loaded = options();
        result = loadconfigold(file, loaded, settingsInputs());
        if (result.applied)
            setOptions(loaded);
        emit framePictureBusy(false);
    }
    if (!result.applied) {
        if (m_prompts.showMessage)
            m_prompts.showMessage(this, result.refusal);
        return;
    }
    applyLoadResult(result);
    QCoreApplication::processEvents();
    emit stampChanged();
    refreshpreview2();
    if (isVisible())
        emit framePictureRedrawRequested();
    saveconfig();
}

// --- the stamp sample -------------------------------------------------------------------------

void Toption_frm::refreshpreview2()
{
    if (!m_ready)
        return;
    const QSize size = Image2->size().isEmpty() ? QSize(kClientWidth - 16, 54) : Image2->size();
    QImage picture;
    if (RadioButton2->isChecked()) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colorbox4->color());
    } else if (RadioButton3->isChecked()) {
        picture = OptionsSample::transparentBackground(size);
    } else {
        picture = OptionsSample::pictureBackground(size);
    }
    const StampLook look = options().look;
    StampStyle style = refreshfontvalue(look);
    style.boxOn = false; // the sample shows the text's own look, never the box
    const StampRenderer renderer(style, look.size, RenderHints::optionsSample());
    const QString sample
        = formatDateTime(optionsSampleFormat(m_context.chineseEdition), currentDateTimeValue());
    const QRectF measured = renderer.measure(sample);
    StampLayout layout;
    layout.line1 = {sample, QPointF((size.width() - measured.width()) / 2,
                                    (size.height() - measured.height()) / 2)};
    renderer.draw(picture, layout);
    Image2->setPicture(std::move(picture));
}

} // namespace marvane::ui
