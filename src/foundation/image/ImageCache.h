#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <memory>

namespace durrowcache {
class Storage;
}

namespace plimsworth {

class SerialWorker;
class UrlSession;

// Images downloaded from addresses, kept on disk (TIFF) in the folder "Plimsworth.ImageCache"
// under Application Support, one file per address named by the SHA-256 of its text. Entries
// never expire; only remove() or deleting the folder takes them away.
//
//     auto& cache = plimsworth::ImageCache::shared();
//     plimsworth::whenOverOnLaterTurn(cache.load(url), this, [this, &cache, url](QFuture<void>) {
//         // downloaded unless stored; a failure leaves what the cache holds
//         plimsworth::thenOnLaterTurn(cache.image(url), this, [this](QImage image) { show(image); });
//     });
//
// Operations run one at a time on the cache's own worker thread, which never waits for the
// network: a download continues on the worker when its answer arrives (on the main thread), and
// other operations run meanwhile. A load of an address that is being downloaded joins that
// download. Decoded images are kept in memory up to `memoryLimit`, least recently used dropped
// first. Keep an instance alive until its operations have finished; the main thread may wait
// for lookups (image(), remove()), but not for a load, whose download is answered there.
class ImageCache {
public:
    // The largest image file downloaded; a larger answer fails the load with BodyTooLargeError.
    static constexpr qint64 maximumImageSize = 20 * 1024 * 1024;
    // The most decoded pixel data kept in memory.
    static constexpr qint64 memoryLimit = 64 * 1024 * 1024;

    // A cache on the shared folder; without a store (the folder cannot be made) every load
    // does nothing and every lookup answers a null image.
    ImageCache();
    explicit ImageCache(UrlSession& session);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The process-wide cache, created on first use.
    static ImageCache& shared();

    // The stored image of the address; a null image without a store. Fails with the store's
    // error, for instance the not-found FileSystemError of an address never loaded.
    QFuture<QImage> image(const QUrl& url);
    // Downloads and stores the image unless a readable one is stored already; a stored file
    // that no longer decodes is replaced. An answer that is not 2xx or not an image is
    // skipped without error. Fails with the read's NetworkError (BodyTooLargeError for an
    // answer over maximumImageSize) or the store's save error.
    QFuture<void> load(const QUrl& url);
    // Forgets the address's image (memory and disk); never fails.
    QFuture<void> remove(const QUrl& url);

    // The entry name of an address: the lower-case hex SHA-256 of its text.
    static QString key(const QUrl& url);
    // The store, fixed at creation; null when it could not be made.
    durrowcache::Storage* storage() const { return m_storage.get(); }

private:
    using Waiters = QList<std::shared_ptr<QPromise<void>>>;
    // On the worker: answers `promise` at once when the image is stored, or joins or starts its
    // download.
    void startLoad(const QUrl& url, std::shared_ptr<QPromise<void>> promise);
    // On the worker, when the download of `entry` has ended.
    void finishLoad(const QString& entry, QFuture<QByteArray> download);

    UrlSession* m_session;
    std::unique_ptr<durrowcache::Storage> m_storage;
    // Downloads under way (worker only): the loads waiting for each entry.
    QHash<QString, Waiters> m_downloads;
    // Declared last, so it goes first: the work already posted runs against the store and the
    // downloads, and may post more, until the worker has stopped.
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace plimsworth
