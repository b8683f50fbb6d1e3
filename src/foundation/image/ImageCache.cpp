#include "foundation/image/ImageCache.h"

#include "foundation/StringHelpers.h"
#include "foundation/image/ImageStorage.h"
#include "foundation/net/HttpText.h"
#include "foundation/net/SerialWorker.h"
#include "foundation/net/UrlSession.h"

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
    if (m_storage) {
        m_storage->setMemoryLimit(memoryLimit);
    }
}

ImageCache::~ImageCache() = default;

ImageCache& ImageCache::shared()
{
    static ImageCache* cache = new ImageCache;
    return *cache;
}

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
        return durrowcache::loadImage(*m_storage, key(url));
    });
}

QFuture<void> ImageCache::load(const QUrl& url)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    m_worker->post([this, url, promise] {
        try {
            startLoad(url, promise);
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
        }
    });
    return future;
}

QFuture<void> ImageCache::remove(const QUrl& url)
{
    return m_worker->run([this, url] {
        if (!m_storage) {
            return;
        }
        try {
            m_storage->remove(key(url));
        } catch (...) {
        }
    });
}

void ImageCache::startLoad(const QUrl& url, std::shared_ptr<QPromise<void>> promise)
{
    if (!m_storage) {
        promise->finish();
        return;
    }
    const QString entry = key(url);
    if (m_storage->exists(entry)) {
        try {
            durrowcache::loadImage(*m_storage, entry);
            promise->finish();
            return;
        } catch (const durrowcache::StorageError& error) {
            if (error.code() != durrowcache::StorageError::Code::decodeData) {
                throw;
            }
            // The stored file is damaged: drop it and download again.
            m_storage->remove(entry);
        }
    }
    // A second load of an address joins the download under way and ends with it.
    const auto running = m_downloads.find(entry);
    if (running != m_downloads.end()) {
        running->append(std::move(promise));
        return;
    }
    m_downloads.insert(entry, Waiters { std::move(promise) });

    UrlRequest request(url);
    request.maximumBodySize = maximumImageSize;
    // The answer arrives on the main thread; the rest continues on the worker, which is free
    // for other operations meanwhile.
    m_session->asyncData(request)
        .then(QtFuture::Launch::Sync,
            [](UrlSession::Result result) {
                // An answer that is not 2xx stores nothing and raises nothing.
                return result.response.isHttp() && !result.response.isSuccess() ? QByteArray() : std::move(result.data);
            })
        .then(m_worker->context(), [this, entry](QFuture<QByteArray> download) { finishLoad(entry, download); })
        .onCanceled(m_worker->context(), [this, entry] {
            // The session went away with the request.
            finishLoad(entry,
                QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(NetworkError(
                    QNetworkReply::OperationCanceledError, QStringLiteral("The download was cancelled.")))));
        });
}

void ImageCache::finishLoad(const QString& entry, QFuture<QByteArray> download)
{
    const Waiters waiters = m_downloads.take(entry);
    std::exception_ptr failure;
    try {
        const QImage image = QImage::fromData(download.result());
        if (!image.isNull()) {
            durrowcache::saveImage(*m_storage, image, entry);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    for (const auto& waiter : waiters) {
        if (failure) {
            waiter->setException(failure);
        }
        waiter->finish();
    }
}

} // namespace plimsworth
