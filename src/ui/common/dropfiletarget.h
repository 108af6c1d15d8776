#pragma once
// A file drop target: accepts copy drops of local files on one widget and hands over the paths in
// drop order. GUI thread only.

#include <QObject>
#include <QStringList>

class QWidget;

namespace marvane::ui {

class DropFileTarget : public QObject
{
    Q_OBJECT
public:
    // Watches target (and its viewport when it scrolls).
    DropFileTarget(QWidget *target, const QString &name);

    QWidget *target() const { return m_target; }

signals:
    void dropped(DropFileTarget *target, const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
};

} // namespace marvane::ui
