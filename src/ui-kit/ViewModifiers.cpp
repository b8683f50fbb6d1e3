/*
 * Each function here adjusts a widget directly or hangs a helper on it, and the helpers react to
 * the widget's later events. Those built as event filters return false, so the widget still
 * handles the event itself. The click functions share one tap helper, and navigation links look
 * for their host only when the click comes, so a link can be made before the widget has its final
 * parent. Rounded clipping and borders take their outline from one path function. A widget holds a
 * single graphics effect, so the press effect and the reverse mask displace each other.
 */
#include "ui-kit/ViewModifiers.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/TransformEffect.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace plimsworth {

namespace {

// Keeps the widget's mask at its shape through resizes.
class ShapeClip final : public QObject {
public:
    ShapeClip(QWidget* widget, std::function<QPainterPath(const QRectF&)> shape)
        : QObject(widget)
        , m_widget(widget)
        , m_shape(std::move(shape))
    {
        widget->installEventFilter(this);
        // The widget may already have its final size, in which case no resize event would come to
        // set the first mask.
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

private:
    void apply()
    {
        const QPainterPath path = m_shape(QRectF(m_widget->rect()));
        // The curves are flattened to one polygon and rounded to whole pixels. A region mask is
        // all or nothing per pixel, so the clipped edge is not antialiased.
        m_widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // Also the parent of this object, so the pointer stays valid for as long as the filter can be
    // called.
    QWidget* m_widget;
    std::function<QPainterPath(const QRectF&)> m_shape;
};

// Draws the outline above the widget's content.
class BorderOverlay final : public QWidget {
public:
    // A child widget the size of its parent, kept on top of its siblings. It holds the Color
    // rather than a QColor and resolves it at each paint, so a plain repaint is enough when the
    // appearance changes.
    BorderOverlay(QWidget* widget, Color color, qreal radius)
        : QWidget(widget)
        , m_color(std::move(color))
        , m_radius(radius)
    {
        // The overlay covers the whole widget; without this it would take the clicks meant for the
        // content below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        widget->installEventFilter(this);
        setGeometry(widget->rect());
        raise();
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        show();
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A new child is stacked above the existing ones and would cover the outline.
            raise();
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_color.toQColor(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // A pen one unit wide straddles its path by half a unit on each side. Insetting by 0.5
        // keeps the stroke inside the widget: at 100 by 40 the path runs from 0.5 to 99.5 and from
        // 0.5 to 39.5. The radius shrinks by the same half so the line stays parallel to the clip;
        // radius 0 becomes -0.5, which the path function clamps to a plain rectangle.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5));
    }

private:
    Color m_color;
    qreal m_radius;
};

// Runs an action on a click (press and release inside the widget) and on a double click.
class TapHandler final : public QObject {
public:
    // Either action may be empty and is then skipped. The handler only watches the events, so
    // buttons and other widgets with their own mouse handling keep it.
    TapHandler(QWidget* widget, std::function<void()> single, std::function<void()> double_)
        : QObject(widget)
        , m_single(std::move(single))
        , m_double(std::move(double_))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonRelease:
            // Qt keeps sending mouse events to the widget where the press began, so the release
            // can lie outside it. Dragging off before letting go therefore cancels the click.
            if (m_pressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                && widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) && m_single) {
                // Cleared before the action runs, so an action that opens a nested event loop does
                // not leave a press pending.
                m_pressed = false;
                m_single();
            }
            m_pressed = false;
            break;
        // Qt sends press, release, double click, release. The first release runs the single
        // action; the double click does not set m_pressed, so the second release runs nothing. A
        // double click thus gives one single action followed by one double action.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_double) {
                m_double();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_single;
    std::function<void()> m_double;
    bool m_pressed = false;
};

// The null double action becomes an empty function, so the second click of a quick pair does
// nothing here.
QWidget* clickable(QWidget* widget, std::function<void()> action)
{
    new TapHandler(widget, std::move(action), nullptr);
    widget->setCursor(Qt::PointingHandCursor);
    return widget;
}

// Kept by the link until the page is pushed; then the host owns it.
class PendingDestination final : public QObject {
public:
    PendingDestination(QWidget* owner, QWidget* page)
        : QObject(owner)
        , page(page)
    {
    }
    ~PendingDestination() override
    {
        // A page that has gained a parent belongs to that parent, so only an unparented one is
        // deleted.
        if (page != nullptr && page->parent() == nullptr) {
            delete page;
        }
    }
    // Guarded, because the page may be destroyed elsewhere while it waits; it then reads as null.
    QPointer<QWidget> page;
};

QWidget* destinationLink(QWidget* widget, const std::function<QWidget*()>& destination)
{
    // An empty function leaves the page null, and the click then does nothing.
    auto* pending = new PendingDestination(widget, destination ? destination() : nullptr);
    return clickable(widget, [widget, pending] {
        NavigationHost* host = NavigationHost::nearest(widget);
        if (host != nullptr && pending->page != nullptr) {
            QWidget* page = pending->page;
            // Given up before the push, so this object no longer counts the page as its own and a
            // second click cannot push it again. When no host is found the page stays here for a
            // later click.
            pending->page = nullptr;
            host->push(page);
        }
    });
}

// Renders the widget to an image, erases the painted mask from it and draws what is left.
class ReverseMaskEffect final : public QGraphicsEffect {
public:
    ReverseMaskEffect(QObject* parent, std::function<void(QPainter&, const QRectF&)> mask)
        : QGraphicsEffect(parent)
        , m_mask(std::move(mask))
    {
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) {
            return;
        }
        // Erasing needs an alpha channel, which the source pixmap may lack.
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // The inner scope ends this painter before the image is drawn.
            QPainter masked(&image);
            masked.setRenderHint(QPainter::Antialiasing);
            // Scales the existing alpha by one minus the mask's alpha, and the mask's colour plays
            // no part. Alpha 255 removes a pixel, while 128 leaves about half of it.
            masked.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            const qreal dpr = image.devicePixelRatio();
            // The mask is given logical coordinates: an image of 200 by 100 pixels at ratio 2 is
            // passed as 100 by 50.
            m_mask(masked, QRectF(QPointF(0, 0), QSizeF(image.size()) / dpr));
        }
        painter->drawImage(offset, image);
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_mask;
};

} // namespace

// With false neither the size policy nor the visibility is touched.
QWidget* hidden(QWidget* widget, bool isHidden)
{
    if (isHidden) {
        QSizePolicy policy = widget->sizePolicy();
        // Otherwise the layout would hand the hidden widget's space to its neighbours.
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        widget->setVisible(false);
    }
    return widget;
}

QWidget* frame(QWidget* widget, qreal size)
{
    return frame(widget, QSizeF(size, size));
}

QWidget* frame(QWidget* widget, const QSizeF& size)
{
    // Fractions are rounded to whole pixels, so 20.5 becomes 21.
    widget->setFixedSize(size.toSize());
    return widget;
}

QWidget* clipShape(QWidget* widget, std::function<QPainterPath(const QRectF&)> shape)
{
    new ShapeClip(widget, std::move(shape));
    return widget;
}

QWidget* continuousCornerRadius(QWidget* widget, qreal radius)
{
    return clipShape(widget, [radius](const QRectF& rect) { return continuousRoundedRect(rect, radius); });
}

QWidget* roundedBorder(QWidget* widget, const Color& color, qreal radius)
{
    continuousCornerRadius(widget, radius);
    new BorderOverlay(widget, color, radius);
    return widget;
}

QWidget* accentSelectionList(QWidget* list, const QString& padding)
{
    // The style sheet holds the tint as plain numbers, so it has to be rebuilt whenever the
    // appearance changes. A tint of 0, 122, 255 gives rgba(0, 122, 255, 0.22). Each run replaces
    // the list's whole style sheet, including rules set elsewhere.
    const auto style = [list, padding] {
        const QColor tint = Color::accentColor().toQColor();
        list->setStyleSheet(QStringLiteral("QAbstractItemView { padding: %1; background: transparent; outline: none; }"
                                           "QAbstractItemView::item { border-radius: 6px; }"
                                           "QAbstractItemView::item:selected { background: rgba(%2, %3, %4, 0.22); }")
                                .arg(padding)
                                .arg(tint.red())
                                .arg(tint.green())
                                .arg(tint.blue()));
    };
    style();
    // With the list as context object, the connection ends when the list is destroyed.
    QObject::connect(&Appearance::shared(), &Appearance::changed, list, style);
    return list;
}

QWidget* pressedEffect(QWidget* widget, bool pressed)
{
    auto* effect = dynamic_cast<TransformEffect*>(widget->graphicsEffect());
    if (effect == nullptr) {
        // A widget that was never pressed gets no effect at all. Once made, the effect stays and
        // is animated back to 1.0.
        if (!pressed) {
            return widget;
        }
        effect = new TransformEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->animateTo(pressed ? 0.95 : 1.0, pressed ? 0.8 : 1.0, 120);
    return widget;
}

QWidget* onTap(QWidget* widget, std::function<void()> single, std::function<void()> double_)
{
    new TapHandler(widget, std::move(single), std::move(double_));
    return widget;
}

// Hosts are not QWidgets by type, so each ancestor is cross-cast; only a class deriving from both
// is found. The walk starts at the widget itself and also leads from a dialog into its parent
// window.
NavigationHost* NavigationHost::nearest(QWidget* widget)
{
    for (QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        if (auto* host = dynamic_cast<NavigationHost*>(current)) {
            return host;
        }
    }
    return nullptr;
}

QWidget* navigationLink(QWidget* widget, std::optional<QVariant> value)
{
    return clickable(widget, [widget, value] {
        if (NavigationHost* host = NavigationHost::nearest(widget); host != nullptr && value) {
            host->push(*value);
        }
    });
}

QWidget* navigationLink(QWidget* widget, const std::function<QWidget*()>& destination)
{
    return destinationLink(widget, destination);
}

QWidget* hiddenNavigationLink(QWidget* widget, std::optional<QVariant> value)
{
    return navigationLink(widget, std::move(value));
}

QWidget* hiddenNavigationLink(QWidget* widget, const std::function<QWidget*()>& destination)
{
    return destinationLink(widget, destination);
}

QWidget* link(QWidget* widget, const QUrl& url)
{
    return clickable(widget, [url] { QDesktopServices::openUrl(url); });
}

QWidget* readSize(QWidget* widget, Binding<QSizeF> size)
{
    struct SizeReader : QObject {
        SizeReader(QWidget* widget, Binding<QSizeF> size)
            : QObject(widget)
            , size(std::move(size))
        {
            widget->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::LayoutRequest) {
                // The widget may be destroyed before the queued call runs.
                QPointer<QWidget> widget(static_cast<QWidget*>(watched));
                const QSizeF now(widget->size());
                // Copied out so the queued call does not reach into this reader, which dies with
                // the widget.
                const Binding<QSizeF> target = size;
                // Deferred so that whatever reacts to the new value does not run in the middle of
                // the widget's own layout or resize event.
                runOnMainQueue([widget, now, target] {
                    if (widget) {
                        target.set(now);
                    }
                });
            }
            return false;
        }
        Binding<QSizeF> size;
    };
    new SizeReader(widget, std::move(size));
    return widget;
}

QWidget* reverseMask(QWidget* widget, std::function<void(QPainter&, const QRectF&)> mask)
{
    widget->setGraphicsEffect(new ReverseMaskEffect(widget, std::move(mask)));
    return widget;
}

// Goes clockwise from the end of the top left corner, alternating a straight edge with one cubic
// per corner.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // At most half the shorter side: radius 30 in a 100 by 40 rectangle becomes 20.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // Each corner starts its curve a little before the circular one would and bends more gently,
    // so the edge flows into the corner without a visible joint.
    const qreal reach = std::min(radius * 1.28, std::min(rect.width(), rect.height()) / 2);
    // The cap on reach stops neighbouring curves from overlapping. In 100 by 40, radius 10 gives
    // reach 12.8 and handle 5.76, while radius 20 would give 25.6, is capped at 20, and leaves no
    // straight part on the short sides.
    const qreal handle = reach * 0.45;
    const qreal l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    // Both control points lie on the edges being joined, so the curve leaves and enters along
    // them. With reach 12.8 in 100 by 40 it runs from (87.2, 0) through controls (94.4, 0) and
    // (100, 5.6) to (100, 12.8). The other three corners mirror this.
    path.cubicTo(r - reach + handle * 1.25, t, r, t + reach - handle * 1.25, r, t + reach);
    path.lineTo(r, b - reach);
    path.cubicTo(r, b - reach + handle * 1.25, r - reach + handle * 1.25, b, r - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + reach - handle * 1.25, b, l, b - reach + handle * 1.25, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + reach - handle * 1.25, l + reach - handle * 1.25, t, l + reach, t);
    path.closeSubpath();
    return path;
}

} // namespace plimsworth
