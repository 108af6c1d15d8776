/*
 * Wraps event delivery in a try block and hands an escaped exception to one replaceable handler,
 * which is never left empty: passing an empty function installs the error box.
 */
#include "ui/common/application.h"

#include <exception>

#include <QMessageBox>

#include "ui/common/prompts.h"

namespace marvane::ui {

MarvaneApplication::MarvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setErrorHandler({});
}

void MarvaneApplication::setErrorHandler(std::function<void(const QString &)> handler)
{
    if (handler) {
        m_errorHandler = std::move(handler);
        return;
    }
    m_errorHandler = [](const QString &message) {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), errorBoxText(message));
    };
}

bool MarvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        m_errorHandler(QString::fromUtf8(e.what()));
    } catch (...) {
        m_errorHandler(QStringLiteral("Unknown error"));
    }
    // After a caught error the event counts as not handled, and the event loop goes on.
    return false;
}

} // namespace marvane::ui
