#pragma once
// The splash window (`Tflashfrm`) shown while the main window is being built.

#include <QWidget>

namespace marvane::ui {

class Tflashfrm : public QWidget
{
    Q_OBJECT
public:
    // The Chinese edition shows the name after three blanks, the English one without them.
    explicit Tflashfrm(bool chineseEdition);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace marvane::ui
