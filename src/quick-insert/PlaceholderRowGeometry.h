#pragma once

#include <QList>

#include <utility>

namespace brindlet {

// Where the rows of the placeholder form lie, one under the other: each row's top and height,
// which rows a stretch of the form shows, and where to scroll to show a row whole. It knows no
// widget, so the form can make widgets only for the rows in view however many marks there are.
//
//   PlaceholderRowGeometry rows;
//   rows.reset({ 50, 56, 50 }, 8, 4);            // row heights, spacing, margin above and below
//   rows.top(1);                                 // 62
//   rows.rowsIn(0, 100);                         // { 0, 2 }: rows 0 and 1 show
//   rows.offsetShowing(2, 0, 100);               // 76: scrolled so that row 2 ends the view
class PlaceholderRowGeometry {
public:
    void reset(const QList<int>& heights, int spacing, int margin);

    qsizetype count() const { return m_heights.size(); }
    int top(qsizetype row) const { return m_tops.at(row); }
    int height(qsizetype row) const { return m_heights.at(row); }
    // The whole form's height, margins included.
    int contentHeight() const { return m_contentHeight; }

    // The rows that show, wholly or in part, between `top` and `top + height`: the first of them
    // and one past the last (an empty range when none does).
    std::pair<qsizetype, qsizetype> rowsIn(int top, int height) const;
    // The scroll offset nearest to `offset` at which a view `viewHeight` tall shows `row` whole
    // (its top, when the row is taller than the view).
    int offsetShowing(qsizetype row, int offset, int viewHeight) const;

private:
    QList<int> m_heights;
    QList<int> m_tops;
    int m_contentHeight = 0;
};

} // namespace brindlet
