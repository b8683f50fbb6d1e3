/*
 * Computes row positions once in reset(), then answers visibility and scroll queries from them.
 * rowsIn() relies on the tops being in ascending order for its binary searches.
 */
#include "quick-insert/PlaceholderRowGeometry.h"

#include <algorithm>

namespace brindlet {

void PlaceholderRowGeometry::reset(const QList<int>& heights, int spacing, int margin)
{
    m_heights = heights;
    m_tops.clear();
    m_tops.reserve(heights.size());
    int top = margin;
    for (const int height : heights) {
        m_tops.append(top);
        top += height + spacing;
    }
    // The loop adds a spacing after the last row too, so it is taken off: heights 50, 56, 50 with
    // spacing 8 and margin 4 leave top at 184 and give 180.
    m_contentHeight = heights.isEmpty() ? 0 : top - spacing + margin;
}

std::pair<qsizetype, qsizetype> PlaceholderRowGeometry::rowsIn(int top, int height) const
{
    if (height <= 0 || m_heights.isEmpty())
        return { 0, 0 };
    const int bottom = top + height;
    // The first row ending below `top`: rows are in order, so their bottoms are too.
    qsizetype first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), top) - m_tops.cbegin();
    if (first > 0 && m_tops.at(first - 1) + m_heights.at(first - 1) > top)
        --first;
    // One past the last row starting above `bottom`.
    const qsizetype end = std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom) - m_tops.cbegin();
    // A stretch inside a gap yields equal bounds: with those rows, rowsIn(55, 5) is { 1, 1 }.
    return { first, std::max(first, end) };
}

int PlaceholderRowGeometry::offsetShowing(qsizetype row, int offset, int viewHeight) const
{
    const int top = m_tops.at(row);
    const int bottom = top + m_heights.at(row);
    // Tested first, so a row taller than the view shows its top, not its end.
    if (top < offset || bottom - top > viewHeight)
        return top;
    if (bottom > offset + viewHeight)
        return bottom - viewHeight;
    return offset;
}

} // namespace brindlet
