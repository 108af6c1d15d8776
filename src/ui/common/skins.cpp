/*
 * Builds ten named looks from a table of colour strings and puts the chosen one on the whole
 * QApplication, then corrects a few widgets that the palette and the application style sheet do
 * not settle. At start-up the stored number passes through initialIndex into select; the menu step
 * goes through nextIndex and stores the result first. All skin-dependent answers derive from the
 * engine's current index, so applySkinAfterChange has to run after select, or it would dress the
 * window for the previous skin.
 */
#include "ui/common/skins.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include "base/inifile.h"
#include "base/settingskeys.h"

namespace marvane::ui {

namespace {

// One row of the table, held as plain C strings so that the table can be constexpr; builtinLook
// turns a row into Qt types. Rows are filled by position, and the neighbouring fields share a
// type, so swapping two of them still compiles but mixes up the colours.
struct LookSeed
{
    const char *name;
    const char *style;
    // All in "#rrggbb" form. buttonTop and border reach only the style sheet; the others also
    // become colours of SkinLook.
    const char *window, *base, *button, *buttonTop, *text, *buttonText, *highlight, *border;
    // Corner radius of buttons in pixels; 0, as in "Metal", gives square corners.
    int radius;
};

// Colours chosen per look; buttons get a vertical gradient from buttonTop to button.
constexpr LookSeed kSeeds[] = {
    {"Blue paper", "Fusion", "#dce8f5", "#f7fbff", "#bcd3ee", "#e8f1fb", "#10243f", "#10243f",
     "#3a78c2", "#7aa3d4", 3},
    {"Blue sky", "Fusion", "#cfe6fb", "#ffffff", "#8cc4f2", "#e3f2fd", "#0d2a4a", "#0d2a4a",
     "#1e88e5", "#5aa6e6", 8},
    {"Golden", "Fusion", "#f3e2b3", "#fffaf0", "#e6c36a", "#fbecc0", "#3a2a00", "#3a2a00",
     "#b8860b", "#b89640", 5},
    {"Green world", "Fusion", "#dcecd2", "#f6fbf2", "#a9cf8e", "#e2f1d6", "#1d3e0b", "#1d3e0b",
     "#3f7d20", "#6f9e52", 5},
    {"Metal", "Windows", "#c8c8c8", "#eeeeee", "#a8a8a8", "#e4e4e4", "#1a1a1a", "#1a1a1a",
     "#5a5a5a", "#7d7d7d", 0},
    {"Red paper", "Fusion", "#f5ddd8", "#fff7f5", "#e5a79c", "#f9d9d2", "#3f0d0d", "#3f0d0d",
     "#b22222", "#c47a6f", 3},
    {"Shine", "Fusion", "#fafafa", "#ffffff", "#e6e6e6", "#ffffff", "#202020", "#202020", "#ff9800",
     "#c8c8c8", 10},
    {"Wood", "Fusion", "#c9a57a", "#f1e3cf", "#a87b4f", "#c99f72", "#2b1a0a", "#fff4e3", "#6b4423",
     "#6b4a2a", 4},
    {"Blue2", "Fusion", "#2b3f5c", "#1f2e45", "#3d5a80", "#5677a3", "#eef4ff", "#ffffff", "#5fa8ff",
     "#1a2638", 4},
    {"Cold", "Fusion", "#e6ebef", "#f8fafb", "#cdd6de", "#eef2f5", "#2a3540", "#2a3540", "#5b7fa6",
     "#9aa8b5", 2},
};

// Fills the sheet in three passes, each arg() call taking the lowest placeholders still left: %1
// to %4 are buttonTop, button, buttonText and border, %5 is the radius, %6 to %8 are highlight,
// window and text. A new placeholder therefore needs its number and its place in the chain to
// agree. The colours hold no percent sign, so inserted text is not mistaken for a placeholder.
QString makeSheet(const LookSeed &s)
{
    return QStringLiteral(
               "QPushButton, QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %1, stop:1 %2); color: %3; border: 1px solid %4; border-radius: %5px; "
               "padding: 3px 10px; }\n"
               "QPushButton:hover, QToolButton:hover { border-color: %6; }\n"
               "QPushButton:pressed, QToolButton:pressed { background: %2; }\n"
               "QPushButton:disabled, QToolButton:disabled { color: palette(mid); }\n"
               "QMenuBar { background: %7; color: %8; }\n"
               "QMenuBar::item:selected, QMenu::item:selected { background: %6; color: white; }\n"
               "QStatusBar { background: %7; }\n"
               "QTabWidget::pane { border: 1px solid %4; }\n"
               "QTabBar::tab { background: %2; color: %3; padding: 4px 10px; "
               "border: 1px solid %4; }\n"
               "QTabBar::tab:selected { background: %1; }\n")
        .arg(QLatin1String(s.buttonTop), QLatin1String(s.button), QLatin1String(s.buttonText),
             QLatin1String(s.border))
        .arg(s.radius)
        .arg(QLatin1String(s.highlight), QLatin1String(s.window), QLatin1String(s.text));
}

// Moves each channel towards white by brightness / 400 of the remaining distance: at 100 a channel
// of 0.2 becomes 0.2 + 0.8 * 0.25 = 0.4. Values above 100 count as 100, and zero or less returns
// the colour unchanged.
QColor brighter(const QColor &c, int brightness)
{
    if (brightness <= 0)
        return c;
    // Skin brightness 100 moves every colour a quarter of the way to white.
    const double f = std::min(brightness, 100) / 400.0;
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * f),
                            float(c.greenF() + (1 - c.greenF()) * f),
                            float(c.blueF() + (1 - c.blueF()) * f));
}

