/*
 * Paints a tag as a clickable capsule and keeps it in step with the stored tag. Name and colour
 * are cached in m_shownName and m_shownColor; painting and sizing read the cache, not the tag.
 * Changes in the tag's managed object context lead to tagMayHaveChanged(), which compares cache
 * and tag and repaints only on a difference. sizeHint() and paintEvent() rely on the same spacing
 * constants and font metrics, so they have to change together.
 */
#include "library/TagCell.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "library/TagColor.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

constexpr double kOuterMargin = 4;
constexpr double kHorizontalPadding = 8;
constexpr double kVerticalPadding = 6;
constexpr double kSpacing = 6;
constexpr double kBorderWidth = 1;

// Scales the alpha the colour already has: 0.3 on an alpha of 0.5 gives 0.15.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

TagCell::TagCell(ObjectRef<Tag> tag, bool isSelected, QWidget* parent)
    : QAbstractButton(parent)
    , m_tag(std::move(tag))
    , m_isSelected(isSelected)
{
    setFont(plimsworth::font(plimsworth::TextStyle::callout));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Colours are looked up during painting, so a repaint is enough to follow an appearance
    // change.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
    if (m_tag) {
        m_shownName = m_tag->name().value_or(QString());
        m_shownColor = m_tag->color();
        // Without a context the chip keeps the name and colour read here.
        if (auto* context = m_tag->managedObjectContext()) {
            connect(context, &plimsworth::ManagedObjectContext::objectsDidChange, this,
                [this](const plimsworth::ObjectChanges& changes) {
                    // The test names the entity, not this tag; whether this chip is affected is
                    // settled in tagMayHaveChanged().
                    if (changes.touches(m_tag->ManagedObject::entity())) {
                        tagMayHaveChanged();
                    }
                });
        }
    }
    setText(m_shownName);
    setAccessibleName(m_shownName);
}

void TagCell::setSelected(bool selected)
{
    if (m_isSelected == selected) {
        return;
    }
    m_isSelected = selected;
    update();
}

QString TagCell::shownName() const
{
    return m_shownName;
}

void TagCell::tagMayHaveChanged()
{
    const QString name = m_tag->name().value_or(QString());
    const std::optional<QString> color = m_tag->color();
    if (name == m_shownName && color == m_shownColor) {
        return;
    }
    // Taken before the cache is overwritten. Only the name affects the width, so a new colour
    // repaints without a new layout.
    const bool resized = name != m_shownName;
    m_shownName = name;
    m_shownColor = color;
    setText(name);
    setAccessibleName(name);
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize TagCell::sizeHint() const
{
    // With a font height of 16 and a name 30 wide, the width is 16 + 6 + 30 + 2 * 12 = 76 and the
    // height 16 + 2 * 10 = 36. An empty name drops gap and text, leaving a width of 40.
    const QFontMetricsF metrics(font());
    const double symbol = metrics.height();
    double content = symbol;
    if (!m_shownName.isEmpty()) {
        content += kSpacing + metrics.horizontalAdvance(m_shownName);
    }
    const double width = content + 2 * (kHorizontalPadding + kOuterMargin);
    const double height = metrics.height() + 2 * (kVerticalPadding + kOuterMargin);
    return { qCeil(width), qCeil(height) };
}

QRectF TagCell::capsuleRect() const
{
    return QRectF(rect()).adjusted(kOuterMargin, kOuterMargin, -kOuterMargin, -kOuterMargin);
}

bool TagCell::hitButton(const QPoint& position) const
{
    // Tests the rounded shape, so clicks beside the round ends miss as well as those in the
    // margin.
    const QRectF capsule = capsuleRect();
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    return path.contains(position);
}

void TagCell::changeEvent(QEvent* event)
{
    // The size hint comes from the font metrics, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

void TagCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor shown = TagColor::shown(m_shownColor).toQColor();
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;
    if (m_isSelected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(shown, 0.1));
        painter.drawRoundedRect(capsule, radius, radius);
    }
    // Stroked inside the capsule's edge.
    const QColor border = m_isSelected ? shown : plimsworth::Color::separator().toQColor();
    // A pen is centred on its path: moving the path in by half the width, 0.5, puts the stroke's
    // outer side on the capsule's edge.
    const QRectF ring = capsule.adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    painter.setPen(QPen(withOpacity(border, 0.3), kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(palette().color(QPalette::Highlight), 0.8), 1.5));
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }

    const QFontMetricsF metrics(font());
    const QColor foreground = plimsworth::labelColor();
    const double symbolSize = metrics.height();
    const QRectF content
        = capsule.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const QRectF symbolRect(content.left(), content.center().y() - symbolSize / 2, symbolSize, symbolSize);
    const QString symbol = m_isSelected ? "tag.fill"_sym : "tag"_sym;
    // The glyph is centred in a larger square: a height of 16 gives round(13.6) = 14, leaving 1 on
    // each side. The text offset below counts the full square, as sizeHint() does.
    const double glyph = std::round(symbolSize * 0.85);
    const QImage image
        = plimsworth::SymbolIcons::image(symbol, QSize(int(glyph), int(glyph)), foreground, devicePixelRatioF());
    painter.drawImage(QRectF(symbolRect.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), image);

    if (!m_shownName.isEmpty()) {
        painter.setPen(foreground);
        painter.setFont(font());
        const QRectF textRect = content.adjusted(symbolSize + kSpacing, 0, 0, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shownName);
    }
}

} // namespace brindlet
