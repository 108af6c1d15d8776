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
#include <QScrollArea>
#include <QScrollBar>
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
#include "ui/common/optionswindownames.h"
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
    // A subclass is needed because QAbstractSpinBox::lineEdit() is protected.
    explicit StepOnlySpinBox(QWidget *parent)
        : QSpinBox(parent)
    {
        // Read-only is set on the inner line edit, not on the spin box: the box's own
        // setReadOnly(true) would disable the arrows as well.
        lineEdit()->setReadOnly(true);
    }
};

// Takes a finished box, so that StepOnlySpinBox gets the same setup as a plain one. A new box
// holds 0, and setRange pulls that into the limits: the font size, with a minimum of 3, starts at
// 3.
QSpinBox *makeSpin(QSpinBox *box, QLatin1StringView name, int minimum, int maximum, int step = 1)
{
    box->setObjectName(QString(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

// Shorthand for makeSpin with a plain QSpinBox; the parent owns the new box.
QSpinBox *spin(QWidget *parent, QLatin1StringView name, int minimum, int maximum, int step = 1)
{
    return makeSpin(new QSpinBox(parent), name, minimum, maximum, step);
}

// The pages of the window on a screen lower than they are: they scroll up and down, never
// sideways, and the buttons below them stay in view. As wide as the pages need, and as high as
// they are unless the screen is lower.
class PagesScrollArea : public QScrollArea
{
public:
    explicit PagesScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        // Lets the area stretch the pages to its own width; otherwise they would stay at their
        // preferred size when the window is widened.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        // With no sideways scrolling, anything wider than the area would be cut off and out of
        // reach, which is why both size hints below insist on the full width.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The keyboard goes to the controls on the pages, not to the area that holds them.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        // The bar's width is reserved even while no bar is shown, so its appearance does not cover
        // the right edge of the controls: pages 340 wide with a bar of 16 ask for 356. The base
        // class hint is avoided because it is capped at a multiple of the font height.
        return widget() ? widget()->sizeHint() + QSize(scrollBarWidth(), 0)
                        : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        // The width may not shrink, but the height may go down to 120, or less if the pages need
        // less: a minimum of 500 gives 120, one of 80 stays 80. Passing on the full 500 would keep
        // the window from fitting a low screen.
        return QSize(widget()->minimumSizeHint().width() + scrollBarWidth(),
                     std::min(widget()->minimumSizeHint().height(), 120));
    }
    // Texts of another language change what the pages need; the window's layout hears of it
    // only through this area.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // updateGeometry() makes the window's layout ask for the size hints again. The event still
        // goes to the base class, whose own filter follows the size of the widget to adjust the
        // scroll bars.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Uses the bar's size hint instead of its current width, since it is also asked for before the
    // area has been laid out or the bar shown.
    int scrollBarWidth() const { return verticalScrollBar()->sizeHint().width(); }
};

// Scale factors from 0.1 to 5.0 in steps of 0.1, with two decimals so that finer values can be
// typed. The decimals are set first because QDoubleSpinBox rounds its limits to them.
QDoubleSpinBox *ratioSpin(QWidget *parent, QLatin1StringView name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString(name));
    box->setDecimals(2);
    box->setRange(0.1, 5.0);
    box->setSingleStep(0.1);
    return box;
}

// Returns the pointer with its own type, so that a control can be created, named and assigned to
// its member in one expression.
template<typename T>
T *named(T *widget, QLatin1StringView name)
{
    widget->setObjectName(QString(name));
    return widget;
}

// Made without text, like the other controls here. Most callers pass the label straight to a
// layout and keep no pointer, so the object name is the way to find it again.
QLabel *label(QWidget *parent, QLatin1StringView name)
{
    return named(new QLabel(parent), name);
}

} // namespace

