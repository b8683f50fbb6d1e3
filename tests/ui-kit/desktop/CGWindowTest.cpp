/*
 * Checks the window record without a window system: filling it from a dictionary, the values
 * derived from its fields, and its equality and hash. The last test asks for the real list and
 * expects none, so it has to run where no window system can be reached.
 */
#include "ui-kit/desktop/CGWindow.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace plimsworth;

TEST(CGWindow, FieldsComeFromTheirKeysWhenTheTypeFits)
{
    // The bounds mix whole numbers and a fraction, so both number types must be accepted for a
    // coordinate.
    const QVariantMap full {
        { CGWindowKey::alpha, 0.5 },
        { CGWindowKey::backingLocationVideoMemory, true },
        { CGWindowKey::bounds,
            QVariantMap { { QStringLiteral("X"), 10 }, { QStringLiteral("Y"), 20.5 }, { QStringLiteral("Width"), 300 },
                { QStringLiteral("Height"), 200 } } },
        { CGWindowKey::isOnscreen, true },
        { CGWindowKey::layer, 3 },
        { CGWindowKey::memoryUsage, qint64(2048) },
        { CGWindowKey::name, QStringLiteral("Notes") },
        { CGWindowKey::number, qint64(45) },
        { CGWindowKey::ownerName, QStringLiteral("Editor") },
        { CGWindowKey::ownerPID, 123 },
        { CGWindowKey::sharingState, 1 },
        { CGWindowKey::storeType, 2 },
    };
    const CGWindow window(full);
    EXPECT_EQ(window.alpha, 0.5);
    EXPECT_TRUE(window.backingLocationVideoMemory);
    EXPECT_EQ(window.frame, QRectF(10, 20.5, 300, 200));
    EXPECT_TRUE(window.isOnScreen);
    EXPECT_EQ(window.layer, 3);
    EXPECT_EQ(window.memoryUsage, 2048);
    EXPECT_EQ(window.name, QStringLiteral("Notes"));
    EXPECT_EQ(window.ownerPID, 123);
    EXPECT_EQ(window.sharingState, 1);
    EXPECT_EQ(window.storeType, 2);
    // The dictionary has no key for a picture, so the image stays unset.
    EXPECT_FALSE(window.image);
    // Origin plus half the size: 10 + 300 / 2 = 160 and 20.5 + 200 / 2 = 120.5.
    EXPECT_EQ(window.center(), QPointF(160, 120.5));
    // The id joins owner name, owner pid, window number and layer.
    EXPECT_EQ(window.id(), QStringLiteral("Editor 123 45 3"));
    EXPECT_EQ(window.windowID(), 45U);

    // Missing keys and values of other types give the fallbacks.
    const CGWindow wrongTypes(QVariantMap { { CGWindowKey::alpha, QStringLiteral("1") }, { CGWindowKey::name, 5 },
        { CGWindowKey::layer, 1.5 }, { CGWindowKey::isOnscreen, QStringLiteral("true") },
        { CGWindowKey::bounds, QVariantMap { { QStringLiteral("X"), 1 } } } });
    // Comparing with a default window covers every field at once: numeric text, a layer of 1.5 and
    // bounds with only X are dropped, not converted or half used.
    EXPECT_EQ(wrongTypes, CGWindow());
    EXPECT_EQ(CGWindow(QVariantMap {}).frame, QRectF());

    CGWindow zero;
    zero.ownerName = QStringLiteral("N");
    zero.ownerPID = 123;
    zero.number = 45;
    // The layer was never set, and its default of 0 still takes its place at the end.
    EXPECT_EQ(zero.id(), QStringLiteral("N 123 45 0"));
    // 2^33 does not fit the 32-bit window id, so the result is absent; cutting it down would give
    // 0.
    zero.number = qint64(1) << 33;
    EXPECT_EQ(zero.windowID(), std::nullopt);
}

TEST(CGWindow, EqualityComparesEveryFieldAndHashFollowsTheId)
{
    CGWindow a;
    a.ownerName = QStringLiteral("Editor");
    a.number = 1;
    CGWindow b = a;
    EXPECT_EQ(a, b);
    b.name = QStringLiteral("other title");
    EXPECT_NE(a, b);
    // Unequal windows may share a hash; a set then tells them apart by equality. Equal windows
    // must share one.
    EXPECT_EQ(qHash(a), qHash(b)); // the title is not part of the id
    b = a;
    b.image = QImage(1, 1, QImage::Format_ARGB32);
    EXPECT_NE(a, b);
    EXPECT_EQ(QSet<CGWindow>({ a, a }).size(), 1);
}

TEST(CGWindow, WithoutAWindowSystemTheListIsEmpty)
{
    EXPECT_TRUE(CGWindow::list(optionOnScreenOnly).isEmpty());
    EXPECT_TRUE(CGWindow::list(optionAll).isEmpty());
}
