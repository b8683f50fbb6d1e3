#pragma once

#include "ui-kit/Color.h"
#include "ui-kit/Image.h"

#include <QWidget>

#include <optional>

namespace plimsworth {

class TextLabel;

// A label whose icon sits, drawn white, on a small rounded tile of a colour gradient, beside a
// title and an optional subtitle. It takes the full width, content at the leading edge.
class BorderedLabel : public QWidget {
public:
    // From texts shown as they are and an image.
    BorderedLabel(const QString& title, const std::optional<QString>& subtitle, const Image& icon, const Color& color,
        QWidget* parent = nullptr);
    // From text keys (looked up for translation; the English text is the key) and a symbol name.
    BorderedLabel(const char* titleKey, const char* subtitleKey, const QString& symbol, const Color& color,
        QWidget* parent = nullptr);

    TextLabel* titleLabel() const { return m_title; }
    // nullptr without a subtitle.
    TextLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* tile() const { return m_tile; }

    // The square tile: `color` lightened by 0.1 at the top to `color` at the bottom, corners of
    // radius 8, and the image drawn white, inset by a fifth of the size.
    static QImage iconTile(const Image& image, const Color& color, int size, qreal devicePixelRatio = 1.0);

private:
    void build(const QString& title, const std::optional<QString>& subtitle, const Image& icon, const Color& color);

    TextLabel* m_title = nullptr;
    TextLabel* m_subtitle = nullptr;
    QWidget* m_tile = nullptr;
};

} // namespace plimsworth
