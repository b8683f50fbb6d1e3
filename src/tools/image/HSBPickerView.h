#pragma once

#include "foundation/Debouncer.h"
#include "ui-kit/Binding.h"
#include "ui-kit/Color.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

namespace brindlet {

// The round handle of one picker strip, apart from any widget. `location` is the handle's place in
// unit coordinates (x and y in 0...1 from the strip's top-left corner); `dragLocation` is where it
// is drawn, in points of the strip. A drag must start on the handle and move at least 10 points;
// while it lasts the handle follows the pointer (clamped to the strip, kept centred vertically when
// `centersY`) and the location is written 0.1 s after the last movement.
class HandleModifier {
public:
    static constexpr double diameter = 15;
    static constexpr double borderWidth = 3;
    static constexpr double minimumDistance = 10;
    static constexpr double writeDelay = 0.1;

    HandleModifier(plimsworth::Binding<QPointF> location, bool centersY);
    ~HandleModifier();
    HandleModifier(const HandleModifier&) = delete;
    HandleModifier& operator=(const HandleModifier&) = delete;

    QPointF dragLocation() const { return m_dragLocation; }
    bool isDragging() const { return m_isDragging; }
    bool centersY() const { return m_centersY; }

    // The strip appeared or was resized: the handle goes where the location says.
    void appear(const QSizeF& size);
    // The location changed from outside: followed unless a drag is in progress.
    void locationChanged(const QSizeF& size);

    // Pointer events in strip coordinates. press() tells whether the point is on the handle.
    bool press(const QPointF& point);
    void move(const QPointF& point, const QSizeF& size);
    void release();

    // Moves the location by a step in unit coordinates, at once (keyboard use).
    void step(double dx, double dy);

private:
    void place(const QSizeF& size);

    plimsworth::Binding<QPointF> m_location;
    bool m_centersY;
    QPointF m_dragLocation { 0, 0 };
    bool m_isDragging = false;
    std::optional<QPointF> m_pressedAt;
    plimsworth::Debouncer m_debouncer { writeDelay };
    std::shared_ptr<HandleModifier*> m_self;
};

// Edits one colour through a binding in hue, saturation, brightness and alpha: the colour box
// (saturation left to right, brightness top to bottom), the hue bar and the alpha bar, each with a
// handle to drag (or move with the arrow keys once the strip has the focus).
class HSBPickerView : public QWidget {
    Q_OBJECT
public:
    enum class Strip { colorBox, hueBar, alphaBar };

    explicit HSBPickerView(plimsworth::Binding<plimsworth::Color> color, QWidget* parent = nullptr);

    // Where a strip's handle belongs for `color`, and the colour a strip writes for `location`.
    static QPointF location(Strip strip, const plimsworth::Color& color);
    static plimsworth::Color colorAt(Strip strip, const plimsworth::Color& color, const QPointF& location);

    QWidget* strip(Strip strip) const;
    HandleModifier& handle(Strip strip) const;
    // Where a strip's handle is drawn, in the strip widget's coordinates.
    QPointF handleCentre(Strip strip) const;
    // The bound colour changed from outside: handles follow (the one being dragged excepted).
    void reload();

private:
    QList<QWidget*> m_strips;
};

} // namespace brindlet
