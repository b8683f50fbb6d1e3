/*
 * Offers accent colours as a grid of swatches plus a colour dialog, and stores the choice as hex
 * text through a binding. A tapped swatch goes through choose() and a picked colour through
 * setColor(); both write the binding and then call reload(), which reads it back to mark the
 * matching swatch. The selection thus follows the binding, while m_color belongs to the well and
 * is left alone by choose() and reload().
 */
#include "ui-kit/AccentColorsView.h"

#include "ui-kit/Appearance.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace plimsworth {

namespace {

constexpr int cellSide = 30;
constexpr int spacing = 8;
constexpr int minimumRowHeight = 40;
constexpr int wellOffset = -4; // the well sits a little to the left of its place

bool isActivationKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The inset of 1 is half the pen's width, so the outline's outer edge lies on `circle`. This
// replaces the painter's pen and brush, so callers draw it last.
void paintFocus(QPainter& painter, const QWidget* widget, const QRectF& circle)
{
    if (widget->hasFocus()) {
        QPen pen(Color::accentColor().toQColor(), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}

} // namespace

// AccentColors -------------------------------------------------------------------------------

const QStringList& AccentColors::palette()
{
    return Color::flatHexes();
}

bool AccentColors::isSelected(const std::optional<QString>& hex, const QString& entry)
{
    return hex.has_value() && hex->compare(entry, Qt::CaseInsensitive) == 0;
}

// Components 1.0, 0.5 and 0.0 become 255, 128 (127.5 rounded up) and 0, giving "FF8000". The cast
// to unsigned long matches the %lX conversions.
QString AccentColors::hexOfPicked(const Color& color)
{
    const Color::RGB rgb = color.rgb();
    const auto component
        = [](double value) { return static_cast<unsigned long>(std::lround(static_cast<float>(value) * 255.0F)); };
    return QString::asprintf("%02lX%02lX%02lX", component(rgb.red), component(rgb.green), component(rgb.blue));
}

// ColorCell ----------------------------------------------------------------------------------

AccentColorsView::ColorCell::ColorCell(const QString& hex, bool isSelected, QWidget* parent)
    : QWidget(parent)
    , m_hex(hex)
    , m_selected(isSelected)
{
    setFixedSize(cellSide, cellSide);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("#") + hex);
    setToolTip(QStringLiteral("#") + hex);
}

// reload() calls this for every cell, so just the cells whose state changes are repainted.
void AccentColorsView::ColorCell::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void AccentColorsView::ColorCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_selected) {
        // A one-point ring stroked inside the bounds.
        painter.setPen(QPen(Color::label().toQColor(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // Without this the selection ring's pen would outline the disc too. The inset of 4 leaves a
    // disc 22 across, 3 clear of the ring.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color(m_hex).toQColor());
    painter.drawEllipse(bounds.adjusted(4, 4, -4, -4));
    paintFocus(painter, this, bounds);
}

void AccentColorsView::ColorCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Acting on release, and just inside the cell, lets the user drop a press by dragging off
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}

void AccentColorsView::ColorCell::keyPressEvent(QKeyEvent* event)
{
    if (isActivationKey(event)) {
        emit tapped();
        return;
    }
    // The base class ignores the key, so it travels on to the parents, where the scroll area can
    // use the arrow keys.
    QWidget::keyPressEvent(event);
}

// ColorWell ----------------------------------------------------------------------------------

AccentColorsView::ColorWell::ColorWell(AccentColorsView* owner)
    : m_owner(owner)
{
    // This runs from the owner's initializer list, before m_cells exists, so the constructor keeps
    // the pointer and reads nothing through it.
    setFixedSize(cellSide, cellSide);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Custom Colour"));
    setToolTip(tr("Custom Colour"));
}

// The dialog is modal, so the result is known when getColor() returns. While the well's colour is
// fully transparent, the dialog opens at white instead.
void AccentColorsView::ColorWell::openPicker()
{
    // No title and no opacity; a cancelled dialog gives an invalid colour and changes nothing.
    const QColor picked = QColorDialog::getColor(
        m_owner->color().alpha() == 0 ? QColor(Qt::white) : m_owner->color(), window(), QString());
    if (picked.isValid()) {
        m_owner->setColor(picked);
    }
}

void AccentColorsView::ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).translated(wellOffset + 2, 0).adjusted(1, 1, -1, -1);
    // A hue ring around the picked colour.
    QConicalGradient hues(bounds.center(), 90);
    // Seven stops cover six hues: i = 6 wraps to hue 0 at position 1.0, the same as the first
    // stop, so the ring closes without a seam.
    for (int i = 0; i <= 6; ++i) {
        hues.setColorAt(i / 6.0, QColor::fromHsvF(static_cast<float>((i % 6) / 6.0), 0.8F, 0.95F));
    }
    painter.setPen(QPen(QBrush(hues), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
    const QRectF inner = bounds.adjusted(6, 6, -6, -6);
    if (m_owner->color().alpha() == 0) {
        // Transparent: a slash across an empty circle.
        painter.setPen(QPen(Color::tertiaryLabel().toQColor(), 1));
        // The brush is still Qt::NoBrush from the hue ring, which keeps this circle empty.
        painter.drawEllipse(inner);
        painter.drawLine(inner.bottomLeft() + QPointF(2, -2), inner.topRight() + QPointF(-2, 2));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_owner->color());
        painter.drawEllipse(inner);
    }
    paintFocus(painter, this, bounds.adjusted(-1, -1, 1, 1));
}

void AccentColorsView::ColorWell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openPicker();
    }
}

