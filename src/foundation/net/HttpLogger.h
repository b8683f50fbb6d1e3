#pragma once

#include "foundation/net/UrlRequest.h"

#include <QByteArray>
#include <QString>

namespace plimsworth {

// Renders HTTP traffic as short log texts for diagnostics. It only builds text; it writes
// nothing anywhere.
//
//   → POST https://example.com/items
//   Content-Type: application/json
//   {"name":"x"}
//
//   ← 404 Not Found
//   Content-Type: text/html
//   <html>…
//
// One "Name: value" line per header field, then the body as UTF-8 (nothing when it is absent
// or not UTF-8); no blank line between them and no line feed after the body. Credentials
// ("Authorization", "Proxy-Authorization", "Cookie" and answered "Set-Cookie" values) are
// masked.
class HttpLogger {
public:
    HttpLogger() = default;

    QString log(const UrlRequest& request) const;
    QString log(const UrlResponse& response, const QByteArray& data) const;
};

} // namespace plimsworth
