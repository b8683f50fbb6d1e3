/*
 * Shows the main window, waits until it is exposed, then checks title and visibility.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(MainWindow, ShowsWithTheProductTitle)
{
    brindlet::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Brindlet");
    EXPECT_TRUE(window.isVisible());
}
