#include "foundation/json/Json.h"

#include "foundation/json/JsonSyntax.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QTimeZone>

#include <charconv>
#include <cmath>

namespace plimsworth {

namespace {

QString describe(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    }
    return QStringLiteral("an unknown value");
}

bool holdsInteger(const QJsonValue& json)
{
    return json.toVariant().typeId() == QMetaType::LongLong;
}

void writeString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out.append("\\u00");
                out.append(hex[(c >> 4) & 0xf]);
                out.append(hex[c & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void writeNumber(QByteArray& out, const QJsonValue& json)
{
    if (holdsInteger(json)) {
        out.append(QByteArray::number(json.toInteger()));
        return;
    }
    const double value = json.toDouble();
    if (!std::isfinite(value)) {
        throw JsonError(
            JsonError::Kind::invalidValue, {}, QStringLiteral("a number that is not finite cannot be written"));
    }
    // Whole numbers are written without a fraction; others in the shortest form that reads back.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        out.append(QByteArray::number(static_cast<qint64>(value)));
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void writeValue(QByteArray& out, const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    case QJsonValue::Bool:
        out.append(json.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        writeNumber(out, json);
        break;
    case QJsonValue::String:
        writeString(out, json.toString());
        break;
    case QJsonValue::Array: {
        out.append('[');
        bool first = true;
        for (const QJsonValue& element : json.toArray()) {
            if (!first) {
                out.append(',');
            }
            first = false;
            writeValue(out, element);
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        out.append('{');
        const QJsonObject object = json.toObject();
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first) {
                out.append(',');
            }
            first = false;
            writeString(out, it.key());
            out.append(':');
            writeValue(out, it.value());
        }
        out.append('}');
        break;
    }
    }
}

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace

JsonError::JsonError(Kind kind, QStringList codingPath, QString description, std::optional<Key> key)
    : m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_description(std::move(description))
    , m_key(std::move(key))
{
    QString text = m_description;
    if (!m_codingPath.isEmpty()) {
        text += QStringLiteral(" (at ") + m_codingPath.join(QLatin1Char('.')) + QLatin1Char(')');
    }
    m_what = text.toUtf8();
}

// ---- encoder ----

JsonEncoder::JsonEncoder(QStringList codingPath)
    : m_codingPath(std::move(codingPath))
{
}

JsonError JsonEncoder::invalidValue(const QString& description) const
{
    return JsonError(JsonError::Kind::invalidValue, m_codingPath, description);
}

void JsonEncoder::startObject()
{
    if (m_json.isUndefined()) {
        m_json = QJsonObject();
    }
}

void JsonEncoder::setMember(const QString& key, QJsonValue value)
{
    startObject();
    if (!m_json.isObject()) {
        throw invalidValue(QStringLiteral("a keyed value cannot be added to a single value"));
    }
    if (value.isUndefined()) {
        value = QJsonValue(QJsonValue::Null);
    }
    QJsonObject object = m_json.toObject();
    m_json = QJsonValue(); // drop the second reference so the insert does not copy
    object.insert(key, value);
    m_json = std::move(object);
}

// ---- decoder ----

JsonDecoder::JsonDecoder(QJsonValue json, QStringList codingPath)
    : m_json(std::move(json))
    , m_codingPath(std::move(codingPath))
{
}

bool JsonDecoder::contains(const QString& key) const
{
    return m_json.isObject() && m_json.toObject().contains(key);
}

JsonError JsonDecoder::typeMismatch(const QString& expected) const
{
    return JsonError(JsonError::Kind::typeMismatch, m_codingPath,
        QStringLiteral("expected %1 but found %2").arg(expected, describe(m_json)));
}

JsonError JsonDecoder::dataCorrupted(const QString& description) const
{
    return JsonError(JsonError::Kind::dataCorrupted, m_codingPath, description);
}

JsonError JsonDecoder::valueNotFound(const QString& expected) const
{
    return JsonError(
        JsonError::Kind::valueNotFound, m_codingPath, QStringLiteral("expected %1 but found null").arg(expected));
}

void JsonDecoder::expect(QJsonValue::Type type, const QString& expected) const
{
    if (m_json.type() == type) {
        return;
    }
    if (isNull()) {
        throw valueNotFound(expected);
    }
    throw typeMismatch(expected);
}

JsonDecoder JsonDecoder::member(const QString& key, std::optional<int> intValue) const
{
    if (!m_json.isObject()) {
        throw typeMismatch(QStringLiteral("an object"));
    }
    const QJsonObject object = m_json.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        throw JsonError(JsonError::Kind::keyNotFound, m_codingPath,
            QStringLiteral("no value for the key \"%1\"").arg(key), JsonError::Key { key, intValue });
    }
    JsonDecoder child(it.value(), m_codingPath + QStringList { key });
    child.m_fellBack = m_fellBack;
    return child;
}

std::optional<JsonDecoder> JsonDecoder::optionalMember(const QString& key) const
{
    if (!m_json.isObject()) {
        if (isNull()) {
            throw valueNotFound(QStringLiteral("an object"));
        }
        throw typeMismatch(QStringLiteral("an object"));
    }
    const QJsonObject object = m_json.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        return std::nullopt;
    }
    JsonDecoder child(it.value(), m_codingPath + QStringList { key });
    child.m_fellBack = m_fellBack;
    return child;
}

// ---- text ----

QByteArray Json::write(const QJsonValue& json)
{
    QByteArray out;
    writeValue(out, json);
    return out;
}

QJsonValue Json::parse(const QByteArray& bytes)
{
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

double Json::secondsSinceReferenceDate(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceDate().toMSecsSinceEpoch()) / 1000.0;
}

QDateTime Json::dateFromSecondsSinceReferenceDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(
        referenceDate().toMSecsSinceEpoch() + std::llround(seconds * 1000.0), Qt::UTC);
}

