#include "foundation/SingleInstanceGuard.h"

#include "foundation/AppPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace plimsworth {

namespace {
constexpr int kTimeoutMs = 2000;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent)
    , m_socketPath(AppPaths::runtimeDirectory() + QLatin1Char('/') + key + QLatin1Char('.')
                   + QString::number(::getuid()) + QStringLiteral(".sock"))
{
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::claim(const QStringList& arguments)
{
    if (handOver(arguments)) {
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // Nobody answered, so the socket file is left over from an instance that died.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            return true; // Run without the guard rather than not at all.
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::readConnection);
    return true;
}

bool SingleInstanceGuard::handOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kTimeoutMs)) {
        return false;
    }
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    socket.write(message + '\n');
    socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kTimeoutMs);
    }
    return true;
}

void SingleInstanceGuard::readConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
                QStringList arguments;
                for (const QJsonValue& value : document.array()) {
                    arguments << value.toString();
                }
                emit messageReceived(arguments);
            }
        });
    }
}

} // namespace plimsworth
