#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

class QColor;
class QWidget;

namespace plimsworth {

enum class ImageInterpolation { defaultValue = 0, none = 1, low = 2, high = 3, medium = 4 };
enum class BitmapFileType { tiff = 0, bmp = 1, gif = 2, jpeg = 3, png = 4, jpeg2000 = 5 };

// A copy of the image coloured with `color` where it is opaque; transparent parts stay so.
QImage tinted(const QImage& image, const QColor& color);

// The size of `size` scaled, aspect ratio kept, to fit `target` (also enlarging). A size with a
// zero width or height gives an empty size.
QSizeF fittedSize(const QSizeF& size, const QSizeF& target);
// The image scaled to fittedSize() of its device-independent size, at its own pixel ratio.
// An empty image or an empty result gives a null image.
QImage resizedToFit(const QImage& image, const QSizeF& target, ImageInterpolation interpolation);

// The image encoded in a file format; absent for a null image or a format that cannot be
// written. The compression factor (0 to 1) is the quality of lossy formats.
std::optional<QByteArray> imageData(const QImage& image, BitmapFileType type, double compressionFactor);

// An image read from the application's resources by its exact file name (extension included).
std::optional<QImage> bundleImage(const QString& name);

// The widget drawn at its size hint; absent when that size is empty.
std::optional<QImage> renderedImage(QWidget* widget);
// The widget's area drawn into a new image; absent when it is empty.
std::optional<QImage> cachedDisplayImage(QWidget* widget);
// The widget drawn into a new image of its size (empty when the widget is).
QImage layerSnapshot(QWidget* widget);

} // namespace plimsworth