// Creates the controls that connectHandlers, setOptions and options() dereference without a null
// check, so it has to run before them. It must run once: a second run would append another set of
// buttons to m_formatButtons and upset its indexes.
void OptionsWindow::buildWindow()
{
    // The window's own layout has three rows: the scroll area, the scheme buttons and the Done
    // button. What belongs to the pages goes into the inner column instead.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    auto *pages = new PagesScrollArea(this);
    auto *content = new QWidget(pages);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_convertOnlyCheck = named(new QCheckBox(this), optionsname::kConvertOnlyCheck);
    // The control was created as a child of the window; adding it to this layout moves it under
    // content, so it scrolls with the pages. The same holds for the sample, the groups and the tab
    // widgets added below.
    column->addWidget(m_convertOnlyCheck);

    m_sampleFrame = named(new QFrame(this), optionsname::kSampleFrame);
    m_sampleFrame->setFrameShape(QFrame::StyledPanel);
    // A fixed height keeps the sample from taking a share of the column's spare space.
    m_sampleFrame->setFixedHeight(56);
    auto *previewLayout = new QHBoxLayout(m_sampleFrame);
    previewLayout->setContentsMargins(1, 1, 1, 1);
    m_sample = new OptionsSample(m_sampleFrame);
    previewLayout->addWidget(m_sample);
    column->addWidget(m_sampleFrame);

    m_timeFormatGroup = named(new QGroupBox(this), optionsname::kTimeFormatGroup);
    auto *formatRow = new QHBoxLayout(m_timeFormatGroup);
    formatRow->setContentsMargins(4, 2, 4, 2);
    m_timeFormatCombo = named(new QComboBox(m_timeFormatGroup), optionsname::kTimeFormatCombo);
    // Makes own formats possible and gives the combo the line edit that connectHandlers relies on:
    // lineEdit() would be null for a combo that is not editable.
    m_timeFormatCombo->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list of offered formats.
    m_timeFormatCombo->setInsertPolicy(QComboBox::NoInsert);
    // The width is taken from the 20 characters set below, not from the longest format, which
    // could otherwise widen the whole window.
    m_timeFormatCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_timeFormatCombo->setMinimumContentsLength(20);
    m_timeFormatHelpButton
        = named(new QToolButton(m_timeFormatGroup), optionsname::kTimeFormatHelpButton);
    formatRow->addWidget(m_timeFormatCombo, 1);
    formatRow->addWidget(m_timeFormatHelpButton);
    column->addWidget(m_timeFormatGroup);

    column->addWidget(buildStampPages());
    column->addWidget(buildOutputPages());
    column->addWidget(buildFolderGroup());

    m_saveSchemeButton = named(new QPushButton(this), optionsname::kSaveSchemeButton);
    m_loadSchemeButton = named(new QPushButton(this), optionsname::kLoadSchemeButton);
    m_doneButton = named(new QPushButton(this), optionsname::kDoneButton);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then click one of them, for example closing the window while a time format is being
    // typed.
    m_doneButton->setAutoDefault(false);
    m_saveSchemeButton->setAutoDefault(false);
    m_loadSchemeButton->setAutoDefault(false);
    // Handed over after its layout has been set, as QScrollArea requires; the area then owns
    // content.
    pages->setWidget(content);
    // The filter compares with widget(), so it has an effect only once content is the area's
    // widget.
    content->installEventFilter(pages);
    // The stretch gives the spare height to the pages; the buttons below keep their natural
    // height.
    outer->addWidget(pages, 1);
    auto *schemeRow = new QHBoxLayout;
    schemeRow->addWidget(m_saveSchemeButton);
    schemeRow->addWidget(m_loadSchemeButton);
    outer->addLayout(schemeRow);
    outer->addWidget(m_doneButton);

    m_sampleTimer = named(new QTimer(this), optionsname::kSampleTimer);
    // Starting a timer that is already running begins the wait again, so a burst of starts less
    // than 50 ms apart ends in a single call of onSampleTimer.
    m_sampleTimer->setInterval(kSampleRedrawDelayMs);
    m_sampleTimer->setSingleShot(true);

    // Done when all rows are in place, because the hint is computed from them. The constants are
    // lower bounds: a hint of 356 by 600 gives a window of 356 by 635.
    resize(std::max(kClientWidth, sizeHint().width()),
           std::max(kClientHeight, sizeHint().height()));
}

