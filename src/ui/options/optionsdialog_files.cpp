// The options window and its files: loading and saving the settings file, the output folder and
// the scheme files.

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

// --- persistence, folders and schemes --------------------------------------------------------

SettingsInputs OptionsWindow::settingsInputs() const
{
    // The font names come from the combo's items in list order, so a load or save works with the
    // families this window offers.
    SettingsInputs inputs;
    inputs.frame = m_context.frameSize;
    inputs.language = m_language;
    inputs.hasHDSource = m_context.hasHDSource;
    inputs.hasWideSource = m_context.hasWideSource;
    for (int i = 0; i < m_fontCombo->count(); ++i)
        inputs.fontFamilies.append(m_fontCombo->itemText(i));
    // A pointer, not a copy: the inputs must not outlive the window. The callers here build them
    // afresh for a single load or save call.
    inputs.texts = &m_texts;
    return inputs;
}

// Only the latest problem is remembered, so A, A, B, A is told as A, B, A. An empty problem
// returns early without clearing the memory, so the same problem coming back after a good load
// stays quiet.
void OptionsWindow::reportProblem(const QString &problem)
{
    // A damaged or unwritable settings file is told once, not on every edit.
    if (problem.isEmpty() || problem == m_lastProblem)
        return;
    m_lastProblem = problem;
    if (m_prompts.showMessage)
        m_prompts.showMessage(this, problem);
}

// Shared end of loadSettings and onLoadSchemeClicked. Both call it after setOptions and outside
// their ControlsSilenced block.
void OptionsWindow::applyLoadResult(const LoadResult &result)
{
    // Limits go out before the stamp is moved. With setMaximum alone the signal is still emitted,
    // but the stamp position stays as it is.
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

void OptionsWindow::loadSettings(bool fromFile)
{
    if (m_context.settingsPath.isEmpty())
        return;
    LoadResult result;
    {
        // The inner block ends the silencing before applyLoadResult and the preview refresh run.
        const ControlsSilenced silenced(*this);
        // Starts from the window's current values; whatever the load leaves in this copy is
        // written back to the controls.
        Options loaded = options();
        result = marvane::loadSettings(m_context.settingsPath, fromFile, loaded, settingsInputs());
        setOptions(loaded);
    }
    applyLoadResult(result);
    refreshpreview2();
}

void OptionsWindow::saveSettings()
{
    if (m_context.settingsPath.isEmpty())
        return;
    const SaveResult result
        = marvane::saveSettings(m_context.settingsPath, options(), settingsInputs());
    // Applied whether or not the write succeeded.
    m_sampleBackColorBox->setEnabled(result.previewBackColorEnabled);
    emit statusTextChanged(1, result.statusTarget);
    if (!result.ok)
        reportProblem(result.problem);
}

QString OptionsWindow::schemeFolder() const
{
    // The parts are joined without adding a separator, so the data folder's path has to end in
    // one.
    const QString folder
        = getdatafolder(QString::fromLatin1(kDataFolderName)) + QStringLiteral("config/");
    QDir().mkpath(folder);
    return folder;
}

void OptionsWindow::onBrowseClicked()
{
    chooseOutputFolder(m_outputFolderEdit->text());
}

// Returns true only for an accepted folder; on false the edit and the settings file are untouched.
bool OptionsWindow::chooseOutputFolder(const QString &startFolder)
{
    if (!m_prompts.chooseFolder)
        return false;
    const QString folder = m_prompts.chooseFolder(this, text(QStringLiteral("3")), startFolder);
    // A cancel ends silently, while the two refusals each show their own message.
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
    // Tidies the path before it is shown and saved: "/home/a//video/../out/" becomes
    // "/home/a/out".
    const QString chosen = QDir::cleanPath(folder);
    // Must precede saveSettings, which writes what options() returns at that moment.
    m_outputFolderEdit->setText(chosen);
    emit statusTextChanged(0, text(QStringLiteral("4")) + chosen);
    // The choice is kept even while the window is hidden (the run asks for it that way).
    saveSettings();
    return true;
}

void OptionsWindow::onSaveSchemeClicked()
{
    if (!m_prompts.saveSchemeFile)
        return;
    const QString name
        = optionsrules::schemeSaveName(m_context.frameSize, checkedRotation(), checkedFormatName());
    const QString file = m_prompts.saveSchemeFile(this, schemeFolder(), name);
    if (file.isEmpty())
        return;
    // An existing file is overwritten only after a yes. With no askYesNo prompt set, the inner
    // test is false and its negation true, so the file is kept.
    if (QFileInfo::exists(file)
        && !(m_prompts.askYesNo
             && m_prompts.askYesNo(this, text(QStringLiteral("7")), text(QStringLiteral("8")))))
        return;
    const SaveResult result = saveScheme(file, options(), settingsInputs());
    m_sampleBackColorBox->setEnabled(result.previewBackColorEnabled);
    // Bypasses reportProblem, so a repeated failure is told on every attempt.
    if (!result.ok && m_prompts.showMessage)
        m_prompts.showMessage(this, result.problem);
}

void OptionsWindow::onLoadSchemeClicked()
{
    if (!m_prompts.openSchemeFile)
        return;
    // Unlike the save name, this one leaves out the format: "1920x1080.int" rather than "1920x1080
    // to DVD.int".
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
        const ControlsSilenced silenced(*this);
        // Nothing returns between the two busy signals; a refusal is handled after the block, so
        // the false always follows.
        emit framePictureBusy(true);
        Options loaded = options();
        result = loadScheme(file, loaded, settingsInputs());
        // A refused scheme only touched the local copy, so the controls keep the user's values.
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
    emit stampChanged();
    refreshpreview2();
    if (isVisible())
        emit framePictureRedrawRequested();
    // Makes the scheme's values the current settings, even when the window is hidden and no redraw
    // was requested.
    saveSettings();
}

} // namespace marvane::ui
