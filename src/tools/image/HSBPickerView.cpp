/*
 * Draws three strips for one colour and turns drags and arrow keys into new colours. A strip
 * passes pointer events, shifted to strip coordinates, to its HandleModifier, which keeps a drawn
 * place in points and reads and writes a unit location through a binding. That binding converts
 * with location() and colorAt(), so the strips share the colour as their common state. In a drag
 * the drawn place runs ahead and the colour is written after a pause; a key step writes at once.
 * When the colour changes elsewhere, reload() has to be called for the handles to follow.
 */
#include "tools/image/HSBPickerView.h"

#include "foundation/Scheduler.h"
#include "ui-kit/ViewModifiers.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brindlet {

using plimsworth::Binding;
using plimsworth::Color;

namespace {

// Limits a value to 0...extent, not to 0...1. NaN becomes 0, since std::clamp would hand it on
// unchanged. The extent must not be negative.
double clampedUnit(double value, double extent)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, extent);
}

} // namespace

// m_self is the sole owner of a shared cell holding this handle's address. Queued work keeps a
// weak pointer to it and can so tell whether the handle still exists.
HandleModifier::HandleModifier(Binding<QPointF> location, bool centersY)
    : m_location(std::move(location))
    , m_centersY(centersY)
    , m_self(std::make_shared<HandleModifier*>(this))
{
}

HandleModifier::~HandleModifier() = default;

// Turns the unit location into points: on a strip of 103 by 20, the location (0.5, 0.5) is drawn
// at (51.5, 10).
void HandleModifier::place(const QSizeF& size)
{
    const QPointF unit = m_location.get();
    m_dragLocation = QPointF(unit.x() * size.width(), unit.y() * size.height());
}

void HandleModifier::appear(const QSizeF& size)
{
    place(size);
}

void HandleModifier::locationChanged(const QSizeF& size)
{
    // In a drag the location lags behind the drawn place by the write delay, so placing from it
    // would pull the handle away from the pointer.
    if (!m_isDragging) {
        place(size);
    }
}

bool HandleModifier::press(const QPointF& point)
{
    const QPointF offset = point - m_dragLocation;
    const bool onHandle = std::hypot(offset.x(), offset.y()) <= diameter / 2;
    m_pressedAt = onHandle ? std::optional<QPointF>(point) : std::nullopt;
    return onHandle;
}

void HandleModifier::move(const QPointF& point, const QSizeF& size)
{
    if (!m_pressedAt) {
        return;
    }
    if (!m_isDragging) {
        const QPointF travelled = point - *m_pressedAt;
        // Measured from the press and not from the last event: a move of (6, 8) is exactly 10 and
        // starts the drag. From then on the check is skipped, so the handle can return to where it
        // was pressed.
        if (std::hypot(travelled.x(), travelled.y()) < minimumDistance) {
            return; // not a drag yet
        }
    }
    m_isDragging = true;
    const double width = size.width();
    const double height = size.height();
    const double x = clampedUnit(point.x(), width);
    const double y = m_centersY ? height * 0.5 : clampedUnit(point.y(), height);
    m_dragLocation = QPointF(x, y);
    // A strip without width or height gives 0 here instead of a division by zero.
    const QPointF unit(width > 0 ? x / width : 0.0, height > 0 ? y / height : 0.0);
    // The write waits for the next turn of the main queue, then for a pause in the movement.
    std::weak_ptr<HandleModifier*> self = m_self;
    // The handle may be gone when this runs; the lock then fails and nothing is written.
    plimsworth::runOnMainQueue([self, unit] {
        if (const auto alive = self.lock()) {
            HandleModifier* handle = *alive;
            handle->m_debouncer.schedule([handle, unit] { handle->m_location.set(unit); });
        }
    });
}

// Leaves the debouncer alone, so the write for the last movement can still come after the button
// is up.
void HandleModifier::release()
{
    m_pressedAt.reset();
    m_isDragging = false;
}

void HandleModifier::step(double dx, double dy)
{
    const QPointF unit = m_location.get();
    m_location.set(
        QPointF(std::clamp(unit.x() + dx, 0.0, 1.0), m_centersY ? 0.5 : std::clamp(unit.y() + dy, 0.0, 1.0)));
}

namespace {

// A checkerboard that shows through transparent colours.
const QPixmap& transparentTile()
{
    // Made on first use because a QPixmap needs the running application. Two grey squares on the
    // diagonal of a 12 by 12 tile repeat as a checkerboard of 6 by 6 squares.
    static const QPixmap tile = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.fillRect(0, 0, 6, 6, QColor(204, 204, 204));
        painter.fillRect(6, 6, 6, 6, QColor(204, 204, 204));
        return pixmap;
    }();
    return tile;
}

