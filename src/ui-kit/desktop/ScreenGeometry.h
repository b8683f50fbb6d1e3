#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

class QScreen;

namespace plimsworth {

// Insets of a rectangle; absent values are 0.
struct EdgeInsets {
    EdgeInsets(std::optional<double> top = {}, std::optional<double> left = {}, std::optional<double> bottom = {},
        std::optional<double> right = {})
        : top(top.value_or(0))
        , left(left.value_or(0))
        , bottom(bottom.value_or(0))
        , right(right.value_or(0))
    {
    }
    double top;
    double left;
    double bottom;
    double right;
};

// Screen and rectangle geometry, in device-independent pixels.
struct ScreenGeometry {
    // The point or rectangle mirrored between top-left-origin and bottom-left-origin screen
    // coordinates, about the first screen (the primary one); unchanged without screens.
    static QPointF flipped(const QPointF& point);
    static QRectF flipped(const QRectF& rect);
    static QPointF flipped(const QPointF& point, const std::optional<QRectF>& firstScreenFrame);
    static QRectF flipped(const QRectF& rect, const std::optional<QRectF>& firstScreenFrame);

    // The screen that holds the mouse pointer.
    static QScreen* withMouse();
    // True when the available area reaches the screen's left, right and bottom edges (no dock
    // or panel on those sides); frames in top-left-origin coordinates.
    static bool isDockHidden(const QScreen* screen);
    static bool isDockHidden(const QRectF& frame, const QRectF& visibleFrame);
    // True when the point is on the screen but outside its available area.
    static bool isInReservedArea(const QScreen* screen, const QPointF& point);
    static bool isInReservedArea(const QRectF& frame, const QRectF& visibleFrame, const QPointF& point);

    // The rectangle shifted, never resized, to lie inside `bounds` where it can (bottom-left
    // origin: a rectangle taller than the bounds ends flush with their minimum y).
    static QRectF moved(const QRectF& rect, const QRectF& bounds);
    // The rectangle shrunk by the insets, bottom-left origin: (x + left, y + bottom,
    // w - left - right, h - top - bottom).
    static QRectF inset(const QRectF& rect, const EdgeInsets& insets);
};

} // namespace plimsworth
