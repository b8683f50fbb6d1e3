#pragma once

// Values from decoded JSON by dotted key paths, text-keyed dictionaries, and three small
// helpers that run a body with values.
//
//   // {"a": [{"b": 5}]}
//   valueAtKeyPath<qint64>(json, QStringLiteral("a.0.b"));    // 5
//   valueAtKeyPath<QString>(json, QStringLiteral("a.0.b"));   // std::nullopt: not text
//   valueAtKeyPath<qint64>(json, QStringLiteral("a.1.b"));    // std::nullopt: no such element
//
//   unwrap(optionalA, optionalB, [](const A& a, const B& b) { ... });  // only when both hold
//   auto button = apply(new QPushButton, [](QPushButton* b) { b->setFlat(true); });
//   auto copy = with(options, [](Options& o) { o.wraps = false; });    // `options` untouched
//
// Dictionaries are QVariantMap (or QVariantHash), arrays QVariantList, as QJsonDocument's
// toVariant() gives them.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace plimsworth {

// The text keys of a dictionary whose keys may be anything, in the given order; entries whose
// key is not text, or whose value is empty, are left out.
QVariantMap textKeyedDictionary(const QList<std::pair<QVariant, QVariant>>& entries);

// The value at `path`: the path is split at "." (empty pieces dropped); a piece that is a
// base-10 integer indexes an array, any other piece looks up a dictionary entry. A piece that
// finds nothing (no entry, an index outside the array, a value that is neither array nor
// dictionary) gives std::nullopt. The empty path gives the dictionary itself.
std::optional<QVariant> valueAtKeyPath(const QVariantMap& dictionary, const QString& path);

namespace detail {

// Whether `value` holds a T. Numbers are numbers whatever their stored width: an integer type
// takes any number with that exact whole value, a floating type any number. Booleans and text
// are only themselves.
template <typename T> std::optional<T> valueAs(const QVariant& value)
{
    if constexpr (std::is_same_v<T, QVariant>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.typeId() == QMetaType::Bool) {
            return value.toBool();
        }
        return std::nullopt;
    } else if constexpr (std::is_arithmetic_v<T>) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            break;
        default:
            return std::nullopt;
        }
        if constexpr (std::is_floating_point_v<T>) {
            return T(value.toDouble());
        } else {
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                const double d = value.toDouble();
                if (std::trunc(d) != d || d < double(std::numeric_limits<T>::min())
                    || d >= std::ldexp(1.0, std::numeric_limits<T>::digits)) {
                    return std::nullopt;
                }
                return T(d);
            }
            if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
                const qulonglong u = value.toULongLong();
                if (u > qulonglong(std::numeric_limits<T>::max())) {
                    return std::nullopt;
                }
                return T(u);
            }
            const qlonglong i = value.toLongLong();
            if (!std::in_range<T>(i)) {
                return std::nullopt;
            }
            return T(i);
        }
    } else {
        if (value.metaType() == QMetaType::fromType<T>()) {
            return value.value<T>();
        }
        return std::nullopt;
    }
}

} // namespace detail

template <typename T> std::optional<T> valueAtKeyPath(const QVariantMap& dictionary, const QString& path)
{
    const std::optional<QVariant> found = valueAtKeyPath(dictionary, path);
    if (!found) {
        return std::nullopt;
    }
    return detail::valueAs<T>(*found);
}

// Runs `body` with both values when both hold one.
template <typename A, typename B, typename Body>
void unwrap(const std::optional<A>& first, const std::optional<B>& second, Body&& body)
{
    if (first && second) {
        std::forward<Body>(body)(*first, *second);
    }
}

// Runs `body` with the value, then gives the value back (for a pointer, the same object).
template <typename T, typename Body> T apply(T value, Body&& body)
{
    std::forward<Body>(body)(value);
    return value;
}

// A copy of the value, changed by `body`; the value passed in stays as it was.
template <typename T, typename Body> T with(const T& value, Body&& body)
{
    T copy = value;
    std::forward<Body>(body)(copy);
    return copy;
}

} // namespace plimsworth
