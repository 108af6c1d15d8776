/*
 * Paints a picture centred on black with a stamp layer over it. The setters just store their
 * values and ask for a repaint; all geometry is worked out again in paintEvent from the widget's
 * current size, so resizing needs no extra code. The overlay's offset and shown height are kept in
 * picture pixels and go through the same scale as the picture, which keeps the stamp at its place
 * at any size.
 */
#include "ui/mainwindow/previewview.h"

#include <algorithm>

#include <QPainter>

namespace marvane::ui {

PreviewView::PreviewView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageEn1"));
    setAutoFillBackground(false);
    // Tells Qt not to erase the background first. This holds because paintEvent fills the whole
    // widget itself; it must go on doing so.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The overlay, its offset and its height stay as they were, so the old stamp is drawn over the new
// picture until setOverlay replaces it.
void PreviewView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PreviewView::clearPicture()
{
    // The offset, the shown height and the visibility are kept for the next picture.
    m_picture = QImage();
    m_overlay = QImage();
    update();
}

void PreviewView::setOverlay(const QImage &overlay, int shownHeight)
{
    m_overlay = overlay;
    m_shownHeight = shownHeight;
    // Counted here and not in setOverlayOffset, so the count tells a newly rendered overlay from
    // one that was merely moved.
    ++m_renders;
    update();
}

void PreviewView::setOverlayOffset(QPoint offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void PreviewView::setOverlayVisible(bool visible)
{
    m_overlayVisible = visible;
    update();
}

QRectF PreviewView::pictureRect() const
{
    // A null picture has zero width and height, so this also keeps the divisions below from
    // dividing by zero. paintEvent takes the empty rectangle as "black only".
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio wins, so the whole picture fits. A 1920 x 1080 picture in an 800 x 600
    // widget gives min(0.417, 0.556), so it is 800 x 450 with 75 pixels of black above and below.
    const double scale
        = std::min(double(width()) / m_picture.width(), double(height()) / m_picture.height());
    const double w = m_picture.width() * scale;
    const double h = m_picture.height() * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform); // bilinear zoom
    p.drawImage(target, m_picture);
    if (!m_overlayVisible || m_overlay.isNull())
        return;
    // The width alone is enough, since pictureRect scales both directions alike.
    const double scale = target.width() / m_picture.width();
    // An overlay moved past the picture's edge is cut off there instead of running onto the black
    // border.
    p.setClipRect(target);
    // The height comes from m_shownHeight, not from the image: an overlay 1080 high with a shown
    // height of 810 is squeezed to three quarters while its width is untouched.
    const QRectF layer(target.left() + m_offset.x() * scale, target.top() + m_offset.y() * scale,
                       m_overlay.width() * scale, m_shownHeight * scale);
    p.drawImage(layer, m_overlay);
}

} // namespace marvane::ui
