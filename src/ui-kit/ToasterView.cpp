/*
 * Overlays a parent widget and turns changes of a toaster's toast into animated cards.
 * toastChanged drives it: it compares the toaster's value with the one last shown, sends the old
 * card away, then builds, places and animates a new one. m_current and m_shown change together
 * there and describe the incoming card; an outgoing card is no longer tracked and deletes itself
 * when its animation ends. An event filter on the parent keeps the overlay at the parent's size
 * and on top, and each resize places the current card again.
 */
#include "ui-kit/ToasterView.h"

#include "foundation/Metrics.h"
#include "ui-kit/ActivityIndicator.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/TextLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace plimsworth {

namespace {

// Includes the shadow margin on both sides, so the visible card is at most 400 - 2 * 6 = 388 wide.
constexpr int maximumBannerWidth = 400;
constexpr qreal cornerRadius = 20;
constexpr int animationMilliseconds = 220;

// The thick material: a nearly opaque backdrop a little lighter than the window.
QColor thickMaterial()
{
    return Appearance::isDarkMode() ? QColor(0x3a, 0x3a, 0x3c, 240) : QColor(0xfc, 0xfc, 0xfc, 240);
}

// Multiplies the colour's own alpha instead of replacing it: a colour at alpha 0.5 with opacity
// 0.2 ends at 0.1.
QColor withOpacity(const Color& color, qreal opacity)
{
    QColor result = color.toQColor();
    result.setAlphaF(static_cast<float>(result.alphaF() * opacity));
    return result;
}

// Draws a banner's image in a fixed square, resolving the tint at paint time so that it suits the
// current appearance.
class ImageView final : public QWidget {
public:
    ImageView(Image image, Color tint, QWidget* parent)
        : QWidget(parent)
        , m_image(std::move(image))
        , m_tint(std::move(tint))
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_image.draw(painter, QRectF(rect()), m_tint.toQColor());
    }

private:
    Image m_image;
    Color m_tint;
};

// An indeterminate circular progress indicator.
} // namespace

// ToastModifier ------------------------------------------------------------------------------

ToasterView::ToastModifier::ToastModifier(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ToasterView::ToastModifier::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);

    // Shadow: the separator colour at 0.2, radius 4, two points down, as a soft falloff.
    const QColor shadow = withOpacity(Color::separator(), 0.2);
    // Layers are painted from the largest to the smallest and overlap, so the shadow darkens
    // towards the card. Step 4 has a quarter of the shadow's alpha, step 1 all of it. The lowest
    // edge is 4 + 2 = 6 below the card, exactly shadowMargin; a wider spread or offset needs a
    // larger margin or it is clipped.
    for (int step = 4; step >= 1; --step) {
        QColor layer = shadow;
        layer.setAlphaF(static_cast<float>(shadow.alphaF() * (5 - step) / 4.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(layer);
        painter.drawRoundedRect(
            card.translated(0, 2).adjusted(-step, -step, step, step), cornerRadius + step, cornerRadius + step);
    }

    painter.setBrush(thickMaterial());
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);

    // Outline drawn inside the card's bounds.
    QPen outline(withOpacity(Color::separator(), 0.3), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // Half a pixel of inset keeps the 1-wide stroke within the card's edge, and the radius shrinks
    // equally so that the curves stay concentric.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

// BannerView ---------------------------------------------------------------------------------

ToasterView::BannerView::BannerView(const Toaster::Banner& banner, QWidget* parent)
    : ToastModifier(parent)
    , m_banner(banner)
{
    auto* row = new QHBoxLayout(this);
    // The shadow margin comes on top of the padding, which leaves 18 and 12 between the visible
    // card's edge and its content.
    row->setContentsMargins(shadowMargin + 18, shadowMargin + 12, shadowMargin + 18, shadowMargin + 12);
    row->setSpacing(static_cast<int>(Metrics::Spacing::small));
    // A null image counts as no image: no slot is reserved and imageView() stays nullptr.
    if (banner.image && !banner.image->isNull()) {
        m_image = new ImageView(*banner.image, banner.color, this);
        row->addWidget(m_image, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(static_cast<int>(Metrics::Spacing::extraSmall) / 2);
    m_title = new TextLabel(banner.title, this);
    m_title->setTextStyle(TextStyle::callout);
    m_title->setMaxLines(10);
    column->addWidget(m_title);
    if (banner.subtitle) {
        m_subtitle = new TextLabel(*banner.subtitle, this);
        m_subtitle->setTextStyle(TextStyle::footnote);
        m_subtitle->setColor(Color::secondaryLabel());
        column->addWidget(m_subtitle);
    }
    // The stretch gives the text the width the image leaves, and the row takes ownership of the
    // column.
    row->addLayout(column, 1);
}

int ToasterView::BannerView::heightForWidth(int width) const
{
    // The layout's answer includes the margins set in the constructor, so placement can use it as
    // the height of the whole widget, shadow included.
    return layout()->totalHeightForWidth(width);
}

// ProgressView -------------------------------------------------------------------------------

ToasterView::ProgressView::ProgressView(const Toaster::Progress& progress, QWidget* parent)
    : ToastModifier(parent)
    , m_progress(progress)
{
    auto* column = new QVBoxLayout(this);
    const int padding = shadowMargin + static_cast<int>(Metrics::Spacing::medium);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(static_cast<int>(Metrics::Spacing::small));
    column->addWidget(new ActivityIndicator(this), 0, Qt::AlignHCenter);
    if (progress.title) {
        m_title = new TextLabel(*progress.title, this);
        m_title->setTextStyle(TextStyle::subheadline);
        m_title->setColor(Color::secondaryLabel());
        // A title wider than the label's capped width hint is elided instead of wrapped.
        m_title->setMaxLines(1);
        m_title->setTextAlignment(Qt::AlignHCenter);
        column->addWidget(m_title, 0, Qt::AlignHCenter);
    }
}

// ToasterView --------------------------------------------------------------------------------

ToasterView::ToasterView(Toaster& toaster, QWidget* parent)
    : QWidget(parent)
    , m_toaster(&toaster)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent != nullptr) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    connect(&toaster, &Toaster::toastChanged, this, &ToasterView::toastChanged);
    // Picks up a toast that was already showing before this view connected.
    toastChanged();
}

bool ToasterView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        setGeometry(parentWidget()->rect());
        raise();
    } else if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
        raise(); // stay above content added later
    }
    // The event is observed, not consumed, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void ToasterView::resizeEvent(QResizeEvent*)
{
    if (m_current != nullptr) {
        m_current->setGeometry(placement(m_current));
    }
}

