/*
 * Implements the parts of the JSON layer that need no templates: the error message, the date
 * conversions and the codings of numbers, texts, dates, URLs, UUIDs and binary data. A decode
 * first lets the decoder check the kind of JSON value, then converts it and throws dataCorrupted
 * if the content does not fit. Dates are read through decodeDouble(), and the integer coding in
 * Json.h passes its type's limits to decodeInteger().
 */
#include "foundation/json/Json.h"
#include "foundation/json/JsonNumber.h"

#include <QTimeZone>

#include <cmath>

namespace plimsworth {

namespace {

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
    // what() returns a pointer into m_what, so the UTF-8 text is built once and kept with the
    // error. It may read "the date is out of range (at backups.Index 2.createdAt)".
    m_what = text.toUtf8();
}

double Json::secondsSinceReferenceDate(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceDate().toMSecsSinceEpoch()) / 1000.0;
}

QDateTime Json::dateFromSecondsSinceReferenceDate(double seconds)
{
    // llround() needs a value that fits its result, so check a number from outside with
    // isDateInRange() first.
    return QDateTime::fromMSecsSinceEpoch(
        referenceDate().toMSecsSinceEpoch() + std::llround(seconds * 1000.0), Qt::UTC);
}

bool Json::isDateInRange(double seconds)
{
    // At the limit, 1e14 seconds become 1e17 milliseconds, well inside qint64.
    return std::isfinite(seconds) && std::fabs(seconds) <= 1e14;
}

// ---- built-in codings ----

bool detail::holdsInteger(const QJsonValue& json)
{
    // type() says Double for whole and fractional numbers alike; the variant shows whether a
    // 64-bit integer is stored.
    return json.toVariant().typeId() == QMetaType::LongLong;
}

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
        // For a quint8 the bounds are 0 and 255, so 256 and -1 are refused. A negative value that
        // passed min skips the second test, since cast to unsigned it would look larger than max.
        if (value >= min && (value < 0 || static_cast<quint64>(value) <= max)) {
            return value;
        }
    } else {
        // For qint64 the cast of max to double rounds up to 2^63, so the separate strict bound is
        // what keeps the final cast in range.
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
    // Without the abort option Qt skips characters outside the Base64 alphabet and would return
    // bytes for damaged text.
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
    // FullyEncoded writes a space in a path as %20, which the strict parse in decode() accepts.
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
    // fromString() returns the null UUID for malformed text, so a null result is accepted just
    // when the text is the all-zero UUID. The length test refuses the form with braces, which has
    // 38 characters.
    if (text.size() != 36 || (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))) {
        throw decoder.dataCorrupted(QStringLiteral("the text is not a valid UUID"));
    }
    return uuid;
}

} // namespace plimsworth
