#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <optional>

namespace plimsworth {

// A thumbnail of the image file whose larger side is at most max(size) x scale pixels (never
// enlarged), with the file's orientation applied; its size in points equals its pixel size.
// `scale` defaults to the primary screen's device pixel ratio (1 without a screen). None when
// the file is no readable image. The image is always decoded at once, so `cachesImmediately`
// changes nothing here.
//
//     makeThumbnail(url, QSizeF(100, 50), false);   // larger side <= 100 x screen scale pixels
std::optional<QImage> makeThumbnail(
    const QUrl& fileUrl, const QSizeF& size, bool cachesImmediately, std::optional<qreal> scale = std::nullopt);

} // namespace plimsworth
