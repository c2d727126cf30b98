#ifndef CUTTINGDISPLAYRELAY_H
#define CUTTINGDISPLAYRELAY_H

#include <QObject>
#include <QString>
#include <QTcpServer>

class QIODevice;
class QTcpSocket;

// An X display reached over TCP that relays to the test's own display (its
// local socket) and cuts each connection once the server has sent it
// "limit" bytes, as a link that breaks while a program starts. Runs in the
// test's event loop.
class CuttingDisplayRelay : public QObject
{
    Q_OBJECT

public:
    // "display" is the test's own, as ":N".
    CuttingDisplayRelay(const QString &display, qint64 limit);

    // For DISPLAY; empty where no port could be had.
    QString Display() const { return m_display; }

private:
    void Accept();
    void Relay(QIODevice &from, QIODevice &to, QTcpSocket &client, qint64 &carried) const;

    QString m_socketPath;
    qint64 m_limit;
    QTcpServer m_server;
    QString m_display;
};

#endif
