// What the start-up's configuration and review steps leave behind, without a display.
#include "app/AppDelegate.h"
#include "app/MenuBarService.h"
#include "foundation/Config.h"
#include "foundation/Scheduler.h"
#include "foundation/UserDefaults.h"
#include "onboarding/OnboardManager.h"
#include "onboarding/ReviewManager.h"
#include "preferences/Store.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace brindlet;
using namespace std::chrono_literals;

TEST(LaunchHooks, TheFirstLaunchFillsTheConfigurationOffersOnboardingOnceAndCountsOneAction)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    Preference preference = Store::shared().preference();
    preference.showsInMenuBar = false; // no tray item without a display
    Store::shared().setPreference(preference);
    AppDelegate delegate;
    delegate.print = [](const QString&) {};
    EXPECT_FALSE(plimsworth::UserDefaults::standard().contains(OnboardManager::hasOnboardedKey));

    delegate.didFinishLaunching();
    EXPECT_EQ(plimsworth::Config::app.name, QStringLiteral("Brindlet"));
    EXPECT_EQ(plimsworth::Config::onboard.pages.size(), 3);
    EXPECT_EQ(plimsworth::UserDefaults::standard().object(OnboardManager::hasOnboardedKey), QVariant(true));
    EXPECT_EQ(ReviewManager::shared().actionCount(), 1);

    // The presentation reads the hook when the delay ends.
    int shown = 0;
    plimsworth::Config::onboard.showOnboard = [&shown] { ++shown; };
    scheduler->advance(1999ms);
    EXPECT_EQ(shown, 0);
    scheduler->advance(1ms);
    EXPECT_EQ(shown, 1);

    // Another launch in the same installation offers nothing more.
    OnboardManager::shared().showIfNeeded();
    scheduler->advance(10s);
    EXPECT_EQ(shown, 1);
}
