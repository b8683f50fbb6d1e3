/*
 * Builds a log text from a start line, the header lines and the body, in the same way for requests
 * and answers. A masked header keeps its name and loses only its value, so the log still shows
 * that it was present.
 */
#include "foundation/net/HttpLogger.h"

#include "foundation/net/HttpText.h"

namespace plimsworth {

namespace {

QString headerLine(const QString& key, const QString& value)
{
    return key + QStringLiteral(": ") + value + QLatin1Char('\n');
}

} // namespace

QString HttpLogger::log(const UrlRequest& request) const
{
    // Upper case is for the log alone; the request keeps its method as given.
    QString text = QStringLiteral("\u2192 ") + request.method.toUpper() + QLatin1Char(' ')
        + httptext::absoluteText(request.url) + QLatin1Char('\n');
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        const bool masked = isCredentialRequestHeader(it.key());
        text += headerLine(it.key(), masked ? QString::fromLatin1(maskedHeaderValue) : it.value());
    }
    // An absent body and one that is not UTF-8 both add nothing, so the text then ends after the
    // headers.
    text += httptext::utf8Text(request.body).value_or(QString());
    return text;
}

QString HttpLogger::log(const UrlResponse& response, const QByteArray& data) const
{
    QString text = QStringLiteral("\u2190 ") + QString::number(response.statusCode) + QLatin1Char(' ')
        + httptext::reasonPhrase(response.statusCode) + QLatin1Char('\n');
    for (const auto& [key, value] : response.headers) {
        // Header names ignore case, so "set-cookie" is masked too, and each repeated field is
        // tested by itself.
        const bool masked = key.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) == 0;
        text += headerLine(key, masked ? QString::fromLatin1(maskedHeaderValue) : value);
    }
    text += httptext::utf8Text(data).value_or(QString());
    return text;
}

} // namespace plimsworth
