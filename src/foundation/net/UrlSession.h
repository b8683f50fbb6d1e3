#pragma once

#include "foundation/net/UrlRequest.h"

#include <QByteArray>
#include <QFuture>
#include <QNetworkReply>
#include <QObject>
#include <QPromise>
#include <QString>

#include <exception>
#include <memory>

class QNetworkAccessManager;

namespace plimsworth {

// A transport failure: no connection, a time-out, a cancelled or refused request. `code` is
// Qt's network error; NoError with an empty message stands for a request that ended with
// neither an answer nor an error.
class NetworkError : public std::exception {
public:
    NetworkError(QNetworkReply::NetworkError code, QString message);

    QNetworkReply::NetworkError code() const { return m_code; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    QByteArray m_what;
};

// An answer whose body is larger than the request allows (`UrlRequest::maximumBodySize`): the
// transfer is stopped as soon as that is known.
class BodyTooLargeError : public NetworkError {
public:
    explicit BodyTooLargeError(qint64 limit);
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
};

// Sends ready-made requests over one network access manager on the main thread.
//
//     plimsworth::thenOnLaterTurn(
//         plimsworth::UrlSession::shared().asyncData(plimsworth::UrlRequest(QUrl("https://example.com/ip.json"))),
//         this, [](plimsworth::UrlSession::Result result) {
//             if (result.response.isSuccess()) { ... result.data ... }
//         });
//
// Every answer that arrives is a result, whatever its status: callers look at
// `response.statusCode`. Transport failures fail the future with NetworkError. A request fails
// with QNetworkReply::TimeoutError after `timeoutInterval` seconds without progress, measured
// on the main Scheduler (so tests time out in virtual time), and with BodyTooLargeError once
// its answer announces or delivers more than `maximumBodySize` bytes.
class UrlSession : public QObject {
    Q_OBJECT
public:
    struct Result {
        QByteArray data;
        UrlResponse response;
    };

    // Create on the main thread (or a thread that runs an event loop for the session's life).
    explicit UrlSession(QObject* parent = nullptr);
    ~UrlSession() override;

    // The process-wide session, created on first use on the main thread.
    static UrlSession& shared();

    // Sends the request. Callable from any thread; the future is fulfilled on the session's
    // thread, so continuations that need another thread name their context.
    QFuture<Result> asyncData(const UrlRequest& request);

private:
    void start(const UrlRequest& request, std::shared_ptr<QPromise<Result>> promise);

    QNetworkAccessManager* m_manager;
};

} // namespace plimsworth
