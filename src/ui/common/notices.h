#pragma once
// Pop-up notices: small stay-on-top windows that slide up from the bottom of the screen beside the
// main window, stack by the number open, and close after their lifetime or on a click.
// GUI thread only.

#include <functional>

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace marvane::ui {

// One notice (`NoticePopup`).
class NoticePopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kDesignSize{215, 111};

    NoticePopup(const QString &text, const QString &clickHint, float scale);

    QString text() const;
    QTimer *lifetimeTimer() { return &m_lifetimeTimer; }

signals:
    void closeRequested(NoticePopup *notice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_textLabel = nullptr;
    QTimer m_lifetimeTimer;
};

// The notices of one main window: showNotice, closeNoticesWithText, closeAllNotices.
class NoticeBoard : public QObject
{
    Q_OBJECT
public:
    explicit NoticeBoard(QWidget *mainWindow);
    ~NoticeBoard() override;

    void setScaleFactor(float scale) { m_scale = scale; }
    void setClickHint(const QString &hint) { m_clickHint = hint; }
    // Where on the screen the main window has room without controls (see noticeGeometry).
    void setFreeArea(std::function<QRect()> freeArea) { m_freeArea = std::move(freeArea); }

    // Shows Text for Seconds (0: 3 s for a new notice). A notice already showing exactly Text only
    // gets a new lifetime (Seconds 0: it stays until clicked). Title is not shown.
    void showNotice(const QString &title, const QString &text, int seconds);
    void closeNoticesWithText(const QString &text);
    void closeAllNotices();

    int openCount() const { return int(m_open.size()); }
    const QList<NoticePopup *> &notices() const { return m_open; }

private:
    void closeNotice(NoticePopup *notice);

    QPointer<QWidget> m_mainWindow;
    QList<NoticePopup *> m_open;
    float m_scale = 1.0f;
    QString m_clickHint;
    std::function<QRect()> m_freeArea;
};

} // namespace marvane::ui
