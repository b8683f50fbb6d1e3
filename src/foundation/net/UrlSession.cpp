/*
 * Sends HTTP requests through Qt's network manager and turns each reply into a future. A call from
 * another thread is first queued to the session's thread, where the reply, its idle timer and the
 * collected body are set up together and shared by the signal handlers. Those handlers stop a
 * transfer by setting a flag and then aborting the reply. The finished handler is the one place
 * that settles the promise, reading the flags to tell an oversized body, a time-out, an answer and
 * a transport failure apart.
 */
#include "foundation/net/UrlSession.h"

#include "foundation/Scheduler.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <cmath>

namespace plimsworth {

// m_what is built from m_message because `message` has already been moved from; this relies on
// m_message being declared before m_what. Keeping the bytes as a member lets what() return a
// pointer that lives as long as the error.
NetworkError::NetworkError(QNetworkReply::NetworkError code, QString message)
    : m_code(code)
    , m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

// A limit of 20971520 bytes reads as 20 MB in the message.
BodyTooLargeError::BodyTooLargeError(qint64 limit)
    : NetworkError(QNetworkReply::UnknownContentError,
        QStringLiteral("The answer is larger than %1 MB, the most that is read.").arg(double(limit) / (1024 * 1024)))
    , m_limit(limit)
{
}

namespace {

// Whether Qt's error says the exchange itself failed (no connection, refused, cut off, a broken
// protocol, a proxy that could not be reached) rather than naming the status of an answer that
// did arrive: Qt turns statuses into errors of its own (400 and 418 into
// ProtocolInvalidOperationError, 407 into ProxyAuthenticationRequiredError, others into the
// content and server ranges), and those are answers.
bool isTransportError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return false;
    default:
        break;
    }
    // Qt numbers content errors from 201 and server errors from 401. A 404 arrives as
    // ContentNotFoundError (203) and counts as an answer, while ConnectionRefusedError (1) is a
    // transport failure.
    const int code = static_cast<int>(error);
    const bool contentOrServer = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return !contentOrServer;
}

QNetworkRequest networkRequest(const UrlRequest& request)
{
    QNetworkRequest networkRequest(request.url);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    // Redirects are followed, except from https to http.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return networkRequest;
}

UrlResponse responseOf(QNetworkReply* reply)
{
    UrlResponse response;
    response.url = reply->url();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without a status attribute gets 0, which isHttp() reads as not HTTP.
    response.statusCode = status.isValid() ? status.toInt() : 0;
    for (const auto& [key, value] : reply->rawHeaderPairs()) {
        response.headers.append({ QString::fromUtf8(key), QString::fromUtf8(value) });
    }
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Parameters are cut off: "text/html; charset=utf-8" gives "text/html".
    response.mimeType = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    return response;
}

// Restarts a time-out on the main scheduler whenever the transfer makes progress.
class IdleTimeout {
public:
    IdleTimeout(std::chrono::milliseconds limit, std::function<void()> onTimeout)
        : m_limit(limit)
        , m_onTimeout(std::move(onTimeout))
    {
        restart();
    }
    ~IdleTimeout() { stop(); }
    IdleTimeout(const IdleTimeout&) = delete;
    IdleTimeout& operator=(const IdleTimeout&) = delete;

    void restart()
    {
        stop();
        m_scheduler = &Scheduler::main();
        // The callback captures `this`, so the destructor cancels a pending timer. It clears
        // m_timer first because m_onTimeout may lead back into stop(), and sets m_fired first so
        // that code reached from the callback already sees the time-out.
        m_timer = m_scheduler->schedule(m_limit, [this] {
            m_timer = 0;
            m_fired = true;
            m_onTimeout();
        });
    }
    void stop()
    {
        // A scheduler swapped out in the meantime (a test's virtual one) keeps its own timers.
        if (m_timer != 0 && m_scheduler == &Scheduler::main()) {
            m_scheduler->cancel(m_timer);
            m_timer = 0;
        }
    }
    bool fired() const { return m_fired; }

private:
    std::chrono::milliseconds m_limit;
    std::function<void()> m_onTimeout;
    Scheduler* m_scheduler = nullptr;
    Scheduler::TimerId m_timer = 0;
    bool m_fired = false;
};

} // namespace

UrlSession::UrlSession(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

UrlSession::~UrlSession() = default;

UrlSession& UrlSession::shared()
{
    // The static initialiser runs once even when several threads ask at the same time, and the
    // session is never deleted. It may be created off the main thread, so it is moved to the
    // application's thread, taking the network manager along as its child.
    static UrlSession* session = [] {
        auto* created = new UrlSession;
        if (QCoreApplication* app = QCoreApplication::instance(); app && created->thread() != app->thread()) {
            created->moveToThread(app->thread());
        }
        return created;
    }();
    return *session;
}

QFuture<UrlSession::Result> UrlSession::asyncData(const UrlRequest& request)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    if (QThread::currentThread() == thread()) {
        start(request, std::move(promise));
    } else {
        // The request is captured by value, as the caller's reference may be gone when the queued
        // call runs.
        QMetaObject::invokeMethod(
            this, [this, request, promise] { start(request, promise); }, Qt::QueuedConnection);
    }
    return future;
}

