/*
 * Checks when ReviewManager passes a request on: the action count has to exceed a threshold, and
 * the last check has to lie more than three days from now. Two clocks are involved, the settable
 * date in now for the three days and a virtual scheduler for the one-second delay; advancing one
 * doesn't move the other. The check date is kept in the defaults file and so outlives a manager,
 * while the action count starts afresh with each one.
 */
#include "onboarding/ReviewManager.h"

#include "foundation/Config.h"
#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include <chrono>

using brindlet::ReviewManager;
using namespace std::chrono_literals;

namespace {

// Stands in for the real prompt and only counts the calls.
class CountingRequester : public brindlet::ReviewRequester {
public:
    void requestReview() override { ++requests; }
    int requests = 0;
};

class ReviewManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Tests change the static threshold, so it goes back to its default here.
    void TearDown() override { plimsworth::Config::review = {}; }

    // The clock reads now at each call, so a test can change the date under a living manager.
    // Managers made in one test share the store, which is how a new launch is imitated.
    std::unique_ptr<ReviewManager> makeManager()
    {
        return std::make_unique<ReviewManager>(requester, [this] { return now; }, &store);
    }
    // Counts `count` actions and lets the 1.0 s delay pass; returns the requests made.
    int track(ReviewManager& manager, int count)
    {
        // Taking the difference leaves out requests from earlier calls, as the requester is shared
        // by the whole test.
        const int before = requester->requests;
        for (int i = 0; i < count; ++i) {
            manager.trackAction();
        }
        scheduler->advance(1s);
        return requester->requests - before;
    }

    QTemporaryDir folder;
    // Built from folder, which therefore has to be declared above it.
    plimsworth::UserDefaults store { folder.filePath(QStringLiteral("defaults.json")) };
    std::shared_ptr<CountingRequester> requester = std::make_shared<CountingRequester>();
    QDateTime now { QDate(2026, 3, 10), QTime(9, 30), QTimeZone::utc() };
    plimsworth::ScopedVirtualScheduler scheduler;
};

} // namespace

TEST_F(ReviewManagerTest, AFreshInstallationStartsTheWaitWhenTheManagerIsFirstMade)
{
    auto manager = makeManager();
    EXPECT_EQ(store.value<QDateTime>(ReviewManager::checkedAtKey), now);
    EXPECT_EQ(track(*manager, 100), 0) << "no request in the first three days, however many actions";

    // The extra second is needed because the wait has to be exceeded, not just reached.
    now = now.addSecs(ReviewManager::waitSeconds + 1);
    EXPECT_EQ(track(*manager, 1), 1);
    EXPECT_EQ(manager->checkedAt(), now);
    // The count is not reset: every later action goes on to the date test, which holds it back.
    EXPECT_EQ(manager->actionCount(), 101);
    // The request above stored now as the new check date, so these 50 actions fall within a new
    // wait.
    EXPECT_EQ(track(*manager, 50), 0);
    now = now.addSecs(ReviewManager::waitSeconds + 1);
    EXPECT_EQ(track(*manager, 1), 1);
}

TEST_F(ReviewManagerTest, OnlyActionsBeyondTheThresholdGoOnToTheDateTest)
{
    // Stored before the manager is made, so it finds a date and doesn't start a new wait. Thirty
    // days leave the count as the only thing that can hold a request back.
    store.set(now.addDays(-30), ReviewManager::checkedAtKey);
    auto manager = makeManager();
    for (int call = 1; call <= 20; ++call) {
        manager->trackAction();
    }
    // Far longer than the delay, so a request scheduled by the first 20 calls would have run.
    scheduler->advance(10s);
    EXPECT_EQ(requester->requests, 0);
    EXPECT_EQ(manager->checkedAt(), now.addDays(-30)) << "calls 1 to 20 only count";

    manager->trackAction();
    EXPECT_EQ(manager->checkedAt(), now) << "stored at once, before the request runs";
    scheduler->advance(999ms);
    EXPECT_EQ(requester->requests, 0);
    scheduler->advance(1ms);
    EXPECT_EQ(requester->requests, 1) << "requested 1.0 s after the 21st action";

    // A lower threshold lets an earlier action through.
    plimsworth::Config::review.actionCountThreshold = 0;
    // The first manager has stored now, so the old date has to be put back for the date test to
    // pass again.
    store.set(now.addDays(-30), ReviewManager::checkedAtKey);
    auto another = makeManager();
    EXPECT_EQ(track(*another, 1), 1);
}

TEST_F(ReviewManagerTest, RequestsOnlyWhenMoreThanThreeDaysSeparateTheLastCheckFromNow)
{
    plimsworth::Config::review.actionCountThreshold = 0;
    struct Case {
        const char* name;
        qint64 checkedSecondsFromNow;
        bool requests;
    };
    // The distance counts in both directions: a check date in the future blocks a request up to
    // exactly three days ahead and allows it beyond that.
    const Case cases[] = {
        { "exactly three days ago", -ReviewManager::waitSeconds, false },
        { "three days and a second ago", -ReviewManager::waitSeconds - 1, true },
        { "a day ago", -86400, false },
        { "a year ago", -365 * 86400, true },
        { "three days ahead (clock moved back)", ReviewManager::waitSeconds, false },
        { "more than three days ahead", ReviewManager::waitSeconds + 1, true },
    };
    for (const Case& c : cases) {
        const QDateTime checked = now.addSecs(c.checkedSecondsFromNow);
        store.set(checked, ReviewManager::checkedAtKey);
        auto manager = makeManager();
        EXPECT_EQ(track(*manager, 1), c.requests ? 1 : 0) << c.name;
        // The date moves only when a request is made; a refused action leaves it alone, so
        // frequent use can't keep pushing the next request away.
        EXPECT_EQ(manager->checkedAt(), c.requests ? now : checked) << c.name;
    }
}

TEST_F(ReviewManagerTest, AStoredValueThatIsNoDateIsReplacedByTheCreationMoment)
{
    plimsworth::Config::review.actionCountThreshold = 0;
    store.set(QStringLiteral("last tuesday"), ReviewManager::checkedAtKey);
    auto manager = makeManager();
    const QDateTime created = now;
    // A minute later the two moments differ, so the last check can tell the creation time from the
    // time of the action.
    now = now.addSecs(60);
    EXPECT_EQ(track(*manager, 1), 0);
    EXPECT_EQ(store.object(ReviewManager::checkedAtKey).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(manager->checkedAt(), created);
}

TEST_F(ReviewManagerTest, OneActionPerLaunchNeverReachesTheDefaultThreshold)
{
    for (int launch = 0; launch < 40; ++launch) {
        // Four days pass between launches, so the date never stands in the way; each new manager
        // counts only to 1, below the default threshold.
        now = now.addDays(4);
        auto manager = makeManager();
        EXPECT_EQ(track(*manager, 1), 0) << "launch " << launch;
    }
}

TEST(ConsoleReviewRequester, PrintsOneLineAndNothingElse)
{
    testing::internal::CaptureStdout();
    brindlet::ConsoleReviewRequester().requestReview();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(brindlet::ConsoleReviewRequester::line) + "\n");
}
