#pragma once
// The preview view (`ImageEn1`): a picture fitted into the widget keeping its aspect on black,
// and a transparent overlay laid over it at an offset in picture pixels, scaled with it.
// Moving the overlay repaints without touching the overlay's pixels. GUI thread only.

#include <QImage>
#include <QWidget>

namespace marvane::ui {

class PreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void clearPicture();

    // A new overlay; shownHeight is the height in picture pixels it covers (it may squeeze it).
    void setOverlay(const QImage &overlay, int shownHeight);
    void setOverlayOffset(QPoint offset);
    void setOverlayVisible(bool visible);

    const QImage &overlay() const { return m_overlay; }
    QPoint overlayOffset() const { return m_offset; }
    int overlayShownHeight() const { return m_shownHeight; }
    bool overlayVisible() const { return m_overlayVisible; }
    int overlayCount() const { return m_overlay.isNull() ? 1 : 2; }
    // How many overlay images were handed over so far (moves do not count).
    int overlayRenderCount() const { return m_renders; }

    // Where the picture lands in widget coordinates.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QImage m_overlay;
    QPoint m_offset;
    int m_shownHeight = 0;
    bool m_overlayVisible = true;
    int m_renders = 0;
};

} // namespace marvane::ui
