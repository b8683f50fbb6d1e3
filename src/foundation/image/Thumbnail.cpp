/*
 * Decodes an image file at thumbnail size by giving the reader its target before it reads, so a
 * large picture need not be scaled afterwards.
 */
#include "foundation/image/Thumbnail.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <algorithm>

namespace plimsworth {

std::optional<QImage> makeThumbnail(
    const QUrl& fileUrl, const QSizeF& size, bool cachesImmediately, std::optional<qreal> scale)
{
    Q_UNUSED(cachesImmediately);
    QImageReader reader(fileUrl.toLocalFile());
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        return std::nullopt;
    }
    if (!scale) {
        // Under a plain QCoreApplication the cast gives null, and the scale falls back to 1.
        const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
        scale = screen ? screen->devicePixelRatio() : 1.0;
    }
    const qreal maxPixels = std::max(size.width(), size.height()) * *scale;
    QSize pixels = reader.size();
    // size() reports the stored size, before the orientation is applied.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        pixels.transpose();
    }
    QImage image;
    if (pixels.isValid() && std::max(pixels.width(), pixels.height()) > maxPixels) {
        // For 4000 x 3000 pixels, a size of 100 x 50 and a scale of 2, maxPixels is 200 and the
        // target 200 x 150.
        QSize target = pixels.scaled(QSize(int(maxPixels), int(maxPixels)), Qt::KeepAspectRatio);
        // Integer scaling can bring the short side of a very long image to 0.
        target = target.expandedTo(QSize(1, 1));
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
            target.transpose(); // the reader scales before it rotates
        }
        reader.setScaledSize(target);
    }
    if (!reader.read(&image) || image.isNull()) {
        return std::nullopt;
    }
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace plimsworth
