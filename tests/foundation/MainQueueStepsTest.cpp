#include "foundation/MainQueueSteps.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <memory>

using namespace plimsworth;

namespace {

// Runs one turn of the main queue (the calls posted before it began).
void oneTurn()
{
    QCoreApplication::sendPostedEvents();
}

// Steps that write their name and count into `log` and ask for `count` turns in all.
std::function<bool()> steps(QString& log, const QString& name, int count)
{
    return [&log, name, count, done = 0]() mutable {
        log += name + QString::number(++done);
        return done < count;
    };
}

} // namespace

// Work started at once takes turns: one step of one work per turn, in the order they asked, each
// going to the back of the line while it has more; a work that ends leaves the line.
TEST(MainQueueSteps, WorkStartedAtOnceTakesTurnsOneStepPerTurn)
{
    QString log;
    MainQueueSteps a;
    MainQueueSteps b;
    MainQueueSteps c;
    a.start(steps(log, QStringLiteral("a"), 3));
    b.start(steps(log, QStringLiteral("b"), 1));
    c.start(steps(log, QStringLiteral("c"), 2));
    EXPECT_TRUE(log.isEmpty()); // nothing on the turn that asked
    QString seen;
    for (int turn = 0; turn < 10; ++turn) {
        oneTurn();
        seen += log + QLatin1Char('|');
        log.clear();
    }
    EXPECT_EQ(seen, QStringLiteral("a1|b1|c1|a2|c2|a3|||||"));
    EXPECT_FALSE(a.isRunning());
    EXPECT_FALSE(b.isRunning());
    EXPECT_FALSE(c.isRunning());
}

// start() again replaces the work under way (its waiting steps never run), cancel() ends it, a
// work gone with its owner never runs, and a step may start new work on its own owner.
TEST(MainQueueSteps, ReplacedCancelledAndDestroyedWorkNeverRunsAgain)
{
    QString log;
    MainQueueSteps replaced;
    MainQueueSteps cancelled;
    auto destroyed = std::make_unique<MainQueueSteps>();
    replaced.start(steps(log, QStringLiteral("old"), 5));
    cancelled.start(steps(log, QStringLiteral("x"), 5));
    destroyed->start(steps(log, QStringLiteral("y"), 5));
    oneTurn();
    EXPECT_EQ(log, QStringLiteral("old1"));
    replaced.start(steps(log, QStringLiteral("new"), 2));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isRunning());
    destroyed.reset();
    MainQueueSteps chained;
    chained.start([&] {
        log += QStringLiteral("first");
        chained.start(steps(log, QStringLiteral("then"), 1));
        return true; // the work started in the step is what goes on
    });
    for (int turn = 0; turn < 8; ++turn) {
        oneTurn();
    }
    EXPECT_EQ(log, QStringLiteral("old1new1firstnew2then1"));
    EXPECT_FALSE(replaced.isRunning());
    EXPECT_FALSE(chained.isRunning());
}
