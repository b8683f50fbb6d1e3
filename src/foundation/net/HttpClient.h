#pragma once

#include "foundation/FutureHelpers.h"
#include "foundation/json/Json.h"
#include "foundation/net/UrlRequest.h"
#include "foundation/net/UrlSession.h"

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

namespace plimsworth {

// The library's small HTTP client. A request is a plain value (base address, optional path,
// query parameters, method, headers, body); the client turns it into a UrlRequest and sends it
// through its session.
//
//     plimsworth::HttpClient client;
//     plimsworth::HttpClient::Request request(QUrl("https://example.com/api"));
//     request.path = "items/latest";
//     request.parameters["q"] = "a b";
//     plimsworth::thenOnLaterTurn(client.send(request), this, [](plimsworth::HttpClient::Response response) { ... });
//
// send() returns every answer that arrives, whatever its status. decode() reads the body as
// JSON and fails on a non-2xx status. Nothing is retried or logged.
class HttpClient {
public:
    // A request method. Any text can be wrapped; it is sent unchanged.
    struct HttpMethod {
        QString rawValue;

        explicit HttpMethod(QString raw)
            : rawValue(std::move(raw))
        {
        }
        bool operator==(const HttpMethod&) const = default;

        static const HttpMethod get;
        static const HttpMethod post;
        static const HttpMethod put;
        static const HttpMethod patch;
        static const HttpMethod delete_;
        static const HttpMethod head;
    };

    // The client's own failures.
    class Error : public std::exception {
    public:
        enum Code {
            // The request value cannot be turned into an address.
            invalidRequest,
            // The answer is not one the caller can use (decode: a non-2xx status).
            invalidResponse,
        };

        Error(Code code, int statusCode = 0)
            : m_code(code)
            , m_statusCode(statusCode)
        {
        }
        Code code() const { return m_code; }
        // The HTTP status of the answer that gave invalidResponse; otherwise 0.
        int statusCode() const { return m_statusCode; }
        const char* what() const noexcept override;
        // Errors are equal by their case.
        bool operator==(const Error& other) const { return m_code == other.m_code; }

    private:
        Code m_code;
        int m_statusCode;
    };

    struct Request {
        // The base address.
        QUrl url;
        // Appended to the path of `url` as one more component; may itself hold "/".
        std::optional<QString> path;
        // Query items, added to any query `url` already has.
        QMap<QString, QString> parameters;
        HttpMethod method = HttpMethod::get;
        QMap<QString, QString> headers;
        std::optional<QByteArray> body;
        // The largest answer body read (JSON answers included); a larger one fails the request
        // with BodyTooLargeError.
        qint64 maximumBodySize = UrlRequest::defaultMaximumBodySize;

        explicit Request(QUrl address)
            : url(std::move(address))
        {
        }

        // The request ready to send, with a 60 s time-out. Throws Error::invalidRequest when
        // the parts make no valid address.
        UrlRequest makeURLRequest() const;
    };

    struct Response {
        QByteArray data;
        UrlResponse urlResponse;
    };

    class Cached;

    // A client on the process-wide session.
    HttpClient();
    explicit HttpClient(UrlSession& session);

    UrlSession& session() const { return *m_session; }

    // Sends the request. A build failure (Error::invalidRequest) or a transport failure
    // (NetworkError) fails the future; every answer that arrives is a result.
    QFuture<Response> send(const Request& request) const;

    // Sends the request and decodes the body as one JSON value of T (see foundation/json).
    // Fails with the build or transport error, with Error::invalidResponse carrying the status
    // when the answer is not 2xx (whatever its body), or with the JsonError of the body.
    template <class T> QFuture<T> decode(const Request& request) const
    {
        return sendMapped<T>(request, [](Response response) {
            requireSuccess(response.urlResponse);
            return Json::decode<T>(response.data);
        });
    }

    // Throws Error::invalidResponse for an HTTP answer whose status is not 2xx.
    static void requireSuccess(const UrlResponse& response);

private:
    // Sends the request and hands its answer, mapped by `map` on the session's thread, to the
    // returned future, on a later turn of that thread than the one the session finished it in
    // (thenOnLaterTurn, which also takes calls from workers, as send and decode are made there too).
    template <class T> QFuture<T> sendMapped(const Request& request, std::function<T(Response)> map) const;

    UrlSession* m_session;
};

template <class T> QFuture<T> HttpClient::sendMapped(const Request& request, std::function<T(Response)> map) const
{
    UrlRequest built;
    try {
        built = request.makeURLRequest();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
    return thenOnLaterTurn(m_session->asyncData(built), m_session, [map](UrlSession::Result result) {
        return map(Response { std::move(result.data), std::move(result.response) });
    });
}

inline const HttpClient::HttpMethod HttpClient::HttpMethod::get { QStringLiteral("GET") };
inline const HttpClient::HttpMethod HttpClient::HttpMethod::post { QStringLiteral("POST") };
inline const HttpClient::HttpMethod HttpClient::HttpMethod::put { QStringLiteral("PUT") };
inline const HttpClient::HttpMethod HttpClient::HttpMethod::patch { QStringLiteral("PATCH") };
inline const HttpClient::HttpMethod HttpClient::HttpMethod::delete_ { QStringLiteral("DELETE") };
inline const HttpClient::HttpMethod HttpClient::HttpMethod::head { QStringLiteral("HEAD") };

inline size_t qHash(const HttpClient::Error& error, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(error.code()), seed);
}

} // namespace plimsworth
