/*
 * Shows the palette as a grid of round buttons over a bound colour text. The binding decides what
 * is marked: a click writes to it, refresh() reads it back and marks the matching cell, and only
 * then is colorPicked emitted. There is no QLayout; cells are moved by hand on each resize. Height
 * and positions both start from columnCount(), so the height reported to the parent fits the rows
 * that layoutCells() makes.
 */
#include "library/SelectColorView.h"

#include "library/ColorSwatches.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QAbstractButton>
#include <QPainter>

#include <algorithm>

namespace brindlet {

namespace {

// Columns repeat every 24 + 16 = 40 points, but a cell is 26 wide, so neighbours are 14 points
// apart across and 16 down.
constexpr int kColumnWidth = 24;
constexpr int kCellSize = 26;
constexpr int kSpacing = 16;
constexpr int kInset = 4;

// One swatch: a filled circle inset by 4 points, ringed in the label colour when selected.
class ColorCell : public QAbstractButton {
public:
    ColorCell(QString hex, QWidget* parent)
        : QAbstractButton(parent)
        , m_hex(std::move(hex))
    {
        // The mark comes from the binding through setSelected(), so the button must not toggle a
        // state of its own on a click.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(kCellSize, kCellSize);
        setAccessibleName(m_hex);
        setToolTip(QLatin1Char('#') + m_hex);
        // Colours are looked up while painting, so a repaint is enough when the appearance
        // changes.
        connect(
            &plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
    }

    void setSelected(bool selected)
    {
        if (m_isSelected != selected) {
            m_isSelected = selected;
            setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
            update();
        }
    }
    bool isSelected() const { return m_isSelected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(0, 0, kCellSize, kCellSize);
        // Keyboard focus alone gets the same ring at 35% opacity; on a selected cell the full ring
        // wins.
        if (m_isSelected || hasFocus()) {
            QColor ring = plimsworth::labelColor();
            if (!m_isSelected) {
                ring.setAlphaF(0.35);
            }
            painter.setPen(QPen(ring, 1));
            painter.setBrush(Qt::NoBrush);
            // The half-point inset puts the one-point line wholly inside the widget, where its
            // outer half would otherwise be clipped.
            painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(plimsworth::Color(m_hex).toQColor());
        // The filled circle is 26 - 2 * 4 = 18 points across, which leaves a gap between it and
        // the ring.
        painter.drawEllipse(bounds.adjusted(kInset, kInset, -kInset, -kInset));
    }
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    QString m_hex;
    bool m_isSelected = false;
};

} // namespace

SelectColorView::SelectColorView(plimsworth::Binding<std::optional<QString>> hex, QWidget* parent)
    : QWidget(parent)
    , m_hex(std::move(hex))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const QString& entry : ColorSwatches::entries()) {
        auto* cell = new ColorCell(entry, this);
        connect(cell, &QAbstractButton::clicked, this, [this, entry] {
            // The order matters: slots of colorPicked find both the binding and the mark up to
            // date. As refresh() reads the binding back, the mark shows what was stored.
            m_hex.set(entry);
            refresh();
            emit colorPicked(entry);
        });
        m_cells.append(cell);
    }
    refresh();
}

void SelectColorView::refresh()
{
    // With no match this is empty, which equals no index, so the loop clears every mark.
    m_selected = ColorSwatches::selectedIndex(m_hex.get());
    for (int index = 0; index < m_cells.size(); ++index) {
        static_cast<ColorCell*>(m_cells[index])->setSelected(m_selected == index);
    }
}

int SelectColorView::columnCount(int width) const
{
    const int count = static_cast<int>(m_cells.size());
    // Cells are 2 points wider than their columns: keep a point free at either side for the ring.
    const int usable = width - (kCellSize - kColumnWidth);
    // One spacing is added because n columns have only n - 1 gaps. A width of 226 gives (224 + 16)
    // / 40 = 6 columns, while 225 gives 239 / 40 = 5. The result is at least 1, even for an empty
    // palette, because callers divide by it.
    return std::clamp((usable + kSpacing) / (kColumnWidth + kSpacing), 1, std::max(count, 1));
}

int SelectColorView::heightForWidth(int width) const
{
    const int count = static_cast<int>(m_cells.size());
    // Rounds up, so a partly filled row counts: 14 cells in 6 columns make 19 / 6 = 3 rows, with a
    // height of 3 * 26 + 2 * 16 = 110.
    const int rows = (count + columnCount(width) - 1) / columnCount(width);
    return rows * kCellSize + std::max(rows - 1, 0) * kSpacing;
}

QSize SelectColorView::sizeHint() const
{
    // This comes to 144 + 80 + 2 = 226, the smallest width at which columnCount() reaches six.
    const int width = 6 * kColumnWidth + 5 * kSpacing + (kCellSize - kColumnWidth);
    return { width, heightForWidth(width) };
}

QSize SelectColorView::minimumSizeHint() const
{
    // At the width of one cell there is a single column, so the minimum height is that of the
    // whole palette stacked.
    return { kCellSize, heightForWidth(kCellSize) };
}

void SelectColorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCells();
}

void SelectColorView::layoutCells()
{
    const int columns = columnCount(width());
    const int gridWidth = columns * kColumnWidth + (columns - 1) * kSpacing;
    // The lower bound of 1 offsets the 1 subtracted from x below, so the first cell starts at 0
    // and not outside the widget. With seven columns in a width of 300, the grid is 264 wide, left
    // is 18 and the first cell sits at 17.
    const int left = std::max((width() - gridWidth) / 2, (kCellSize - kColumnWidth) / 2);
    for (int index = 0; index < m_cells.size(); ++index) {
        const int column = index % columns;
        const int row = index / columns;
        // A 26-point cell centred on its 24-point column.
        const int x = left + column * (kColumnWidth + kSpacing) - (kCellSize - kColumnWidth) / 2;
        const int y = row * (kCellSize + kSpacing);
        m_cells[index]->move(x, y);
    }
}

} // namespace brindlet
