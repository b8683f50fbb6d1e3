#pragma once

#include <QImage>
#include <QString>

#include <functional>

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

    // The picture in the file at `path`, turned as its metadata says; null when it cannot be read.
    static QImage readImage(const QString& path);

private:
    DropService() = default;
};

} // namespace brindlet
