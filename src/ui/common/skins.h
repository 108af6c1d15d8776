#pragma once
// Skins: ten named looks built from a Qt style, a palette and a style sheet, stepped through by
// one menu item. The index into the sorted name list is stored as "skin"/"name"; a stored index
// outside the list selects index 1. After every change the main window gets the adjustments of
// "Cold" and "Green world" (skin brightness, job-list grid lines, status bar text colour).
// GUI thread only.

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

namespace marvane::ui {

struct SkinLook
{
    QString name;
    QString style; // Qt style key ("Fusion", "Windows")
    QColor window, base, button, text, buttonText, highlight;
    QString styleSheet; // application-wide additions: buttons, menus, tabs
};

class SkinEngine
{
public:
    SkinEngine();

    // The names of every skin, sorted by name case-insensitively.
    const QStringList &names() const { return m_names; }
    static QStringList builtinSkinNames();
    static std::optional<SkinLook> builtinLook(const QString &name);

    // The start-up choice: the stored index, "Cold" when none is stored, 1 when it is outside.
    static int initialIndex(std::optional<int> stored, const QStringList &names);
    static int nextIndex(int index, int count);

    // Applies the look to the whole application (style, palette, style sheet).
    void select(int index);
    int index() const { return m_index; }
    QString currentName() const;
    bool isActive() const { return m_index >= 0; }

    // What the after-change rule gives the current skin.
    int brightness() const;
    bool jobListGridLines() const;
    QColor statusBarTextColor() const;

private:
    QStringList m_names;
    int m_index = -1;
};

// Reads "skin"/"name" of the settings file; nothing when the key is missing or not a number.
std::optional<int> storedSkinIndex(const QString &settingsPath);
void storeSkinIndex(const QString &settingsPath, int index);

// The after-change rule applied to a main window's children, found by their object names
// (sSpeedButton2, sLabel2 to sLabel5, AUTO_delay, lvFiles, StatusBarEx1); missing ones are
// skipped.
void applySkinAfterChange(QWidget *mainWindow, const SkinEngine &skins);
// Switches the grid lines of a job list (a table view, or the row borders of a tree view).
void setJobListGridLines(QWidget *list, bool on);

// Start-up: select the stored (or default) skin and apply the after-change rule.
void selectStartSkin(SkinEngine &skins, const QString &settingsPath, QWidget *mainWindow);
// The "Skins" menu item: the next skin, stored, selected, grid lines on, after-change rule.
void stepSkin(SkinEngine &skins, const QString &settingsPath, QWidget *mainWindow);

} // namespace marvane::ui
