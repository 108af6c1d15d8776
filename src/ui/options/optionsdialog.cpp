// The options window: its language, the behaviour of its controls and the stamp sample. The
// controls are built in optionsdialog_build.cpp, bound to the options model in
// optionsdialog_binding.cpp, and the settings and scheme files are handled in
// optionsdialog_files.cpp.

#include "ui/options/optionsdialog.h"

#include <algorithm>
#include <thread>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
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
#include <QVBoxLayout>

#include "base/datetime.h"
#include "base/inifile.h"
#include "i18n/manual.h"
#include "jobs/outputname.h"
#include "platform/datafolder.h"
#include "settings/outputformats.h"
#include "settings/settingsstore.h"
#include "stamp/stamprenderer.h"
#include "stamp/stampstyle.h"
#include "stamp/timeformat.h"
#include "ui/common/accessiblenames.h"
#include "ui/common/screenplacement.h"
#include "ui/common/windownames.h"
#include "ui/options/optionsdialog_colorbox.h"
#include "ui/options/optionsdialog_rules.h"
#include "ui/options/optionsdialog_sample.h"
#include "ui/options/optionsdialog_texts.h"

namespace marvane::ui {

namespace {

// What the computer's clock reads now, to the second.
LocalTime currentLocalTime()
{
    // Adding the zone's offset makes the count read as wall-clock time: noon UTC with an offset of
    // 28800 seconds becomes 20:00. Both parts come from one reading, so they belong to the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    return LocalTime{std::chrono::seconds{now.toSecsSinceEpoch() + now.offsetFromUtc()}};
}

int processorThreads()
{
    // hardware_concurrency may return 0 when the number is not known, so threadLimit has to cope
    // with that as well.
    return threadLimit(int(std::thread::hardware_concurrency()));
}

} // namespace

// The dialogs used unless others are put in their place. openManual is not set here, which is why
// openManualTopic tests for it. The file and folder choosers return an empty string when the user
// cancels.
OptionsPrompts OptionsPrompts::standard()
{
    OptionsPrompts prompts;
    prompts.chooseFolder = [](QWidget *owner, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    };
    // With DontConfirmOverwrite the dialog accepts an existing file without a question, so asking
    // about it is up to the caller.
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
    // Anything but Yes, including closing the box, counts as no.
    prompts.askYesNo = [](QWidget *owner, const QString &caption, const QString &text) {
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    return prompts;
}

// The title bar is asked for without a close button. The controls must be built before anything
// else here touches them. The handlers are connected before the first values are written, but the
// window is still hidden, so handlers that test isVisible return without saving.
OptionsWindow::OptionsWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompts(OptionsPrompts::standard())
    , m_texts(optionsDialogTexts())
{
    setObjectName(QString(windowname::kOptions));
    setModal(false);
    buildWindow();
    connectHandlers();

    // FormCreate: the thread limit, the first pages, the font list.
    const int threads = processorThreads();
    // The maximum goes first, because a value above the old maximum would be clamped to it.
    m_threadsSpin->setMaximum(threads);
    m_threadsSpin->setValue(threads);
    m_outputPages->setCurrentIndex(0);
    m_stampPages->setCurrentIndex(0);
    fillFontList();
    retranslate();
    applyEnabling();
}

OptionsWindow::~OptionsWindow() = default;

QString OptionsWindow::text(const QString &id) const
{
    return m_texts.text(id, m_language);
}

void OptionsWindow::setLanguage(LanguageSlot language)
{
    m_language = language;
    retranslate();
}

// Texts are found by object name: a widget named X takes X.Caption and X.Hint. Renaming a control
// therefore cuts it off from its texts, and one without an entry keeps what it shows.
void OptionsWindow::retranslate()
{
    setWindowTitle(text(QStringLiteral("Toption_frm.Caption")));
    const auto &entries = m_texts.entries();
    // Unlike text(), this tells a missing entry apart and leaves the output untouched, so the
    // caller can skip the widget.
    const auto lookup = [&](const QString &id, QString *out) {
        const auto it = entries.find(id);
        if (it == entries.end())
            return false;
        *out = it->second.in(m_language);
        return true;
    };
    // The search goes through all descendants, including unnamed ones that Qt creates inside
    // compound controls; those are skipped.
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
    // A tab's caption belongs to the tab widget and not to the page, so the loop above cannot set
    // it.
    for (QTabWidget *pages : {m_outputPages, m_stampPages})
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabText(i, text(pages->widget(i)->objectName() + QStringLiteral(".Caption")));
    // One line per choice, matched to the button whose group id is the line's index. Lines beyond
    // the buttons are ignored, since button() returns null for an unknown id.
    const QStringList items = text(QStringLiteral("RadioGroup1.Items")).split(QLatin1Char('\n'));
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton *item = m_bitRateChoices->button(i))
            item->setText(items[i]);
    setTimeFormatList(text(QStringLiteral("ComboBox1.Items")).split(QLatin1Char('\n')));
    // The thread spin box explains itself with its group's hint, in every language.
    m_threadsSpin->setToolTip(m_threadsGroup->toolTip());
    // This must follow the caption loop, which would otherwise put back any title found for the
    // group.
    m_bitRateChoiceGroup->setTitle(QString());
    showNamePatternExample();
    nameControlsForScreenReaders(this);
}

void OptionsWindow::showNamePatternExample()
{
    // A recording at an hour that shows every field apart, from a tape with letters in its name.
    const LocalTime sample = *tryEncodeDateTime({2005, 7, 4, 23, 59, 9, 0});
    // The fixed sample is a valid date, so the optional above is dereferenced without a test. The
    // name comes without an extension, and ".avi" is added for display.
    const QString name = timeName(sample, m_keepPathCheck->isChecked(), m_namePatternEdit->text(),
                                  QStringLiteral("/tape.avi"));
    m_namePatternExample->setText(
        text(QStringLiteral("NamePatternExample")).arg(name + QStringLiteral(".avi")));
}

// Blocks the signals of every control in m_answeredControls for as long as the object lives. Each
// blocker restores the state it found, so nested use does not unblock too early. A control outside
// that list still signals.
OptionsWindow::ControlsSilenced::ControlsSilenced(const OptionsWindow &window)
{
    m_blockers.reserve(window.m_answeredControls.size());
    for (QObject *control : window.m_answeredControls)
        m_blockers.emplace_back(control);
}

void OptionsWindow::setTimeFormatList(const QStringList &formats)
{
    const ControlsSilenced silenced(*this);
    // Clearing and refilling the combo changes its text, so the present format is kept aside and
    // put back, all while the signals are blocked.
    const QString current = m_timeFormatCombo->currentText();
    m_timeFormats = formats;
    m_timeFormatCombo->clear();
    m_timeFormatCombo->addItems(formats);
    m_timeFormatCombo->setCurrentText(current);
}

void OptionsWindow::setContext(const OptionsContext &context)
{
    m_context = context;
}

void OptionsWindow::setFrameSize(FrameSize size)
{
    m_context.frameSize = size;
}

// --- behaviour ----------------------------------------------------------------------------------

void OptionsWindow::applyEnabling()
{
    // A disc format offers the TV system and switches off all bit rate controls. Otherwise either
    // the custom rate or the list of choices is enabled, never both, depending on the tick.
    const bool disc = optionsrules::isDiscFormat(checkedFormatName());
    m_palRadio->setEnabled(disc);
    m_ntscRadio->setEnabled(disc);
    m_tvSystemGroup->setVisible(disc);
    m_originalNoteLabel->setVisible(copiesOriginal(checkedFormatName()));
    if (disc) {
        m_bitRateChoiceGroup->setEnabled(false);
        m_customBitrateCheck->setEnabled(false);
        m_customBitrateSpin->setEnabled(false);
    } else {
        m_customBitrateCheck->setEnabled(true);
        m_customBitrateSpin->setEnabled(m_customBitrateCheck->isChecked());
        m_bitRateChoiceGroup->setEnabled(!m_customBitrateCheck->isChecked());
    }
}

void OptionsWindow::applyConvertOnlyVisibility()
{
    // Converting without a stamp hides everything that shapes it: the stamp pages, the time format
    // and the sample.
    const bool stamp = !m_convertOnlyCheck->isChecked();
    m_stampPages->setVisible(stamp);
    m_timeFormatGroup->setVisible(stamp);
    m_sampleFrame->setVisible(stamp);
}

// Changes made while the window is hidden come from the program and are not written by this path.
void OptionsWindow::saveIfVisible()
{
    if (isVisible())
        saveSettings();
}

void OptionsWindow::onFormatChosen()
{
    // The enabling follows the format even while hidden; the rest waits for a visible window. The
    // load comes before the save, so what is saved is the state after loading.
    applyEnabling();
    if (!isVisible())
        return;
    loadSettings(false);
    saveSettings();
    emit framePictureRedrawRequested();
}

void OptionsWindow::onCustomBitrateClicked()
{
    // The same either-or rule as in applyEnabling, applied at once to the click.
    m_bitRateChoiceGroup->setEnabled(!m_customBitrateCheck->isChecked());
    m_customBitrateSpin->setEnabled(m_customBitrateCheck->isChecked());
    saveIfVisible();
}

void OptionsWindow::onCustomBitrateEdited()
{
    // The step is worked out anew from the value and the present step after each edit, so it can
    // change as the rate moves.
    m_customBitrateSpin->setSingleStep(optionsrules::customRateStep(
        m_customBitrateSpin->value(), m_customBitrateSpin->singleStep()));
}

void OptionsWindow::onTimeFormatEdited()
{
    if (!isVisible())
        return;
    saveSettings();
    emit delayedPreviewRequested();
}

void OptionsWindow::onStampLookEdited(QObject *source)
{
    if (!isVisible())
        return;
    {
        // A new text opacity carries the outline and the shadow along, with 70 and 50 as their
        // arguments. Silencing keeps those two writes from coming back into this handler; the
        // block ends before the signals below are sent.
        const ControlsSilenced silenced(*this);
        if (source == m_textOpacitySpin) {
            const int alpha = m_textOpacitySpin->value();
            m_outlineOpacitySpin->setValue(optionsrules::chainedOpacity(alpha, 70));
            m_shadowOpacitySpin->setValue(optionsrules::chainedOpacity(alpha, 50));
        }
    }
    m_sampleBackColorBox->setEnabled(m_backColorRadio->isChecked());
    emit stampChanged();
    refreshpreview2();
    // Visibility is tested again because a receiver of stampChanged may have hidden the window.
    if (isVisible()) {
        saveSettings();
        emit delayedPreviewRequested();
    }
}

void OptionsWindow::onPositionEdited()
{
    m_stampX = m_stampXSpin->value();
    // The field counts upwards from the bottom while the stored position counts downwards from the
    // top: with a maximum of 480, a typed 30 is stored as 450. mirrorSliders does the reverse, 480
    // - 450 = 30.
    m_stampY = m_baryMaximum - m_stampYSpin->value();
    emit positionTyped(m_stampX, m_stampY);
    saveSettings();
}

void OptionsWindow::mirrorSliders(int barxMaximum, int barxPosition, int baryMaximum,
                                  int baryPosition)
{
    m_stampX = barxPosition;
    m_stampY = baryPosition;
    // Kept because onPositionEdited needs the same maximum to turn a typed height back into a
    // position.
    m_baryMaximum = baryMaximum;
    {
        // The spin edits follow the sliders; only a typed value goes back to them.
        const QSignalBlocker blockX(m_stampXSpin);
        const QSignalBlocker blockY(m_stampYSpin);
        // The maxima are set before the values, which would otherwise be clamped to the old range.
        // A step is a twentieth of the range, 36 for 720, but at least 1, since a range of 10
        // would give 0.
        m_stampXSpin->setMaximum(barxMaximum);
        m_stampYSpin->setMaximum(baryMaximum);
        m_stampXSpin->setValue(barxPosition);
        m_stampYSpin->setValue(baryMaximum - baryPosition);
        m_stampXSpin->setSingleStep(std::max(barxMaximum / 20, 1));
        m_stampYSpin->setSingleStep(std::max(baryMaximum / 20, 1));
    }
}

// Only the stored position changes; the spin boxes keep their values until mirrorSliders is
// called.
void OptionsWindow::setStampPosition(int x, int y)
{
    m_stampX = x;
    m_stampY = y;
}

void OptionsWindow::onConvertOnlyClicked()
{
    if (!isVisible())
        return;
    // The pages are shown or hidden before the signal, so a receiver finds the window already in
    // its new state.
    applyConvertOnlyVisibility();
    emit convertOnlyChanged(m_convertOnlyCheck->isChecked());
    saveIfVisible();
}

void OptionsWindow::onRotationChosen()
{
    if (!isVisible())
        return;
    emit framePictureRedrawRequested();
    saveIfVisible();
}

void OptionsWindow::showMessage(const QString &id)
{
    if (m_prompts.showMessage)
        m_prompts.showMessage(this, text(id));
}

// A refused format returns false with nothing saved and the window left as it is. The save does
// not depend on the window being visible, so the run button can call this while it is closed.
bool OptionsWindow::onDoneClicked()
{
    if (!optionsrules::isTimeFormatAcceptable(m_timeFormatCombo->currentText())) {
        showMessage(QStringLiteral("10"));
        openManualTopic(manual::kTimeFormatRefused);
        return false;
    }
    saveSettings();
    hide();
    return true;
}

void OptionsWindow::onTimeFormatHelpClicked()
{
    openManualTopic(manual::kTimeFormatTokens);
}

void OptionsWindow::openManualTopic(const char *topic)
{
    QString missing;
    // Without an openManual callback nothing happens. When it fails, the text it left in missing
    // is appended to the message.
    if (m_prompts.openManual && !m_prompts.openManual(this, QLatin1String(topic), &missing)
        && m_prompts.showMessage)
        m_prompts.showMessage(this, text(QStringLiteral("HelpMissing")) + missing);
}

void OptionsWindow::onSampleTimer()
{
    // Stopped at the first tick, so each start of the timer gives one refresh.
    m_sampleTimer->stop();
    emit stampChanged();
    refreshpreview2();
}

void OptionsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeBesideMainWindow();
    // The sample is drawn from the timer, after the show event has been dealt with, and not from
    // here.
    m_sampleTimer->start();
}

void OptionsWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes both on gaining and on losing activation, and only gaining it refreshes the
    // sample. Starting a running timer restarts it, so quick changes end in one refresh.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_sampleTimer->start();
}

void OptionsWindow::placeBesideMainWindow()
{
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    if (!screen)
        return;
    // The size the texts of the language shown call for, before it is fitted to the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Pending layout requests are delivered first and the layout brought up to date, or the size
    // hints below could still belong to the earlier texts.
    layout()->activate();
    // As narrow as the texts allow, since it opens beside the main window; as high as the
    // pages are.
    resize(std::max(width(), minimumSizeHint().width()), std::max(height(), sizeHint().height()));
    // The available area leaves out space the desktop reserves, such as a taskbar. The main window
    // is measured with its frame, so the two do not overlap by the width of a border.
    const QRect area = screen->availableGeometry();
    const QRect main = m_mainWindow->frameGeometry();
    // The top edge follows the main window's (the options button's part), as far as the screen
    // lets the whole window show.
    placeWhollyOnScreen(this,
                        QPoint(optionsrules::placementLeft(area.left(), area.width(), main.left(),
                                                           main.width(), frameGeometry().width()),
                               main.top() + 5));
}

void OptionsWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Grown by a longer text while open: it stays wholly on the screen.
    if (isVisible())
        placeWhollyOnScreen(this, frameGeometry().topLeft());
}