void AccentColorsView::ColorWell::keyPressEvent(QKeyEvent* event)
{
    if (isActivationKey(event)) {
        openPicker();
        return;
    }
    QWidget::keyPressEvent(event);
}

// AccentColorsView ---------------------------------------------------------------------------

AccentColorsView::AccentColorsView(Binding<std::optional<QString>> hex, QWidget* parent)
    : QScrollArea(parent)
    , m_hex(std::move(hex))
    , m_well(new ColorWell(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);

    auto* grid = new QWidget;
    grid->setAutoFillBackground(false);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(spacing);
    layout->setVerticalSpacing(spacing);
    layout->setRowMinimumHeight(0, minimumRowHeight);
    layout->setRowMinimumHeight(1, minimumRowHeight);
    // Two rows filled column by column: the well first, then the swatches.
    QList<QWidget*> items { m_well };
    const std::optional<QString> current = m_hex.get();
    for (const QString& entry : AccentColors::palette()) {
        auto* cell = new ColorCell(entry, AccentColors::isSelected(current, entry));
        // `entry` is captured by value because the loop's reference is gone by the time a tap
        // arrives.
        connect(cell, &ColorCell::tapped, this, [this, entry] { choose(entry); });
        m_cells.append(cell);
        items.append(cell);
    }
    // Even items go to the top row and odd ones to the bottom: item 0 (the well) is at row 0,
    // column 0, item 1 below it and item 2 at row 0, column 1.
    for (int i = 0; i < items.size(); ++i) {
        layout->addWidget(items[i], i % 2, i / 2, Qt::AlignCenter);
    }
    grid->adjustSize();
    setWidget(grid);
    grid->setAutoFillBackground(false); // setWidget() turns it on; the strip sits on its parent's background
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The two rows of 40 and the gap of 8 make 88, so the minimum is 104. There is no vertical
    // scroll bar to reach rows that do not fit.
    setMinimumHeight(grid->sizeHint().height() + 16);
    // With `grid` as the context object, the connection ends when the grid is destroyed, so the
    // captured pointer is not used after that.
    connect(&Appearance::shared(), &Appearance::changed, grid, [grid] { grid->update(); });
}

void AccentColorsView::choose(const QString& entry)
{
    m_hex.set(entry);
    reload();
}

void AccentColorsView::setColor(const QColor& color)
{
    // The comparison includes alpha, so picking opaque black still counts as a change from the
    // initial transparent black and is stored.
    if (color == m_color) {
        return;
    }
    m_color = color;
    m_well->update();
    m_hex.set(AccentColors::hexOfPicked(Color::fromRgb(color.redF(), color.greenF(), color.blueF(), color.alphaF())));
    reload();
}

void AccentColorsView::reload()
{
    const std::optional<QString> current = m_hex.get();
    for (ColorCell* cell : m_cells) {
        cell->setSelected(AccentColors::isSelected(current, cell->hex()));
    }
}

} // namespace plimsworth
