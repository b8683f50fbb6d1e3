#include "quick-insert/PlaceholderRowGeometry.h"

#include <gtest/gtest.h>

using namespace brindlet;

namespace {

// Rows of 50, 56 and 50 points, 8 apart, 4 points above the first and below the last: tops 4,
// 62 and 126, the form 180 tall.
PlaceholderRowGeometry threeRows()
{
    PlaceholderRowGeometry rows;
    rows.reset({ 50, 56, 50 }, 8, 4);
    return rows;
}

} // namespace

TEST(PlaceholderRowGeometryTest, RowsLieOneUnderTheOther)
{
    const PlaceholderRowGeometry rows = threeRows();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.top(0), 4);
    EXPECT_EQ(rows.top(1), 62);
    EXPECT_EQ(rows.top(2), 126);
    EXPECT_EQ(rows.height(1), 56);
    EXPECT_EQ(rows.contentHeight(), 180);

    PlaceholderRowGeometry none;
    none.reset({}, 8, 4);
    EXPECT_EQ(none.contentHeight(), 0);
    EXPECT_EQ(none.rowsIn(0, 500), std::make_pair(qsizetype(0), qsizetype(0)));
}

TEST(PlaceholderRowGeometryTest, RowsInAStretchAreThoseItTouches)
{
    const PlaceholderRowGeometry rows = threeRows();
    const struct {
        int top;
        int height;
        qsizetype first;
        qsizetype end;
    } cases[] = {
        { 0, 100, 0, 2 }, // the first two, the second in part
        { 0, 4, 0, 0 }, // the margin above the first row
        { 54, 8, 1, 1 }, // the spacing between two rows
        { 53, 10, 0, 2 }, // the last point of one row and the first of the next
        { 170, 100, 2, 3 }, // the end of the last row and below it
        { 200, 50, 3, 3 }, // below the form
        { 60, 0, 0, 0 }, // a view of no height
        { -20, 1000, 0, 3 }, // a view taller than the form
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows.rowsIn(c.top, c.height), std::make_pair(c.first, c.end)) << c.top << "+" << c.height;

    // Far down a long form, only the rows of the stretch.
    PlaceholderRowGeometry many;
    many.reset(QList<int>(13000, 50), 8, 4);
    EXPECT_EQ(many.rowsIn(many.top(9000), 300), std::make_pair(qsizetype(9000), qsizetype(9006)));
    EXPECT_EQ(many.contentHeight(), 13000 * 58 - 8 + 8);
}

TEST(PlaceholderRowGeometryTest, ScrollingToARowMovesNoFurtherThanItNeeds)
{
    const PlaceholderRowGeometry rows = threeRows();
    const struct {
        qsizetype row;
        int offset;
        int viewHeight;
        int showing;
    } cases[] = {
        { 1, 0, 200, 0 }, // in view already
        { 2, 0, 100, 76 }, // below: it ends the view
        { 0, 30, 100, 4 }, // above: it starts the view
        { 1, 0, 40, 62 }, // taller than the view: its top
        { 2, 150, 100, 126 }, // partly above
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows.offsetShowing(c.row, c.offset, c.viewHeight), c.showing) << "row " << c.row;
}
