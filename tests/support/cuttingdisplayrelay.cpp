#include "cuttingdisplayrelay.h"

#include <QLocalSocket>
#include <QTcpSocket>

#include <memory>

namespace {

// X's TCP port for display N.
constexpr quint16 FirstXPort = 6000;

} // namespace

CuttingDisplayRelay::CuttingDisplayRelay(const QString &display, qint64 limit)
    : m_socketPath(QStringLiteral("/tmp/.X11-unix/X") + display.section(u':', 1).section(u'.', 0, 0)),
      m_limit(limit)
{
    // The first display number whose port is free.
    for (int number = 70; number < 200; ++number) {
        if (m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(FirstXPort + number))) {
            m_display = QStringLiteral("localhost:%1").arg(number);
            break;
        }
    }
    connect(&m_server, &QTcpServer::newConnection, this, &CuttingDisplayRelay::Accept);
}

void CuttingDisplayRelay::Accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto *server = new QLocalSocket(client); // goes with the client
        auto sent = std::make_shared<qint64>(0);
        auto received = std::make_shared<qint64>(0);
        connect(client, &QTcpSocket::readyRead, client,
                [this, client, server, received] { Relay(*client, *server, *client, *received); });
        connect(server, &QLocalSocket::readyRead, client,
                [this, client, server, sent] { Relay(*server, *client, *client, *sent); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(server, &QLocalSocket::disconnected, client, [client] { client->abort(); });
        server->connectToServer(m_socketPath);
        if (!server->waitForConnected())
            client->abort();
    }
}

// Each direction counts what it carried; past the limit the client's
// connection is cut, without a word, as a broken link leaves it.
void CuttingDisplayRelay::Relay(QIODevice &from, QIODevice &to, QTcpSocket &client, qint64 &carried) const
{
    const QByteArray data = from.readAll();
    to.write(data.left(qMax<qint64>(m_limit - carried, 0)));
    carried += data.size();
    if (carried > m_limit)
        client.abort();
}
