#include "DemoScreen.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/ToasterView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plimsworth;

TEST(DemoScreen, ShowsBothToastsWrappedChipsAndThePanelInBothAppearances)
{
    for (const auto scheme : { Appearance::Scheme::light, Appearance::Scheme::dark }) {
        Appearance::shared().setForced(scheme);
        ScopedVirtualScheduler scheduler;
        DemoScreen screen;
        screen.show();
        screen.showToasts();
        testsupport::drainMainQueue();
        const auto views = screen.findChildren<ToasterView*>();
        ASSERT_EQ(views.size(), 2);
        for (ToasterView* view : views) {
            EXPECT_NE(view->currentView(), nullptr);
        }
        // The chips wrap onto several rows inside their width.
        int rows = 0;
        int lastY = -1;
        for (QWidget* chip : screen.chips()->findChildren<QWidget*>()) {
            EXPECT_LE(chip->geometry().right(), screen.chips()->width());
            if (chip->y() != lastY) {
                ++rows;
                lastY = chip->y();
            }
        }
        EXPECT_GT(rows, 1);
        EXPECT_FALSE(screen.grab().isNull());
        scheduler->advance(std::chrono::seconds(3));
        for (ToasterView* view : views) {
            EXPECT_EQ(view->currentView(), nullptr);
        }
    }
    Appearance::shared().setForced(std::nullopt);
}
