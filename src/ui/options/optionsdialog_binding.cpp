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
#include "settings/outputformats.h"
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
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive set, so
        // exclusivity is lifted for the call and restored for the next click.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Callers may pass -1 or a cast enum value unchecked: an index outside the list goes to
// uncheckAll. For a valid one a single setChecked(true) is enough, since Qt's exclusivity releases
// the button checked before.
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
    // -1 means that nothing is checked; the caller has to map it to its own default before casting
    // the index to an enum.
    return -1;
}

} // namespace

// --- binding ------------------------------------------------------------------------------------

QString OptionsWindow::checkedFormatName() const
{
    const int index = checkedIndex(m_formatButtons);
    // The cast relies on m_formatButtons being indexed by OutputFormat, not by position on the
    // screen. With nothing checked the name is empty.
    return index < 0 ? QString() : outputFormatName(OutputFormat(index));
}

Rotation OptionsWindow::checkedRotation() const
{
    if (m_rotateCw90Radio->isChecked())
        return Rotation::Cw90;
    if (m_rotateCw270Radio->isChecked())
        return Rotation::Cw270;
    if (m_rotateHalfRadio->isChecked())
        return Rotation::Half;
    // Reached for m_rotateNoneRadio and also when no button is checked, so both states read as no
    // rotation.
    return Rotation::None;
}

void OptionsWindow::setFormatName(const QString &name)
{
    const std::optional<OutputFormat> format = outputFormatNamed(name);
    // The enum value is the button index, the reverse of checkedFormatName, so a new format needs
    // its button at the position of its enum value.
    checkOneOf(m_formatButtons, format ? int(*format) : -1);
}

void OptionsWindow::setRotation(Rotation rotation)
{
    // The list must follow the numbering of Rotation, whose value is the index; reordering one of
    // them alone would select the wrong angle.
    checkOneOf({m_rotateNoneRadio, m_rotateCw90Radio, m_rotateCw270Radio, m_rotateHalfRadio},
               int(rotation));
}

Options OptionsWindow::options() const
{
    Options o;
    StampLook &look = o.look;
    look.fontName = m_fontCombo->currentText();
    look.size = m_fontSizeSpin->value();
    look.bold = m_boldCheck->isChecked();
    look.italic = m_italicCheck->isChecked();
    look.fontColor = m_textColorBox->colorRef();
    look.boxColor = m_boxColorBox->colorRef();
    look.outlineColor = m_outlineColorBox->colorRef();
    look.shadowColor = m_shadowColorBox->colorRef();
    look.previewBackColor = m_sampleBackColorBox->colorRef();
    look.fontAlpha = m_textOpacitySpin->value();
    look.shadowAlpha = m_shadowOpacitySpin->value();
    look.outline = m_outlineCheck->isChecked();
    look.box = m_boxCheck->isChecked();
    look.outlineSize = m_outlineSizeSpin->value();
    look.outlineSpread = m_outlineSpreadSpin->value();
    look.shadow = m_shadowCheck->isChecked();
    look.shadowSize = m_shadowSizeSpin->value();
    look.shadowDistance = m_shadowDistanceSpin->value();
    look.outlineAlpha = m_outlineOpacitySpin->value();
    look.shadowAngle = m_shadowAngleSpin->value();
    look.lineSpacing = m_lineSpacingSpin->value();
    look.wordSpacing = m_wordSpacingSpin->value();
    look.scaleWidth = m_scaleWidthSpin->value();
    look.scaleHeight = m_scaleHeightSpin->value();

    o.rotation = checkedRotation();
    o.timeFormat = m_timeFormatCombo->currentText();
    o.copyTimestamp = m_copyTimestampCheck->isChecked();
    const int back = checkedIndex({m_backPictureRadio, m_backColorRadio, m_backTransparentRadio});
    // PreviewBack is shifted by one against the buttons: index 0, the picture, becomes
    // PreviewBack(1), and setOptions subtracts the 1 again.
    o.previewBack = back < 0 ? PreviewBack::None : PreviewBack(back + 1);
    o.overwrite = m_overwriteCheck->isChecked();
    o.renameByTime = m_renameByTimeCheck->isChecked();
    o.namePattern = m_namePatternEdit->text();
    o.keepPath = m_keepPathCheck->isChecked();
    o.removeAudio = m_removeAudioCheck->isChecked();
    o.keepRecordingDate = m_keepRecordingDateCheck->isChecked();
    o.softTimeTrack = m_softTimeTrackCheck->isChecked();
    o.manualFrame = m_manualFrameRateCheck->isChecked();
    o.manualFrameRate = m_manualFrameRateSpin->value();
    o.onlyHead = m_onlyHeadCheck->isChecked();
    o.onlyHeadSeconds = m_onlyHeadSecondsSpin->value();
    o.convertOnly = m_convertOnlyCheck->isChecked();
    o.outputFormat = checkedFormatName();
    const int aspect = checkedIndex({m_aspectAutoRadio, m_aspect43Radio, m_aspect169Radio});
    // No shift here: the index is the enum value, and the unchecked state alone is mapped to None
    // by hand.
    o.aspect = aspect < 0 ? AspectMode::None : AspectMode(aspect);
    o.pal = m_palRadio->isChecked();
    o.threads = m_threadsSpin->value();
    o.threadsMaximum = m_threadsSpin->maximum();
    // checkedId() is -1 when nothing is checked, which max() turns into the first choice. The
    // model counts from 1, so id 3 is stored as 4.
    o.bitRateChoice = std::max(m_bitRateChoices->checkedId(), 0) + 1;
    o.customBitrate = m_customBitrateCheck->isChecked();
    o.customBitrateValue = m_customBitrateSpin->value();
    o.outputFolder = m_outputFolderEdit->text();
    o.x = m_stampX;
    o.y = m_stampY;
    return o;
}

