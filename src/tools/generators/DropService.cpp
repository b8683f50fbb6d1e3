#include "tools/generators/DropService.h"

#include "foundation/UrlHelpers.h"
#include "foundation/image/ItemProvider.h"

#include <QImageReader>
#include <QMimeData>
#include <QPointer>

namespace brindlet {

DropService& DropService::shared()
{
    static DropService instance;
    return instance;
}

QImage DropService::readImage(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

bool DropService::loadImage(
    const QMimeData& mimeData, QObject* context, std::function<void(const QImage&)> completion) const
{
    const plimsworth::DropInfo drop(mimeData);
    if (drop.itemProviders({ QString::fromLatin1(plimsworth::UniformType::fileURL) }).isEmpty()) {
        return false;
    }
    const QPointer<QObject> guard(context);
    drop.fileURLs()
        .then(QtFuture::Launch::Async,
            [](const QList<QUrl>& urls) {
                for (const QUrl& url : urls) {
                    if (url.isLocalFile() && plimsworth::isImage(url)) {
                        return readImage(url.toLocalFile());
                    }
                }
                return QImage();
            })
        .then(context, [guard, completion = std::move(completion)](const QImage& image) {
            if (guard && !image.isNull() && completion) {
                completion(image);
            }
        });
    return true;
}

} // namespace brindlet
