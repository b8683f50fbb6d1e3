#pragma once

#include <QLabel>
#include <QMovie>
#include <QSize>

#include <memory>

namespace plimsworth {

// Shows an animated image (a GIF...) that plays its frames; a one-frame image shows still.
// The movie is the caller's: update() sets its scaled size in place, so every other user of
// the same movie sees the new size too. Making the view does not set the size.
class GifView final : public QLabel {
    Q_OBJECT
public:
    GifView(std::shared_ptr<QMovie> image, QSize size, QWidget* parent = nullptr);

    const std::shared_ptr<QMovie>& image() const { return m_image; }
    QSize size() const { return m_size; }
    // Gives the shown image `size`.
    void update(QSize size);

private:
    std::shared_ptr<QMovie> m_image;
    QSize m_size;
};

} // namespace plimsworth
