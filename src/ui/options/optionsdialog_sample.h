#pragma once
// The options window's stamp sample (`sample`): shows the picture the window composes, and the
// two built-in backgrounds it can compose on (a picture, and the chequer of a transparent one).

#include <QImage>
#include <QWidget>

namespace marvane::ui {

class OptionsSample : public QWidget
{
    Q_OBJECT
public:
    explicit OptionsSample(QWidget *parent = nullptr);

    void setPicture(QImage picture);
    const QImage &picture() const { return m_picture; }

    // The picture background (`Image1`): a calm landscape-like gradient, so that light and dark
    // stamp colours both show.
    static QImage pictureBackground(QSize size);
    // The transparent background (`Image4`): the usual grey chequer.
    static QImage transparentBackground(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace marvane::ui
