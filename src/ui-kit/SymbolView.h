#pragma once

#include "ui-kit/Color.h"
#include "ui-kit/Image.h"

#include <QWidget>

namespace plimsworth {

// Shows an image (a system symbol or pixels) fitted into its area, symbols drawn in a colour
// resolved at paint time.
class SymbolView : public QWidget {
public:
    SymbolView(Image image, Color tint, QSize size, QWidget* parent = nullptr);

    const Image& image() const { return m_image; }
    const Color& tint() const { return m_tint; }
    // Space around the image inside the view.
    void setPadding(qreal padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image m_image;
    Color m_tint;
    qreal m_padding = 0;
};

} // namespace plimsworth
