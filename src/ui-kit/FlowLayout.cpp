/*
 * Breaks the layout's items into rows that fit a width, then turns those rows into rectangles. Row
 * measuring and placing share visibleItems(), subviews() and the FlowResult constructor, so the
 * height reported for a width agrees with the rows laid out at that width. No result is cached:
 * each query reads the size hints again. Indices in a FlowResult count non-empty items only and
 * can differ from those of itemAt().
 */
#include "ui-kit/FlowLayout.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plimsworth {

namespace {

// The width filled when none is proposed.
constexpr double unspecifiedWidth = 10;

// The share of a row's free width that goes to its left. AlignAbsolute lies inside the horizontal
// mask and is removed, as it would otherwise keep a left or right value from matching its case.
double horizontalFactor(Qt::Alignment alignment)
{
    switch (alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignLeft:
        return 0;
    case Qt::AlignRight:
        return 1;
    default:
        return 0.5;
    }
}

double verticalFactor(Qt::Alignment alignment)
{
    switch (alignment & Qt::AlignVertical_Mask) {
    case Qt::AlignTop:
        return 0;
    case Qt::AlignBottom:
        return 1;
    default:
        return 0.5; // centre, baseline
    }
}

} // namespace

// Fills rows greedily in one pass. With widths 40, 50 and 30, spacing 10 and a width of 100, the
// second item needs 60 of the remaining 60 and stays; the third needs 40 of 0 and starts a new
// row. The rows are [0, 2) with offsets 0 and 50, and [2, 3) with offset 0.
FlowLayout::FlowResult::FlowResult(double maxWidth, std::optional<double> spacing, const Subviews& subviews)
{
    // The width to fill; an infinite one keeps every item in one row of its natural width.
    const double fill = std::isfinite(maxWidth) ? maxWidth : std::numeric_limits<double>::infinity();
    const int count = static_cast<int>(subviews.idealSizes.size());
    const double verticalGap = spacing.value_or(subviews.verticalGap);

    int inRow = 0;
    double used = 0; // fill - remaining width
    double rowTop = 0;
    double rowHeight = 0;
    std::vector<double> offsets;

    // Takes the index of the row's last item, inclusive, and stores a half-open range: three items
    // ending at index 4 become [2, 5).
    const auto closeRow = [&](int last) {
        Row row;
        row.lowerBound = last - std::max(inRow - 1, 0);
        row.upperBound = last + 1;
        row.xOffsets = std::move(offsets);
        row.frame = QRectF(0, rowTop, used, rowHeight);
        rows.push_back(std::move(row));
        bounds.setWidth(std::max(bounds.width(), used));
        // The row is already in the list here, so the gap counts from the second row on: heights
        // 20 and 30 with a gap of 8 give 58.
        bounds.setHeight(bounds.height() + rowHeight + (rows.size() > 1 ? verticalGap : 0));
        rowTop += verticalGap + rowHeight;
        inRow = 0;
        rowHeight = 0;
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // next row uses it.
        offsets.clear();
        used = 0;
    };
    const auto gapBefore = [&](int index) {
        if (inRow == 0) {
            return 0.0;
        }
        return spacing ? *spacing : subviews.horizontalGap(index - 1, index);
    };

    for (int index = 0; index < count; ++index) {
        const QSizeF size = subviews.idealSizes[static_cast<size_t>(index)];
        // Each earlier pass has put an item in the current row, so a row closed here is never
        // empty. An item wider than the whole width is still placed, at the start of a row, and
        // makes that row wider than the limit.
        if (index != 0 && gapBefore(index) + size.width() > fill - used) {
            closeRow(std::max(index - 1, 0));
        }
        // Asked again because closing the row reset the count: the item that starts a row has no
        // gap before it.
        const double gap = gapBefore(index);
        offsets.push_back(used + gap);
        used += gap + size.width();
        rowHeight = std::max(rowHeight, size.height());
        ++inRow;
        // The last row has no following item to close it. Without items there are no rows and the
        // bounds stay zero.
        if (index == count - 1) {
            closeRow(index);
        }
    }
}

FlowLayout::FlowLayout(QWidget* parent)
    : FlowLayout(Qt::AlignCenter, std::nullopt, parent)
{
}

