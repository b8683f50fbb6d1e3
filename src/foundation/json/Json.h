#pragma once

// The application's JSON layer. Every JSON file and payload the application writes goes
// through it, so they all look alike: compact text, "/" escaped as "\/" (keys included), dates
// as seconds since 2001-01-01 00:00:00 UTC, binary data as Base64, URLs as their absolute
// string, UUIDs as upper-case canonical text, object keys in sorted order.
//
// Making a type codable: give it two members (required and optional keys shown).
//
//     struct Backup {
//         QString name;
//         QDateTime createdAt;
//         std::optional<QUrl> url;
//
//         void encode(plimsworth::JsonEncoder& encoder) const
//         {
//             encoder.encode(name, "name");
//             encoder.encode(createdAt, "createdAt");
//             encoder.encodeIfPresent(url, "url");          // left out when absent
//         }
//         static Backup decode(const plimsworth::JsonDecoder& decoder)
//         {
//             return {decoder.decode<QString>("name"),           // missing: keyNotFound
//                     decoder.decode<QDateTime>("createdAt"),    // wrong type: typeMismatch
//                     decoder.decodeIfPresent<QUrl>("url")};     // missing or null: absent
//         }
//     };
//
//     QByteArray bytes = plimsworth::Json::encode(std::vector<Backup>{...});   // throws JsonError
//     auto backups = plimsworth::Json::decode<std::vector<Backup>>(bytes);      // throws JsonError
//
// Values that are one JSON scalar (an enum as its raw text, say) specialise JsonCoding<T>
// with `static void encode(const T&, JsonEncoder&)` (calling encoder.encodeValue(...)) and
// `static T decode(const JsonDecoder&)` (calling decoder.decodeValue<...>() and throwing
// decoder.dataCorrupted("...") for unknown values).
//
// Built in: bool, integers (range-checked), float/double (finite only), QString, QByteArray
// (Base64), QDateTime, QUrl, QUuid, std::optional (null), std::vector/QList, std::set/QSet
// (arrays), std::map/QMap/QHash with QString keys (objects), and QJsonValue/QJsonObject/
// QJsonArray as they are.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <concepts>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace plimsworth {

// A key given at run time: any type with these two members works as a coding key.
template <class K>
concept CodingKey = requires(const K& key)
{
    {
        key.stringValue()
        } -> std::convertible_to<QString>;
    {
        key.intValue()
        } -> std::convertible_to<std::optional<int>>;
};

namespace detail {

// The coding key the text-keyed calls build: the text, with no integer form.
class SingleCodingKey {
public:
    explicit SingleCodingKey(const QString& text)
        : m_stringValue(text)
    {
    }
    explicit SingleCodingKey(int value)
        : m_stringValue(QString::number(value))
        , m_intValue(value)
    {
    }
    QString stringValue() const { return m_stringValue; }
    std::optional<int> intValue() const { return m_intValue; }

private:
    QString m_stringValue;
    std::optional<int> m_intValue;
};

} // namespace detail

// What went wrong while encoding or decoding.
class JsonError : public std::exception {
public:
    enum class Kind {
        keyNotFound, // a required key is missing
        valueNotFound, // null where a value is required
        typeMismatch, // the JSON holds another kind of value
        dataCorrupted, // not JSON, or a value out of range (a number too large, bad Base64...)
        invalidValue, // a value that cannot be encoded (NaN, an invalid date...)
    };
    struct Key {
        QString stringValue;
        std::optional<int> intValue;
    };

    JsonError(Kind kind, QStringList codingPath, QString description, std::optional<Key> key = std::nullopt);

    Kind kind() const { return m_kind; }
    // The keys (and "Index N" for array elements) from the top level down to the value.
    const QStringList& codingPath() const { return m_codingPath; }
    // For keyNotFound: the missing key.
    const std::optional<Key>& key() const { return m_key; }
    QString debugDescription() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_description;
    std::optional<Key> m_key;
    QByteArray m_what;
};

