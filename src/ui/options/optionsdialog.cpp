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
        openManualTopic(manual::kTimeFormatRefused);
        return false;
    }
    saveconfig();
    hide();
    return true;
}

void Toption_frm::sSpeedButton1Click()
{
    openManualTopic(manual::kTimeFormatTokens);
}

void Toption_frm::openManualTopic(const char *topic)
{
    QString missing;
    if (m_prompts.openManual && !m_prompts.openManual(this, QLatin1String(topic), &missing)
        && m_prompts.showMessage)
        m_prompts.showMessage(this, text(QStringLiteral("HelpMissing")) + missing);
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
