/*
 * Follows a text from setInput() through update() to output(), by both routes a conversion can
 * take. Setting the input converts nothing; update() does, at once for a short text and on a
 * worker for a long one, and returns a future that finishes when that update is over. A newer
 * update overtakes an older one, whose result is then dropped. The tests hold the worker at a
 * semaphore to fix the order in which results arrive.
 */
#include "tools/framework/ToolIOManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>

using namespace brindlet;

namespace {

// Upper-cases, or waits on a gate first when one is set (to hold a background conversion).
class UpperManager final : public ToolIOManager {
public:
    // Read when an update asks for its conversion, so it has to be set before update(); null means
    // no waiting.
    QSemaphore* gate = nullptr;
    // Atomic because conversions count on the worker as well as on the main thread.
    std::atomic<int> conversions { 0 };

protected:
    Conversion conversion() const override
    {
        // Copied into the lambda: clearing the gate later leaves a conversion already handed out
        // waiting on the old one.
        QSemaphore* held = gate;
        // The method is const but its conversions have to count. The lambda keeps a pointer into
        // the manager, which must therefore outlive it.
        auto* count = const_cast<std::atomic<int>*>(&conversions);
        return [held, count](const QString& text) {
            if (held != nullptr) {
                held->acquire();
            }
            ++*count;
            return text.toUpper();
        };
    }
};

} // namespace

TEST(ToolIOManager, ShortInputConvertsAtOnceAndAnnouncesOnlyRealChanges)
{
    UpperManager manager;
    int inputs = 0;
    int outputs = 0;
    QObject::connect(&manager, &ToolIOManager::inputChanged, [&] { ++inputs; });
    QObject::connect(&manager, &ToolIOManager::outputChanged, [&] { ++outputs; });
    manager.setInput(QStringLiteral("abc"));
    manager.setInput(QStringLiteral("abc"));
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(manager.output(), QString());

    // Finished on return, with no turn of the main queue in between.
    EXPECT_TRUE(manager.update().isFinished());
    EXPECT_EQ(manager.output(), QStringLiteral("ABC"));
    // The same result again is not announced, so the count stays at one.
    manager.update();
    EXPECT_EQ(outputs, 1);

    // Writing through the output binding changes nothing.
    manager.outputBinding().set(QStringLiteral("typed"));
    EXPECT_EQ(manager.output(), QStringLiteral("ABC"));
    manager.inputBinding().set(QStringLiteral("x"));
    EXPECT_EQ(manager.input(), QStringLiteral("x"));
}

TEST(ToolIOManager, LongInputConvertsOnAWorkerAndAStaleResultIsDropped)
{
    UpperManager manager;
    QSemaphore gate;
    manager.gate = &gate;
    const QString longText(ToolIOManager::backgroundThreshold, QLatin1Char('a'));
    manager.setInput(longText);
    QFuture<void> slow = manager.update();
    EXPECT_FALSE(slow.isFinished()); // the main thread is free meanwhile

    // A newer, short update lands first; the slow result must not replace it.
    manager.gate = nullptr;
    // Were the gate still set, this short update would block the main thread in acquire() and
    // never reach the release below.
    manager.setInput(QStringLiteral("new"));
    manager.update();
    EXPECT_EQ(manager.output(), QStringLiteral("NEW"));
    gate.release();
    // The future of an overtaken update finishes too, although its result is dropped.
    ASSERT_TRUE(testsupport::waitUntil([&] { return slow.isFinished(); }));
    EXPECT_EQ(manager.output(), QStringLiteral("NEW"));

    manager.setInput(longText);
    QFuture<void> next = manager.update();
    ASSERT_TRUE(testsupport::waitUntil([&] { return next.isFinished(); }));
    EXPECT_EQ(manager.output(), longText.toUpper());
}

TEST(ToolIOManager, WorkingLastsFromALongConversionToItsResult)
{
    UpperManager manager;
    QSemaphore gate;
    manager.gate = &gate;
    QList<bool> announced;
    QObject::connect(&manager, &ToolIOManager::workingChanged, [&](bool working) { announced << working; });
    manager.setInput(QString(ToolIOManager::backgroundThreshold, QLatin1Char('a')));
    QFuture<void> slow = manager.update();
    EXPECT_TRUE(manager.isWorking());
    // A second long update while the first runs: still one working span, ended by the newest.
    QFuture<void> newer = manager.update();
    // One permit for each of the two updates, so that neither stays held at the gate.
    gate.release(2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return slow.isFinished() && newer.isFinished(); }));
    EXPECT_FALSE(manager.isWorking());
    EXPECT_EQ(announced, (QList<bool> { true, false }));

    // A short update overtaking a long one ends the working span at once.
    manager.setInput(QString(ToolIOManager::backgroundThreshold, QLatin1Char('b')));
    QFuture<void> overtaken = manager.update();
    EXPECT_TRUE(manager.isWorking());
    manager.gate = nullptr;
    manager.setInput(QStringLiteral("b"));
    manager.update();
    // Not working any more, though the long conversion is still held: the span follows the newest
    // update, not the worker.
    EXPECT_FALSE(manager.isWorking());
    gate.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return overtaken.isFinished(); }));
    EXPECT_EQ(manager.output(), QStringLiteral("B"));
    EXPECT_FALSE(manager.isWorking());
}

TEST(ToolIOManager, AnInputOverTheLimitIsRefusedBeforeAnyWork)
{
    UpperManager manager;
    manager.setInput(QString(ToolIOManager::defaultMaximumInputSize, QLatin1Char('a')));
    manager.update();
    // A refusal would fill the output as well, so it is the count below that proves a conversion.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.isWorking() && !manager.output().isEmpty(); }));
    EXPECT_EQ(manager.conversions, 1); // at the limit: converted

    manager.setInput(manager.input() + QLatin1Char('a'));
    // One character over the limit: the update is over at once, and the message replaces the
    // earlier result.
    EXPECT_TRUE(manager.update().isFinished());
    EXPECT_EQ(manager.conversions, 1);
    EXPECT_FALSE(manager.isWorking());
    EXPECT_EQ(
        manager.output(), QStringLiteral("The input is too long: this tool takes at most 20,000,000 characters."));
}
