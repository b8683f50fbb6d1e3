/*
 * Gathers each connection's bytes in a buffer of its own until the header block and the declared
 * body are in, then parses them into an exchange, records it and picks the answer: a route first,
 * then the handler, then a 404. Routes and the handler are looked up when a request is complete,
 * so a test may set them after construction but before that moment. Everything runs in socket
 * signals, so a test that blocks its thread without turning the event loop gets no answer.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of network code: it runs on the test's own
// event loop, answers each request from a table of routes (or a handler) and records what it
// received. One request per connection; the connection closes after the answer.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

struct HttpExchange {
    QByteArray method;
    // The request target as sent: path and query.
    QByteArray target;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    // "/a?b=1" gives "/a"; a target without '?' is returned whole.
    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
};

struct HttpAnswer {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Never answer (to provoke time-outs).
    bool hang = false;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        // Port 0 lets the system pick a free port, which port() then reports. A failed listen
        // shows only through isListening().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                accept(socket);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const
    {
        // The path goes in last, so an escape in it such as "%20" is not taken for a place marker.
        // It must bring its own leading slash.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
    }

    // Answers requests for `path` (the target without its query).
    void route(const QByteArray& path, HttpAnswer answer) { m_routes[path] = std::move(answer); }
    // Answers every request not in the routes.
    void setHandler(std::function<HttpAnswer(const HttpExchange&)> handler) { m_handler = std::move(handler); }

    const QList<HttpExchange>& requests() const { return m_requests; }
    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const HttpExchange& exchange : m_requests) {
            n += exchange.path() == path ? 1 : 0;
        }
        return n;
    }

private:
    void accept(QTcpSocket* socket)
    {
        // Shared with the lambda below, so the buffer lives as long as the socket's connection to
        // it.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            // A request may arrive in several pieces; until it is complete, each new piece has the
            // buffer parsed again from the start.
            if (end < 0) {
                return;
            }
            HttpExchange exchange;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            exchange.method = requestLine.value(0);
            exchange.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0) {
                    exchange.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
            }
            const qsizetype length = exchange.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's "\r\n\r\n": with end at 60 and a length of 5, 69 bytes are
            // needed. Without a Content-Length the body counts as empty.
            if (buffer->size() < end + 4 + length) {
                return;
            }
            exchange.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Recorded before the answer is chosen, so the handler already finds its own request
            // in requests(), and hanging requests count too.
            m_requests.append(exchange);
            answer(socket,
                m_routes.contains(exchange.path()) ? m_routes.value(exchange.path())
                    : m_handler                    ? m_handler(exchange)
                                                   : HttpAnswer { 404, {}, "not found" });
        });
    }

    static void answer(QTcpSocket* socket, const HttpAnswer& answer)
    {
        if (answer.hang) {
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : answer.headers) {
            head += name + ": " + value + "\r\n";
        }
        socket->write(head + "\r\n" + answer.body);
        socket->flush();
        // Closes only once the pending bytes are written; the disconnected signal then deletes the
        // socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QByteArray, HttpAnswer> m_routes;
    std::function<HttpAnswer(const HttpExchange&)> m_handler;
    QList<HttpExchange> m_requests;
};

} // namespace testsupport