FlowLayout::FlowLayout(Qt::Alignment alignment, std::optional<double> spacing, QWidget* parent)
    : QLayout(parent)
    , m_alignment(alignment)
    , m_spacing(spacing)
{
    // Without explicit margins QLayout would take them from the style.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns the items handed to addItem(), and QLayout's destructor does not delete them.
// Widgets behind the items are not deleted by this.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void FlowLayout::setSpacing(std::optional<double> spacing)
{
    m_spacing = spacing;
    invalidate();
}

// Fractions are rounded for the integer form, so 7.6 reads as 8, while the rows keep using the
// exact value.
int FlowLayout::spacing() const
{
    return m_spacing ? static_cast<int>(std::lround(*m_spacing)) : -1;
}

void FlowLayout::setSpacing(int spacing)
{
    setSpacing(spacing < 0 ? std::nullopt : std::optional<double>(spacing));
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how Qt detects the end when it walks a layout.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

// Hidden widgets normally report themselves empty, as do spacers, so they take neither room nor a
// gap.
QList<QLayoutItem*> FlowLayout::visibleItems() const
{
    QList<QLayoutItem*> items;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            items.append(item);
        }
    }
    return items;
}

FlowLayout::FlowResult::Subviews FlowLayout::subviews(const QList<QLayoutItem*>& items) const
{
    QWidget* widget = parentWidget();
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    FlowResult::Subviews result;
    for (QLayoutItem* item : items) {
        result.idealSizes.push_back(QSizeF(item->sizeHint()));
    }
    // The list is captured by value because the function outlives this call; its indices are
    // positions in that list. The items themselves must still exist when it is called.
    result.horizontalGap = [items, style, widget](int previous, int next) -> double {
        if (style == nullptr) {
            return 8;
        }
        int gap = style->combinedLayoutSpacing(
            items[previous]->controlTypes(), items[next]->controlTypes(), Qt::Horizontal, nullptr, widget);
        // A negative answer means the style has no preference for this pair; its general spacing
        // is tried next, then 8.
        if (gap < 0) {
            gap = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, widget);
        }
        return gap < 0 ? 8 : gap;
    };
    int vertical = style != nullptr ? style->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, widget) : -1;
    result.verticalGap = vertical < 0 ? 8 : vertical;
    return result;
}

FlowLayout::FlowResult FlowLayout::rows(double width) const
{
    return FlowResult(width, m_spacing, subviews(visibleItems()));
}

QSizeF FlowLayout::sizeThatFits(std::optional<double> width) const
{
    return rows(width.value_or(unspecifiedWidth)).bounds;
}

// The result is parallel to visibleItems(): entry i is the place of the i-th non-empty item.
std::vector<QRectF> FlowLayout::placements(const QRectF& bounds) const
{
    const QList<QLayoutItem*> items = visibleItems();
    const FlowResult result(bounds.width(), m_spacing, subviews(items));
    std::vector<QRectF> places(static_cast<size_t>(items.size()));
    const double hFactor = horizontalFactor(m_alignment);
    const double vFactor = verticalFactor(m_alignment);
    for (const FlowResult::Row& row : result.rows) {
        // A row 60 wide in bounds of 100 leaves 40, so a centred row starts at 20. For a row wider
        // than the bounds this is negative, and a centred row overhangs both sides equally.
        const double slack = bounds.width() - row.frame.width();
        for (int i = row.lowerBound; i < row.upperBound; ++i) {
            const QSizeF size(items[i]->sizeHint());
            const double x
                = row.frame.x() + slack * hFactor + row.xOffsets[static_cast<size_t>(i - row.lowerBound)] + bounds.x();
            // An item 10 high in a row 30 high sits 10 below the row's top when centred. The rows
            // as a block start at the top of the bounds.
            const double y = (row.frame.height() - size.height()) * vFactor + row.frame.y() + bounds.y();
            places[static_cast<size_t>(i)] = QRectF(QPointF(x, y), size);
        }
    }
    return places;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    // Rounded up so that a fractional height is not cut off.
    return static_cast<int>(std::ceil(rows(inner).bounds.height())) + margins.top() + margins.bottom();
}

// Room for the widest and the tallest single item, not for all rows; the height needed at a real
// width comes from heightForWidth().
QSize FlowLayout::minimumSize() const
{
    QSizeF widest;
    for (QLayoutItem* item : visibleItems()) {
        widest = widest.expandedTo(QSizeF(item->sizeHint()));
    }
    const QMargins margins = contentsMargins();
    return QSize(static_cast<int>(std::ceil(widest.width())) + margins.left() + margins.right(),
        static_cast<int>(std::ceil(widest.height())) + margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Every item in one row at its natural width.
    const QSizeF natural = rows(std::numeric_limits<double>::infinity()).bounds;
    const QMargins margins = contentsMargins();
    return QSize(static_cast<int>(std::ceil(natural.width())) + margins.left() + margins.right(),
        static_cast<int>(std::ceil(natural.height())) + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = visibleItems();
    const std::vector<QRectF> places = placements(QRectF(inner));
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setGeometry(places[static_cast<size_t>(i)].toRect());
    }
}

} // namespace plimsworth