QWidget *OptionsWindow::buildStampPages()
{
    // The pages are created without a parent; addTab passes them to the tab widget, which owns
    // them from then on. The titles stay empty here, as do the texts of the controls.
    m_stampPages = named(new QTabWidget(this), optionsname::kStampPages);

    // Basic set.
    auto *basic = named(new QWidget, optionsname::kBasicPage);
    auto *grid = new QGridLayout(basic);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    m_fontCombo = named(new QComboBox(basic), optionsname::kFontCombo);
    m_fontSizeSpin = spin(basic, optionsname::kFontSizeSpin, 3, 200);
    m_boldCheck = named(new QCheckBox(basic), optionsname::kBoldCheck);
    m_italicCheck = named(new QCheckBox(basic), optionsname::kItalicCheck);
    m_textColorBox = new OptionsColorBox(QString(optionsname::kTextColorBox), basic);
    // The lower limit of 10 means that fully transparent text cannot be chosen here; a stored 0
    // would be shown, and read back, as 10.
    m_textOpacitySpin = spin(basic, optionsname::kTextOpacitySpin, 10, 100, 5);
    // From 0 to 0 the arrows have nowhere to go, so both position boxes stay at 0 until they get a
    // range from the slider maxima.
    m_stampXSpin = makeSpin(new StepOnlySpinBox(basic), optionsname::kStampXSpin, 0, 0, 10);
    m_stampYSpin = makeSpin(new StepOnlySpinBox(basic), optionsname::kStampYSpin, 0, 0, 10);
    m_boxCheck = named(new QCheckBox(basic), optionsname::kBoxCheck);
    m_boxColorBox = new OptionsColorBox(QString(optionsname::kBoxColorBox), basic);
    grid->addWidget(label(basic, optionsname::kFontLabel), 0, 0);
    grid->addWidget(m_fontCombo, 0, 1, 1, 3);
    grid->addWidget(label(basic, optionsname::kFontSizeLabel), 1, 0);
    grid->addWidget(m_fontSizeSpin, 1, 1);
    grid->addWidget(m_boldCheck, 1, 2);
    grid->addWidget(m_italicCheck, 1, 3);
    grid->addWidget(label(basic, optionsname::kTextColorLabel), 2, 0);
    grid->addWidget(m_textColorBox, 2, 1);
    grid->addWidget(label(basic, optionsname::kTextOpacityLabel), 2, 2);
    grid->addWidget(m_textOpacitySpin, 2, 3);
    grid->addWidget(label(basic, optionsname::kPositionLabel), 3, 0);
    grid->addWidget(m_stampXSpin, 3, 1);
    grid->addWidget(m_stampYSpin, 3, 2);
    grid->addWidget(m_boxCheck, 4, 0, 1, 2);
    grid->addWidget(m_boxColorBox, 4, 2, 1, 2);
    m_stampPages->addTab(basic, QString());

    // Outline.
    auto *outline = named(new QWidget, optionsname::kOutlinePage);
    grid = new QGridLayout(outline);
    grid->setContentsMargins(4, 4, 4, 4);
    m_outlineCheck = named(new QCheckBox(outline), optionsname::kOutlineCheck);
    m_outlineColorBox = new OptionsColorBox(QString(optionsname::kOutlineColorBox), outline);
    m_outlineOpacitySpin = spin(outline, optionsname::kOutlineOpacitySpin, 10, 100, 10);
    // A size of 0 is accepted for the outline, while the size and distance of the shadow start at
    // 1.
    m_outlineSizeSpin = spin(outline, optionsname::kOutlineSizeSpin, 0, 10);
    m_outlineSpreadSpin = spin(outline, optionsname::kOutlineSpreadSpin, 0, 7);
    grid->addWidget(m_outlineCheck, 0, 0);
    grid->addWidget(label(outline, optionsname::kOutlineColorLabel), 0, 1);
    grid->addWidget(m_outlineColorBox, 0, 2);
    grid->addWidget(label(outline, optionsname::kOutlineOpacityLabel), 1, 0);
    grid->addWidget(m_outlineOpacitySpin, 1, 1);
    grid->addWidget(label(outline, optionsname::kOutlineSizeLabel), 1, 2);
    grid->addWidget(m_outlineSizeSpin, 1, 3);
    grid->addWidget(label(outline, optionsname::kOutlineSpreadLabel), 2, 0, 1, 2);
    grid->addWidget(m_outlineSpreadSpin, 2, 2);
    // The tab widget gives its pages a common height. The empty row 3 takes what this page does
    // not need, so the controls stay together at the top instead of being spread out.
    grid->setRowStretch(3, 1);
    m_stampPages->addTab(outline, QString());

    // Shadow.
    auto *shadow = named(new QWidget, optionsname::kShadowPage);
    grid = new QGridLayout(shadow);
    grid->setContentsMargins(4, 4, 4, 4);
    m_shadowCheck = named(new QCheckBox(shadow), optionsname::kShadowCheck);
    m_shadowColorBox = new OptionsColorBox(QString(optionsname::kShadowColorBox), shadow);
    m_shadowOpacitySpin = spin(shadow, optionsname::kShadowOpacitySpin, 10, 100, 10);
    m_shadowSizeSpin = spin(shadow, optionsname::kShadowSizeSpin, 1, 10);
    m_shadowDistanceSpin = spin(shadow, optionsname::kShadowDistanceSpin, 1, 10);
    // Both 0 and 360 can be entered. The box does not wrap round: a step up from 345 stops at 360,
    // and another one changes nothing.
    m_shadowAngleSpin = spin(shadow, optionsname::kShadowAngleSpin, 0, 360, 30);
    grid->addWidget(m_shadowCheck, 0, 0);
    grid->addWidget(label(shadow, optionsname::kShadowColorLabel), 0, 1);
    grid->addWidget(m_shadowColorBox, 0, 2, 1, 2);
    grid->addWidget(label(shadow, optionsname::kShadowOpacityLabel), 1, 0);
    grid->addWidget(m_shadowOpacitySpin, 1, 1);
    grid->addWidget(label(shadow, optionsname::kShadowSizeLabel), 1, 2);
    grid->addWidget(m_shadowSizeSpin, 1, 3);
    grid->addWidget(label(shadow, optionsname::kShadowDistanceLabel), 2, 0);
    grid->addWidget(m_shadowDistanceSpin, 2, 1);
    grid->addWidget(label(shadow, optionsname::kShadowAngleLabel), 2, 2);
    grid->addWidget(m_shadowAngleSpin, 2, 3);
    grid->setRowStretch(3, 1);
    m_stampPages->addTab(shadow, QString());

    // Word other.
    auto *words = named(new QWidget, optionsname::kWordsPage);
    grid = new QGridLayout(words);
    grid->setContentsMargins(4, 4, 4, 4);
    // Both spacings may be negative, which is why the ranges do not begin at 0; a new box still
    // starts at 0, since that lies within them.
    m_lineSpacingSpin = spin(words, optionsname::kLineSpacingSpin, -200, 5000, 5);
    m_scaleWidthSpin = ratioSpin(words, optionsname::kScaleWidthSpin);
    m_scaleHeightSpin = ratioSpin(words, optionsname::kScaleHeightSpin);
    m_wordSpacingSpin = spin(words, optionsname::kWordSpacingSpin, -200, 5000);
    grid->addWidget(label(words, optionsname::kLineSpacingLabel), 0, 0);
    grid->addWidget(m_lineSpacingSpin, 0, 1, 1, 2);
    grid->addWidget(label(words, optionsname::kScaleWidthLabel), 1, 0);
    grid->addWidget(label(words, optionsname::kScaleWidthRatioLabel), 1, 1);
    grid->addWidget(m_scaleWidthSpin, 1, 2);
    grid->addWidget(label(words, optionsname::kScaleHeightLabel), 2, 0);
    grid->addWidget(label(words, optionsname::kScaleHeightRatioLabel), 2, 1);
    grid->addWidget(m_scaleHeightSpin, 2, 2);
    grid->addWidget(label(words, optionsname::kWordSpacingLabel), 3, 0);
    grid->addWidget(m_wordSpacingSpin, 3, 1, 1, 2);
    m_stampPages->addTab(words, QString());

    // Other: the sample's background.
    auto *other = named(new QWidget, optionsname::kSampleBackPage);
    grid = new QGridLayout(other);
    grid->setContentsMargins(4, 4, 4, 4);
    m_backPictureRadio = named(new QRadioButton(other), optionsname::kBackPictureRadio);
    m_backColorRadio = named(new QRadioButton(other), optionsname::kBackColorRadio);
    m_backTransparentRadio = named(new QRadioButton(other), optionsname::kBackTransparentRadio);
    m_sampleBackColorBox = new OptionsColorBox(QString(optionsname::kSampleBackColorBox), other);
    // These buttons exclude each other just by sharing the page as parent, without a QButtonGroup.
    // One is checked from the start, so checkedIndex finds a choice even before options are
    // loaded.
    m_backPictureRadio->setChecked(true);
    grid->addWidget(label(other, optionsname::kSampleBackLabel), 0, 0, 1, 2);
    grid->addWidget(m_backPictureRadio, 1, 0);
    grid->addWidget(m_backColorRadio, 2, 0);
    grid->addWidget(m_sampleBackColorBox, 2, 1);
    grid->addWidget(m_backTransparentRadio, 3, 0);
    m_stampPages->addTab(other, QString());

    return m_stampPages;
}