QPalette makePalette(const SkinLook &look, int brightness)
{
    QPalette p;
    // Writes all colour groups at once, which is why the Disabled entries come last: an earlier
    // Disabled colour would be overwritten here.
    const auto set = [&](QPalette::ColorRole role, const QColor &c) {
        p.setColor(QPalette::All, role, brighter(c, brightness));
    };
    set(QPalette::Window, look.window);
    set(QPalette::WindowText, look.text);
    set(QPalette::Base, look.base);
    set(QPalette::AlternateBase, look.window);
    set(QPalette::Text, look.text);
    set(QPalette::Button, look.button);
    set(QPalette::ButtonText, look.buttonText);
    set(QPalette::Highlight, look.highlight);
    p.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    set(QPalette::ToolTipBase, look.base);
    set(QPalette::ToolTipText, look.text);
    set(QPalette::Light, look.window.lighter(130));
    set(QPalette::Midlight, look.window.lighter(115));
    set(QPalette::Mid, look.window.darker(130));
    set(QPalette::Dark, look.window.darker(160));
    set(QPalette::Shadow, look.window.darker(250));
    // These go past the helper, so the disabled text colours are derived from the look alone,
    // without the skin brightness.
    p.setColor(QPalette::Disabled, QPalette::WindowText, look.text.lighter(170));
    p.setColor(QPalette::Disabled, QPalette::Text, look.text.lighter(170));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, look.buttonText.lighter(170));
    return p;
}

} // namespace

QStringList SkinEngine::builtinSkinNames()
{
    QStringList names;
    for (const LookSeed &s : kSeeds)
        names << QString::fromLatin1(s.name);
    // The sorted position is what gets stored, so "Cold" is 3 and "Wood" is 9 now. A new skin
    // whose name sorts before others shifts them, and an index already stored then selects a
    // different look.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Ignores case in the lookup but returns the table's own spelling. An empty name, which is what an
// index outside the list turns into, matches no row and gives nullopt.
std::optional<SkinLook> SkinEngine::builtinLook(const QString &name)
{
    for (const LookSeed &s : kSeeds) {
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) != 0)
            continue;
        return SkinLook{QString::fromLatin1(s.name),
                        QString::fromLatin1(s.style),
                        QColor(s.window),
                        QColor(s.base),
                        QColor(s.button),
                        QColor(s.text),
                        QColor(s.buttonText),
                        QColor(s.highlight),
                        makeSheet(s)};
    }
    return std::nullopt;
}

SkinEngine::SkinEngine()
    : m_names(builtinSkinNames())
{
}

// With ten names a stored 12 or -1 gives 1, "Blue sky", while no stored value gives 3, "Cold". If
// "Cold" were not in the list, indexOf would return -1 and the choice would also fall to 1.
int SkinEngine::initialIndex(std::optional<int> stored, const QStringList &names)
{
    const int index = stored.value_or(int(names.indexOf(QStringLiteral("Cold"))));
    return index < 0 || index >= names.size() ? 1 : index;
}

// Wraps at the end: of ten skins, 8 leads to 9 and 9 to 0. The initial -1 leads to 0.
int SkinEngine::nextIndex(int index, int count)
{
    return index + 1 >= count ? 0 : index + 1;
}

QString SkinEngine::currentName() const
{
    // Before the first successful select the index is -1 and value() yields an empty string, so
    // the rules below treat that state as an ordinary skin.
    return m_names.value(m_index);
}

int SkinEngine::brightness() const
{
    return currentName() == QLatin1String("Cold") ? 100 : 0;
}

bool SkinEngine::jobListGridLines() const
{
    return currentName() != QLatin1String("Cold");
}

QColor SkinEngine::statusBarTextColor() const
{
    if (currentName() == QLatin1String("Cold"))
        return QColor(0x80, 0x80, 0x80);
    // The same colour as this look's text in the table, "#1d3e0b", written in decimal.
    if (currentName() == QLatin1String("Green world"))
        return QColor(29, 62, 11);
    const auto look = builtinLook(currentName());
    return look ? look->text : QColor(Qt::black);
}

