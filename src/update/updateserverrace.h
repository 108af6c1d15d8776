#pragma once
// The race of the two update servers: both are asked for their probe file at once (the secondary
// first); the primary wins when everything it sent so far is exactly "OK", the secondary wins
// with any data at all. The first winner is kept; later data changes nothing.
// GUI thread (or any thread with an event loop); the requests run on that thread's loop.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace marvane {

class UpdateServerRace : public QObject
{
    Q_OBJECT
public:
    // Bases are full addresses ("http://host"); an empty base takes no part.
    UpdateServerRace(QString primaryBase, QString secondaryBase, QNetworkAccessManager *network,
                     QObject *parent = nullptr);
    ~UpdateServerRace() override;

    void start();
    // Runs the event loop until a server won or the wait has passed; then the primary base
    // (or, without one, the secondary) is taken. Returns the chosen base.
    QString waitForChoice(int waitMs);
    const QString &chosen() const { return m_chosen; }

signals:
    void chosenChanged(const QString &base);
    // Every request ended without a winner: waiting longer cannot change the outcome.
    void allEnded();

private:
    QNetworkReply *ask(const QString &base);
    void onData(QNetworkReply *reply, bool primary);
    void choose(const QString &base);

    QString m_primary;
    QString m_secondary;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_primaryReply;
    QPointer<QNetworkReply> m_secondaryReply;
    QByteArray m_primaryData;
    QString m_chosen;
    int m_running = 0;
    bool m_started = false;
};

} // namespace marvane
