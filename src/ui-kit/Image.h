#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace plimsworth {

// An image that views show: a system symbol (drawn in one colour chosen by the view) or pixels.
class Image {
public:
    Image() = default;
    // The icon of a system symbol name (see SymbolIcons).
    static Image system(const QString& name);
    // An image showing the given pixels.
    static Image fromPlatformImage(const QImage& image);

    bool isNull() const { return m_systemName.isEmpty() && m_pixels.isNull(); }
    bool isSymbol() const { return !m_systemName.isEmpty(); }
    const QString& systemName() const { return m_systemName; }
    const QImage& platformImage() const { return m_pixels; }

    // Draws the image fitted into `rect` (aspect ratio kept, centred). A symbol takes `tint`;
    // pixels are drawn as they are.
    void draw(QPainter& painter, const QRectF& rect, const QColor& tint) const;

    bool operator==(const Image& other) const
    {
        return m_systemName == other.m_systemName && m_pixels == other.m_pixels;
    }

private:
    QString m_systemName;
    QImage m_pixels;
};

} // namespace plimsworth
