/*
 * Keeps one child view in a grid cell and swaps it as the loader's image comes and goes. Showing
 * the widget starts a load, imageChanged leads to rebuild(), and hiding drops what is still in
 * flight.
 */
#include "ui-kit/CachedAsyncImage.h"

#include "foundation/image/ImageCache.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QShowEvent>

namespace plimsworth {

CachedAsyncImage::CachedAsyncImage(std::optional<QUrl> url, Content content, Placeholder placeholder, QWidget* parent)
    : CachedAsyncImage(std::move(url), std::move(content), std::move(placeholder), ImageCache::shared(), parent)
{
}

CachedAsyncImage::CachedAsyncImage(
    std::optional<QUrl> url, Content content, Placeholder placeholder, ImageCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_placeholder(std::move(placeholder))
    , m_loader(std::move(url), cache)
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_loader, &CachedImageLoader::imageChanged, this, &CachedAsyncImage::rebuild);
    // Puts the placeholder in place at once; loading waits for the first showing or a new address.
    rebuild();
}

void CachedAsyncImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Window-system notices (a restored window) are no new showing.
    if (!event->spontaneous()) {
        m_loader.appear();
    }
}

void CachedAsyncImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_loader.disappear();
    }
}

void CachedAsyncImage::rebuild()
{
    if (m_current) {
        m_layout->removeWidget(m_current);
        // Deferred, so the old view is not destroyed while one of its own handlers may still be
        // running.
        m_current->deleteLater();
        m_current = nullptr;
    }
    const QImage& image = m_loader.image();
    // An empty function or a null result leaves the cell empty. Adding the view to the layout
    // makes this widget its parent and owner.
    m_current = image.isNull() ? (m_placeholder ? m_placeholder() : nullptr) : (m_content ? m_content(image) : nullptr);
    if (m_current) {
        m_layout->addWidget(m_current, 0, 0, Qt::AlignCenter);
    }
}

} // namespace plimsworth
