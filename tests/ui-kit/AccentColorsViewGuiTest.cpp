/*
 * Clicks and picks colours in the real view and follows the stored hex text and the selection
 * ring. The view reads and writes the text through a Binding, so each test owns the variable and
 * sees the writes directly. A change the test makes to it behind the view shows only after
 * reload().
 */
#include "ui-kit/AccentColorsView.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace plimsworth;

namespace {

// Index of the first cell with the ring, or -1 if none has it.
int selectedCell(const AccentColorsView& view)
{
    for (int i = 0; i < view.cells().size(); ++i) {
        if (view.cells()[i]->isSelected()) {
            return i;
        }
    }
    return -1;
}

} // namespace

TEST(AccentColorsView, TwoRowsFilledColumnByColumnWithTheWellFirst)
{
    // Declared before the view because the Binding refers to it and must not outlive it.
    std::optional<QString> hex;
    AccentColorsView view(Binding<std::optional<QString>>::to(hex));
    // Too narrow on purpose: the well and 17 cells fill 9 columns, at least 9 * 30 + 8 * 8 = 334
    // wide.
    view.resize(300, 120);
    view.show();
    ASSERT_EQ(view.cells().size(), 17);
    EXPECT_EQ(selectedCell(view), -1);
    const QPoint well = view.well()->geometry().center();
    const QPoint first = view.cells()[0]->geometry().center();
    const QPoint second = view.cells()[1]->geometry().center();
    EXPECT_EQ(first.x(), well.x()); // under the well
    EXPECT_GT(first.y(), well.y());
    EXPECT_GT(second.x(), well.x()); // next column, top row
    EXPECT_EQ(second.y(), well.y());
    EXPECT_EQ(view.cells()[0]->size(), QSize(30, 30));
    EXPECT_GE(second.x() - well.x(), 30 + 8);
    EXPECT_GT(view.widget()->width(), view.viewport()->width()); // scrolls sideways
}

TEST(AccentColorsView, TapsAndKeysStoreTheSwatchAndMoveTheRing)
{
    std::optional<QString> hex = QStringLiteral("3498db");
    int writes = 0;
    // Written out as a getter and a setter so that writes can be counted, even those that leave
    // the text as it was.
    AccentColorsView view(Binding<std::optional<QString>>([&] { return hex; },
        [&](const std::optional<QString>& value) {
            hex = value;
            ++writes;
        }));
    view.show();
    EXPECT_EQ(selectedCell(view), 5);
    QTest::mouseClick(view.cells()[0], Qt::LeftButton);
    EXPECT_EQ(hex, QStringLiteral("e84393"));
    EXPECT_EQ(selectedCell(view), 0);
    // The chosen swatch again stores the same text again.
    QTest::mouseClick(view.cells()[0], Qt::LeftButton);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(hex, QStringLiteral("e84393"));
    // The key goes to a cell with focus, and the last one has to be reachable this way as well.
    view.cells()[16]->setFocus();
    QTest::keyClick(view.cells()[16], Qt::Key_Space);
    EXPECT_EQ(hex, QStringLiteral("2c3e50"));
    EXPECT_EQ(selectedCell(view), 16);
    EXPECT_TRUE(view.color().alpha() == 0); // swatches do not move the picker
}

TEST(AccentColorsView, APickedColourIsStoredInUpperCaseAndMarksAnEqualSwatch)
{
    std::optional<QString> hex;
    AccentColorsView view(Binding<std::optional<QString>>::to(hex));
    view.show();
    view.setColor(QColor(255, 0, 0));
    EXPECT_EQ(hex, QStringLiteral("FF0000"));
    EXPECT_EQ(selectedCell(view), -1);
    view.setColor(QColor(0x34, 0x98, 0xdb));
    // The stored text takes the picker's upper case even when it equals a swatch, and the ring
    // still finds cell 5.
    EXPECT_EQ(hex, QStringLiteral("3498DB"));
    EXPECT_EQ(selectedCell(view), 5);
    // A change made elsewhere shows after reload().
    hex.reset();
    view.reload();
    EXPECT_EQ(selectedCell(view), -1);
}
