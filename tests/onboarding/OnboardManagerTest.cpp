/*
 * Checks when OnboardManager calls the configured show hook and what it stores under
 * hasOnboardedKey. Each test has its own defaults file in a temporary folder and a virtual
 * scheduler, so the two-second delay passes without real waiting. The hook is a static in
 * plimsworth::Config; the fixture points it at a counter and resets it afterwards.
 */
#include "onboarding/OnboardManager.h"

#include "foundation/Config.h"
#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>

using brindlet::OnboardManager;
using namespace std::chrono_literals;

namespace {

class OnboardManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        plimsworth::Config::onboard.showOnboard = [this] { ++shown; };
    }
    // The hook captures this fixture, so it is dropped before the fixture goes away.
    void TearDown() override { plimsworth::Config::onboard = {}; }

    // Has to stay above store, whose path is built from it when the members are initialised in
    // order.
    QTemporaryDir folder;
    plimsworth::UserDefaults store { folder.filePath(QStringLiteral("defaults.json")) };
    plimsworth::ScopedVirtualScheduler scheduler;
    int shown = 0;
};

} // namespace

TEST_F(OnboardManagerTest, TheFirstLaunchShowsOnboardingOnce2SecondsLater)
{
    {
        OnboardManager firstLaunch(&store);
        EXPECT_EQ(store.object(OnboardManager::hasOnboardedKey), QVariant(false)) << "written when made";
        firstLaunch.showIfNeeded();
        EXPECT_EQ(store.object(OnboardManager::hasOnboardedKey), QVariant(true)) << "stored before it shows";
        firstLaunch.showIfNeeded(); // the second call finds true already
        // One millisecond short of the delay nothing may show; the next millisecond completes the
        // 2000.
        scheduler->advance(1999ms);
        EXPECT_EQ(shown, 0);
        scheduler->advance(1ms);
        EXPECT_EQ(shown, 1);
        // A long further wait would bring out a second call queued by the repeated showIfNeeded.
        scheduler->advance(60s);
        EXPECT_EQ(shown, 1);
    }
    // The next launch reads the same defaults and shows nothing.
    OnboardManager secondLaunch(&store);
    secondLaunch.showIfNeeded();
    // Nothing may even be queued, which is stricter than seeing no call later.
    EXPECT_EQ(scheduler->pendingCount(), 0u);
    scheduler->advance(10s);
    EXPECT_EQ(shown, 1);
}

TEST_F(OnboardManagerTest, OnlyAStoredTrueCountsAsOnboarded)
{
    struct Case {
        const char* name;
        QVariant stored;
        bool shows;
    };
    const Case cases[] = {
        { "nothing stored", QVariant(), true },
        { "false", QVariant(false), true },
        { "a text", QVariant(QStringLiteral("yes")), true },
        { "a date", QVariant(QDateTime::currentDateTimeUtc()), true },
        { "true", QVariant(true), false },
    };
    for (const Case& c : cases) {
        // Each case starts without the key, because the manager of the case before has left true
        // there.
        store.remove(OnboardManager::hasOnboardedKey);
        // An invalid QVariant stands for "nothing stored", so the key stays absent.
        if (c.stored.isValid()) {
            store.set(c.stored, OnboardManager::hasOnboardedKey);
        }
        shown = 0;
        OnboardManager manager(&store);
        manager.showIfNeeded();
        scheduler->advance(2s);
        EXPECT_EQ(shown, c.shows ? 1 : 0) << c.name;
        EXPECT_EQ(store.object(OnboardManager::hasOnboardedKey), QVariant(true)) << c.name;
    }
}

TEST_F(OnboardManagerTest, TheHookInForceWhenTheDelayEndsIsTheOneCalled)
{
    OnboardManager manager(&store);
    manager.showIfNeeded();
    int later = 0;
    // Replaced while the delay is running: the manager has to read the hook when it fires, not
    // when it was scheduled.
    plimsworth::Config::onboard.showOnboard = [&later] { ++later; };
    scheduler->advance(2s);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(later, 1);
}