class JsonEncoder;
class JsonDecoder;

// How a type is coded. The primary template uses the type's members
// `void encode(JsonEncoder&) const` and `static T decode(const JsonDecoder&)`.
template <class T, class Enable = void> struct JsonCoding {
    static void encode(const T& value, JsonEncoder& encoder);
    static T decode(const JsonDecoder& decoder);
};

template <class T>
concept JsonEncodable = requires(const T& value, JsonEncoder& encoder)
{
    JsonCoding<T>::encode(value, encoder);
};

// One level of a value being encoded: either an object filled key by key, or a single value.
class JsonEncoder {
public:
    explicit JsonEncoder(QStringList codingPath = {});

    // Writes `value` under `key` in this level's object (the last write of a key wins).
    template <class T> void encode(const T& value, const QString& key)
    {
        JsonEncoder child(m_codingPath + QStringList { key });
        JsonCoding<T>::encode(value, child);
        setMember(key, child.takeJson());
    }
    template <class T> void encode(const T& value, const char* key) { encode(value, QString::fromUtf8(key)); }
    template <class T, CodingKey K> void encode(const T& value, const K& key)
    {
        encode(value, QString(key.stringValue()));
    }
    // Writes the value under `key` when present; leaves the key out when absent.
    template <class T> void encodeIfPresent(const std::optional<T>& value, const QString& key)
    {
        if (value) {
            encode(*value, key);
        }
    }
    template <class T> void encodeIfPresent(const std::optional<T>& value, const char* key)
    {
        encodeIfPresent(value, QString::fromUtf8(key));
    }

    // Makes this level one value rather than an object.
    template <class T> void encodeValue(const T& value) { JsonCoding<T>::encode(value, *this); }
    void encodeValue(const QJsonValue& json) { m_json = json; }

    const QStringList& codingPath() const { return m_codingPath; }
    JsonError invalidValue(const QString& description) const;

    // The encoded JSON of this level (Undefined when nothing was encoded).
    QJsonValue takeJson() { return std::move(m_json); }
    void startObject();

private:
    void setMember(const QString& key, QJsonValue value);

    QStringList m_codingPath;
    QJsonValue m_json { QJsonValue::Undefined };
};

// One level of a value being decoded.
class JsonDecoder {
public:
    explicit JsonDecoder(QJsonValue json, QStringList codingPath = {});

    const QJsonValue& json() const { return m_json; }
    const QStringList& codingPath() const { return m_codingPath; }

    // Whether this level is an object with `key`.
    bool contains(const QString& key) const;

    // Reads the value under `key`. Throws typeMismatch when this level is not an object,
    // keyNotFound when the key is missing, and the value's own errors.
    template <class T> T decode(const QString& key) const { return decode<T>(detail::SingleCodingKey(key)); }
    template <class T> T decode(const char* key) const { return decode<T>(QString::fromUtf8(key)); }
    template <class T, CodingKey K> T decode(const K& key) const
    {
        return JsonCoding<T>::decode(member(QString(key.stringValue()), key.intValue()));
    }
    // Reads the value under `key`, or absent when the key is missing or null.
    template <class T> std::optional<T> decodeIfPresent(const QString& key) const
    {
        const std::optional<JsonDecoder> child = optionalMember(key);
        if (!child || child->isNull()) {
            return std::nullopt;
        }
        return JsonCoding<T>::decode(*child);
    }
    template <class T> std::optional<T> decodeIfPresent(const char* key) const
    {
        return decodeIfPresent<T>(QString::fromUtf8(key));
    }

    // Reads this level as one value.
    template <class T> T decodeValue() const { return JsonCoding<T>::decode(*this); }
    bool isNull() const { return m_json.isNull() || m_json.isUndefined(); }