void OptionsWindow::toggleBeside()
{
    if (isVisible()) {
        hide();
        return;
    }
    // Just the height is set here, and the column is kept; showEvent then does the full placement.
    if (m_mainWindow)
        move(x(), m_mainWindow->frameGeometry().top() + 5);
    show();
    raise();
}

// --- the stamp sample -------------------------------------------------------------------------

void OptionsWindow::refreshpreview2()
{
    // A sample control not yet laid out has an empty size, from which no picture could be made, so
    // a stand-by size is used.
    const QSize size = m_sample->size().isEmpty() ? QSize(kClientWidth - 16, 54) : m_sample->size();
    QImage picture;
    if (m_backColorRadio->isChecked()) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(m_sampleBackColorBox->color());
    } else if (m_backTransparentRadio->isChecked()) {
        picture = OptionsSample::transparentBackground(size);
    } else {
        picture = OptionsSample::pictureBackground(size);
    }
    const StampLook look = options().look;
    StampStyle style = stampStyleFromLook(look);
    style.boxOn = false; // the sample shows the text's own look, never the box
    // The renderer is given the style after the box has been switched off, so that change must
    // stay above this line.
    const StampRenderer renderer(style, look.size, RenderHints::optionsSample());
    const QString sample
        = formatDateTime(optionsSampleFormat(m_context.chineseEdition), currentLocalTime());
    const QRectF measured = renderer.measure(sample);
    StampLayout layout;
    // Half the space left over goes on each side: text 300 wide in 400 starts at 50. Text 460 wide
    // starts at -30 and is cut equally at both ends.
    layout.line1 = {sample, QPointF((size.width() - measured.width()) / 2,
                                    (size.height() - measured.height()) / 2)};
    renderer.draw(picture, layout);
    // The picture is moved from here on and must not be used again.
    m_sample->setPicture(std::move(picture));
}

} // namespace marvane::ui
