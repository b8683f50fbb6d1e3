#pragma once

// Small geometry helpers on Qt's point, size and rectangle types, exact hashing for using
// points and sizes as keys, and a light-or-dark test for colours.
//
//   Geometry::center(rect);                 // (mid x, mid y)
//   Geometry::scaled(rect, 2);              // origin and size both doubled
//   Geometry::squareSize(24);               // 24 x 24
//   std::unordered_set<QPointF, PointHash, PointEqual> visited;
//   isLight(QColor(Qt::white), 0.5f);       // true
//
// (Points add with QPointF's own operator+.) QPointF's == is fuzzy and Qt gives points no
// qHash; PointEqual/SizeEqual compare components exactly and the hashes agree with them
// (0 and -0 hash alike).

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

namespace plimsworth {

namespace Geometry {

inline QPointF center(const QRectF& rect)
{
    return QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

// x, y, width and height each multiplied by `factor`.
inline QRectF scaled(const QRectF& rect, qreal factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

inline QSizeF squareSize(qreal length)
{
    return QSizeF(length, length);
}

inline QSizeF scaled(const QSizeF& size, qreal factor)
{
    return QSizeF(size.width() * factor, size.height() * factor);
}

} // namespace Geometry

namespace detail {

inline size_t hashComponents(double first, double second)
{
    // + 0.0 turns -0 into 0, so equal components hash alike.
    const size_t a = std::hash<double> {}(first + 0.0);
    const size_t b = std::hash<double> {}(second + 0.0);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

} // namespace detail

struct PointHash {
    size_t operator()(const QPointF& point) const { return detail::hashComponents(point.x(), point.y()); }
};
struct PointEqual {
    bool operator()(const QPointF& a, const QPointF& b) const { return a.x() == b.x() && a.y() == b.y(); }
};
struct SizeHash {
    size_t operator()(const QSizeF& size) const { return detail::hashComponents(size.width(), size.height()); }
};
struct SizeEqual {
    bool operator()(const QSizeF& a, const QSizeF& b) const
    {
        return a.width() == b.width() && a.height() == b.height();
    }
};

// Whether a colour's brightness, (299 R + 587 G + 114 B) / 1000 of its RGB components in 0...1,
// is above `threshold`. An invalid colour is not light. Works with any colour type that has
// isValid(), toRgb() and redF()/greenF()/blueF() (QColor), so the foundation needs no GUI.
template <typename Color> bool isLight(const Color& color, float threshold)
{
    if (!color.isValid()) {
        return false;
    }
    const auto rgb = color.toRgb();
    const double brightness
        = (double(rgb.redF()) * 299 + double(rgb.greenF()) * 587 + double(rgb.blueF()) * 114) / 1000;
    return threshold < float(brightness);
}

} // namespace plimsworth
