#pragma once
// The job list view: one row per file entry, eight read-only columns, whole-row
// selection, grid lines, 18-pixel rows. It shows texts; the window decides what they are.
// GUI thread only.

#include <array>

#include <QStringList>
#include <QTableWidget>

namespace marvane::ui {

class JobListView : public QTableWidget
{
    Q_OBJECT
public:
    enum Column {
        ColNumber = 0,
        ColFile,
        ColResolution,
        ColTimeSource,
        ColInterval,
        ColDuration,
        ColProgress,
        ColState,
        ColumnCount
    };

    explicit JobListView(QWidget *parent = nullptr);

    void setHeaderTexts(const QStringList &captions);
    // Appends a row with the given column texts (column 0 is numbered here).
    int appendRow(const QStringList &texts);
    void setRowTexts(int row, const QStringList &texts);
    void setCell(int row, int column, const QString &text);
    // The time-source cell's tooltip, and a warning mark in it when the row's sources disagree.
    void setTimeSourceNote(int row, const QString &tip, bool warning);
    QString cell(int row, int column) const;
    // Writes 1..N into column 0.
    void renumber();
    // The selected row, -1 for none.
    int selectedRow() const;
    void selectRow(int row);
    void setColumnWidths(const std::array<int, 8> &widths);

signals:
    // Every change of a row's selection, as the list reports it: the row and whether it is now
    // selected.
    void rowSelectionChanged(int row, bool selected);
    // A key moved the selection to another row: the keyboard's click.
    void rowChosenByKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace marvane::ui
