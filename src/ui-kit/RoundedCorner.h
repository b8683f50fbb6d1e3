#pragma once

#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <initializer_list>

class QWidget;

namespace plimsworth {

// A set of the corners of a rectangle.
struct NSRectCorner {
    std::int8_t rawValue = 0;

    static constexpr std::int8_t topLeft = 1;
    static constexpr std::int8_t topRight = 2;
    static constexpr std::int8_t bottomLeft = 4;
    static constexpr std::int8_t bottomRight = 8;

    constexpr NSRectCorner() = default;
    constexpr explicit NSRectCorner(std::int8_t raw)
        : rawValue(raw)
    {
    }
    // The union of the listed corners; an empty list is the empty set.
    constexpr NSRectCorner(std::initializer_list<std::int8_t> corners)
    {
        for (const std::int8_t corner : corners) {
            rawValue = static_cast<std::int8_t>(rawValue | corner);
        }
    }
    static constexpr NSRectCorner all() { return NSRectCorner(15); }

    constexpr bool contains(std::int8_t corner) const { return (rawValue & corner) == corner; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr NSRectCorner unionWith(NSRectCorner other) const
    {
        return NSRectCorner(std::int8_t(rawValue | other.rawValue));
    }
    constexpr NSRectCorner intersection(NSRectCorner other) const
    {
        return NSRectCorner(std::int8_t(rawValue & other.rawValue));
    }
    constexpr NSRectCorner symmetricDifference(NSRectCorner other) const
    {
        return NSRectCorner(std::int8_t(rawValue ^ other.rawValue));
    }
    constexpr NSRectCorner subtracting(NSRectCorner other) const
    {
        return NSRectCorner(std::int8_t(rawValue & ~other.rawValue));
    }
    constexpr bool isSubset(NSRectCorner other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isSuperset(NSRectCorner other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(NSRectCorner other) const { return (rawValue & other.rawValue) == 0; }
    constexpr void insert(std::int8_t corner) { rawValue = std::int8_t(rawValue | corner); }
    constexpr void remove(std::int8_t corner) { rawValue = std::int8_t(rawValue & ~corner); }
    constexpr bool operator==(const NSRectCorner&) const = default;
};

// A rectangle whose four corners each have their own radius.
struct RoundedCorner {
    qreal tl = 0;
    qreal tr = 0;
    qreal bl = 0;
    qreal br = 0;

    constexpr RoundedCorner(qreal tl, qreal tr, qreal bl, qreal br)
        : tl(tl)
        , tr(tr)
        , bl(bl)
        , br(br)
    {
    }
    // `radius` for each corner in `corners`, 0 for the others.
    constexpr RoundedCorner(qreal radius, NSRectCorner corners)
        : tl(corners.contains(NSRectCorner::topLeft) ? radius : 0)
        , tr(corners.contains(NSRectCorner::topRight) ? radius : 0)
        , bl(corners.contains(NSRectCorner::bottomLeft) ? radius : 0)
        , br(corners.contains(NSRectCorner::bottomRight) ? radius : 0)
    {
    }

    // The outline for a rectangle of `rect`'s size, drawn from (0, 0) whatever its origin: from
    // the middle of the top edge clockwise round the corners, each radius clamped to half the
    // width and half the height. The path ends on the top edge and is closed by filling.
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const RoundedCorner&) const = default;
};

// Clips the widget to RoundedCorner(radius, corners), following its size.
QWidget* cornerRadius(QWidget* widget, qreal radius, NSRectCorner corners);

} // namespace plimsworth
