/*
 * Finds named pictures among the resources, measures them, renders them to pixmaps and shows one
 * in a widget. The widget reads the picture's natural size once, when constructed, and derives its
 * size hints from that ratio. Painting renders the picture for the current size and pixel ratio
 * and keeps the result for later paints.
 */
#include "onboarding/ImageAsset.h"

#include "foundation/Resources.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>

#include <cstdio>

namespace brindlet {

QString ImageAsset::filePath(const QString& name)
{
    // The order matters: when a name has both files, the SVG is taken.
    for (const char* extension : { ".svg", ".png" }) {
        const QString path = plimsworth::Resources::path(QStringLiteral("images/") + name + QLatin1String(extension));
        if (!path.isEmpty()) {
            return path;
        }
    }
    return {};
}

QSizeF ImageAsset::naturalSize(const QString& name)
{
    const QString path = filePath(name);
    if (path.isEmpty()) {
        return {};
    }
    if (path.endsWith(QLatin1String(".svg"))) {
        return QSvgRenderer(path).defaultSize();
    }
    return QImageReader(path).size();
}

QPixmap ImageAsset::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString path = filePath(name);
    if (path.isEmpty() || size.isEmpty()) {
        if (path.isEmpty()) {
            std::printf("No image named %s\n", qPrintable(name));
            std::fflush(stdout);
        }
        return {};
    }
    const QSizeF natural = naturalSize(name);
    if (natural.isEmpty()) {
        return {};
    }
    // The fit is worked out in logical units and multiplied afterwards: a 200 by 100 picture
    // fitted into 100 by 100 becomes 100 by 50, then 200 by 100 pixels at ratio 2.
    const QSize target = natural.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize() * devicePixelRatio;
    QImage image;
    if (path.endsWith(QLatin1String(".svg"))) {
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels, so it must be cleared before the SVG is drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(path).render(&painter);
    } else {
        image = QImage(path).scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap result = QPixmap::fromImage(image);
    // Makes the pixmap report its size in logical units again, which paintEvent() needs to centre
    // it.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

RoundedImageView::RoundedImageView(QString name, double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_cornerRadius(cornerRadius)
    , m_natural(ImageAsset::naturalSize(m_name))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RoundedImageView::setFixedImageHeight(int height)
{
    m_fixedHeight = height;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must follow the assignment above, because sizeHint() reads m_fixedHeight: height 150 with an
    // aspect of 0.5 gives 300 by 150.
    setFixedSize(sizeHint());
}

void RoundedImageView::setMaximumImageWidth(int width)
{
    m_maximumWidth = width;
    setMaximumWidth(width);
    updateGeometry();
}

// Height divided by width, so 400 by 300 gives 0.75. The empty check also keeps a zero width out
// of the division.
double RoundedImageView::aspect() const
{
    // A missing picture keeps the place of a square one.
    return m_natural.isEmpty() ? 1.0 : m_natural.height() / m_natural.width();
}

int RoundedImageView::heightForWidth(int width) const
{
    // Width beyond the maximum adds no height: with a maximum of 400 and an aspect of 0.75, an
    // offered 600 still gives 300.
    const int shown = m_maximumWidth > 0 ? std::min(width, m_maximumWidth) : width;
    return static_cast<int>(shown * aspect() + 0.5);
}

QSize RoundedImageView::sizeHint() const
{
    // A fixed height wins over a maximum width when both are set.
    if (m_fixedHeight > 0) {
        return { static_cast<int>(m_fixedHeight / aspect() + 0.5), m_fixedHeight };
    }
    const int width = m_maximumWidth > 0 ? m_maximumWidth : 400;
    return { width, heightForWidth(width) };
}

void RoundedImageView::paintEvent(QPaintEvent*)
{
    if (m_cachedFor != size() || m_cache.devicePixelRatio() != devicePixelRatioF()) {
        m_cache = ImageAsset::pixmap(m_name, size(), devicePixelRatioF());
        m_cachedFor = size();
    }
    const QPixmap& picture = m_cache;
    if (picture.isNull()) {
        return;
    }
    const QSizeF shown = picture.deviceIndependentSize();
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip follows the picture and not the widget, so the corners are rounded even where the
    // widget is larger.
    clip.addRoundedRect(target, m_cornerRadius, m_cornerRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(target.topLeft(), picture);
}

} // namespace brindlet
