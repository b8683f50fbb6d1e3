// The scroll bar's units over wrapped rows: every visual line of a row has a value of its own.

#include "tools/framework/RowScrollSteps.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brindlet;

TEST(RowScrollStepsTest, EveryLineOfARowHasAValueShowingIt)
{
    const RowScrollSteps steps(1000);
    ASSERT_EQ(steps.stepsPerRow(), RowScrollSteps::mostStepsPerRow);
    for (const int lineCount : { 1, 2, 3, 26, 170, 2047, 2048 }) {
        int previous = -1;
        for (int line = 0; line < lineCount; ++line) {
            const RowLine place { 7, line };
            const int value = steps.valueOf(place, lineCount);
            EXPECT_EQ(steps.placeAt(value, lineCount), place) << lineCount << " lines, line " << line;
            EXPECT_GT(value, previous) << lineCount << " lines, line " << line;
            previous = value;
        }
        // The row's steps end before the next row's first.
        EXPECT_LT(previous, steps.valueOf({ 8, 0 }, lineCount));
        EXPECT_EQ(steps.placeAt(steps.valueOf({ 8, 0 }, 1), lineCount), (RowLine { 8, 0 }));
        EXPECT_TRUE(steps.isRowStart(steps.valueOf({ 8, 0 }, 1)));
    }
}

TEST(RowScrollStepsTest, ManyRowsTakeFewerStepsWithinTheBarsRange)
{
    const struct {
        qsizetype rows;
        int lineCount;
    } cases[] = { { 1, 2048 }, { 1'000'000, 2048 }, { 10'000'000, 2048 }, { 3'000'000'000, 5 } };
    for (const auto& each : cases) {
        const RowScrollSteps steps(each.rows);
        EXPECT_GE(steps.stepsPerRow(), 1);
        const RowLine last { each.rows - 1, each.lineCount - 1 };
        const int value = steps.valueOf(last, each.lineCount);
        EXPECT_GE(value, 0) << each.rows;
        EXPECT_LE(value, std::numeric_limits<int>::max()) << each.rows;
        // A line with no value of its own is shown from the nearest line above it.
        const RowLine shown = steps.placeAt(value, each.lineCount);
        EXPECT_LE(shown, last) << each.rows;
        if (each.rows < std::numeric_limits<int>::max()) {
            EXPECT_EQ(shown.row, last.row) << each.rows;
            EXPECT_GE(shown.line, last.line - each.lineCount / steps.stepsPerRow() - 1) << each.rows;
        }
    }
}
