#pragma once

#include "foundation/Scheduler.h"
#include "ui-kit/Color.h"

#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace plimsworth {

// How a type is made from and turned into its raw value; specialise for a type to use
// Binding::toRawRepresentable():
//
//     template <> struct RawRepresentable<Theme> {
//         using Raw = QString;
//         static std::optional<Theme> fromRaw(const QString& raw);
//         static QString toRaw(Theme theme);
//     };
template <typename R> struct RawRepresentable;

// A two-way reference to a value that someone else owns: a getter and a setter. Views read
// and write state through bindings; the adapters below make a new binding from an existing one,
// reading and writing through it (no adapter stores the value).
template <typename T> class Binding {
public:
    using Value = T;

    Binding(std::function<T()> get, std::function<void(const T&)> set)
        : m_get(std::move(get))
        , m_set(std::move(set))
    {
    }
    // A binding to a variable that outlives it.
    static Binding to(T& storage)
    {
        return Binding([&storage] { return storage; }, [&storage](const T& value) { storage = value; });
    }
    // A binding to a value of its own (for previews and tests).
    static Binding constant(T value)
    {
        auto storage = std::make_shared<T>(std::move(value));
        return Binding([storage] { return *storage; }, [storage](const T& next) { *storage = next; });
    }

    T get() const { return m_get(); }
    void set(const T& value) const { m_set(value); }

    // T -> optional T: writing absent is ignored.
    Binding<std::optional<T>> toOptional() const
    {
        const Binding source = *this;
        return Binding<std::optional<T>>([source] { return std::optional<T>(source.get()); },
            [source](const std::optional<T>& value) {
                if (value) {
                    source.set(*value);
                }
            });
    }

    // optional U -> U: reads `defaultValue` for absent; writes are always stored as present.
    template <typename U = T> Binding<typename U::value_type> withDefault(typename U::value_type defaultValue) const
    {
        using Inner = typename U::value_type;
        const Binding source = *this;
        return Binding<Inner>([source, defaultValue] { return source.get().value_or(defaultValue); },
            [source](const Inner& value) { source.set(std::optional<Inner>(value)); });
    }

    // T -> one member of T: writing reads the whole value, changes the member and writes it
    // back once.
    template <typename V, typename Root = T> Binding<V> map(V Root::*member) const
    {
        const Binding source = *this;
        return Binding<V>([source, member] { return source.get().*member; },
            [source, member](const V& value) {
                Root whole = source.get();
                whole.*member = value;
                source.set(whole);
            });
    }

    // Raw value -> R: reads `defaultValue` when the raw value names no R; writes R's raw value.
    template <typename R> Binding<R> toRawRepresentable(R defaultValue) const
    {
        static_assert(std::is_same_v<typename RawRepresentable<R>::Raw, T>, "the binding must hold R's raw value");
        const Binding source = *this;
        return Binding<R>(
            [source, defaultValue] { return RawRepresentable<R>::fromRaw(source.get()).value_or(defaultValue); },
            [source](const R& value) { source.set(RawRepresentable<R>::toRaw(value)); });
    }

    // Integer -> decimal text: writing text that is not a whole base-10 number (an optional
    // sign, digits only, within the integer's range) stores 0.
    Binding<QString> toString() const requires std::is_integral_v<T>
    {
        const Binding source = *this;
        return Binding<QString>([source] { return QString::number(source.get()); },
            [source](const QString& text) { source.set(parseInteger(text)); });
    }

    // Hex text -> Color: writes six upper-case hex digits (alpha is dropped).
    Binding<Color> toColor() const requires std::is_same_v<T, QString>
    {
        const Binding source = *this;
        return Binding<Color>([source] { return Color(source.get()); },
            [source](const Color& color) { source.set(color.hexString(false)); });
    }

    // The same value; after each write, `handler` is called with the written value on a later
    // turn of the main queue (one call per write, in order).
    Binding onChange(std::function<void(const T&)> handler) const
    {
        const Binding source = *this;
        return Binding([source] { return source.get(); },
            [source, handler](const T& value) {
                source.set(value);
                runOnMainQueue([handler, value] { handler(value); });
            });
    }

private:
    static T parseInteger(const QString& text) requires std::is_integral_v<T>
    {
        if (text.isEmpty()) {
            return 0;
        }
        QString digits = text;
        if (digits.startsWith(QLatin1Char('+'))) {
            digits.remove(0, 1);
            if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
                return 0;
            }
        }
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const QChar c = digits[i];
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(i == 0 && c == QLatin1Char('-'))) {
                return 0; // spaces, letters, a sign in the middle
            }
        }
        bool ok = false;
        if constexpr (std::is_unsigned_v<T>) {
            if (digits.startsWith(QLatin1Char('-'))) {
                return 0; // below the range (or "-0", which is 0 anyway)
            }
            const qulonglong value = digits.toULongLong(&ok, 10);
            if (!ok || value > static_cast<qulonglong>(std::numeric_limits<T>::max())) {
                return 0;
            }
            return static_cast<T>(value);
        } else {
            const qlonglong value = digits.toLongLong(&ok, 10);
            if (!ok || value < static_cast<qlonglong>(std::numeric_limits<T>::min())
                || value > static_cast<qlonglong>(std::numeric_limits<T>::max())) {
                return 0;
            }
            return static_cast<T>(value);
        }
    }

    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
};

} // namespace plimsworth
