#pragma once

#include "ui-kit/CachedImageLoader.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;

namespace plimsworth {

class ImageCache;

// Shows an image from an address, kept in the shared on-disk image cache so later showings
// need no network. Until the image is there it shows the placeholder; then the view that
// `content` builds from it. Each showing loads the address (from disk when cached); a new
// address loads again, and an absent one shows the placeholder.
//
//     auto* icon = new plimsworth::CachedAsyncImage(
//         QUrl("https://example.com/icon.png"),
//         [](const QImage& image) {
//             auto* label = new QLabel;
//             label->setPixmap(QPixmap::fromImage(image).scaled(32, 32, Qt::KeepAspectRatio,
//                                                                 Qt::SmoothTransformation));
//             return label;
//         },
//         [] { return new QLabel(QStringLiteral("…")); });
class CachedAsyncImage : public QWidget {
    Q_OBJECT
public:
    using Content = std::function<QWidget*(const QImage&)>;
    using Placeholder = std::function<QWidget*()>;

    CachedAsyncImage(std::optional<QUrl> url, Content content, Placeholder placeholder, QWidget* parent = nullptr);
    CachedAsyncImage(std::optional<QUrl> url, Content content, Placeholder placeholder, ImageCache& cache,
        QWidget* parent = nullptr);

    const std::optional<QUrl>& url() const { return m_loader.url(); }
    void setUrl(std::optional<QUrl> url) { m_loader.setUrl(std::move(url)); }
    // The loaded image; null while the placeholder shows.
    const QImage& uxImage() const { return m_loader.image(); }
    // The view shown now: the content's or the placeholder's.
    QWidget* currentView() const { return m_current; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    Content m_content;
    Placeholder m_placeholder;
    CachedImageLoader m_loader;
    QGridLayout* m_layout;
    QWidget* m_current = nullptr;
};

} // namespace plimsworth
