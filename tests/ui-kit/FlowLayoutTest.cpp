/*
 * Checks how a flow layout breaks items of given sizes into rows, and where it then puts the items
 * and rows. Each test feeds widths and heights through fixedWidths into a FlowResult, which has
 * its rows and bounds ready once constructed. The rows are compared as half-open index ranges, so
 * { 0, 2 } holds items 0 and 1.
 */
#include "ui-kit/FlowLayout.h"

#include <gtest/gtest.h>

#include <limits>

using plimsworth::FlowLayout;
using Result = FlowLayout::FlowResult;

namespace {

// Items without a height of their own get 10. The gaps of 6 and 9 differ from the 5 the tests pass
// as spacing, so a result shows which of the two was used.
Result::Subviews fixedWidths(std::vector<double> widths, std::vector<double> heights = {})
{
    Result::Subviews subviews;
    for (size_t i = 0; i < widths.size(); ++i) {
        subviews.idealSizes.emplace_back(widths[i], i < heights.size() ? heights[i] : 10.0);
    }
    subviews.horizontalGap = [](int, int) { return 6.0; };
    subviews.verticalGap = 9;
    return subviews;
}

std::vector<std::pair<int, int>> ranges(const Result& result)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& row : result.rows) {
        out.emplace_back(row.lowerBound, row.upperBound);
    }
    return out;
}

using Ranges = std::vector<std::pair<int, int>>;

} // namespace

TEST(FlowResult, BreaksLinesWhereTheNextItemNoLongerFits)
{
    struct Case {
        const char* what;
        double maxWidth;
        std::vector<double> widths;
        Ranges rows;
        double boundsWidth;
    };
    // Gaps count towards the fit: 30 + 5 + 30 + 5 + 30 is exactly 100, so at 99 the third item
    // wraps and 65 is left. An item wider than the limit still gets a row, and the bounds then
    // exceed the limit.
    const Case cases[] = {
        { "exact fit stays in one row", 100, { 30, 30, 30 }, { { 0, 3 } }, 100 },
        { "one point short wraps the last", 99, { 30, 30, 30 }, { { 0, 2 }, { 2, 3 } }, 65 },
        { "first item wider than the width", 100, { 150, 20 }, { { 0, 1 }, { 1, 2 } }, 150 },
        { "wide item in the middle stands alone", 100, { 20, 150, 20 }, { { 0, 1 }, { 1, 2 }, { 2, 3 } }, 150 },
        { "width 0: one row each", 0, { 5, 5, 5 }, { { 0, 1 }, { 1, 2 }, { 2, 3 } }, 5 },
        { "infinite width: one row", std::numeric_limits<double>::infinity(), { 500, 500 }, { { 0, 2 } }, 1005 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result(c.maxWidth, 5.0, fixedWidths(c.widths));
        EXPECT_EQ(ranges(result), c.rows);
        EXPECT_DOUBLE_EQ(result.bounds.width(), c.boundsWidth);
    }
}

TEST(FlowResult, OffsetsHeightsAndGapsBetweenRows)
{
    // Two items take 30 + 5 + 30 = 65 of the 70; a third would need 100. The second row starts at
    // 20 + 5 = 25.
    const Result result(70, 5.0, fixedWidths({ 30, 30, 30 }, { 10, 20, 14 }));
    ASSERT_EQ(ranges(result), (Ranges { { 0, 2 }, { 2, 3 } }));
    EXPECT_EQ(result.rows[0].xOffsets, (std::vector<double> { 0, 35 }));
    EXPECT_EQ(result.rows[0].frame, QRectF(0, 0, 65, 20)); // as tall as the tallest item
    EXPECT_EQ(result.rows[1].xOffsets, (std::vector<double> { 0 }));
    EXPECT_EQ(result.rows[1].frame, QRectF(0, 25, 30, 14));
    EXPECT_EQ(result.bounds, QSizeF(65, 20 + 5 + 14)); // no gap after the last row

    // A spacing of 0 is a real value and does not fall back to the style's gaps: 30 + 30 fills the
    // 60 exactly.
    const Result touching(60, 0.0, fixedWidths({ 30, 30, 30 }));
    EXPECT_EQ(touching.rows[0].xOffsets, (std::vector<double> { 0, 30 }));
    EXPECT_EQ(touching.rows[1].frame.y(), 10);

    // Without spacing, the style's gaps are used: 6 between items, 9 between rows.
    const Result styled(70, std::nullopt, fixedWidths({ 30, 30, 30 }));
    EXPECT_EQ(styled.rows[0].xOffsets, (std::vector<double> { 0, 36 }));
    EXPECT_EQ(styled.rows[1].frame.y(), 19);
    EXPECT_EQ(styled.bounds.height(), 29);

    const Result none(100, 5.0, fixedWidths({}));
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.bounds, QSizeF(0, 0));
}
