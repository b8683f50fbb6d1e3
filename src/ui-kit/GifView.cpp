#include "ui-kit/GifView.h"

namespace plimsworth {

GifView::GifView(std::shared_ptr<QMovie> image, QSize size, QWidget* parent)
    : QLabel(parent)
    , m_image(std::move(image))
    , m_size(size)
{
    setAlignment(Qt::AlignCenter);
    if (m_image) {
        setMovie(m_image.get());
        m_image->start();
    }
}

void GifView::update(QSize size)
{
    m_size = size;
    if (QMovie* shown = movie()) {
        shown->setScaledSize(size);
        // Show the current frame at its new size at once, not only at the next frame.
        shown->jumpToFrame(shown->currentFrameNumber());
    }
}

} // namespace plimsworth
