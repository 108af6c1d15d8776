// The options window bound to the options model: reading every control into Options and
// setting every control from them.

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

} // namespace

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

} // namespace marvane::ui