    // Errors at this level, for JsonCoding specialisations.
    JsonError typeMismatch(const QString& expected) const;
    JsonError dataCorrupted(const QString& description) const;
    JsonError valueNotFound(const QString& expected) const;
    // Throws valueNotFound for null and typeMismatch unless this level is of `type`.
    void expect(QJsonValue::Type type, const QString& expected) const;

    // A decoding that takes a default for something it could not read says so here (on any
    // level of a member path); whoever decoded a stored file then knows it was not read in full.
    void noteFallback() const { *m_fellBack = true; }
    bool fellBack() const { return *m_fellBack; }

private:
    JsonDecoder member(const QString& key, std::optional<int> intValue) const;
    std::optional<JsonDecoder> optionalMember(const QString& key) const;

    QJsonValue m_json;
    QStringList m_codingPath;
    std::shared_ptr<bool> m_fellBack = std::make_shared<bool>(false); // shared with member decoders
};

namespace Json {

// The JSON text of `json`: compact, "/" escaped, keys sorted. Throws invalidValue for
// numbers that are not finite.
QByteArray write(const QJsonValue& json);
// An object's members in the order given (for a form whose key order is part of it), each
// value written as write() does.
using OrderedMembers = QList<std::pair<QString, QJsonValue>>;
QByteArray writeInOrder(const OrderedMembers& members);
// Parses any JSON text (scalars at the top level included), strictly (`JsonSyntax`): invalid
// UTF-8 or anything the grammar does not allow throws dataCorrupted.
QJsonValue parse(const QByteArray& bytes);

template <class T> QJsonValue toJson(const T& value)
{
    JsonEncoder encoder;
    JsonCoding<T>::encode(value, encoder);
    QJsonValue json = encoder.takeJson();
    if (json.isUndefined()) {
        throw encoder.invalidValue(QStringLiteral("the value did not encode anything"));
    }
    return json;
}

template <class T> T fromJson(const QJsonValue& json)
{
    return JsonCoding<T>::decode(JsonDecoder(json));
}

template <class T> QByteArray encode(const T& value)
{
    return write(toJson(value));
}

template <class T> T decode(const QByteArray& bytes)
{
    return fromJson<T>(parse(bytes));
}

// Seconds since 2001-01-01 00:00:00 UTC, the date form of every JSON file.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromSecondsSinceReferenceDate(double seconds);
// Whether `seconds` is finite and within the dates this layer reads (about ±3 million years).
bool isDateInRange(double seconds);

} // namespace Json

// ---- codings of the built-in types ----

template <class T, class Enable> void JsonCoding<T, Enable>::encode(const T& value, JsonEncoder& encoder)
{
    encoder.startObject();
    value.encode(encoder);
}

template <class T, class Enable> T JsonCoding<T, Enable>::decode(const JsonDecoder& decoder)
{
    decoder.expect(QJsonValue::Object, QStringLiteral("an object"));
    return T::decode(decoder);
}

namespace detail {
// The integer held by `decoder`, range-checked against [min, max] (doubles only when whole).
qint64 decodeInteger(const JsonDecoder& decoder, qint64 min, quint64 max);
double decodeDouble(const JsonDecoder& decoder);
void encodeDouble(double value, JsonEncoder& encoder);
} // namespace detail

template <> struct JsonCoding<bool> {
    static void encode(bool value, JsonEncoder& encoder) { encoder.encodeValue(QJsonValue(value)); }
    static bool decode(const JsonDecoder& decoder)
    {
        decoder.expect(QJsonValue::Bool, QStringLiteral("a Boolean"));
        return decoder.json().toBool();
    }
};

template <class T> struct JsonCoding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void encode(T value, JsonEncoder& encoder)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (value > static_cast<T>(std::numeric_limits<qint64>::max())) {
                encoder.encodeValue(QJsonValue(static_cast<double>(value)));
                return;
            }
        }
        encoder.encodeValue(QJsonValue(static_cast<qint64>(value)));
    }
    static T decode(const JsonDecoder& decoder)
    {
        constexpr qint64 min = std::is_signed_v<T> ? static_cast<qint64>(std::numeric_limits<T>::min()) : 0;
        constexpr quint64 max = static_cast<quint64>(std::numeric_limits<T>::max());
        return static_cast<T>(detail::decodeInteger(decoder, min, max));
    }
};

