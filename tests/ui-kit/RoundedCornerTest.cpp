#include "ui-kit/RoundedCorner.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plimsworth;

TEST(NSRectCorner, SetAlgebraOnTheRawBits)
{
    EXPECT_EQ((NSRectCorner { NSRectCorner::topLeft, NSRectCorner::topLeft, NSRectCorner::topRight }).rawValue, 3);
    EXPECT_TRUE(NSRectCorner {}.isEmpty());
    const NSRectCorner top { NSRectCorner::topLeft, NSRectCorner::topRight };
    const NSRectCorner left { NSRectCorner::topLeft, NSRectCorner::bottomLeft };
    EXPECT_EQ(top.unionWith(left).rawValue, 7);
    EXPECT_EQ(top.intersection(left).rawValue, 1);
    EXPECT_EQ(top.symmetricDifference(left).rawValue, 6);
    EXPECT_EQ(top.subtracting(left).rawValue, 2);
    EXPECT_TRUE(NSRectCorner { NSRectCorner::topLeft }.isSubset(top));
    EXPECT_TRUE(NSRectCorner::all().isSuperset(top));
    EXPECT_TRUE(top.isDisjoint(NSRectCorner { NSRectCorner::bottomRight }));
    NSRectCorner changing = top;
    changing.insert(NSRectCorner::bottomRight);
    changing.remove(NSRectCorner::topLeft);
    EXPECT_EQ(changing.rawValue, 10);
}

TEST(RoundedCorner, RadiusGoesToTheChosenCornersOnly)
{
    EXPECT_EQ(RoundedCorner(10, NSRectCorner { NSRectCorner::topLeft, NSRectCorner::bottomRight }),
        RoundedCorner(10, 0, 0, 10));
    EXPECT_EQ(RoundedCorner(10, NSRectCorner {}), RoundedCorner(0, 0, 0, 0));
}

TEST(RoundedCorner, PathStartsOnTheTopEdgeAndTurnsClockwiseRoundTheCorners)
{
    const QPainterPath path = RoundedCorner(8, 0, 4, 12).path(QRectF(0, 0, 100, 50));
    EXPECT_EQ(path.elementAt(0), QPointF(50, 0)); // middle of the top edge
    EXPECT_EQ(path.currentPosition(), QPointF(8, 0)); // ends where the top-left arc meets the top edge
    // The top-right corner is square; the others are cut away by their arcs.
    struct Sample {
        QPointF point;
        bool inside;
    };
    const Sample samples[] = {
        { QPointF(99.5, 0.5), true }, // square corner
        { QPointF(0.5, 0.5), false }, // top-left, radius 8
        { QPointF(3, 3), true }, // inside the top-left arc (distance to (8,8) is about 7.07)
        { QPointF(0.5, 49.5), false }, // bottom-left, radius 4
        { QPointF(99.5, 49.5), false }, // bottom-right, radius 12
        { QPointF(96, 46), true }, // near the bottom-right arc, inside (distance about 8.5)
        { QPointF(50, 25), true },
        { QPointF(101, 25), false },
    };
    for (const Sample& sample : samples) {
        EXPECT_EQ(path.contains(sample.point), sample.inside) << sample.point.x() << "," << sample.point.y();
    }
    // The outline round the bottom-right corner lies on its circle.
    int onArc = 0;
    for (const QPointF& point : path.toFillPolygon()) {
        if (point.x() > 88 && point.y() > 38) {
            EXPECT_NEAR(std::hypot(point.x() - 88, point.y() - 38), 12, 0.05);
            ++onArc;
        }
    }
    EXPECT_GT(onArc, 2);
}

TEST(RoundedCorner, RadiiAreClampedToHalfTheShorterSideAndTheOriginIsIgnored)
{
    const RoundedCorner big(30, 30, 30, 30);
    // 40 x 20: drawn as radius 10; 20 x 40 likewise.
    EXPECT_EQ(big.path(QRectF(0, 0, 40, 20)), RoundedCorner(10, 10, 10, 10).path(QRectF(0, 0, 40, 20)));
    EXPECT_EQ(big.path(QRectF(0, 0, 20, 40)), RoundedCorner(10, 10, 10, 10).path(QRectF(0, 0, 20, 40)));
    EXPECT_FALSE(big.path(QRectF(0, 0, 40, 20)).contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(big.path(QRectF(0, 0, 40, 20)).contains(QPointF(20, 10)));
    EXPECT_EQ(big.path(QRectF(5, 5, 40, 20)), big.path(QRectF(0, 0, 40, 20)));
    // No corners: a plain rectangle.
    const QPainterPath plain = RoundedCorner(0, 0, 0, 0).path(QRectF(0, 0, 30, 10));
    EXPECT_EQ(plain.boundingRect(), QRectF(0, 0, 30, 10));
    EXPECT_TRUE(plain.contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(plain.contains(QPointF(29.8, 9.8)));
}
