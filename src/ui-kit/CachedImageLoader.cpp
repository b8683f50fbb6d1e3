#include "ui-kit/CachedImageLoader.h"

#include "foundation/FutureHelpers.h"
#include "foundation/image/ImageCache.h"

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
    // Both steps finish on the cache's worker; each result comes back on a later turn of the
    // main queue, never inside the call that started the load, and not at all once the loader
    // is gone.
    thenOnLaterTurn(cache->load(url), this, [this, cache, url, generation](QFuture<void>) {
        // A failed download leaves whatever the cache holds.
        thenOnLaterTurn(cache->image(url), this, [this, generation](QFuture<QImage> read) {
            QImage image;
            try {
                image = read.result();
            } catch (...) {
            }
            apply(generation, image);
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
