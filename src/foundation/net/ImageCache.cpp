/*
 * Keeps downloaded images on disk under a digest of their address. Reading, loading and removing
 * all run on one worker, so they do not overlap. image() only looks in the store; load() is what
 * fills it, and it must have finished before image() can find a new address. When the store could
 * not be made, these operations do nothing and image() gives a null image.
 */
#include "foundation/net/ImageCache.h"

#include "foundation/StringHelpers.h"
#include "foundation/net/HttpText.h"
#include "foundation/net/SerialWorker.h"
#include "foundation/net/UrlSession.h"
#include "foundation/storage/Storage.h"

namespace plimsworth {

namespace {

std::unique_ptr<durrowcache::Storage> makeStorage()
{
    durrowcache::Options options;
    options.folder = QStringLiteral("Plimsworth.ImageCache");
    try {
        return std::make_unique<durrowcache::Storage>(options);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

ImageCache::ImageCache()
    : ImageCache(UrlSession::shared())
{
}

ImageCache::ImageCache(UrlSession& session)
    : m_session(&session)
    , m_storage(makeStorage())
    , m_worker(std::make_unique<SerialWorker>(QStringLiteral("ImageCache")))
{
}

ImageCache::~ImageCache() = default;

ImageCache& ImageCache::shared()
{
    // Never deleted, so no destructor runs at exit while other static objects are going away. The
    // static's initialisation is thread-safe.
    static ImageCache* cache = new ImageCache;
    return *cache;
}

// Hashes the encoded address, so long addresses and their slashes stay out of the entry name.
QString ImageCache::key(const QUrl& url)
{
    return StringHelpers::sha256(httptext::absoluteText(url));
}

QFuture<QImage> ImageCache::image(const QUrl& url)
{
    return m_worker->run([this, url] {
        if (!m_storage) {
            return QImage();
        }
        return m_storage->loadImage(key(url));
    });
}

QFuture<void> ImageCache::load(const QUrl& url)
{
    return m_worker->run([this, url] { loadNow(url); });
}

QFuture<void> ImageCache::remove(const QUrl& url)
{
    return m_worker->run([this, url] {
        if (!m_storage) {
            return;
        }
        // A failed removal is dropped, so the returned future does not carry it.
        try {
            m_storage->remove(key(url));
        } catch (...) {
        }
    });
}

// Runs on the worker, called by load(). It downloads only when there is no entry or the entry
// cannot be decoded.
void ImageCache::loadNow(const QUrl& url)
{
    if (!m_storage) {
        return;
    }
    const QString entry = key(url);
    if (m_storage->exists(entry)) {
        try {
            // The image is discarded; loading it only proves that the stored file still decodes.
            m_storage->loadImage(entry);
            return;
        } catch (const durrowcache::StorageError& error) {
            // Only a decoding failure counts as damage. Other storage errors are passed on, and
            // the file stays where it is.
            if (error.code() != durrowcache::StorageError::Code::decodeData) {
                throw;
            }
            // The stored file is damaged: drop it and download again.
            m_storage->remove(entry);
        }
    }

    // Holds the worker for the whole download, so a second load of the address waits for
    // this one and then finds its file.
    QFuture<UrlSession::Result> download = m_session->asyncData(UrlRequest(url));
    download.waitForFinished();
    // Rethrows a failed download, so nothing is saved and the error leaves loadNow.
    const UrlSession::Result result = download.result();
    // An HTTP error status ends the load quietly with nothing stored, so a later load tries again.
    if (result.response.isHttp() && !result.response.isSuccess()) {
        return;
    }
    // Decoding before saving keeps out bodies that are not images, such as an HTML page sent with
    // status 200.
    const QImage image = QImage::fromData(result.data);
    if (image.isNull()) {
        return;
    }
    m_storage->save(image, key(url));
}

} // namespace plimsworth