QWidget *OptionsWindow::buildOutputPages()
{
    m_outputPages = named(new QTabWidget(this), optionsname::kOutputPages);

    // Output format.
    auto *formats = named(new QWidget, optionsname::kFormatPage);
    auto *grid = new QGridLayout(formats);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    // Exclusive by default and owned by the page. It carries no ids: the format is found through
    // the position in m_formatButtons.
    auto *formatGroup = new QButtonGroup(formats);
    for (QLatin1StringView name : optionsname::kFormatButtons) {
        auto *button = named(new QRadioButton(formats), name);
        formatGroup->addButton(button);
        // Appended in the order of kFormatButtons, which therefore has to match OutputFormat:
        // setFormatName and checkedFormatName convert between the two by index alone.
        m_formatButtons.push_back(button);
    }
    // The on-screen order of the buttons (indexes into kOutputFormats).
    static constexpr int kShown[] = {1, 5, 4, 9, 10, 11, 6, 2, 3, 7, 8};
    // Format 0 has the top row to itself. The eleven entries of kShown fill two columns from row 1
    // on: entry 0 (button 1) goes to row 1 left, entry 1 (button 5) to its right, and entry 10
    // (button 8) to row 6 left.
    grid->addWidget(m_formatButtons[0], 0, 0, 1, 2);
    for (int i = 0; i < int(std::size(kShown)); ++i)
        grid->addWidget(m_formatButtons[size_t(kShown[i])], 1 + i / 2, i % 2);
    // Hidden instead of left out, since a gap in m_formatButtons would shift the index of each
    // later format. It has no cell in the grid, so if visible it would lie over the page's top
    // left corner.
    m_formatButtons[12]->hide(); // WEBM is never offered
    m_formatButtons[3]->setChecked(true);
    // The formats that copy the picture follow in the same two columns.
    const OutputFormat originals[]
        = {OutputFormat::MkvOriginal, OutputFormat::MovOriginal, OutputFormat::Mp4Original};
    // Counting goes on at 11, the free cell right of the last entry: the three copies land in row
    // 6 right, row 7 left and row 7 right, and cell ends at 14.
    int cell = int(std::size(kShown));
    for (OutputFormat f : originals) {
        grid->addWidget(m_formatButtons[size_t(f)], 1 + cell / 2, cell % 2);
        ++cell;
    }

    // Each group box is the parent of its own radio buttons, so the aspect and the TV system are
    // chosen independently of each other and of the formats.
    m_aspectGroup = named(new QGroupBox(formats), optionsname::kAspectGroup);
    auto *aspectRow = new QHBoxLayout(m_aspectGroup);
    aspectRow->setContentsMargins(4, 0, 4, 0);
    m_aspectAutoRadio = named(new QRadioButton(m_aspectGroup), optionsname::kAspectAutoRadio);
    m_aspect43Radio = named(new QRadioButton(m_aspectGroup), optionsname::kAspect43Radio);
    m_aspect169Radio = named(new QRadioButton(m_aspectGroup), optionsname::kAspect169Radio);
    m_aspectAutoRadio->setChecked(true);
    aspectRow->addWidget(m_aspectAutoRadio);
    aspectRow->addWidget(m_aspect43Radio);
    aspectRow->addWidget(m_aspect169Radio);

    m_tvSystemGroup = named(new QGroupBox(formats), optionsname::kTvSystemGroup);
    auto *palRow = new QHBoxLayout(m_tvSystemGroup);
    palRow->setContentsMargins(4, 0, 4, 0);
    m_palRadio = named(new QRadioButton(m_tvSystemGroup), optionsname::kPalRadio);
    m_ntscRadio = named(new QRadioButton(m_tvSystemGroup), optionsname::kNtscRadio);
    // One of the two is checked from the start. options() reads m_palRadio alone, so anything but
    // a checked PAL button counts as NTSC.
    m_palRadio->setChecked(true);
    palRow->addWidget(m_palRadio);
    palRow->addWidget(m_ntscRadio);

    m_threadsGroup = named(new QGroupBox(formats), optionsname::kThreadsGroup);
    auto *threadRow = new QHBoxLayout(m_threadsGroup);
    threadRow->setContentsMargins(4, 0, 4, 0);
    // kMaxThreads is the limit until options are loaded; setOptions then replaces it with their
    // threadsMaximum.
    m_threadsSpin = spin(m_threadsGroup, optionsname::kThreadsSpin, 1, kMaxThreads);
    threadRow->addWidget(m_threadsSpin);

    // The first row below the formats, with the division rounded up so that a half-filled row
    // counts: 14 cells give 1 + 15 / 2 = 8, and 13 would give 8 too.
    const int groupsRow = 1 + (cell + 1) / 2;
    grid->addWidget(m_aspectGroup, groupsRow, 0, 1, 2);
    grid->addWidget(m_tvSystemGroup, groupsRow + 1, 0);
    // What a copy cannot do, shown while one is chosen, where the TV standard (discs only) goes.
    m_originalNoteLabel = label(formats, optionsname::kOriginalNoteLabel);
    // Wrapping lets a long note grow downwards instead of widening the column.
    m_originalNoteLabel->setWordWrap(true);
    // Shares its cell with m_tvSystemGroup. A grid layout allows this but draws one over the
    // other, so the two must not be visible together.
    grid->addWidget(m_originalNoteLabel, groupsRow + 1, 0);
    grid->addWidget(m_threadsGroup, groupsRow + 1, 1);
    m_outputPages->addTab(formats, QString());

    // Video rotation.
    auto *rotation = named(new QWidget, optionsname::kRotationPage);
    auto *rotationColumn = new QVBoxLayout(rotation);
    m_rotateNoneRadio = named(new QRadioButton(rotation), optionsname::kRotateNoneRadio);
    m_rotateCw90Radio = named(new QRadioButton(rotation), optionsname::kRotateCw90Radio);
    m_rotateCw270Radio = named(new QRadioButton(rotation), optionsname::kRotateCw270Radio);
    m_rotateHalfRadio = named(new QRadioButton(rotation), optionsname::kRotateHalfRadio);
    // Sets a defined choice before any options arrive; the exclusivity comes from the common
    // parent page.
    m_rotateNoneRadio->setChecked(true);
    for (QRadioButton *button :
         {m_rotateNoneRadio, m_rotateCw90Radio, m_rotateCw270Radio, m_rotateHalfRadio})
        rotationColumn->addWidget(button);
    // Takes the spare height of the page, so the four buttons stay together at the top.
    rotationColumn->addStretch();
    m_outputPages->addTab(rotation, QString());

    // Other.
    auto *other = named(new QWidget, optionsname::kOutputOtherPage);
    grid = new QGridLayout(other);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    m_copyTimestampCheck = named(new QCheckBox(other), optionsname::kCopyTimestampCheck);
    m_removeAudioCheck = named(new QCheckBox(other), optionsname::kRemoveAudioCheck);
    m_onlyHeadCheck = named(new QCheckBox(other), optionsname::kOnlyHeadCheck);
    m_onlyHeadSecondsSpin = spin(other, optionsname::kOnlyHeadSecondsSpin, 2, 3600);
    m_bitRateGroup = named(new QGroupBox(other), optionsname::kBitRateGroup);
    auto *ratioColumn = new QVBoxLayout(m_bitRateGroup);
    ratioColumn->setContentsMargins(4, 0, 4, 2);
    m_bitRateChoiceGroup = named(new QGroupBox(m_bitRateGroup), optionsname::kBitRateChoiceGroup);
    // A flat box has hardly any frame, so the nested group does not look like a box within a box.
    m_bitRateChoiceGroup->setFlat(true);
    auto *items = new QGridLayout(m_bitRateChoiceGroup);
    items->setContentsMargins(0, 0, 0, 0);
    items->setVerticalSpacing(0);
    m_bitRateChoices = new QButtonGroup(m_bitRateChoiceGroup);
    // The button's number serves as its id, its place and the end of its object name: number 5
    // stands in row 1, column 1, and options() stores it as bitRateChoice 6. Renumbering would
    // change the meaning of stored choices.
    for (int i = 0; i < 8; ++i) {
        auto *item = new QRadioButton(m_bitRateChoiceGroup);
        item->setObjectName(QString(optionsname::kBitRateChoicePrefix) + QString::number(i));
        m_bitRateChoices->addButton(item, i);
        items->addWidget(item, i / 4, i % 4);
    }
    // Makes checkedId() return 0 instead of -1 until options are loaded.
    m_bitRateChoices->button(0)->setChecked(true);
    m_customBitrateCheck = named(new QCheckBox(m_bitRateGroup), optionsname::kCustomBitrateCheck);
    // The step of 10 holds just for the start; setOptions replaces it with one that suits the
    // loaded rate.
    m_customBitrateSpin = spin(m_bitRateGroup, optionsname::kCustomBitrateSpin, 0, 523824, 10);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_customBitrateCheck);
    rateRow->addWidget(m_customBitrateSpin);
    ratioColumn->addWidget(m_bitRateChoiceGroup);
    ratioColumn->addLayout(rateRow);
    m_manualFrameRateCheck = named(new QCheckBox(other), optionsname::kManualFrameRateCheck);
    m_manualFrameRateSpin = spin(other, optionsname::kManualFrameRateSpin, 2, 3600);
    m_keepRecordingDateCheck = named(new QCheckBox(other), optionsname::kKeepRecordingDateCheck);
    m_softTimeTrackCheck = named(new QCheckBox(other), optionsname::kSoftTimeTrackCheck);
    grid->addWidget(m_copyTimestampCheck, 0, 0);
    grid->addWidget(m_removeAudioCheck, 0, 1);
    grid->addWidget(m_onlyHeadCheck, 1, 0);
    grid->addWidget(m_onlyHeadSecondsSpin, 1, 1);
    grid->addWidget(m_bitRateGroup, 2, 0, 1, 2);
    grid->addWidget(m_manualFrameRateCheck, 3, 0);
    grid->addWidget(m_manualFrameRateSpin, 3, 1);
    grid->addWidget(m_keepRecordingDateCheck, 4, 0, 1, 2);
    grid->addWidget(m_softTimeTrackCheck, 5, 0, 1, 2);
    m_outputPages->addTab(other, QString());

    return m_outputPages;
}

