#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace plimsworth {

// A ready-made HTTP request: what a UrlSession sends. HttpClient::Request builds one from its
// parts; callers with a fixed address (the IP lookup) make one directly.
struct UrlRequest {
    QUrl url;
    // The request method as sent; empty means none was set (sent as GET).
    QString method;
    // Header fields; empty means none.
    QMap<QString, QString> headers;
    std::optional<QByteArray> body;
    // Seconds without progress after which the request fails with a time-out.
    double timeoutInterval = 60.0;
    // The largest body taken from the answer, in bytes (after any content decoding); a larger
    // one fails the request with BodyTooLargeError instead of filling memory.
    static constexpr qint64 defaultMaximumBodySize = 20 * 1024 * 1024;
    qint64 maximumBodySize = defaultMaximumBodySize;

    UrlRequest() = default;
    explicit UrlRequest(QUrl address)
        : url(std::move(address))
    {
    }

    // The request as a command line for curl. The multi-line form puts each option on a line
    // of its own, joined by " \" continuations. Every quoted text is escaped for the shell, so
    // running the line passes the texts to curl unchanged. Credentials in "Authorization",
    // "Proxy-Authorization" and "Cookie" headers are masked.
    QString curlCommand(bool multiline) const;

    bool operator==(const UrlRequest&) const = default;
};

// What the server answered, without the body.
struct UrlResponse {
    // The address that answered (after redirects).
    QUrl url;
    // The HTTP status code; 0 for an answer that did not come over HTTP (a file).
    int statusCode = 0;
    // Header fields in the order they arrived.
    QList<std::pair<QString, QString>> headers;
    QString mimeType;

    bool isHttp() const { return statusCode != 0; }
    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    // The first header of that name (compared case-insensitively), or a null text.
    QString header(const QString& name) const;
};

// The value shown instead of a credential in rendered requests and responses.
inline constexpr const char* maskedHeaderValue = "<redacted>";

// Whether the value of the named request header is a credential that rendered texts mask.
bool isCredentialRequestHeader(const QString& name);

} // namespace plimsworth
