#pragma once

#include <QFuture>
#include <QImage>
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
//     cache.load(url).onFailed([] {}).then(this, [this, &cache, url] {   // downloads unless stored
//         cache.image(url).then(this, [this](QImage image) { show(image); });
//     });
//
// Operations run one at a time on the cache's own worker thread; a download holds the worker
// until it ends (bounded by the request time-out), so a second load of the same address finds
// the file the first one saved. Keep an instance alive until its operations have finished,
// and never block the main thread on its futures: downloads are answered there.
class ImageCache {
public:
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
    // skipped without error. Fails with the read's NetworkError or the store's save error.
    QFuture<void> load(const QUrl& url);
    // Forgets the address's image (memory and disk); never fails.
    QFuture<void> remove(const QUrl& url);

    // The entry name of an address: the lower-case hex SHA-256 of its text.
    static QString key(const QUrl& url);
    // The store, fixed at creation; null when it could not be made.
    durrowcache::Storage* storage() const { return m_storage.get(); }

private:
    void loadNow(const QUrl& url);

    UrlSession* m_session;
    std::unique_ptr<durrowcache::Storage> m_storage;
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace plimsworth