template <class T> struct JsonCoding<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void encode(T value, JsonEncoder& encoder) { detail::encodeDouble(static_cast<double>(value), encoder); }
    static T decode(const JsonDecoder& decoder) { return static_cast<T>(detail::decodeDouble(decoder)); }
};

template <> struct JsonCoding<QString> {
    static void encode(const QString& value, JsonEncoder& encoder) { encoder.encodeValue(QJsonValue(value)); }
    static QString decode(const JsonDecoder& decoder);
};

template <> struct JsonCoding<QByteArray> {
    static void encode(const QByteArray& value, JsonEncoder& encoder);
    static QByteArray decode(const JsonDecoder& decoder);
};

template <> struct JsonCoding<QDateTime> {
    static void encode(const QDateTime& value, JsonEncoder& encoder);
    static QDateTime decode(const JsonDecoder& decoder);
};

template <> struct JsonCoding<QUrl> {
    static void encode(const QUrl& value, JsonEncoder& encoder);
    static QUrl decode(const JsonDecoder& decoder);
};

template <> struct JsonCoding<QUuid> {
    static void encode(const QUuid& value, JsonEncoder& encoder);
    static QUuid decode(const JsonDecoder& decoder);
};

template <> struct JsonCoding<QJsonValue> {
    static void encode(const QJsonValue& value, JsonEncoder& encoder) { encoder.encodeValue(value); }
    static QJsonValue decode(const JsonDecoder& decoder) { return decoder.json(); }
};

template <> struct JsonCoding<QJsonObject> {
    static void encode(const QJsonObject& value, JsonEncoder& encoder) { encoder.encodeValue(QJsonValue(value)); }
    static QJsonObject decode(const JsonDecoder& decoder)
    {
        decoder.expect(QJsonValue::Object, QStringLiteral("an object"));
        return decoder.json().toObject();
    }
};

template <> struct JsonCoding<QJsonArray> {
    static void encode(const QJsonArray& value, JsonEncoder& encoder) { encoder.encodeValue(QJsonValue(value)); }
    static QJsonArray decode(const JsonDecoder& decoder)
    {
        decoder.expect(QJsonValue::Array, QStringLiteral("an array"));
        return decoder.json().toArray();
    }
};

template <class T> struct JsonCoding<std::optional<T>> {
    static void encode(const std::optional<T>& value, JsonEncoder& encoder)
    {
        if (value) {
            JsonCoding<T>::encode(*value, encoder);
        } else {
            encoder.encodeValue(QJsonValue(QJsonValue::Null));
        }
    }
    static std::optional<T> decode(const JsonDecoder& decoder)
    {
        if (decoder.isNull()) {
            return std::nullopt;
        }
        return JsonCoding<T>::decode(decoder);
    }
};

namespace detail {

QStringList elementPath(const QStringList& path, qsizetype index);

template <class Range> void encodeSequence(const Range& range, JsonEncoder& encoder)
{
    QJsonArray array;
    qsizetype index = 0;
    for (const auto& element : range) {
        JsonEncoder child(elementPath(encoder.codingPath(), index++));
        JsonCoding<std::decay_t<decltype(element)>>::encode(element, child);
        QJsonValue json = child.takeJson();
        array.append(json.isUndefined() ? QJsonValue(QJsonValue::Null) : json);
    }
    encoder.encodeValue(QJsonValue(array));
}

template <class Element, class Add> void decodeSequence(const JsonDecoder& decoder, Add add)
{
    decoder.expect(QJsonValue::Array, QStringLiteral("an array"));
    const QJsonArray array = decoder.json().toArray();
    for (qsizetype index = 0; index < array.size(); ++index) {
        add(JsonCoding<Element>::decode(JsonDecoder(array.at(index), elementPath(decoder.codingPath(), index))));
    }
}

template <class Map> void encodeMap(const Map& map, JsonEncoder& encoder)
{
    encoder.startObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        encoder.encode(it->second, it->first);
    }
}

