/*
 * Checks the plain arithmetic behind window placement: flipping the y axis, pushing rectangles
 * into bounds, insetting them, telling which screen edges are reserved, and fitting a size into a
 * target. No real screen is needed, as every frame is passed in.
 */
#include "ui-kit/desktop/ScreenGeometry.h"
#include "foundation/EdgeInsets.h" // one EdgeInsets: both headers together
#include "ui-kit/desktop/ImageHelpers.h"

#include <gtest/gtest.h>

using plimsworth::EdgeInsets;
using plimsworth::ScreenGeometry;

TEST(ScreenGeometry, FlipsAboutTheFirstScreenAndKeepsInputWithoutScreens)
{
    const QRectF screen(0, 0, 1440, 900);
    // A point's y becomes 900 - y. A rectangle also gives up its height, as its origin moves to
    // the opposite edge: 900 - 0 - 50 = 850.
    EXPECT_EQ(ScreenGeometry::flipped(QPointF(10, 0), screen), QPointF(10, 900));
    EXPECT_EQ(ScreenGeometry::flipped(QRectF(0, 0, 100, 50), screen), QRectF(0, 850, 100, 50));
    EXPECT_EQ(ScreenGeometry::flipped(ScreenGeometry::flipped(QPointF(33, 44), screen), screen), QPointF(33, 44));
    EXPECT_EQ(ScreenGeometry::flipped(QPointF(10, 0), std::nullopt), QPointF(10, 0));
    EXPECT_EQ(ScreenGeometry::flipped(QRectF(1, 2, 3, 4), std::nullopt), QRectF(1, 2, 3, 4));
}

TEST(ScreenGeometry, MovesRectanglesIntoBoundsWithoutResizing)
{
    const QRectF bounds(0, 0, 100, 100);
    const std::pair<QRectF, QRectF> cases[] = {
        { QRectF(-20, 10, 50, 50), QRectF(0, 10, 50, 50) },
        { QRectF(80, 80, 50, 50), QRectF(50, 50, 50, 50) },
        { QRectF(0, 0, 150, 20), QRectF(-50, 0, 150, 20) }, // wider: flush with the right edge
        { QRectF(0, 0, 20, 150), QRectF(0, 0, 20, 150) }, // taller: flush with the minimum y
        { QRectF(10, 10, 20, 20), QRectF(10, 10, 20, 20) },
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ScreenGeometry::moved(input, bounds), expected);
    }
    // The bottom inset of 3 moves the origin's y, so the minimum y is the bottom edge here. The
    // size is 100 - 2 - 4 by 100 - 1 - 3.
    EXPECT_EQ(ScreenGeometry::inset(QRectF(0, 0, 100, 100), EdgeInsets(1, 2, 3, 4)), QRectF(2, 3, 94, 96));
}

TEST(ScreenGeometry, ReservedAreasAndHiddenDocks)
{
    const QRectF frame(0, 0, 1000, 800);
    EXPECT_TRUE(ScreenGeometry::isDockHidden(frame, QRectF(0, 25, 1000, 775))); // only a top bar
    // The usable area ends at 25 + 700 = 725, leaving 75 of the 800 to a panel.
    EXPECT_FALSE(ScreenGeometry::isDockHidden(frame, QRectF(0, 25, 1000, 700))); // a bottom panel
    EXPECT_FALSE(ScreenGeometry::isDockHidden(frame, QRectF(60, 0, 940, 800))); // a left panel
    EXPECT_TRUE(ScreenGeometry::isInReservedArea(frame, QRectF(0, 25, 1000, 775), QPointF(10, 10)));
    EXPECT_FALSE(ScreenGeometry::isInReservedArea(frame, QRectF(0, 25, 1000, 775), QPointF(10, 100)));
    // A point outside the frame is never in its reserved area.
    EXPECT_FALSE(ScreenGeometry::isInReservedArea(frame, QRectF(0, 25, 1000, 775), QPointF(-5, 10)));
}

TEST(ImageHelpers, FittedSizesKeepTheAspectRatio)
{
    EXPECT_EQ(plimsworth::fittedSize(QSizeF(100, 50), QSizeF(17, 17)), QSizeF(17, 8.5));
    // The smaller of the two scales, 2 and 4, is used.
    EXPECT_EQ(plimsworth::fittedSize(QSizeF(10, 10), QSizeF(20, 40)), QSizeF(20, 20)); // enlarged
    EXPECT_EQ(plimsworth::fittedSize(QSizeF(0, 10), QSizeF(20, 40)), QSizeF(0, 0)); // no division by zero
}
