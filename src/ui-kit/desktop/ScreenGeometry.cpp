/*
 * Converts between top-left and bottom-left screen coordinates, finds the screen under the pointer
 * and does the rectangle arithmetic for placing windows. The overloads that take a QScreen or no
 * frame only fetch the geometry from Qt and pass it to overloads working on plain rectangles,
 * which can therefore run without a display.
 */
#include "ui-kit/desktop/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace plimsworth {

namespace {

std::optional<QRectF> firstScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    return QRectF(QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->geometry()
                                                              : screens.first()->geometry());
}

} // namespace

QPointF ScreenGeometry::flipped(const QPointF& point)
{
    return flipped(point, firstScreen());
}
QRectF ScreenGeometry::flipped(const QRectF& rect)
{
    return flipped(rect, firstScreen());
}

QPointF ScreenGeometry::flipped(const QPointF& point, const std::optional<QRectF>& frame)
{
    if (!frame) {
        return point;
    }
    // Mirroring twice gives the point back. On a frame at y 0 with height 1080, y 100 becomes 980
    // and 980 becomes 100.
    return QPointF(point.x(), frame->y() + frame->height() - point.y());
}

QRectF ScreenGeometry::flipped(const QRectF& rect, const std::optional<QRectF>& frame)
{
    if (!frame) {
        return rect;
    }
    // The height is subtracted too, because the origin moves to the opposite horizontal edge: y
    // 100 with height 200 on a 1080 high frame gives 780.
    return QRectF(rect.x(), frame->y() + frame->height() - rect.y() - rect.height(), rect.width(), rect.height());
}

QScreen* ScreenGeometry::withMouse()
{
    const QPoint location = QCursor::pos();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(location)) {
            return screen;
        }
    }
    return nullptr;
}

bool ScreenGeometry::isDockHidden(const QScreen* screen)
{
    return screen != nullptr && isDockHidden(QRectF(screen->geometry()), QRectF(screen->availableGeometry()));
}

bool ScreenGeometry::isDockHidden(const QRectF& frame, const QRectF& visible)
{
    // The top edge is left out, so a bar along the top does not count as a dock.
    return frame.left() == visible.left() && frame.right() == visible.right() && frame.bottom() == visible.bottom();
}

bool ScreenGeometry::isInReservedArea(const QScreen* screen, const QPointF& point)
{
    return screen != nullptr
        && isInReservedArea(QRectF(screen->geometry()), QRectF(screen->availableGeometry()), point);
}

bool ScreenGeometry::isInReservedArea(const QRectF& frame, const QRectF& visible, const QPointF& point)
{
    // QRectF::contains includes the edges, so a point exactly on the border of the available area
    // is not reserved.
    return frame.contains(point) && !visible.contains(point);
}

QRectF ScreenGeometry::moved(const QRectF& rect, const QRectF& bounds)
{
    double x = rect.x();
    double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double minX = bounds.x();
    const double maxX = bounds.x() + bounds.width();
    const double minY = bounds.y();
    const double maxY = bounds.y() + bounds.height();
    if (x < minX) {
        x = minX;
    }
    // The right edge is corrected last, so a rectangle that is too wide ends flush right: width
    // 120 in bounds from 0 to 100 gives x -20. For y the order is reversed and the minimum wins.
    if (x + w > maxX) {
        x = x - (x + w - maxX);
    }
    if (y + h > maxY) {
        y = y - (y + h - maxY);
    }
    if (y < minY) {
        y = minY;
    }
    return QRectF(x, y, w, h);
}

QRectF ScreenGeometry::inset(const QRectF& rect, const EdgeInsets& insets)
{
    return QRectF(rect.x() + insets.leading, rect.y() + insets.bottom, rect.width() - insets.leading - insets.trailing,
        rect.height() - insets.top - insets.bottom);
}

} // namespace plimsworth
