#pragma once
// A colour box of the options window: a button showing its colour that opens the colour chooser.
// The value is kept in the settings file's 0x00BBGGRR layout.

#include <QToolButton>

#include "settings/options.h"

namespace marvane::ui {

class OptionsColorBox : public QToolButton
{
    Q_OBJECT
public:
    explicit OptionsColorBox(const QString &objectName, QWidget *parent = nullptr);

    ColorRef colorRef() const { return m_color; }
    // Sets the colour; emits colorChanged only when it differs.
    void setColorRef(ColorRef color);
    QColor color() const { return toQColor(m_color); }

    static QColor toQColor(ColorRef color);
    static ColorRef fromQColor(const QColor &color);

signals:
    void colorChanged(marvane::ColorRef color);

private:
    void choose();
    void updateSwatch();

    ColorRef m_color = 0;
};

} // namespace marvane::ui
