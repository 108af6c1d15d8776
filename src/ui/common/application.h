#pragma once
// The application object of the window: an error that escapes any event handler is shown in an
// error box with the application title, and the program goes on.

#include <functional>

#include <QApplication>

namespace marvane::ui {

class MarvaneApplication : public QApplication
{
    Q_OBJECT
public:
    MarvaneApplication(int &argc, char **argv);

    // Who shows an escaped error (default: the error box). Tests record instead.
    void setErrorHandler(std::function<void(const QString &)> handler);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::function<void(const QString &)> m_errorHandler;
};

} // namespace marvane::ui