// An index without a look returns before anything is touched, so the previous skin stays whole.
void SkinEngine::select(int index)
{
    const auto look = builtinLook(m_names.value(index));
    if (!look)
        return;
    // Must be set before the palette is made, because brightness() looks at the current name; set
    // later, "Cold" would get the brightness of the skin before it.
    m_index = index;
    // The factory returns null for a style key it does not know, and the running style is then
    // kept. QApplication takes ownership of the new style. The palette is set afterwards because
    // changing the style can affect it.
    if (QStyle *style = QStyleFactory::create(look->style))
        QApplication::setStyle(style);
    QApplication::setPalette(makePalette(*look, brightness()));
    qApp->setStyleSheet(look->styleSheet);
}

std::optional<int> storedSkinIndex(const QString &settingsPath)
{
    const IniFile ini(settingsPath);
    if (!ini.valueExists(QStringLiteral("skin"), QStringLiteral("name")))
        return std::nullopt;
    bool ok = false;
    // Text that is empty or not a number counts as nothing stored. A number is passed on even when
    // it is out of range, since initialIndex does that check.
    const int v = ini.readString(inisection::kSkin, inikey::kName, {}).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void storeSkinIndex(const QString &settingsPath, int index)
{
    IniFile ini(settingsPath);
    ini.writeInteger(inisection::kSkin, inikey::kName, index);
}

void setJobListGridLines(QWidget *list, bool on)
{
    if (auto *table = qobject_cast<QTableView *>(list)) {
        table->setShowGrid(on);
        return;
    }
    // A tree view has no grid of its own, so the lines are drawn as item borders. This replaces
    // the tree's whole widget style sheet, and switching off clears it. Other widgets and null
    // match neither cast and are left alone.
    if (auto *tree = qobject_cast<QTreeView *>(list)) {
        tree->setProperty("gridLines", on);
        tree->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-right: 1px solid "
                                                "palette(midlight); border-bottom: 1px solid "
                                                "palette(midlight); }")
                               : QString());
    }
}

void applySkinAfterChange(QWidget *mainWindow, const SkinEngine &skins)
{
    if (!mainWindow)
        return;
    // Flatness has a different setter in each button class, hence the search by the common base
    // and the casts after it.
    if (auto *button = mainWindow->findChild<QAbstractButton *>(QStringLiteral("sSpeedButton2"))) {
        const bool transparent = skins.isActive();
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setFlat(transparent);
        else if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setAutoRaise(transparent);
        button->setAttribute(Qt::WA_NoSystemBackground, transparent);
    }
    // The labels copy their text colour from this widget's palette, so it is read after select has
    // changed the application's palette.
    if (auto *source = mainWindow->findChild<QWidget *>(QStringLiteral("AUTO_delay"))) {
        const QColor colour = source->palette().color(QPalette::WindowText);
        for (const char *name : {"sLabel2", "sLabel3", "sLabel4", "sLabel5"}) {
            if (auto *label = mainWindow->findChild<QLabel *>(QLatin1String(name))) {
                QPalette p = label->palette();
                p.setColor(QPalette::WindowText, colour);
                label->setPalette(p);
            }
        }
    }
    auto *list = mainWindow->findChild<QAbstractItemView *>(QStringLiteral("lvFiles"));
    if (list)
        setJobListGridLines(list, true);
    // This call decides the final state: off for "Cold", on otherwise.
    if (list)
        setJobListGridLines(list, skins.jobListGridLines());
    if (auto *status = mainWindow->findChild<QStatusBar *>(QStringLiteral("StatusBarEx1"))) {
        const QColor colour = skins.statusBarTextColor();
        QPalette p = status->palette();
        p.setColor(QPalette::WindowText, colour);
        status->setPalette(p);
        // The second selector carries the colour to labels inside the bar.
        status->setStyleSheet(
            QStringLiteral("QStatusBar, QStatusBar QLabel { color: %1; }").arg(colour.name()));
    }
}

// Writes nothing to the settings, so a stored index that is out of range stays there until
// stepSkin stores a new one.
void selectStartSkin(SkinEngine &skins, const QString &settingsPath, QWidget *mainWindow)
{
    skins.select(SkinEngine::initialIndex(storedSkinIndex(settingsPath), skins.names()));
    applySkinAfterChange(mainWindow, skins);
}

void stepSkin(SkinEngine &skins, const QString &settingsPath, QWidget *mainWindow)
{
    const int index = SkinEngine::nextIndex(skins.index(), int(skins.names().size()));
    storeSkinIndex(settingsPath, index);
    skins.select(index);
    if (mainWindow)
        if (auto *list = mainWindow->findChild<QAbstractItemView *>(QStringLiteral("lvFiles")))
            setJobListGridLines(list, true);
    applySkinAfterChange(mainWindow, skins);
}

} // namespace marvane::ui
