#pragma once

// Images in a durrowcache::Storage, stored as TIFF. The memory layer keeps the decoded image and
// counts it by its pixel data.
//
//     durrowcache::saveImage(storage, icon, "icon");   // throws StorageError::encodeData for a null image
//     QImage icon = durrowcache::loadImage(storage, "icon");
//
// A file whose bytes are no image fails the load with StorageError::decodeData; the other
// failures are the store's own (a missing file is a not-found FileSystemError).

#include "foundation/storage/Storage.h"

#include <QImage>
#include <QString>

namespace durrowcache {

void saveImage(Storage& storage, const QImage& image, const QString& key);
QImage loadImage(Storage& storage, const QString& key, Storage::Expiry expiry = Storage::Expiry::never());

} // namespace durrowcache
