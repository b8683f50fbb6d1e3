// The JSON text this layer reads: strictly checked, then read into values.
#include "foundation/json/Json.h"

#include "foundation/json/JsonSyntax.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace plimsworth {

QJsonValue Json::parse(const QByteArray& text)
{
    // A leading byte-order mark is no part of the value (JsonSyntax skips it too).
    const QByteArray bytes = text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
    // Strict first: QJsonDocument alone takes "1.", "\x" and raw tabs in strings, and turns bad
    // UTF-8 into replacement characters, so a damaged file would be half-read as if it were whole.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    if (utf8.hasError()) {
        throw JsonError(JsonError::Kind::dataCorrupted, {}, QStringLiteral("the data is not valid UTF-8"));
    }
    try {
        JsonSyntax::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            JsonSyntax::TopLevel::anyValue);
    } catch (const JsonSyntax::Error& error) {
        throw JsonError(
            JsonError::Kind::dataCorrupted, {}, QStringLiteral("the data is not valid JSON: %1").arg(error.message()));
    }
    // QJsonDocument reads only arrays and objects at the top level: other values are read as
    // the one element of an array.
    qsizetype start = 0;
    while (start < bytes.size()
        && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\n' || bytes[start] == '\r')) {
        ++start;
    }
    const bool container = start < bytes.size() && (bytes[start] == '{' || bytes[start] == '[');
    QJsonParseError error {};
    const QJsonDocument document
        = QJsonDocument::fromJson(container ? bytes : QByteArray("[") + bytes + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        throw JsonError(JsonError::Kind::dataCorrupted, {},
            QStringLiteral("the data is not valid JSON: %1").arg(error.errorString()));
    }
    if (container) {
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1) {
        throw JsonError(JsonError::Kind::dataCorrupted, {}, QStringLiteral("the data is not valid JSON"));
    }
    return wrapper.at(0);
}

} // namespace plimsworth