// One strip of the picker: its content clipped to a capsule, with a handle over it.
class PickerStrip : public QWidget {
public:
    PickerStrip(HSBPickerView::Strip kind, Binding<Color> color, double stripHeight, const QString& name)
        : m_kind(kind)
        , m_color(color)
        , m_stripHeight(stripHeight)
        , m_handle(Binding<QPointF>([color, kind] { return HSBPickerView::location(kind, color.get()); },
                       [color, kind](const QPointF& location) {
                           // The colour is read at the moment of writing, so a component changed
                           // on another strip during the delay is kept.
                           color.set(HSBPickerView::colorAt(kind, color.get(), location));
                       }),
              kind != HSBPickerView::Strip::colorBox)
    {
        setAccessibleName(name);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumWidth(120);
        // Room for the larger of strip and handle: a strip of 10 gives 15 + 6 = 21, one of 20
        // gives 26.
        setFixedHeight(int(std::max(stripHeight, HandleModifier::diameter)) + 6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    HandleModifier& handle() { return m_handle; }

    // The strip itself, inset so that a handle at either end stays whole.
    QRectF stripRect() const
    {
        // The inset is 7.5 + 1 = 8.5 at each end, so the minimum width of 120 leaves a strip of
        // 103. A narrower widget ends at width 0, never below, which clampedUnit() relies on.
        const double inset = HandleModifier::diameter / 2 + 1;
        return QRectF(inset, (height() - m_stripHeight) / 2, std::max(0.0, width() - 2 * inset), m_stripHeight);
    }

    void follow()
    {
        m_handle.locationChanged(stripRect().size());
        update();
    }

protected:
    void showEvent(QShowEvent*) override { m_handle.appear(stripRect().size()); }
    // The drawn place is in points of the old size, so it is worked out again here, even during a
    // drag.
    void resizeEvent(QResizeEvent*) override { m_handle.appear(stripRect().size()); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF strip = stripRect();
        QPainterPath capsule;
        capsule.addRoundedRect(strip, strip.height() / 2, strip.height() / 2);
        // The clip is for the content only; restoring the painter lets the handle reach past the
        // capsule's edge.
        painter.save();
        painter.setClipPath(capsule);
        paintContent(painter, strip);
        painter.restore();

        const QPointF centre = strip.topLeft() + m_handle.dragLocation();
        const double r = HandleModifier::diameter / 2;
        painter.setPen(QPen(Qt::white, HandleModifier::borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its outline, so a radius of 7.5 - 1.5 = 6 with a pen 3 wide covers
        // 4.5 to 7.5, and the ring ends at the handle's edge.
        const double inner = r - HandleModifier::borderWidth / 2;
        painter.drawEllipse(centre, inner, inner);
        painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        painter.drawEllipse(centre, r, r);
        if (hasFocus()) {
            painter.setPen(QPen(Color::accentColor().toQColor(), 2));
            painter.drawEllipse(centre, r + 2, r + 2);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_handle.press(event->position() - stripRect().topLeft());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton) {
            m_handle.move(event->position() - stripRect().topLeft(), stripRect().size());
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_handle.release();
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const double unit = (event->modifiers() & Qt::ShiftModifier) ? 0.1 : 0.01;
        switch (event->key()) {
        case Qt::Key_Left:
            m_handle.step(-unit, 0);
            break;
        case Qt::Key_Right:
            m_handle.step(unit, 0);
            break;
        // y grows downwards, so Up raises the brightness in the colour box. On the two bars step()
        // holds y at 0.5, and the handle stays where it is.
        case Qt::Key_Up:
            m_handle.step(0, -unit);
            break;
        case Qt::Key_Down:
            m_handle.step(0, unit);
            break;
        default:
            // Other keys go to the base class, which lets the parent have them.
            QWidget::keyPressEvent(event);
            return;
        }
        follow();
    }

private:
    void paintContent(QPainter& painter, const QRectF& strip) const
    {
        const Color::HSB hsb = m_color.get().hsb();
        switch (m_kind) {
        case HSBPickerView::Strip::colorBox: {
            // White to the full hue across, then transparent to black laid over it downwards. This
            // agrees with location(), where saturation grows with x and brightness falls with y.
            QLinearGradient across(strip.topLeft(), strip.topRight());
            across.setColorAt(0, Qt::white);
            across.setColorAt(1, Color(Color::HSB { hsb.hue, 1, 1, 1 }).toQColor());
            painter.fillRect(strip, across);
            QLinearGradient down(strip.topLeft(), strip.bottomLeft());
            down.setColorAt(0, Qt::transparent);
            down.setColorAt(1, Qt::black);
            painter.fillRect(strip, down);
            break;
        }
        case HSBPickerView::Strip::hueBar: {
            QLinearGradient hues(strip.topLeft(), strip.topRight());
            // The gradient blends neighbouring stops, so the hues between need stops of their own;
            // the two end hues alone, 0 and 0.99, would give red all along. For example, i = 50
            // puts hue 0.5 at about 0.505.
            for (int i = 0; i < 100; ++i) {
                hues.setColorAt(i / 99.0, Color(Color::HSB { i / 100.0, 1, 1, 1 }).toQColor());
            }
            painter.fillRect(strip, hues);
            break;
        }
        case HSBPickerView::Strip::alphaBar: {
            // The tile is painted first so that it shows through the transparent end of the
            // gradient.
            painter.fillRect(strip, QBrush(transparentTile()));
            QLinearGradient alphas(strip.topLeft(), strip.topRight());
            alphas.setColorAt(0, Color(Color::HSB { hsb.hue, hsb.saturation, hsb.brightness, 0 }).toQColor());
            alphas.setColorAt(1, Color(Color::HSB { hsb.hue, hsb.saturation, hsb.brightness, 1 }).toQColor());
            painter.fillRect(strip, alphas);
            break;
        }
        }
    }

    HSBPickerView::Strip m_kind;
    Binding<Color> m_color;
    double m_stripHeight;
    HandleModifier m_handle;
};

} // namespace

HSBPickerView::HSBPickerView(Binding<Color> color, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // The order must match the Strip enum, since strip(), handle() and handleCentre() use the enum
    // value as an index into m_strips.
    const struct {
        Strip kind;
        double height;
        const char* name;
    } strips[] = {
        { Strip::colorBox, 10, "Saturation and brightness" },
        { Strip::hueBar, 20, "Hue" },
        { Strip::alphaBar, 20, "Opacity" },
    };
    for (const auto& spec : strips) {
        auto* strip = new PickerStrip(spec.kind, color, spec.height, QString::fromLatin1(spec.name));
        column->addWidget(strip);
        m_strips.append(strip);
    }
}

QPointF HSBPickerView::location(Strip strip, const Color& color)
{
    const Color::HSB hsb = color.hsb();
    switch (strip) {
    case Strip::colorBox:
        return { hsb.saturation, 1 - hsb.brightness };
    case Strip::hueBar:
        return { hsb.hue, 0.5 };
    case Strip::alphaBar:
        return { hsb.alpha, 0.5 };
    }
    return {};
}

// Replaces only what the strip edits and carries the other components over from the given colour.
// The two bars ignore y.
Color HSBPickerView::colorAt(Strip strip, const Color& color, const QPointF& location)
{
    const Color::HSB hsb = color.hsb();
    switch (strip) {
    case Strip::colorBox:
        return Color(Color::HSB { hsb.hue, location.x(), 1 - location.y(), hsb.alpha });
    case Strip::hueBar:
        return Color(Color::HSB { location.x(), hsb.saturation, hsb.brightness, hsb.alpha });
    case Strip::alphaBar:
        return Color(Color::HSB { hsb.hue, hsb.saturation, hsb.brightness, location.x() });
    }
    return color;
}

QWidget* HSBPickerView::strip(Strip strip) const
{
    return m_strips.value(int(strip));
}

HandleModifier& HSBPickerView::handle(Strip strip) const
{
    // The cast holds because the constructor puts nothing but PickerStrip widgets in the list.
    return static_cast<PickerStrip*>(m_strips.at(int(strip)))->handle();
}

QPointF HSBPickerView::handleCentre(Strip strip) const
{
    auto* widget = static_cast<PickerStrip*>(m_strips.at(int(strip)));
    return widget->stripRect().topLeft() + widget->handle().dragLocation();
}

// Every strip is repainted along with its handle, since one component can alter what another strip
// shows: a new hue recolours both the box and the opacity bar.
void HSBPickerView::reload()
{
    for (QWidget* strip : m_strips) {
        static_cast<PickerStrip*>(strip)->follow();
    }
}

} // namespace brindlet
