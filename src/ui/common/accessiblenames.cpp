#include "ui/common/accessiblenames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace marvane::ui {

namespace {

// Marks a name this file gave, so that the next language replaces it.
constexpr char kGivenHere[] = "marvaneNameFromItsLabel";

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// What a label says, or the check box or radio button that chooses what the control sets
// ("Custom frame rate", "Solid color").
QString labelText(QWidget *widget, bool switchesToo)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return plain(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget);
        switchesToo && button && button->isCheckable())
        return plain(button->text());
    return QString();
}

// The label before the control in its row; in a grid, else the one after it (a unit: "min").
QString labelBeforeIn(QLayout *layout, QWidget *control)
{
    const int index = layout->indexOf(control);
    if (index < 0) {
        for (int i = 0; i < layout->count(); ++i)
            if (QLayout *inner = layout->itemAt(i)->layout())
                if (const QString label = labelBeforeIn(inner, control); !label.isEmpty())
                    return label;
        return QString();
    }
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        const auto labelAt = [&](int c, bool switchesToo) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            return item ? labelText(item->widget(), switchesToo) : QString();
        };
        for (int c = column - 1; c >= 0; --c)
            if (const QString label = labelAt(c, true); !label.isEmpty())
                return label;
        return column + columnSpan < grid->columnCount() ? labelAt(column + columnSpan, false)
                                                         : QString();
    }
    // In a row or column of widgets: the widget just before it, when that is a label.
    for (int i = index - 1; i >= 0; --i)
        if (QWidget *before = layout->itemAt(i)->widget())
            return labelText(before, true);
    return QString();
}

QString nameFor(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            return nameFor(combo);
    if (!control->accessibleName().isEmpty() && !control->property(kGivenHere).toBool())
        return control->accessibleName();
    QWidget *parent = control->parentWidget();
    if (parent && parent->layout())
        if (const QString label = labelBeforeIn(parent->layout(), control); !label.isEmpty())
            return label;
    if (!control->toolTip().isEmpty())
        return plain(control->toolTip());
    if (auto *group = qobject_cast<QGroupBox *>(parent); group && !group->title().isEmpty())
        return plain(group->title());
    if (auto *pages = qobject_cast<QTabWidget *>(control)) {
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << plain(pages->tabText(i));
        return titles.join(QStringLiteral(", "));
    }
    return QString();
}

} // namespace

void nameControlsForScreenReaders(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        const bool ownName
            = !control->accessibleName().isEmpty() && !control->property(kGivenHere).toBool();
        if (ownName)
            continue;
        const QString name = nameFor(control);
        if (name.isEmpty())
            continue;
        control->setAccessibleName(name);
        control->setProperty(kGivenHere, true);
    }
}

} // namespace marvane::ui
