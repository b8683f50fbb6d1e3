// Work held until the main window's first paint, with real (offscreen) windows.
#include "app/FirstScreen.h"

#include "foundation/Scheduler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace brindlet;

namespace {
// A window that notes each of its paints in the shared record, once the paint is done.
struct NotingWindow : QWidget {
    explicit NotingWindow(QStringList& record)
        : m_record(record)
    {
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        m_record << QStringLiteral("painted");
    }
    QStringList& m_record;
};
} // namespace

TEST(FirstScreen, WorkWaitsForTheFirstPaintThenRunsInOrderOnTheMainQueue)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QStringList ran;
    NotingWindow window(ran);
    window.resize(400, 300);
    auto* firstScreen = new FirstScreen(&window);
    firstScreen->whenShown([&] { ran << QStringLiteral("first"); });
    firstScreen->whenShown([&] { ran << QStringLiteral("second"); });

    testsupport::drainMainQueue();
    EXPECT_TRUE(ran.isEmpty()) << "the window has not been painted";

    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran.contains(QStringLiteral("second")); }));
    EXPECT_TRUE(firstScreen->isShown());
    // The work runs after the paint has finished, not from within it.
    ASSERT_GE(ran.size(), 3);
    EXPECT_EQ(
        ran.mid(0, 3), (QStringList { QStringLiteral("painted"), QStringLiteral("first"), QStringLiteral("second") }));

    // Later work goes straight to the main queue, once.
    ran.removeAll(QStringLiteral("painted"));
    firstScreen->whenShown([&] { ran << QStringLiteral("later"); });
    EXPECT_EQ(ran.size(), 2);
    testsupport::drainMainQueue();
    window.update();
    testsupport::drainMainQueue();
    ran.removeAll(QStringLiteral("painted"));
    EXPECT_EQ(ran, (QStringList { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("later") }));
}

TEST(FirstScreen, AWindowNeverPaintedLetsTheWorkGoAfterItsPatience)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QWidget window; // never shown
    auto* firstScreen = new FirstScreen(&window, std::chrono::milliseconds(3000));
    int ran = 0;
    firstScreen->whenShown([&] { ++ran; });

    scheduler->advance(std::chrono::milliseconds(2999));
    testsupport::drainMainQueue();
    EXPECT_EQ(ran, 0);
    scheduler->advance(std::chrono::milliseconds(1));
    testsupport::drainMainQueue();
    EXPECT_EQ(ran, 1);
    scheduler->advance(std::chrono::milliseconds(10000));
    testsupport::drainMainQueue();
    EXPECT_EQ(ran, 1) << "the work runs once";
}
