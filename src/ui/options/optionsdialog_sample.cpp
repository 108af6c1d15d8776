/*
 * Paints a ready-made picture over the whole widget and draws the two backgrounds such a picture
 * can be built on. The backgrounds are static and use only the size passed in, so they can be made
 * without a widget. Composing the stamp is left to the caller, who hands the result to
 * setPicture().
 */
#include "ui/options/optionsdialog_sample.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/optionswindownames.h"

namespace marvane::ui {

OptionsSample::OptionsSample(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString(optionsname::kSample));
    // Tells Qt not to clear the widget first, so paintEvent() must cover the full rectangle; both
    // of its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OptionsSample::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

QImage OptionsSample::pictureBackground(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(70, 120, 190));
    sky.setColorAt(0.6, QColor(170, 200, 230));
    sky.setColorAt(1.0, QColor(220, 225, 210));
    painter.fillRect(image.rect(), sky);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath hills;
    // Two joined curves form the skyline from the left edge to the right; the lines along the
    // bottom close the shape so it can be filled.
    hills.moveTo(0, h * 0.75);
    hills.cubicTo(w * 0.25, h * 0.45, w * 0.45, h * 0.9, w * 0.7, h * 0.6);
    hills.cubicTo(w * 0.85, h * 0.45, w * 0.95, h * 0.6, w, h * 0.55);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    QLinearGradient grass(0, h * 0.5, 0, h);
    grass.setColorAt(0.0, QColor(80, 140, 70));
    grass.setColorAt(1.0, QColor(30, 70, 35));
    painter.fillPath(hills, grass);
    return image;
}

QImage OptionsSample::transparentBackground(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    constexpr int kCell = 8;
    // Only the grey cells are drawn over the white. Every second row starts one cell in: row y = 8
    // starts at x = 8, row y = 16 at 0 again.
    for (int y = 0; y < size.height(); y += kCell)
        for (int x = (y / kCell) % 2 * kCell; x < size.width(); x += 2 * kCell)
            painter.fillRect(x, y, kCell, kCell, QColor(204, 204, 204));
    return image;
}

void OptionsSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until a picture is set, the plain window colour is shown. A picture is stretched to the
    // widget's size, without keeping its proportions.
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawImage(rect(), m_picture);
}

} // namespace marvane::ui
