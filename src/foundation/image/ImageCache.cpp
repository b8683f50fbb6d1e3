#include "foundation/image/ImageCache.h"

#include "foundation/FutureHelpers.h"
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

namespace {

// What an ended download gives to store: the body (none for an answer that is not 2xx, which
// raises nothing), the transport's failure, or a failure when the session went away with it.
QFuture<QByteArray> downloaded(QFuture<UrlSession::Result> answered)
{
    try {
        answered.waitForFinished(); // throws the transport's failure, if any
    } catch (...) {
        return QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
    }
    if (answered.isCanceled() || answered.resultCount() == 0) {
        return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(
            NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("The download was cancelled."))));
    }
    const UrlSession::Result result = answered.result();
    return QtFuture::makeReadyFuture(
        result.response.isHttp() && !result.response.isSuccess() ? QByteArray() : result.data);
}

} // namespace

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
    // The answer arrives on the main thread; the rest continues on the worker, on a later turn
    // of its loop, and the worker is free for other operations meanwhile.
    whenOverOnLaterTurn(m_session->asyncData(request), m_worker->context(),
        [this, entry](const QFuture<UrlSession::Result>& answered) { finishLoad(entry, downloaded(answered)); });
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
