/*
 * Shows the job list as a table of texts and reports what happens to the selection. Row texts go
 * through setCell, which creates an item when a cell has none, so appendRow, setRowTexts and
 * renumber can write to fresh cells. Selection changes leave as rowSelectionChanged, whether they
 * come from the mouse, a key or selectRow; a key press that moves the selection adds
 * rowChosenByKey afterwards.
 */
#include "ui/mainwindow/joblistview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>

namespace marvane::ui {

JobListView::JobListView(QWidget *parent)
    : QTableWidget(0, ColumnCount, parent)
{
    setObjectName(QStringLiteral("lvFiles"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    // The selection stays visible when the list loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                // Selecting a row changes one index per column, so the indexes are reduced to
                // distinct rows. Rows that lost the selection are reported before those that
                // gained it: moving from row 2 to row 5 emits (2, false), then (5, true).
                QList<int> gone;
                for (const QModelIndex &i : deselected.indexes()) {
                    if (!gone.contains(i.row()))
                        gone.append(i.row());
                }
                for (int row : gone)
                    emit rowSelectionChanged(row, false);
                QList<int> come;
                for (const QModelIndex &i : selected.indexes()) {
                    if (!come.contains(i.row()))
                        come.append(i.row());
                }
                for (int row : come)
                    emit rowSelectionChanged(row, true);
            });
}

void JobListView::setHeaderTexts(const QStringList &captions)
{
    setHorizontalHeaderLabels(captions);
}

int JobListView::appendRow(const QStringList &texts)
{
    const int row = rowCount();
    insertRow(row);
    setRowTexts(row, texts);
    // Written last, so that the running number replaces whatever texts holds for column 0: the row
    // with index 4 shows 5.
    setCell(row, ColNumber, QString::number(row + 1));
    return row;
}

// A short list leaves the remaining cells as they were; surplus texts are ignored.
void JobListView::setRowTexts(int row, const QStringList &texts)
{
    for (int c = 0; c < ColumnCount && c < texts.size(); ++c)
        setCell(row, c, texts[c]);
}

// A row outside the table is ignored. An unchanged text is left alone, so repeated updates cost no
// repaint.
void JobListView::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount())
        return;
    QTableWidgetItem *item = this->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        setItem(row, column, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

void JobListView::setTimeSourceNote(int row, const QString &tip, bool warning)
{
    // Writing the cell's own text back changes nothing visible but makes sure that an item exists
    // to carry the tooltip and the icon.
    setCell(row, ColTimeSource, cell(row, ColTimeSource));
    QTableWidgetItem *item = this->item(row, ColTimeSource);
    if (!item)
        return;
    item->setToolTip(tip);
    // The empty icon takes away a mark set by an earlier call.
    item->setIcon(warning ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
}

QString JobListView::cell(int row, int column) const
{
    const QTableWidgetItem *i = item(row, column);
    return i ? i->text() : QString();
}

void JobListView::renumber()
{
    for (int r = 0; r < rowCount(); ++r)
        setCell(r, ColNumber, QString::number(r + 1));
}

int JobListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void JobListView::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    QTableWidget::selectRow(row);
    // NoUpdate moves the current cell without touching the selection. Arrow keys start from the
    // current cell, so it has to be in the selected row.
    setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
}

void JobListView::setColumnWidths(const std::array<int, 8> &widths)
{
    for (int c = 0; c < ColumnCount; ++c)
        setColumnWidth(c, widths[size_t(c)]);
}

void JobListView::keyPressEvent(QKeyEvent *event)
{
    // The base class moves the selection, so comparing the row before and after tells whether this
    // key did it. A key that leaves no row selected, which gives -1, emits nothing.
    const int before = selectedRow();
    QTableWidget::keyPressEvent(event);
    if (selectedRow() != before && selectedRow() >= 0)
        emit rowChosenByKey();
}

} // namespace marvane::ui
