#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Small text conversions shared by the HTTP renderings.
namespace plimsworth::httptext {

// The address as sent on the wire (percent-encoded); empty for an empty address.
QString absoluteText(const QUrl& url);

// The bytes as UTF-8 text; none when absent or not valid UTF-8.
std::optional<QString> utf8Text(const std::optional<QByteArray>& bytes);

// The standard reason phrase of an HTTP status code ("Not Found"); a generic phrase of the
// code's class for codes without one of their own.
QString reasonPhrase(int statusCode);

} // namespace plimsworth::httptext
