#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QObject;

namespace brindlet {

// Loads the picture of a drop on the Generate Asset Catalog page.
class DropService {
public:
    static DropService& shared();

    // True when the drop carries at least one file URL. The first dropped file whose type (by
    // its extension) is an image is then read off the main thread; `completion` gets the
    // picture on the main thread once it has loaded, while `context` lives. Nothing else
    // happens for anything unusable: no image file, a picture that does not decode.
    bool loadImage(const QMimeData& mimeData, QObject* context, std::function<void(const QImage&)> completion) const;

    // The picture in the file at `path`, turned as its metadata says; null when it cannot be read,
    // is not a regular file or is larger than maximumImageFileSize. It may take long: call it
    // off the main thread.
    static QImage readImage(const QString& path);
    static constexpr qint64 maximumImageFileSize = 100 * 1024 * 1024;
    // The bytes of the regular file at `path`, if it is one of at most `limit` bytes.
    static std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit);

private:
    DropService() = default;
};

} // namespace brindlet
