/*
 * Lays out a gradient icon tile beside a title and an optional subtitle. Both constructors end in
 * build(), which creates the child widgets once. The tile keeps the image and the colour rather
 * than a finished picture and calls iconTile() at each paint, so it follows the current appearance
 * and the scale of its screen.
 */
#include "ui-kit/BorderedLabel.h"

#include "foundation/Metrics.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/ViewModifiers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace plimsworth {

namespace {

constexpr int tileSize = 24;

class TileView final : public QWidget {
public:
    TileView(Image image, Color color, QWidget* parent)
        : QWidget(parent)
        , m_image(std::move(image))
        , m_color(std::move(color))
    {
        setFixedSize(tileSize, tileSize);
        // A repaint is enough, because the colours are looked up while painting. Having the tile
        // as receiver ends the connection when the tile is destroyed.
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), BorderedLabel::iconTile(m_image, m_color, tileSize, devicePixelRatioF()));
    }

private:
    Image m_image;
    Color m_color;
};

} // namespace

BorderedLabel::BorderedLabel(const QString& title, const std::optional<QString>& subtitle, const Image& icon,
    const Color& color, QWidget* parent)
    : QWidget(parent)
{
    build(title, subtitle, icon, color);
}

BorderedLabel::BorderedLabel(
    const char* titleKey, const char* subtitleKey, const QString& symbol, const Color& color, QWidget* parent)
    : QWidget(parent)
{
    std::optional<QString> subtitle;
    // A null key means no subtitle, and subtitleLabel() then stays null. A text that is present
    // but empty still gets a label in build().
    if (subtitleKey != nullptr) {
        subtitle = QCoreApplication::translate("BorderedLabel", subtitleKey);
    }
    build(QCoreApplication::translate("BorderedLabel", titleKey), subtitle, Image::system(symbol), color);
}

void BorderedLabel::build(
    const QString& title, const std::optional<QString>& subtitle, const Image& icon, const Color& color)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Metrics::Spacing::small));
    m_tile = new TileView(icon, color, this);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_title = new TextLabel(title, this);
    m_title->setColor(Color::label());
    column->addWidget(m_title);
    if (subtitle) {
        m_subtitle = new TextLabel(*subtitle, this);
        m_subtitle->setTextStyle(TextStyle::footnote);
        m_subtitle->setColor(Color::secondaryLabel());
        column->addWidget(m_subtitle);
    }
    // The text column takes all the spare width, which keeps the fixed-size tile at the leading
    // edge.
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QImage BorderedLabel::iconTile(const Image& image, const Color& color, int size, qreal devicePixelRatio)
{
    // Allocated in device pixels: size 24 at a ratio of 1.5 gives 36 by 36. Setting the ratio
    // before the painter starts lets the code below draw in logical units.
    QImage tile(QSize(size, size) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has undefined contents, and the corners outside the clip are never painted.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size, size);
    painter.setClipPath(continuousRoundedRect(square, 8));
    // The gradient uses fractions of the filled shape, so (0, 0) to (0, 1) runs from top to bottom
    // at any size.
    painter.fillRect(square, color.linearGradient(QPointF(0, 0), QPointF(0, 1)));
    // At size 24 the inset is 4.8, which leaves 14.4 by 14.4 for the image.
    const qreal inset = size / 5.0;
    image.draw(painter, square.adjusted(inset, inset, -inset, -inset), Qt::white);
    return tile;
}

} // namespace plimsworth
