/*
 * Holds either a symbol name or pixels and paints whichever is set, the name winning if both are.
 */
#include "ui-kit/Image.h"

#include "ui-kit/SymbolIcons.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace plimsworth {

Image Image::system(const QString& name)
{
    Image image;
    image.m_systemName = name;
    return image;
}

Image Image::fromPlatformImage(const QImage& pixels)
{
    Image image;
    image.m_pixels = pixels;
    return image;
}

void Image::draw(QPainter& painter, const QRectF& rect, const QColor& tint) const
{
    if (isNull() || rect.isEmpty()) {
        return;
    }
    const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (isSymbol()) {
        // Rounded up so the icon is drawn at the size it was made for, without rescaling: a 15.2
        // unit square asks for 16 by 16, reaching 0.8 past the right and bottom edges.
        const QSize size(static_cast<int>(std::ceil(rect.width())), static_cast<int>(std::ceil(rect.height())));
        const QImage symbol = SymbolIcons::image(m_systemName, size, tint, dpr);
        painter.drawImage(QRectF(rect.topLeft(), QSizeF(size)), symbol);
        return;
    }
    // Pixels of 200 by 100 in a 50 by 50 rectangle become 50 by 25, starting 12.5 below its top.
    const QSizeF fitted = QSizeF(m_pixels.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_pixels);
    painter.restore();
}

} // namespace plimsworth
