// The JSON text this layer writes: compact, "/" escaped, keys sorted (unless written in a given order).
#include "foundation/json/Json.h"
#include "foundation/json/JsonNumber.h"

#include <charconv>
#include <cmath>

namespace plimsworth {

namespace {

// Escapes the UTF-8 bytes one at a time. This is sound because every byte of a multi-byte
// character is 0x80 or above, so none can be mistaken for a quote, backslash or control character.
// Keys and string values both come through here.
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
    if (detail::holdsInteger(json)) {
        // Printed from the 64-bit integer and not by way of double, which would round
        // 9007199254740993 to 9007199254740992.
        out.append(QByteArray::number(json.toInteger()));
        return;
    }
    const double value = json.toDouble();
    // JSON has no form for infinity or NaN. The exception leaves through every nested writeValue
    // call, so the caller gets no partial text.
    if (!std::isfinite(value)) {
        throw JsonError(
            JsonError::Kind::invalidValue, {}, QStringLiteral("a number that is not finite cannot be written"));
    }
    // Whole numbers are written without a fraction; others in the shortest form that reads back.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        // Below 2^53 in size a whole double converts to qint64 exactly: 3.0 gives 3, and -0.0
        // gives 0.
        out.append(QByteArray::number(static_cast<qint64>(value)));
        return;
    }
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign stays a point. It adds no terminating zero,
    // hence the length taken from result.ptr; 64 bytes is ample for the shortest form of a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// Declared ahead because writeValue and writeMember call each other.
void writeMember(QByteArray& out, bool first, const QString& key, const QJsonValue& value);

// Appends one value and recurses into containers, so stack use grows with the nesting depth.
void writeValue(QByteArray& out, const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Null:
    // An undefined value is written as null, so a member given without a value still yields valid
    // text, as in {"a":null}.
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
        // A named copy keeps begin() and end() on the same object; QJsonObject iterates by key,
        // which is where the sorted order comes from.
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            writeMember(out, it == object.begin(), it.key(), it.value());
        }
        out.append('}');
        break;
    }
    }
}

// Writes the comma in front of a member, so no trailing comma can arise: a second member "a/b"
// with value 1 adds ,"a\/b":1 to the text.
void writeMember(QByteArray& out, bool first, const QString& key, const QJsonValue& value)
{
    if (!first) {
        out.append(',');
    }
    writeString(out, key);
    out.append(':');
    writeValue(out, value);
}

} // namespace

QByteArray Json::write(const QJsonValue& json)
{
    QByteArray out;
    writeValue(out, json);
    return out;
}

// Keeps the given order for the outermost members only; objects inside their values are still
// sorted. A key listed twice is written twice, and an empty list gives {}.
QByteArray Json::writeInOrder(const OrderedMembers& members)
{
    QByteArray out;
    out.append('{');
    for (qsizetype i = 0; i < members.size(); ++i) {
        writeMember(out, i == 0, members[i].first, members[i].second);
    }
    out.append('}');
    return out;
}

} // namespace plimsworth
