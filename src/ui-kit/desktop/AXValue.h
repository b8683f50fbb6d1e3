#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace plimsworth {

// A range of an accessibility value: a start and a length.
struct CFRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const CFRange&) const = default;
};

// A boxed geometry value of the accessibility interface, tagged with its kind. Unboxing under a
// kind other than the boxed one fails; the typed readers (cgPoint(), ...) then give zeros.
class AXValue {
public:
    enum class Kind : int { illegal = 0, cgPoint = 1, cgSize = 2, cgRect = 3, cfRange = 4, axError = 5 };
    // The error code an error value carries.
    using Error = std::int32_t;

    // An illegal value, which unboxes to nothing.
    AXValue() = default;

    // Boxes `value` under `kind`; absent when the value's type is not the one the kind holds
    // (QPointF, QSizeF, QRectF, CFRange, Error) or the kind is illegal.
    template <typename T> static std::optional<AXValue> make(const T& value, Kind kind)
    {
        if (kind != kindOf<T>() || kind == Kind::illegal) {
            return std::nullopt;
        }
        return AXValue(kind, Payload(value));
    }

    Kind type() const { return m_kind; }

    // Unboxes under the value's own kind: the value when `T` is that kind's type, else absent.
    template <typename T> std::optional<T> value() const
    {
        if (kindOf<T>() != m_kind || m_kind == Kind::illegal) {
            return std::nullopt;
        }
        return std::get<T>(m_payload);
    }

    QPointF cgPoint() const { return value<QPointF>().value_or(QPointF()); }
    QSizeF cgSize() const { return value<QSizeF>().value_or(QSizeF(0, 0)); }
    QRectF cgRect() const { return value<QRectF>().value_or(QRectF()); }

    bool operator==(const AXValue&) const = default;

    template <typename T> static constexpr Kind kindOf()
    {
        if constexpr (std::is_same_v<T, QPointF>) {
            return Kind::cgPoint;
        } else if constexpr (std::is_same_v<T, QSizeF>) {
            return Kind::cgSize;
        } else if constexpr (std::is_same_v<T, QRectF>) {
            return Kind::cgRect;
        } else if constexpr (std::is_same_v<T, CFRange>) {
            return Kind::cfRange;
        } else if constexpr (std::is_same_v<T, Error>) {
            return Kind::axError;
        } else {
            return Kind::illegal;
        }
    }

private:
    using Payload = std::variant<std::monostate, QPointF, QSizeF, QRectF, CFRange, Error>;
    AXValue(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }
    Kind m_kind = Kind::illegal;
    Payload m_payload;
};

} // namespace plimsworth

Q_DECLARE_METATYPE(plimsworth::AXValue)