QWidget *OptionsWindow::buildFolderGroup()
{
    m_folderGroup = named(new QGroupBox(this), optionsname::kFolderGroup);
    auto *grid = new QGridLayout(m_folderGroup);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    m_outputFolderEdit = named(new QLineEdit(m_folderGroup), optionsname::kOutputFolderEdit);
    // The path cannot be typed, so it does not bypass the checks made by chooseOutputFolder.
    // setText still works, and options() takes the folder from this field.
    m_outputFolderEdit->setReadOnly(true);
    m_browseButton = named(new QPushButton(m_folderGroup), optionsname::kBrowseButton);
    // Kept from answering Enter, like the buttons at the bottom of the window: otherwise Enter in
    // the name pattern could open the folder browser.
    m_browseButton->setAutoDefault(false);
    m_overwriteCheck = named(new QCheckBox(m_folderGroup), optionsname::kOverwriteCheck);
    m_renameByTimeCheck = named(new QCheckBox(m_folderGroup), optionsname::kRenameByTimeCheck);
    m_keepPathCheck = named(new QCheckBox(m_folderGroup), optionsname::kKeepPathCheck);
    grid->addWidget(m_outputFolderEdit, 0, 0);
    grid->addWidget(m_browseButton, 0, 1);
    grid->addWidget(m_overwriteCheck, 1, 0, 1, 2);
    m_namePatternLabel = named(new QLabel(m_folderGroup), optionsname::kNamePatternLabel);
    m_namePatternEdit = named(new QLineEdit(m_folderGroup), optionsname::kNamePatternEdit);
    // A shortcut letter in the label's text then moves the focus to the pattern field.
    m_namePatternLabel->setBuddy(m_namePatternEdit);
    m_namePatternExample = named(new QLabel(m_folderGroup), optionsname::kNamePatternExample);
    // The pattern beside the choice it serves and its example beside the folder structure, whose
    // choice changes it too: the page grows no taller.
    auto *byTimeRow = new QHBoxLayout;
    byTimeRow->addWidget(m_renameByTimeCheck);
    byTimeRow->addWidget(m_namePatternLabel);
    // The stretch gives the field whatever width the check box and the label leave over.
    byTimeRow->addWidget(m_namePatternEdit, 1);
    grid->addLayout(byTimeRow, 2, 0, 1, 2);
    auto *keepPathRow = new QHBoxLayout;
    keepPathRow->addWidget(m_keepPathCheck);
    // Pushes the example to the right edge, away from the check box.
    keepPathRow->addStretch(1);
    keepPathRow->addWidget(m_namePatternExample);
    grid->addLayout(keepPathRow, 3, 0, 1, 2);
    return m_folderGroup;
}

