#pragma once

// Text forms of values, for settings stores that only hold text:
//
//     QString text = plimsworth::rawValue(std::vector<Item>{...});      // JSON array text, "[]" on failure
//     auto items = plimsworth::fromRawValue<std::vector<Item>>(text);    // absent when it does not decode
//     plimsworth::RawCodable<Item> wrapped{item};  wrapped.rawValue();   // any codable value, "" on failure
//     plimsworth::rawValue(date);                                        // "0.0" for 2001-01-01 00:00:00 UTC
//
// NonEquatable<T> lets a value that cannot be compared sit in a type whose == is defaulted:
// any two compare equal and hash alike.

#include "foundation/json/Json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace plimsworth {

namespace detail {

template <class T> std::optional<QString> jsonText(const T& value)
{
    try {
        return QString::fromUtf8(Json::encode(value));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

template <class T> std::optional<T> fromJsonText(const QString& text)
{
    try {
        return Json::decode<T>(text.toUtf8());
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

template <class T> struct RawText;

template <class T, class A> struct RawText<std::vector<T, A>> {
    static QString rawValue(const std::vector<T, A>& value) { return jsonText(value).value_or(QStringLiteral("[]")); }
    static std::optional<std::vector<T, A>> fromRawValue(const QString& text)
    {
        return fromJsonText<std::vector<T, A>>(text);
    }
};

template <class T> struct RawText<QList<T>> {
    static QString rawValue(const QList<T>& value) { return jsonText(value).value_or(QStringLiteral("[]")); }
    static std::optional<QList<T>> fromRawValue(const QString& text) { return fromJsonText<QList<T>>(text); }
};

template <class T, class C, class A> struct RawText<std::set<T, C, A>> {
    static QString rawValue(const std::set<T, C, A>& value) { return jsonText(value).value_or(QStringLiteral("[]")); }
    static std::optional<std::set<T, C, A>> fromRawValue(const QString& text)
    {
        return fromJsonText<std::set<T, C, A>>(text); // decodes an array; duplicates collapse
    }
};

template <class T> struct RawText<QSet<T>> {
    static QString rawValue(const QSet<T>& value) { return jsonText(value).value_or(QStringLiteral("[]")); }
    static std::optional<QSet<T>> fromRawValue(const QString& text) { return fromJsonText<QSet<T>>(text); }
};

template <> struct RawText<QDateTime> {
    // Seconds since 2001-01-01 00:00:00 UTC in the shortest decimal form that reads back to
    // the same double, with at least one digit after the point.
    static QString rawValue(const QDateTime& value);
    // Never fails: text that is not a number gives 2001-01-01 00:00:00 UTC.
    static std::optional<QDateTime> fromRawValue(const QString& text);
};

} // namespace detail

// Any codable value with a JSON text form.
template <class T> struct RawCodable {
    T wrappedValue;

    // The value's JSON as text; "" when it cannot be encoded.
    QString rawValue() const { return detail::jsonText(wrappedValue).value_or(QString()); }
    // Absent when the text does not decode as T.
    static std::optional<RawCodable> fromRawValue(const QString& text)
    {
        if (std::optional<T> value = detail::fromJsonText<T>(text)) {
            return RawCodable { std::move(*value) };
        }
        return std::nullopt;
    }
};

// The text form of an array, a set or a date.
template <class T> QString rawValue(const T& value)
{
    return detail::RawText<T>::rawValue(value);
}

template <class T> std::optional<T> fromRawValue(const QString& text)
{
    return detail::RawText<T>::fromRawValue(text);
}

template <class T> struct NonEquatable {
    T wrappedValue;

    bool operator==(const NonEquatable&) const { return true; }
};

template <class T> size_t qHash(const NonEquatable<T>&, size_t seed = 0)
{
    return seed;
}

} // namespace plimsworth

template <class T> struct std::hash<plimsworth::NonEquatable<T>> {
    size_t operator()(const plimsworth::NonEquatable<T>&) const { return 0; }
};
