#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace plimsworth {

class ImageCache;

// The state behind CachedAsyncImage: the address, the loaded image, and the loads through
// the image cache. A load first lets the cache download the address unless it holds it, then
// reads the stored image; any failure gives no image. Only the newest load counts: a result
// for an address that is no longer current, or that arrives after the view went away, is
// dropped. Use on the main thread.
class CachedImageLoader : public QObject {
    Q_OBJECT
public:
    explicit CachedImageLoader(std::optional<QUrl> url, ImageCache& cache, QObject* parent = nullptr);
    explicit CachedImageLoader(std::optional<QUrl> url, QObject* parent = nullptr);

    const std::optional<QUrl>& url() const { return m_url; }
    // The loaded image; null while there is none.
    const QImage& image() const { return m_image; }

    // A present address starts a load; an absent one clears the image.
    void setUrl(std::optional<QUrl> url);
    // The view was shown: loads the current address (the cache answers from disk when it can).
    void appear();
    // The view went away: loads in flight are dropped.
    void disappear();

signals:
    void imageChanged();

private:
    void load(const QUrl& url);
    void apply(std::uint64_t generation, const QImage& image);

    ImageCache* m_cache;
    std::optional<QUrl> m_url;
    QImage m_image;
    std::uint64_t m_generation = 0;
};

} // namespace plimsworth
