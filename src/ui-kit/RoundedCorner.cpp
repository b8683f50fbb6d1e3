#include "ui-kit/RoundedCorner.h"

#include "ui-kit/ViewModifiers.h"

#include <algorithm>

namespace plimsworth {

namespace {

// Adds a quarter circle about `center` from `fromDegrees` on, turning the way the outline runs
// on screen (clockwise with y growing downwards). Angles are measured as on screen, y down;
// Qt measures them with y up, hence the signs.
void addQuarter(QPainterPath& path, const QPointF& center, qreal radius, qreal fromDegrees)
{
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -fromDegrees, -90);
}

} // namespace

QPainterPath RoundedCorner::path(const QRectF& rect) const
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    const auto clamp = [w, h](qreal radius) { return std::min({ radius, h / 2, w / 2 }); };
    const qreal tl2 = clamp(tl);
    const qreal tr2 = clamp(tr);
    const qreal bl2 = clamp(bl);
    const qreal br2 = clamp(br);

    QPainterPath path;
    path.moveTo(w / 2, 0);
    path.lineTo(w - tr2, 0);
    addQuarter(path, QPointF(w - tr2, tr2), tr2, -90);
    path.lineTo(w, h - br2);
    addQuarter(path, QPointF(w - br2, h - br2), br2, 0);
    path.lineTo(bl2, h);
    addQuarter(path, QPointF(bl2, h - bl2), bl2, 90);
    path.lineTo(0, tl2);
    addQuarter(path, QPointF(tl2, tl2), tl2, 180);
    return path;
}

QWidget* cornerRadius(QWidget* widget, qreal radius, NSRectCorner corners)
{
    const RoundedCorner shape(radius, corners);
    return clipShape(widget, [shape](const QRectF& rect) { return shape.path(rect); });
}

} // namespace plimsworth
