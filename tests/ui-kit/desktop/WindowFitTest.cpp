#include "ui-kit/desktop/WindowFit.h"

#include <gtest/gtest.h>

using plimsworth::WindowFit;

TEST(WindowFit, ThePreferredSizeShrinksToTheAvailableAreaFrameIncludedNeverBelowTheMinimum)
{
    const QSize preferred(1300, 800);
    const QSize minimum(900, 560);
    const QMargins titleBar(1, 22, 1, 1);
    const struct {
        QSize available;
        QMargins frame;
        QSize content;
    } cases[] = {
        { { 1300, 800 }, titleBar, { 1298, 777 } }, // the screen of the window's own size
        { { 1300, 800 }, {}, { 1300, 800 } }, // no window manager: no frame
        { { 1366, 741 }, titleBar, { 1300, 718 } }, // a panel takes 27 pixels
        { { 1920, 1053 }, titleBar, { 1300, 800 } }, // room to spare
        { { 1300, 823 }, titleBar, { 1298, 800 } }, // just room for the height
        { { 800, 500 }, titleBar, { 900, 560 } }, // smaller than the window can be
    };
    for (const auto& test : cases)
        EXPECT_EQ(WindowFit::size(preferred, minimum, test.available, test.frame), test.content)
            << test.available.width() << "x" << test.available.height() << " top " << test.frame.top();
}

TEST(WindowFit, AFrameOutsideTheAreaMovesInWithoutChangingItsSize)
{
    const QRect available(0, 27, 1300, 773); // a panel along the top
    const struct {
        QRect frame;
        QPoint topLeft;
    } cases[] = {
        { { 0, 27, 1300, 773 }, { 0, 27 } }, // inside: stays
        { { 0, 0, 1300, 773 }, { 0, 27 } }, // under the panel
        { { 100, 100, 1300, 773 }, { 0, 27 } }, // out at the right and the bottom
        { { 50, 40, 600, 400 }, { 50, 40 } }, { { -20, 700, 600, 400 }, { 0, 400 } },
        { { 0, 0, 1400, 900 }, { 0, 27 } }, // larger than the area: from its top left
    };
    for (const auto& test : cases) {
        const QRect moved = WindowFit::moved(test.frame, available);
        EXPECT_EQ(moved.topLeft(), test.topLeft) << test.frame.x() << "," << test.frame.y();
        EXPECT_EQ(moved.size(), test.frame.size());
    }
}
