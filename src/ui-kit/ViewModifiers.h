#pragma once

#include "foundation/Debouncer.h"
#include "ui-kit/Binding.h"
#include "ui-kit/Color.h"

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace plimsworth {

// Common combinations of widget settings under one name. Each works on the widget it is given
// and returns it, so calls can be chained; behaviour that needs events lives in a small helper
// object owned by the widget.

// true: invisible but keeping its space in the layout; false: shown as it is.
QWidget* hidden(QWidget* widget, bool isHidden);

// Calls `transform` once, at once, with the widget and returns its result.
template <typename Transform> auto apply(QWidget* widget, Transform&& transform)
{
    return std::forward<Transform>(transform)(widget);
}

// A fixed size, `size` by `size`, or the given size.
QWidget* frame(QWidget* widget, qreal size);
QWidget* frame(QWidget* widget, const QSizeF& size);

// Clips the widget to the shape `shape` makes of its rectangle, following its size.
QWidget* clipShape(QWidget* widget, std::function<QPainterPath(const QRectF&)> shape);
// Clips the widget to a rounded rectangle of radius `radius` with continuous corners.
QWidget* continuousCornerRadius(QWidget* widget, qreal radius);
// Clips as continuousCornerRadius() and outlines the same shape inside its bounds in `color`,
// one pixel wide.
QWidget* roundedBorder(QWidget* widget, const Color& color, qreal radius);

// A list on a transparent background whose chosen row is a light accent tint with rounded
// corners, kept in step with the appearance; `padding` is the list's own padding (CSS).
QWidget* accentSelectionList(QWidget* list, const QString& padding = QStringLiteral("0"));

// Pressed: scaled about its centre by 0.95 and saturation 0.8; not pressed: as it is. Changes
// are animated, easing in.
QWidget* pressedEffect(QWidget* widget, bool pressed);

// A click runs `single`; a double click runs `double_` as well (the first click of a double
// click has already run `single`). Other mouse handling of the widget stays as it is.
QWidget* onTap(QWidget* widget, std::function<void()> single, std::function<void()> double_);

// A widget that shows pages pushed by navigation links inside it (a navigation stack).
class NavigationHost {
public:
    virtual ~NavigationHost() = default;
    // Pushes a value-based page.
    virtual void push(const QVariant& value) = 0;
    // Pushes a ready-made page; the host takes it.
    virtual void push(QWidget* destination) = 0;

    // The nearest host among the widget and its ancestors, or nullptr.
    static NavigationHost* nearest(QWidget* widget);
};

// Clicking the widget pushes `value` on the nearest NavigationHost; an absent value does nothing.
QWidget* navigationLink(QWidget* widget, std::optional<QVariant> value);
// Clicking the widget pushes the page that `destination` built; it is built now, when the link
// is made, and kept until it is pushed.
QWidget* navigationLink(QWidget* widget, const std::function<QWidget*()>& destination);
// The same links behind the widget, with no look of their own; on a desktop a click on the
// widget follows them just the same.
QWidget* hiddenNavigationLink(QWidget* widget, std::optional<QVariant> value);
QWidget* hiddenNavigationLink(QWidget* widget, const std::function<QWidget*()>& destination);

// Clicking the widget opens `url` in the desktop's handler for it.
QWidget* link(QWidget* widget, const QUrl& url);

// Calls `action` with the last value that `signal` of `sender` carried, once it has been quiet
// for `seconds`. A value that arrives during the quiet time restarts it. The subscription lives
// as long as `widget`; destroying the widget drops a pending value.
template <typename Sender, typename Value, typename Action>
QWidget* onDebouncedReceive(
    QWidget* widget, Sender* sender, void (Sender::*signal)(Value), double seconds, Action action)
{
    using Stored = std::decay_t<Value>;
    struct Subscription : QObject {
        Subscription(QObject* parent, double delay)
            : QObject(parent)
            , debouncer(delay)
        {
        }
        Debouncer debouncer;
    };
    auto* subscription = new Subscription(widget, seconds);
    QObject::connect(sender, signal, subscription, [subscription, action](Value value) {
        Stored copy = value;
        subscription->debouncer.schedule([action, copy] { action(copy); });
    });
    return widget;
}

// Writes the widget's size to `size` one main-queue turn after each layout or resize, also when
// it has not changed.
QWidget* readSize(QWidget* widget, Binding<QSizeF> size);

// Shows the widget everywhere except where `mask` paints opaque pixels.
QWidget* reverseMask(QWidget* widget, std::function<void(QPainter&, const QRectF&)> mask);

// Windows here have no sheet corner radius to set: the widget is returned as it is.
inline QWidget* presentationCornerRadiusIfAvailable(QWidget* widget, qreal)
{
    return widget;
}

// A rounded rectangle with continuous (smoothly starting) corners of radius `radius`.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

} // namespace plimsworth
