/*
 * Recolours, scales, encodes and loads images, and draws widgets into images. Scaling works out
 * its size in device-independent units through fittedSize() and converts to pixels only at the
 * end, so images keep their pixel ratio. Failures come back as an absent value or a null image.
 * The widget functions need a valid pointer, as they use it unchecked.
 */
#include "ui-kit/desktop/ImageHelpers.h"

#include "foundation/Resources.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace plimsworth {

QImage tinted(const QImage& image, const QColor& color)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull()) {
        return copy;
    }
    QPainter painter(&copy);
    // This mode keeps the alpha already in the copy, so the fill colours opaque pixels and leaves
    // transparent ones untouched.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter works in device-independent units: a copy 200 pixels wide at ratio 2 is filled
    // over a width of 100.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(copy.size()) / copy.devicePixelRatio()), color);
    return copy;
}

QSizeF fittedSize(const QSizeF& size, const QSizeF& target)
{
    if (size.width() <= 0 || size.height() <= 0) {
        return QSizeF(0, 0);
    }
    // The smaller ratio makes both sides fit: 200x100 into 50x50 gives min(0.25, 0.5) = 0.25, so
    // 50x25.
    const double ratio = std::min(target.width() / size.width(), target.height() / size.height());
    return QSizeF(size.width() * ratio, size.height() * ratio);
}

QImage resizedToFit(const QImage& image, const QSizeF& target, ImageInterpolation interpolation)
{
    const qreal dpr = image.devicePixelRatio();
    const QSizeF fitted = fittedSize(QSizeF(image.size()) / dpr, target);
    // At ratio 2, 200x100 pixels are 100x50 units; fitted into 50x50 they become 50x25 units, or
    // 100x50 pixels.
    const QSize pixels(
        static_cast<int>(std::lround(fitted.width() * dpr)), static_cast<int>(std::lround(fitted.height() * dpr)));
    // Also catches a very thin result, where one side rounds to zero pixels.
    if (pixels.isEmpty()) {
        return {};
    }
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, interpolation != ImageInterpolation::none);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image, QRectF(image.rect()));
    }
    // Set only after painting, so that the drawing above is in plain pixels.
    result.setDevicePixelRatio(dpr);
    return result;
}

std::optional<QByteArray> imageData(const QImage& image, BitmapFileType type, double compressionFactor)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    const char* format = "png";
    switch (type) {
    case BitmapFileType::tiff:
        format = "tiff";
        break;
    case BitmapFileType::bmp:
        format = "bmp";
        break;
    case BitmapFileType::gif:
        format = "gif";
        break;
    case BitmapFileType::jpeg:
        format = "jpeg";
        break;
    case BitmapFileType::png:
        format = "png";
        break;
    case BitmapFileType::jpeg2000:
        format = "jp2";
        break;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (type == BitmapFileType::jpeg || type == BitmapFileType::jpeg2000) {
        // Clamped before scaling to the writer's 0 to 100 range: 0.8 gives 80 and 1.7 gives 100.
        // Other formats keep the writer's default.
        writer.setQuality(static_cast<int>(std::lround(std::clamp(compressionFactor, 0.0, 1.0) * 100)));
    }
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return data;
}

std::optional<QImage> bundleImage(const QString& name)
{
    const QString path = Resources::path(name);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QImage image;
    if (!image.load(path)) {
        return std::nullopt;
    }
    return image;
}

std::optional<QImage> renderedImage(QWidget* widget)
{
    const QSize size = widget->sizeHint();
    if (size.isEmpty()) {
        return std::nullopt;
    }
    // The widget keeps this size afterwards, unlike in the two functions below, which draw it at
    // its current size.
    widget->resize(size);
    return widget->grab(QRect(QPoint(0, 0), size)).toImage();
}

std::optional<QImage> cachedDisplayImage(QWidget* widget)
{
    if (widget->rect().isEmpty()) {
        return std::nullopt;
    }
    return widget->grab(widget->rect()).toImage();
}

QImage layerSnapshot(QWidget* widget)
{
    if (widget->rect().isEmpty()) {
        return {};
    }
    return widget->grab(widget->rect()).toImage();
}

} // namespace plimsworth
