/*
 * Renders a request as a curl command line and answers header questions for requests and
 * responses. The rendering asks the credential check about each header before quoting it, so a
 * masked value never enters the command text.
 */
#include "foundation/net/UrlRequest.h"

#include "foundation/net/HttpText.h"

namespace plimsworth {

namespace {

// Single-quotes a text for the shell: each ' becomes '\'' so the shell passes it unchanged.
QString shellQuoted(const QString& text)
{
    // The text it's becomes 'it'\''s': close the quote, add an escaped one, open again.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

bool isCredentialRequestHeader(const QString& name)
{
    static const char* const names[] = { "Authorization", "Proxy-Authorization", "Cookie" };
    for (const char* credential : names) {
        if (name.compare(QLatin1String(credential), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString UrlResponse::header(const QString& name) const
{
    // Fields are searched in arrival order, so of two with the same name the earlier one wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QString UrlRequest::curlCommand(bool multiline) const
{
    // Empty in the single-line form, which lets both forms share the header loop below.
    const QString lineBreak = multiline ? QStringLiteral("\\\n") : QString();
    const QString methodText = method.isEmpty() ? QStringLiteral("GET") : method;
    const QString address = httptext::absoluteText(url);

    QString command = QStringLiteral("curl ");
    if (multiline) {
        command += QStringLiteral("--request ") + methodText + QLatin1Char(' ') + lineBreak;
        command += QStringLiteral("--url ") + shellQuoted(address) + QLatin1Char(' ') + lineBreak;
    } else {
        command += QStringLiteral("-X ") + methodText + QLatin1Char(' ');
        command += shellQuoted(address) + QLatin1Char(' ');
    }
    // QMap iterates in key order, so equal requests give the same command.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QString value = isCredentialRequestHeader(it.key()) ? QString::fromLatin1(maskedHeaderValue) : it.value();
        const QString field = shellQuoted(it.key() + QStringLiteral(": ") + value);
        command
            += (multiline ? QStringLiteral("--header ") : QStringLiteral("-H ")) + field + QLatin1Char(' ') + lineBreak;
    }
    // No --data option is written when there is no body, when it yields no text, or when that text
    // is empty.
    if (const std::optional<QString> text = httptext::utf8Text(body); text && !text->isEmpty()) {
        command += QStringLiteral("--data ") + shellQuoted(*text);
    }
    return command;
}

} // namespace plimsworth
