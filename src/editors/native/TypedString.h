#pragma once

#include "foundation/json/Json.h"

#include <QHash>
#include <QString>

#include <compare>
#include <utility>

namespace gallimont {

// A name backed by a string: built from any text (never fails, never normalised), compared,
// ordered and hashed by its raw value, written to JSON as that string. `Tag` keeps two kinds of
// names apart:
//
//     struct Fruit : TypedString<Fruit> { using TypedString::TypedString; };
//     Fruit apple(QStringLiteral("apple"));   // apple.rawValue() == "apple"
template <typename Tag> class TypedString {
public:
    TypedString() = default;
    explicit TypedString(QString rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }

    const QString& rawValue() const { return m_rawValue; }
    // The text form and the identity are the raw value.
    const QString& description() const { return m_rawValue; }
    const QString& id() const { return m_rawValue; }

    friend bool operator==(const TypedString& a, const TypedString& b) { return a.m_rawValue == b.m_rawValue; }
    friend std::strong_ordering operator<=>(const TypedString& a, const TypedString& b)
    {
        const int order = QString::compare(a.m_rawValue, b.m_rawValue, Qt::CaseSensitive);
        return order < 0 ? std::strong_ordering::less
            : order > 0  ? std::strong_ordering::greater
                         : std::strong_ordering::equal;
    }
    friend size_t qHash(const TypedString& value, size_t seed = 0) { return qHash(value.m_rawValue, seed); }

private:
    QString m_rawValue;
};

} // namespace gallimont

// Any type deriving from TypedString is one JSON string.
template <class T> struct plimsworth::JsonCoding<T, std::enable_if_t<std::is_base_of_v<gallimont::TypedString<T>, T>>> {
    static void encode(const T& value, JsonEncoder& encoder) { encoder.encodeValue(value.rawValue()); }
    static T decode(const JsonDecoder& decoder) { return T(decoder.decodeValue<QString>()); }
};
