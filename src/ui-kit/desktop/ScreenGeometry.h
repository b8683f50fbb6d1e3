#pragma once

#include "foundation/EdgeInsets.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QScreen;

namespace plimsworth {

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
    // The rectangle shrunk by the insets, bottom-left origin (screens have no layout direction,
    // so leading is left): (x + leading, y + bottom, w - leading - trailing, h - top - bottom).
    static QRectF inset(const QRectF& rect, const EdgeInsets& insets);
};

} // namespace plimsworth