// Runs after the controls exist, so the initial setChecked calls of the build methods reach no
// handler. It must run once, as a second run would make each handler answer twice.
void OptionsWindow::connectHandlers()
{
    // Every control whose value change has a handler is kept for ControlsSilenced.
    const auto answered = [this](QObject *control) {
        // m_timeFormatCombo arrives here three times, so duplicates have to be dropped. Two
        // blockers on one control could leave it silent for good: the second remembers it as
        // already blocked and, if destroyed last, restores that state.
        if (std::find(m_answeredControls.begin(), m_answeredControls.end(), control)
            == m_answeredControls.end())
            m_answeredControls.push_back(control);
    };
    // Registers the control and returns the slot to connect, in one call. The slot carries its
    // source with it, so onStampLookEdited learns which control changed without asking sender();
    // the new value in the signal is dropped.
    const auto live = [this, answered](QObject *source) {
        answered(source);
        return [this, source] { onStampLookEdited(source); };
    };
    for (QSpinBox *box :
         {m_fontSizeSpin, m_textOpacitySpin, m_outlineOpacitySpin, m_outlineSizeSpin,
          m_outlineSpreadSpin, m_shadowOpacitySpin, m_shadowSizeSpin, m_shadowDistanceSpin,
          m_shadowAngleSpin, m_lineSpacingSpin, m_wordSpacingSpin, m_threadsSpin})
        connect(box, &QSpinBox::valueChanged, this, live(box));
    for (QDoubleSpinBox *box : {m_scaleWidthSpin, m_scaleHeightSpin})
        connect(box, &QDoubleSpinBox::valueChanged, this, live(box));
    // toggled is also emitted when code calls setChecked, which is why these boxes are registered
    // for silencing. clicked, used further down, comes from a real click or click() and not from
    // setChecked.
    for (QCheckBox *box : {m_boldCheck, m_italicCheck, m_outlineCheck, m_shadowCheck, m_boxCheck})
        connect(box, &QCheckBox::toggled, this, live(box));
    for (OptionsColorBox *box :
         {m_textColorBox, m_boxColorBox, m_outlineColorBox, m_shadowColorBox, m_sampleBackColorBox})
        connect(box, &OptionsColorBox::colorChanged, this, live(box));
    for (QRadioButton *button : {m_backPictureRadio, m_backColorRadio, m_backTransparentRadio}) {
        answered(button);
        // Switching emits toggled twice, off for the old button and on for the new one. Testing
        // for on turns that into a single call: going from picture to colour, just
        // m_backColorRadio reports.
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            if (on)
                onStampLookEdited(button);
        });
    }
    connect(m_fontCombo, &QComboBox::currentIndexChanged, this, live(m_fontCombo));
    answered(m_timeFormatCombo);
    // The combo is wired in two stages: each change of the text, down to a single keystroke, goes
    // to onTimeFormatEdited, while onStampLookEdited waits until Enter is pressed, the field loses
    // the focus or an entry is picked.
    connect(m_timeFormatCombo, &QComboBox::currentTextChanged, this,
            &OptionsWindow::onTimeFormatEdited);
    connect(m_timeFormatCombo->lineEdit(), &QLineEdit::editingFinished, this,
            live(m_timeFormatCombo));
    // activated reports a pick by the user even if it is the entry already shown, and is not
    // emitted when setOptions sets the text.
    connect(m_timeFormatCombo, &QComboBox::activated, this, live(m_timeFormatCombo));

    answered(m_stampXSpin);
    answered(m_stampYSpin);
    connect(m_stampXSpin, &QSpinBox::valueChanged, this, &OptionsWindow::onPositionEdited);
    connect(m_stampYSpin, &QSpinBox::valueChanged, this, &OptionsWindow::onPositionEdited);

    // clicked also comes when the chosen button is clicked again, so onFormatChosen can run
    // without a change of format. Loading options through setFormatName does not trigger it.
    for (QRadioButton *button : m_formatButtons)
        connect(button, &QRadioButton::clicked, this, &OptionsWindow::onFormatChosen);
    connect(m_customBitrateCheck, &QCheckBox::clicked, this,
            &OptionsWindow::onCustomBitrateClicked);
    connect(m_customBitrateSpin, &QSpinBox::valueChanged, this,
            &OptionsWindow::onCustomBitrateEdited);
    connect(m_convertOnlyCheck, &QCheckBox::clicked, this, &OptionsWindow::onConvertOnlyClicked);
    for (QRadioButton *button :
         {m_rotateNoneRadio, m_rotateCw90Radio, m_rotateCw270Radio, m_rotateHalfRadio})
        connect(button, &QRadioButton::clicked, this, &OptionsWindow::onRotationChosen);

    // The remaining choices have no handler of their own; they still reach the file at once.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             m_aspectAutoRadio, m_aspect43Radio, m_aspect169Radio, m_palRadio, m_ntscRadio,
             m_copyTimestampCheck, m_removeAudioCheck, m_onlyHeadCheck, m_manualFrameRateCheck,
             m_overwriteCheck, m_renameByTimeCheck, m_keepPathCheck, m_keepRecordingDateCheck,
             m_softTimeTrackCheck})
        connect(button, &QAbstractButton::clicked, this, &OptionsWindow::saveIfVisible);
    // The group reports for all eight buttons, so they need no connections of their own. As with
    // clicked, a button checked by code does not emit idClicked.
    connect(m_bitRateChoices, &QButtonGroup::idClicked, this, &OptionsWindow::saveIfVisible);
    for (QSpinBox *box : {m_onlyHeadSecondsSpin, m_manualFrameRateSpin}) {
        // Spin boxes have no signal reserved for the user's edits; valueChanged fires for setValue
        // too, so these two are registered although they just save.
        answered(box);
        connect(box, &QSpinBox::valueChanged, this, &OptionsWindow::saveIfVisible);
    }

    // The example is brought up to date first, then the pattern is saved; saveIfVisible alone
    // would leave the old example standing.
    connect(m_namePatternEdit, &QLineEdit::textChanged, this, [this] {
        showNamePatternExample();
        saveIfVisible();
    });
    // A second connection for this box: its click already saves, and toggled renews the example,
    // also when code changes the state.
    connect(m_keepPathCheck, &QCheckBox::toggled, this, &OptionsWindow::showNamePatternExample);
    connect(m_browseButton, &QPushButton::clicked, this, &OptionsWindow::onBrowseClicked);
    connect(m_saveSchemeButton, &QPushButton::clicked, this, &OptionsWindow::onSaveSchemeClicked);
    connect(m_loadSchemeButton, &QPushButton::clicked, this, &OptionsWindow::onLoadSchemeClicked);
    connect(m_doneButton, &QPushButton::clicked, this, &OptionsWindow::onDoneClicked);
    connect(m_timeFormatHelpButton, &QToolButton::clicked, this,
            &OptionsWindow::onTimeFormatHelpClicked);
    connect(m_sampleTimer, &QTimer::timeout, this, &OptionsWindow::onSampleTimer);
}

void OptionsWindow::fillFontList()
{
    // The list has to be filled before setOptions runs, because a font that is not in it is
    // replaced by the first entry.
    QStringList families = QFontDatabase::families();
    // Stored names are often the usual Windows faces; offer those whose fontconfig substitute is
    // installed, so that such a name keeps its look instead of falling to the first font.
    for (const QString &face : {QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                QStringLiteral("Courier New")}) {
        if (families.contains(face, Qt::CaseInsensitive))
            continue;
        // QFontInfo names the family that is really used for the requested face. If Arial resolves
        // to Liberation Sans, the list gets "Arial"; if it resolves to some other family, Arial is
        // not offered.
        const QString resolved = QFontInfo(QFont(face)).family();
        if (resolved.startsWith(QLatin1String("Liberation")))
            families.append(face);
    }
    families.removeDuplicates();
    // The order matters beyond its looks: the first name after sorting is the one setOptions falls
    // back to.
    families.sort(Qt::CaseInsensitive);
    // Emptying and refilling moves the selection to the first entry and emits currentIndexChanged,
    // so a font chosen earlier has to be set again after a call.
    m_fontCombo->clear();
    m_fontCombo->addItems(families);
}

} // namespace marvane::ui
