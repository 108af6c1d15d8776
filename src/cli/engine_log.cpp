#include "cli/engine_log.h"

#include <cstring>
#include <memory>

#include "base/debuglog.h"

namespace marvane::cli {

namespace {

// Qt's message handler is a plain function: it reaches the log of the one object that installed
// it through this pointer, set and cleared by that object only.
struct Route
{
    DebugLog log;
    QtMessageHandler previous;
};
std::unique_ptr<Route> g_route;

void routeMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && std::strcmp(context.category, "marvane.engine") == 0) {
        g_route->log.append(QStringLiteral(" Engine:"), text);
        return;
    }
    if (g_route->previous)
        g_route->previous(type, context, text);
}

} // namespace

EngineNotesToLog::EngineNotesToLog(const QString &logPath)
{
    g_route.reset(new Route{DebugLog(logPath), nullptr});
    m_previous = qInstallMessageHandler(routeMessage);
    g_route->previous = m_previous;
}

EngineNotesToLog::~EngineNotesToLog()
{
    qInstallMessageHandler(m_previous);
    g_route.reset();
}

} // namespace marvane::cli