QRect ToasterView::placement(QWidget* view) const
{
    const int padding = static_cast<int>(Metrics::Spacing::medium);
    const QRect area = rect().adjusted(padding, 0, -padding, 0);
    if (auto* banner = dynamic_cast<BannerView*>(view)) {
        // An overlay narrower than its padding gives a negative area width, which is raised to 0.
        const int width = std::min({ banner->sizeHint().width(), maximumBannerWidth, std::max(area.width(), 0) });
        const int height = banner->heightForWidth(width);
        const Qt::Alignment alignment = banner->banner().alignment;
        int x = area.x() + (area.width() - width) / 2;
        if (alignment & Qt::AlignLeft) {
            x = area.x();
        } else if (alignment & Qt::AlignRight) {
            // QRect::right() is x + width - 1, hence the added 1. In an area at x 16 and 328 wide,
            // a 300-wide banner starts at 344 - 300 = 44 when right-aligned and at 16 + 14 = 30
            // when centred.
            x = area.right() + 1 - width;
        }
        int y = area.y() + (area.height() - height) / 2;
        if (alignment & Qt::AlignTop) {
            y = area.y();
        } else if (alignment & Qt::AlignBottom) {
            y = area.bottom() + 1 - height;
        }
        return QRect(x, y, width, height);
    }
    const QSize size = view->sizeHint();
    return QRect(
        rect().center().x() - size.width() / 2, rect().center().y() - size.height() / 2, size.width(), size.height());
}

void ToasterView::toastChanged()
{
    const std::optional<Toaster::Toast> next = m_toaster ? m_toaster->toast() : std::nullopt;
    // An equal toast shown again keeps its card without a new animation. The second test also
    // requires that a card exists exactly when there is a toast.
    if (next == m_shown && (m_current != nullptr) == next.has_value()) {
        return;
    }
    if (m_current != nullptr) {
        animateOut(m_current, dynamic_cast<BannerView*>(m_current) != nullptr);
        // Cleared at once so that resizeEvent stops placing the outgoing card, which remains a
        // child until its animation ends and can overlap the new one.
        m_current = nullptr;
    }
    m_shown = next;
    if (!next) {
        return;
    }
    if (const auto* banner = std::get_if<Toaster::Banner>(&*next)) {
        m_current = new BannerView(*banner, this);
    } else {
        m_current = new ProgressView(std::get<Toaster::Progress>(*next), this);
    }
    // Must precede animateIn, which takes the card's position as the end of the slide and its
    // height for the start.
    m_current->setGeometry(placement(m_current));
    m_current->show();
    raise();
    animateIn(m_current, dynamic_cast<BannerView*>(m_current) != nullptr);
}

void ToasterView::animateIn(QWidget* view, bool slide)
{
    auto* opacity = new QGraphicsOpacityEffect(view);
    opacity->setOpacity(0);
    view->setGraphicsEffect(opacity);
    auto* group = new QParallelAnimationGroup(view);
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(animationMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    if (slide) {
        auto* move = new QPropertyAnimation(view, "pos", group);
        move->setDuration(animationMilliseconds);
        move->setEasingCurve(QEasingCurve::OutCubic);
        const QPoint target = view->pos();
        // Starts just above the overlay's top edge whatever the banner's alignment: a 60-high
        // banner moves from y -60 to its target.
        move->setStartValue(QPoint(target.x(), -view->height()));
        move->setEndValue(target);
    }
    // Once fully opaque the card needs no effect; setting nullptr deletes it and returns to direct
    // painting. With the view as context, the connection ends if the view is destroyed first.
    connect(group, &QAbstractAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToasterView::animateOut(QWidget* view, bool slide)
{
    auto* opacity = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(opacity);
    auto* group = new QParallelAnimationGroup(view);
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(animationMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    if (slide) {
        auto* move = new QPropertyAnimation(view, "pos", group);
        move->setDuration(animationMilliseconds);
        move->setEasingCurve(QEasingCurve::InCubic);
        move->setStartValue(view->pos());
        move->setEndValue(QPoint(view->x(), -view->height()));
    }
    // The card owns the effect and the animation group, so deleting it releases them too.
    connect(group, &QAbstractAnimation::finished, view, &QObject::deleteLater);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

ToasterView* toaster(QWidget* view, Toaster& toaster)
{
    // The overlay is a child of the covered widget, which deletes it.
    return new ToasterView(toaster, view);
}

} // namespace plimsworth
