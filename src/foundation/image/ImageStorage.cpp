/*
 * Converts images to and from the TIFF bytes kept in a Storage: saving encodes in memory before
 * the store is touched, and loading hands the store a decoder and a function that gives the
 * decoded size.
 */
#include "foundation/image/ImageStorage.h"

#include <QBuffer>
#include <QImageWriter>

namespace durrowcache {

void saveImage(Storage& storage, const QImage& image, const QString& key)
{
    QByteArray bytes;
    if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        // A failed write can leave partial data behind; clearing it makes the check below throw
        // encodeData as for a null image.
        if (!writer.write(image)) {
            bytes.clear();
        }
    }
    if (bytes.isEmpty()) {
        throw StorageError(StorageError::Code::encodeData);
    }
    storage.saveEncoded(image, bytes, image.sizeInBytes(), key);
}

QImage loadImage(Storage& storage, const QString& key, Storage::Expiry expiry)
{
    return storage.loadDecoded<QImage>(
        key, expiry,
        [](const QByteArray& bytes) {
            QImage image = QImage::fromData(bytes);
            if (image.isNull()) {
                throw StorageError(StorageError::Code::decodeData);
            }
            return image;
        },
        [](const QImage& image) { return image.sizeInBytes(); });
}

} // namespace durrowcache