void UrlSession::start(const UrlRequest& request, std::shared_ptr<QPromise<Result>> promise)
{
    const QNetworkRequest outgoing = networkRequest(request);
    const QByteArray verb = request.method.isEmpty() ? QByteArrayLiteral("GET") : request.method.toUtf8();
    QNetworkReply* reply = nullptr;
    // Only a plain GET or HEAD uses the dedicated calls; with a body, or for any other verb, the
    // request goes out as a custom one.
    if (verb == "GET" && !request.body) {
        reply = m_manager->get(outgoing);
    } else if (verb == "HEAD" && !request.body) {
        reply = m_manager->head(outgoing);
    } else if (request.body) {
        reply = m_manager->sendCustomRequest(outgoing, verb, *request.body);
    } else {
        reply = m_manager->sendCustomRequest(outgoing, verb);
    }

    // Zero, negative, infinite and NaN time-outs become 60 seconds. Rounding up keeps a tiny
    // positive value from becoming 0 ms: 0.0004 s gives 1 ms.
    const double seconds
        = std::isfinite(request.timeoutInterval) && request.timeoutInterval > 0 ? request.timeoutInterval : 60.0;
    const auto limit = std::chrono::milliseconds(static_cast<qint64>(std::ceil(seconds * 1000.0)));
    // The timer callback holds a guarded pointer, which turns null if the reply is deleted first.
    QPointer<QNetworkReply> guarded(reply);
    auto timeout = std::make_shared<IdleTimeout>(limit, [guarded] {
        if (guarded) {
            guarded->abort();
        }
    });
    const auto progress = [timeout] { timeout->restart(); };
    connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    connect(reply, &QNetworkReply::uploadProgress, reply, progress);
    connect(reply, &QNetworkReply::metaDataChanged, reply, progress);

    // The body is taken out of the reply as it arrives, so a body over the limit is noticed
    // (and the transfer stopped) before it is all in memory.
    struct Body {
        QByteArray data;
        bool tooLarge = false;
    };
    auto body = std::make_shared<Body>();
    const qint64 maxBody = request.maximumBodySize > 0 ? request.maximumBodySize : UrlRequest::defaultMaximumBodySize;
    // The flag must be set before abort(), which can emit finished at once; that handler would
    // otherwise see just a cancelled request.
    const auto refuse = [reply, body] {
        body->tooLarge = true;
        body->data.clear();
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body, maxBody, refuse] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // A coded body may grow when decoded; only a plain one is judged by its announced size.
        const bool coded = !reply->rawHeader("Content-Encoding").isEmpty();
        if (!body->tooLarge && !coded && announced.isValid() && announced.toLongLong() > maxBody)
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maxBody, refuse] {
        if (body->tooLarge)
            return;
        // Counts the bytes held plus those waiting, before reading them. With a limit of 100 and
        // 90 held, 10 more are taken and 11 are refused, so a body of exactly the limit passes.
        if (body->data.size() + reply->bytesAvailable() > maxBody) {
            refuse();
            return;
        }
        body->data += reply->readAll();
    });

    connect(reply, &QNetworkReply::finished, this, [reply, promise, timeout, body, maxBody] {
        timeout->stop();
        // Deleted later rather than here, because this handler can run inside the reply's own
        // abort().
        reply->deleteLater();
        const QNetworkReply::NetworkError error = reply->error();
        const UrlResponse response = responseOf(reply);
        // Bytes still unread at the end count towards the limit too.
        if (!body->tooLarge && body->data.size() + reply->bytesAvailable() > maxBody)
            body->tooLarge = true;
        // The order of these cases matters. Both the size limit and the time-out end in abort(),
        // which Qt reports as a cancelled operation, so the flags are checked before the error
        // code. A 404 then passes as a result, but a connection cut off after a 200 status is
        // still a failure, since its error is a transport one.
        if (body->tooLarge) {
            promise->setException(std::make_exception_ptr(BodyTooLargeError(maxBody)));
        } else if (timeout->fired()) {
            promise->setException(std::make_exception_ptr(
                NetworkError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."))));
        } else if (error == QNetworkReply::NoError || (response.isHttp() && !isTransportError(error))) {
            body->data += reply->readAll();
            promise->addResult(Result { std::move(body->data), response });
        } else {
            promise->setException(std::make_exception_ptr(NetworkError(error, reply->errorString())));
        }
        promise->finish();
    });
}

} // namespace plimsworth
