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

// The paint reaches the display as requests the display still has to draw: the held work waits
// for its answer (polled, never waited on), then goes a piece per turn, so that what arrives
// meanwhile (input, or what a piece queued) is handled between two pieces.
TEST(FirstScreen, HeldWorkWaitsUntilTheDisplayHasDrawnThePaintThenGoesAPiecePerTurn)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QStringList ran;
    NotingWindow window(ran);
    window.resize(400, 300);
    bool drawn = false;
    int asked = 0;
    auto* firstScreen = new FirstScreen(&window, FirstScreen::defaultPatience, [&] {
        ++asked;
        return [&] { return drawn; };
    });
    firstScreen->whenPainted([&] { ran << QStringLiteral("noticed"); });
    firstScreen->whenShown([&] {
        ran << QStringLiteral("first");
        plimsworth::runOnMainQueue([&] { ran << QStringLiteral("queued by first"); });
    });
    firstScreen->whenShown([&] { ran << QStringLiteral("second"); });

    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked == 1; })) << "the display was not asked after the paint";
    scheduler->advance(FirstScreen::displayPoll * 20);
    testsupport::drainMainQueue();
    ran.removeAll(QStringLiteral("painted"));
    EXPECT_EQ(ran, QStringList { QStringLiteral("noticed") }) << "the display has not drawn the paint yet";
    EXPECT_FALSE(firstScreen->isShown());

    drawn = true;
    scheduler->advance(FirstScreen::displayPoll);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran.contains(QStringLiteral("second")); }));
    ran.removeAll(QStringLiteral("painted"));
    EXPECT_EQ(ran,
        (QStringList { QStringLiteral("noticed"), QStringLiteral("first"), QStringLiteral("queued by first"),
            QStringLiteral("second") }));
    EXPECT_EQ(asked, 1);
}

TEST(FirstScreen, ADisplayThatNeverAnswersLetsTheWorkGoAfterThePatience)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QStringList ran;
    NotingWindow window(ran);
    window.resize(400, 300);
    auto* firstScreen = new FirstScreen(&window, std::chrono::milliseconds(3000), [] { return [] { return false; }; });
    firstScreen->whenShown([&] { ran << QStringLiteral("work"); });
    window.show();
    testsupport::drainMainQueue();
    scheduler->advance(std::chrono::milliseconds(2990));
    testsupport::drainMainQueue();
    EXPECT_FALSE(ran.contains(QStringLiteral("work")));
    scheduler->advance(std::chrono::milliseconds(10));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran.contains(QStringLiteral("work")); }));
    scheduler->advance(std::chrono::milliseconds(1000));
    testsupport::drainMainQueue();
    EXPECT_EQ(ran.count(QStringLiteral("work")), 1) << "the work runs once";
}
