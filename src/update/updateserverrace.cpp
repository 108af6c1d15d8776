/*
 * Asks up to two servers for the same small file and settles on one base address. Each reply feeds
 * onData, which passes a winner to choose, while a counter of running requests tells when no
 * answer can come any more. waitForChoice starts the requests if needed, turns a nested event loop
 * until one of these signals or the timer ends it, and then falls back to a fixed base.
 */
#include "update/updateserverrace.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace marvane {

namespace {

constexpr char kProbePath[] = "/iptest.txt";
constexpr int kRequestTimeoutMs = 30000;
constexpr int kMaxRedirects = 5;

} // namespace

UpdateServerRace::UpdateServerRace(QString primaryBase, QString secondaryBase,
                                   QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_primary(std::move(primaryBase))
    , m_secondary(std::move(secondaryBase))
    , m_network(network)
{
}

UpdateServerRace::~UpdateServerRace()
{
    // Requests still running are left alone; their owner (the network manager) ends them.
    for (QNetworkReply *reply : {m_primaryReply.data(), m_secondaryReply.data()})
        if (reply)
            reply->disconnect(this);
}

QNetworkReply *UpdateServerRace::ask(const QString &base)
{
    QNetworkRequest request(QUrl(base + QLatin1String(kProbePath)));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; ICS)"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml,*/*");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kRequestTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    ++m_running;
    connect(reply, &QNetworkReply::finished, this, [this] {
        // The count reaches zero only with the last reply, so one server failing early does not
        // end the wait for the other.
        if (--m_running == 0 && m_chosen.isEmpty())
            emit allEnded();
    });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    return reply;
}

void UpdateServerRace::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_secondary.isEmpty()) {
        m_secondaryReply = ask(m_secondary);
        connect(m_secondaryReply, &QIODevice::readyRead, this,
                [this, r = m_secondaryReply.data()] { onData(r, false); });
    }
    if (!m_primary.isEmpty()) {
        m_primaryReply = ask(m_primary);
        connect(m_primaryReply, &QIODevice::readyRead, this,
                [this, r = m_primaryReply.data()] { onData(r, true); });
    }
}

void UpdateServerRace::onData(QNetworkReply *reply, bool primary)
{
    // The reply is emptied even after a winner is known.
    const QByteArray data = reply->readAll();
    if (!m_chosen.isEmpty() || data.isEmpty())
        return;
    if (!primary) {
        choose(m_secondary);
        return;
    }
    m_primaryData += data;
    // The pieces are joined first, so "O" followed by "K" wins, while "OK" and a line end arriving
    // together do not match.
    if (m_primaryData == "OK")
        choose(m_primary);
}

void UpdateServerRace::choose(const QString &base)
{
    if (!m_chosen.isEmpty())
        return;
    m_chosen = base;
    emit chosenChanged(m_chosen);
}

QString UpdateServerRace::waitForChoice(int waitMs)
{
    start();
    // With nothing running, no signal would come and the loop would sit out the whole wait.
    if (m_chosen.isEmpty() && m_running > 0) {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &UpdateServerRace::chosenChanged, &loop, &QEventLoop::quit);
        connect(this, &UpdateServerRace::allEnded, &loop, &QEventLoop::quit);
        timeout.start(waitMs);
        loop.exec();
    }
    // This changes nothing when a server has won. After a timeout it fixes the fallback, so a late
    // answer cannot replace it.
    choose(m_primary.isEmpty() ? m_secondary : m_primary);
    return m_chosen;
}

} // namespace marvane
