#pragma once
// The balloon hint that points at the stamp sliders, and the sequence that shows it during the
// first starts: 3 s after files were added at the horizontal slider `barx`, 3 s later at the
// vertical slider `bary`, gone 5 s after that. GUI thread only.

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QAbstractSlider;

namespace marvane::ui {

// A balloon with the information icon, a bold title and a text, whose tail tip sits on a point.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    explicit BalloonHint(QWidget *parent = nullptr);
    void setContent(const QString &title, const QString &text);
    // Shows the balloon with its tail tip at a point in screen coordinates.
    void showAt(const QPoint &globalTip);
    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    QPoint tip() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QString m_text;
};

// Where the balloon points at a stamp slider, in the coordinates of the slider's geometry:
// for a vertical slider x = left + width / 2, y = top + height * position / maximum + 20; for a
// horizontal one x = left + width * position / maximum + 10, y = top + height. A maximum of 0
// counts as position 0.
QPoint balloonAnchor(const QRect &sliderGeometry, Qt::Orientation orientation, int position,
                     int maximum);

// The slider hint of the main window. It finds `barx` and `bary` among the window's children.
class SliderHintSequence : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShowTimes = 5; // shown while the start counter read was at most this

    SliderHintSequence(QWidget *mainWindow, int startCounter, QObject *parent = nullptr);

    // The title (main text "18") and text (main text "20") in the current language.
    void setTexts(const QString &title, const QString &text);
    // After an add operation: starts the sequence during the first starts.
    void afterAdd();
    // A stamp slider or the preview bar was pressed, or the options button used.
    void stop();
    // A run starts.
    void hideBalloon();
    // showBALLOON of the window: the balloon at one of the two stamp sliders.
    void showAt(QAbstractSlider *slider);

    int ticks() const { return m_ticks; }
    bool running() const { return m_stepTimer.isActive(); }
    BalloonHint *balloon() const { return m_balloon; }
    void setIntervals(int tickMs, int hideMs);

private:
    void step();

    QPointer<QWidget> m_window;
    int m_startCounter;
    int m_ticks = 0;
    QTimer m_stepTimer;
    QTimer m_hideTimer;
    BalloonHint *m_balloon;
};

} // namespace marvane::ui