void OptionsWindow::setOptions(const Options &o)
{
    // Lives until the method returns. Without it the first changed spin box would call
    // onStampLookEdited while the later controls still hold the old options.
    const ControlsSilenced silenced(*this);
    const StampLook &look = o.look;
    const int font = m_fontCombo->findText(look.fontName, Qt::MatchExactly);
    // A font missing from the list falls back to the first entry, and options() then reports that
    // entry's name instead of the one passed in.
    m_fontCombo->setCurrentIndex(font < 0 ? 0 : font);
    // Spin boxes clamp silently to the ranges given in buildStampPages: a size of 250 becomes 200,
    // and options() returns 200.
    m_fontSizeSpin->setValue(look.size);
    m_boldCheck->setChecked(look.bold);
    m_italicCheck->setChecked(look.italic);
    m_textColorBox->setColorRef(look.fontColor);
    m_boxColorBox->setColorRef(look.boxColor);
    m_outlineColorBox->setColorRef(look.outlineColor);
    m_shadowColorBox->setColorRef(look.shadowColor);
    m_sampleBackColorBox->setColorRef(look.previewBackColor);
    m_textOpacitySpin->setValue(look.fontAlpha);
    m_shadowOpacitySpin->setValue(look.shadowAlpha);
    m_outlineCheck->setChecked(look.outline);
    m_boxCheck->setChecked(look.box);
    m_outlineSizeSpin->setValue(look.outlineSize);
    m_outlineSpreadSpin->setValue(look.outlineSpread);
    m_shadowCheck->setChecked(look.shadow);
    m_shadowSizeSpin->setValue(look.shadowSize);
    m_shadowDistanceSpin->setValue(look.shadowDistance);
    m_outlineOpacitySpin->setValue(look.outlineAlpha);
    m_shadowAngleSpin->setValue(look.shadowAngle);
    m_lineSpacingSpin->setValue(look.lineSpacing);
    m_wordSpacingSpin->setValue(look.wordSpacing);
    // Besides being clamped to 0.1 to 5.0, the ratios are rounded to two decimals, so 1.234 is
    // read back as 1.23.
    m_scaleWidthSpin->setValue(look.scaleWidth);
    m_scaleHeightSpin->setValue(look.scaleHeight);

    setRotation(o.rotation);
    // The combo is editable, so this sets its text even when the format is not in the list.
    m_timeFormatCombo->setCurrentText(o.timeFormat);
    m_copyTimestampCheck->setChecked(o.copyTimestamp);
    checkOneOf({m_backPictureRadio, m_backColorRadio, m_backTransparentRadio},
               int(o.previewBack) - 1);
    // Reads the radio button just set, so it has to come after checkOneOf.
    m_sampleBackColorBox->setEnabled(m_backColorRadio->isChecked());
    m_overwriteCheck->setChecked(o.overwrite);
    m_renameByTimeCheck->setChecked(o.renameByTime);
    m_namePatternEdit->setText(o.namePattern);
    m_keepPathCheck->setChecked(o.keepPath);
    m_removeAudioCheck->setChecked(o.removeAudio);
    m_keepRecordingDateCheck->setChecked(o.keepRecordingDate);
    m_softTimeTrackCheck->setChecked(o.softTimeTrack);
    m_manualFrameRateCheck->setChecked(o.manualFrame);
    m_manualFrameRateSpin->setValue(o.manualFrameRate);
    m_onlyHeadCheck->setChecked(o.onlyHead);
    m_onlyHeadSecondsSpin->setValue(o.onlyHeadSeconds);
    m_convertOnlyCheck->setChecked(o.convertOnly);
    applyConvertOnlyVisibility();
    setFormatName(o.outputFormat);
    checkOneOf({m_aspectAutoRadio, m_aspect43Radio, m_aspect169Radio},
               o.aspect == AspectMode::None ? -1 : int(o.aspect));
    (o.pal ? m_palRadio : m_ntscRadio)->setChecked(true);
    // The maximum goes first, because setValue clamps to the limit in force: with an old limit of
    // 4, setting 12 threads before raising it to 16 would leave 4. A stored maximum below 1 is
    // raised to the box's minimum.
    m_threadsSpin->setMaximum(std::max(o.threadsMaximum, 1));
    m_threadsSpin->setValue(o.threads);
    // button() gives null for an id outside 0 to 7, so a stored choice such as 9 leaves the
    // present one checked.
    if (QAbstractButton *item = m_bitRateChoices->button(o.bitRateChoice - 1))
        item->setChecked(true);
    m_customBitrateCheck->setChecked(o.customBitrate);
    m_customBitrateSpin->setValue(o.customBitrateValue);
    // The arrow step depends on the rate, so it is worked out again for the value being loaded.
    m_customBitrateSpin->setSingleStep(optionsrules::customRateStep(o.customBitrateValue, 10));
    m_outputFolderEdit->setText(o.outputFolder);
    // Kept in the fields that options() reads; the position spin boxes are not written here.
    m_stampX = o.x;
    m_stampY = o.y;
    // Comes last, when the controls hold their final values.
    applyEnabling();
}

} // namespace marvane::ui
