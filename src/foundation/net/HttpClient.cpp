/*
 * Builds the UrlRequest for a Request value and supplies the parts of the client that need no
 * template. Sending goes through sendMapped, which calls makeURLRequest first, so a bad address
 * becomes a failed future and never reaches the session. The status check is separate from
 * sending: decode applies it, send does not.
 */
#include "foundation/net/HttpClient.h"

namespace plimsworth {

const char* HttpClient::Error::what() const noexcept
{
    switch (m_code) {
    case invalidRequest:
        return "invalid request";
    case invalidResponse:
        return "invalid response";
    }
    return "HTTP client error";
}

namespace {

// A path component as it goes into an address: "/" separates further components.
QString encodedPath(const QString& path)
{
    // "?", "#" and "%" are not in the exempt list, so a path cannot start a query or fragment, and
    // text that is already encoded is encoded again: "a b" gives a%20b, "%20" gives %2520.
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/!$&'()*+,;=:@"));
}

} // namespace

UrlRequest HttpClient::Request::makeURLRequest() const
{
    QUrl address = url;
    if (!address.isValid() || address.isEmpty()) {
        throw Error(Error::invalidRequest);
    }
    if (path) {
        QString joined = address.path(QUrl::FullyEncoded);
        if (!joined.endsWith(QLatin1Char('/'))) {
            joined += QLatin1Char('/');
        }
        QString component = encodedPath(*path);
        // Leading slashes go because joined already ends in one: /api with "/items" gives
        // /api/items, not /api//items.
        while (component.startsWith(QLatin1Char('/'))) {
            component.remove(0, 1);
        }
        // Both halves are percent-encoded by now; TolerantMode keeps those escapes, where
        // DecodedMode would encode their "%" again.
        address.setPath(joined + component, QUrl::TolerantMode);
    }

    QStringList items;
    if (address.hasQuery() && !address.query(QUrl::FullyEncoded).isEmpty()) {
        items.append(address.query(QUrl::FullyEncoded));
    }
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Encoding name and value apart keeps a "&" or "=" inside them from splitting the item.
        // Items follow in key order, after the query the address already had.
        items.append(
            QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value())));
    }
    // The query is always set, so a request without parameters carries an empty one.
    address.setQuery(QStringLiteral("") + items.join(QLatin1Char('&')), QUrl::TolerantMode);
    // Checked again because the new path or query can make a valid base address invalid.
    if (!address.isValid()) {
        throw Error(Error::invalidRequest);
    }

    UrlRequest request(address);
    request.timeoutInterval = 60.0;
    request.method = method.rawValue;
    request.headers = headers;
    request.body = body;
    request.maximumBodySize = maximumBodySize;
    return request;
}

HttpClient::HttpClient()
    : m_session(&UrlSession::shared())
{
}

// Keeps a plain pointer, so the session must outlive this client and its copies.
HttpClient::HttpClient(UrlSession& session)
    : m_session(&session)
{
}

QFuture<HttpClient::Response> HttpClient::send(const Request& request) const
{
    return sendMapped<Response>(request, [](Response response) { return response; });
}

// Answers that are not HTTP have no status to judge and pass.
void HttpClient::requireSuccess(const UrlResponse& response)
{
    if (response.isHttp() && !response.isSuccess()) {
        throw Error(Error::invalidResponse, response.statusCode);
    }
}

} // namespace plimsworth