bool Json::isDateInRange(double seconds)
{
    return std::isfinite(seconds) && std::fabs(seconds) <= 1e14;
}

// ---- built-in codings ----

QStringList detail::elementPath(const QStringList& path, qsizetype index)
{
    return path + QStringList { QStringLiteral("Index %1").arg(index) };
}

qint64 detail::decodeInteger(const JsonDecoder& decoder, qint64 min, quint64 max)
{
    decoder.expect(QJsonValue::Double, QStringLiteral("a number"));
    const QJsonValue& json = decoder.json();
    if (holdsInteger(json)) {
        const qint64 value = json.toInteger();
        if (value >= min && (value < 0 || static_cast<quint64>(value) <= max)) {
            return value;
        }
    } else {
        const double value = json.toDouble();
        // Whole doubles in range are accepted (2^63 itself is out of range of qint64).
        if (value == std::trunc(value) && value >= static_cast<double>(min) && value < 9223372036854775808.0
            && value <= static_cast<double>(max)) {
            return static_cast<qint64>(value);
        }
    }
    throw decoder.dataCorrupted(
        QStringLiteral("the number %1 does not fit in the integer type").arg(QString::fromUtf8(Json::write(json))));
}

double detail::decodeDouble(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::Double, QStringLiteral("a number"));
    const QJsonValue& json = decoder.json();
    return holdsInteger(json) ? static_cast<double>(json.toInteger()) : json.toDouble();
}

void detail::encodeDouble(double value, JsonEncoder& encoder)
{
    if (!std::isfinite(value)) {
        throw encoder.invalidValue(QStringLiteral("a number that is not finite cannot be encoded"));
    }
    encoder.encodeValue(QJsonValue(value));
}

QString JsonCoding<QString>::decode(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::String, QStringLiteral("a text"));
    return decoder.json().toString();
}

void JsonCoding<QByteArray>::encode(const QByteArray& value, JsonEncoder& encoder)
{
    encoder.encodeValue(QJsonValue(QString::fromLatin1(value.toBase64())));
}

QByteArray JsonCoding<QByteArray>::decode(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::String, QStringLiteral("Base64 text"));
    const auto result
        = QByteArray::fromBase64Encoding(decoder.json().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        throw decoder.dataCorrupted(QStringLiteral("the text is not valid Base64"));
    }
    return *result;
}

void JsonCoding<QDateTime>::encode(const QDateTime& value, JsonEncoder& encoder)
{
    if (!value.isValid()) {
        throw encoder.invalidValue(QStringLiteral("an invalid date cannot be encoded"));
    }
    encoder.encodeValue(QJsonValue(Json::secondsSinceReferenceDate(value)));
}

QDateTime JsonCoding<QDateTime>::decode(const JsonDecoder& decoder)
{
    const double seconds = detail::decodeDouble(decoder);
    if (!Json::isDateInRange(seconds)) {
        throw decoder.dataCorrupted(QStringLiteral("the date is out of range"));
    }
    return Json::dateFromSecondsSinceReferenceDate(seconds);
}

void JsonCoding<QUrl>::encode(const QUrl& value, JsonEncoder& encoder)
{
    encoder.encodeValue(QJsonValue(value.toString(QUrl::FullyEncoded)));
}

QUrl JsonCoding<QUrl>::decode(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::String, QStringLiteral("a URL text"));
    const QUrl url(decoder.json().toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) {
        throw decoder.dataCorrupted(QStringLiteral("the text is not a valid URL"));
    }
    return url;
}

void JsonCoding<QUuid>::encode(const QUuid& value, JsonEncoder& encoder)
{
    encoder.encodeValue(QJsonValue(value.toString(QUuid::WithoutBraces).toUpper()));
}

QUuid JsonCoding<QUuid>::decode(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::String, QStringLiteral("a UUID text"));
    const QString text = decoder.json().toString();
    const QUuid uuid = QUuid::fromString(text);
    if (text.size() != 36 || (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))) {
        throw decoder.dataCorrupted(QStringLiteral("the text is not a valid UUID"));
    }
    return uuid;
}

} // namespace plimsworth
