#include "ui-kit/CachedImageLoader.h"

#include "foundation/image/ImageCache.h"

#include <QCoreApplication>
#include <QPointer>

namespace plimsworth {

CachedImageLoader::CachedImageLoader(std::optional<QUrl> url, ImageCache& cache, QObject* parent)
    : QObject(parent)
    , m_cache(&cache)
    , m_url(std::move(url))
{
}

CachedImageLoader::CachedImageLoader(std::optional<QUrl> url, QObject* parent)
    : CachedImageLoader(std::move(url), ImageCache::shared(), parent)
{
}

void CachedImageLoader::setUrl(std::optional<QUrl> url)
{
    if (url == m_url) {
        return;
    }
    m_url = std::move(url);
    ++m_generation;
    if (m_url) {
        load(*m_url);
    } else {
        apply(m_generation, QImage());
    }
}

void CachedImageLoader::appear()
{
    ++m_generation;
    if (m_url) {
        load(*m_url);
    }
}

void CachedImageLoader::disappear()
{
    ++m_generation;
}

void CachedImageLoader::load(const QUrl& url)
{
    const std::uint64_t generation = m_generation;
    ImageCache* cache = m_cache;
    QPointer<CachedImageLoader> self(this);
    // Both steps continue on the cache's worker; the result always comes back on a later turn
    // of the main queue, never inside the call that started the load.
    cache->load(url).then(QtFuture::Launch::Sync, [self, cache, url, generation](QFuture<void>) {
        // A failed download leaves whatever the cache holds.
        cache->image(url).then(QtFuture::Launch::Sync, [self, generation](QFuture<QImage> read) {
            QImage image;
            try {
                image = read.result();
            } catch (...) {
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, image] {
                    if (self) {
                        self->apply(generation, image);
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

void CachedImageLoader::apply(std::uint64_t generation, const QImage& image)
{
    if (generation != m_generation) {
        return;
    }
    const bool changed = image.cacheKey() != m_image.cacheKey();
    m_image = image;
    if (changed) {
        emit imageChanged();
    }
}

} // namespace plimsworth
