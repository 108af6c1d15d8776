// The options window's controls: their pages, names, ranges and layout, and their wiring.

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

} // namespace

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

} // namespace marvane::ui