template <class QtMap> void encodeQtMap(const QtMap& map, JsonEncoder& encoder)
{
    encoder.startObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        encoder.encode(it.value(), it.key());
    }
}

template <class Value, class Add> void decodeMap(const JsonDecoder& decoder, Add add)
{
    decoder.expect(QJsonValue::Object, QStringLiteral("an object"));
    const QJsonObject object = decoder.json().toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        add(it.key(), decoder.decode<Value>(it.key()));
    }
}

} // namespace detail

template <class T, class A> struct JsonCoding<std::vector<T, A>> {
    static void encode(const std::vector<T, A>& value, JsonEncoder& encoder) { detail::encodeSequence(value, encoder); }
    static std::vector<T, A> decode(const JsonDecoder& decoder)
    {
        std::vector<T, A> result;
        detail::decodeSequence<T>(decoder, [&](T&& element) { result.push_back(std::move(element)); });
        return result;
    }
};

template <class T> struct JsonCoding<QList<T>> {
    static void encode(const QList<T>& value, JsonEncoder& encoder) { detail::encodeSequence(value, encoder); }
    static QList<T> decode(const JsonDecoder& decoder)
    {
        QList<T> result;
        detail::decodeSequence<T>(decoder, [&](T&& element) { result.append(std::move(element)); });
        return result;
    }
};

template <class T, class C, class A> struct JsonCoding<std::set<T, C, A>> {
    static void encode(const std::set<T, C, A>& value, JsonEncoder& encoder) { detail::encodeSequence(value, encoder); }
    static std::set<T, C, A> decode(const JsonDecoder& decoder)
    {
        std::set<T, C, A> result;
        detail::decodeSequence<T>(decoder, [&](T&& element) { result.insert(std::move(element)); });
        return result;
    }
};

template <class T> struct JsonCoding<QSet<T>> {
    static void encode(const QSet<T>& value, JsonEncoder& encoder) { detail::encodeSequence(value, encoder); }
    static QSet<T> decode(const JsonDecoder& decoder)
    {
        QSet<T> result;
        detail::decodeSequence<T>(decoder, [&](T&& element) { result.insert(std::move(element)); });
        return result;
    }
};

template <class T, class C, class A> struct JsonCoding<std::map<QString, T, C, A>> {
    static void encode(const std::map<QString, T, C, A>& value, JsonEncoder& encoder)
    {
        detail::encodeMap(value, encoder);
    }
    static std::map<QString, T, C, A> decode(const JsonDecoder& decoder)
    {
        std::map<QString, T, C, A> result;
        detail::decodeMap<T>(decoder, [&](const QString& key, T&& value) { result.emplace(key, std::move(value)); });
        return result;
    }
};

template <class T> struct JsonCoding<QMap<QString, T>> {
    static void encode(const QMap<QString, T>& value, JsonEncoder& encoder) { detail::encodeQtMap(value, encoder); }
    static QMap<QString, T> decode(const JsonDecoder& decoder)
    {
        QMap<QString, T> result;
        detail::decodeMap<T>(decoder, [&](const QString& key, T&& value) { result.insert(key, std::move(value)); });
        return result;
    }
};

template <class T> struct JsonCoding<QHash<QString, T>> {
    static void encode(const QHash<QString, T>& value, JsonEncoder& encoder) { detail::encodeQtMap(value, encoder); }
    static QHash<QString, T> decode(const JsonDecoder& decoder)
    {
        QHash<QString, T> result;
        detail::decodeMap<T>(decoder, [&](const QString& key, T&& value) { result.insert(key, std::move(value)); });
        return result;
    }
};

} // namespace plimsworth
