#include "tools/generators/DropService.h"

#include "foundation/FutureHelpers.h"
#include "foundation/UrlHelpers.h"
#include "foundation/image/ItemProvider.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlet {

namespace {

// The local path of the first of `urls` that names an image file by its extension.
std::optional<QString> firstImagePath(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && plimsworth::isImage(url)) {
            return url.toLocalFile();
        }
    }
    return std::nullopt;
}

} // namespace

DropService& DropService::shared()
{
    static DropService instance;
    return instance;
}

std::optional<QByteArray> DropService::readRegularFile(const QString& path, qint64 limit)
{
    // Opened without waiting and looked at through the descriptor: a pipe or a device named
    // like a picture is refused, never read (reading one would wait for good).
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    QFile file;
    struct stat status { };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        return std::nullopt; // grew since it was looked at
    }
    return bytes;
}

QImage DropService::readImage(const QString& path)
{
    std::optional<QByteArray> bytes = readRegularFile(path, maximumImageFileSize);
    if (!bytes) {
        return {};
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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
    // Each step comes back on a later turn of the context's loop, and not at all once the
    // context is gone; only the file is read off the main thread.
    plimsworth::thenOnLaterTurn(
        drop.fileURLs(), context, [context, completion = std::move(completion)](const QList<QUrl>& urls) mutable {
            const std::optional<QString> path = firstImagePath(urls);
            if (!path) {
                return;
            }
            plimsworth::thenOnLaterTurn(QtConcurrent::run(&DropService::readImage, *path), context,
                [completion = std::move(completion)](const QImage& image) {
                    if (!image.isNull() && completion) {
                        completion(image);
                    }
                });
        });
    return true;
}

} // namespace brindlet
