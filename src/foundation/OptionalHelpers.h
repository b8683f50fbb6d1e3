#pragma once

// Small helpers on optional values, arrays and time spans.
//
//     int value = plimsworth::unwrapOrThrow(parsed);       // throws UnwrapError when absent
//     plimsworth::unwrap(maybe, 0);                         // the value, else the default
//     plimsworth::hasText(optionalText);                    // false for absent and ""
//     plimsworth::prepend(array, {1, 2});                   // {1, 2, ...array}
//     plimsworth::TimeInterval::days(3);                    // 259200 seconds

#include <QList>
#include <QString>

#include <exception>
#include <iterator>
#include <optional>
#include <vector>

namespace plimsworth {

// The error of unwrapOrThrow(): no domain, code 0. Its text is the platform's generic
// "could not be completed" message.
class UnwrapError : public std::exception {
public:
    const char* what() const noexcept override;
    QString domain() const { return {}; }
    int code() const { return 0; }
};

template <class T> T unwrapOrThrow(std::optional<T> value)
{
    if (!value) {
        throw UnwrapError();
    }
    return std::move(*value);
}

template <class T, class U> T unwrap(std::optional<T> value, U&& fallback)
{
    return value ? std::move(*value) : T(std::forward<U>(fallback));
}

inline bool hasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

inline QString nonEmpty(const std::optional<QString>& text, const QString& fallback)
{
    return hasText(text) ? *text : fallback;
}

// The array becomes the sequence's elements, in order, followed by its former elements.
template <class T, class A, class Sequence> void prepend(std::vector<T, A>& array, const Sequence& sequence)
{
    array.insert(array.begin(), std::begin(sequence), std::end(sequence));
}

template <class T, class Sequence> void prepend(QList<T>& array, const Sequence& sequence)
{
    QList<T> result(std::begin(sequence), std::end(sequence));
    result.append(array);
    array = std::move(result);
}

template <class T, class A> void prepend(std::vector<T, A>& array, std::initializer_list<T> sequence)
{
    array.insert(array.begin(), sequence);
}

// Time spans in seconds (a month is 30 days, a year 365).
namespace TimeInterval {
constexpr double minutes(double count)
{
    return count * 60;
}
constexpr double hours(double count)
{
    return count * 60 * 60;
}
constexpr double days(double count)
{
    return count * 60 * 60 * 24;
}
constexpr double weeks(double count)
{
    return count * 60 * 60 * 24 * 7;
}
constexpr double months(double count)
{
    return count * 60 * 60 * 24 * 30;
}
constexpr double years(double count)
{
    return count * 60 * 60 * 24 * 365;
}
} // namespace TimeInterval

} // namespace plimsworth
