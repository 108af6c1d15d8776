/*
 * Holds one colour as a 24-bit number with red in the low byte and shows it as a bordered swatch
 * on the button. A click runs choose(), whose answer goes through setColorRef(), where the value
 * changes, the swatch is redrawn and colorChanged goes out. QColor is used only for Qt's painting
 * and chooser, through the two static converters.
 */
#include "ui/options/optionsdialog_colorbox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace marvane::ui {

OptionsColorBox::OptionsColorBox(const QString &objectName, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(objectName);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Must come before updateSwatch(), which sizes its pixmap from iconSize().
    setIconSize(QSize(28, 14));
    connect(this, &QToolButton::clicked, this, &OptionsColorBox::choose);
    updateSwatch();
}

QColor OptionsColorBox::toQColor(ColorRef color)
{
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

ColorRef OptionsColorBox::fromQColor(const QColor &color)
{
    return ColorRef(color.red()) | (ColorRef(color.green()) << 8) | (ColorRef(color.blue()) << 16);
}

void OptionsColorBox::setColorRef(ColorRef color)
{
    // Drops the top byte, so 0xFF0000FF and 0x000000FF count as the same red and send no second
    // signal.
    color &= 0x00ffffff;
    if (color == m_color)
        return;
    m_color = color;
    updateSwatch();
    emit colorChanged(m_color);
}

void OptionsColorBox::choose()
{
    const QColor chosen = QColorDialog::getColor(color(), this);
    // A cancelled chooser returns an invalid colour, which leaves the value alone.
    if (chosen.isValid())
        setColorRef(fromQColor(chosen));
}

void OptionsColorBox::updateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(color());
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

} // namespace marvane::ui
