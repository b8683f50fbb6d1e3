/*
 * Exercises how a toast is set, replaced, cleared and compared. Showing only queues the toast; a
 * turn of the main queue sets it, and a three-second clear then waits on the scheduler. The timing
 * tests therefore drain the queue first and advance virtual time afterwards, so no real waiting is
 * needed. They create the scheduler before the toaster, so it is in place for the toaster's whole
 * life.
 */
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace std::chrono_literals;
using plimsworth::Image;
using plimsworth::ScopedVirtualScheduler;
using plimsworth::Toaster;

namespace {

Toaster::Banner banner(const QString& title)
{
    Toaster::Banner value;
    value.title = title;
    value.image = Image::system(QStringLiteral("doc.on.doc"));
    return value;
}

// False both when there is no toast and when a progress toast is up, since get_if gives null for
// the other alternative.
bool shows(const Toaster& toaster, const QString& title)
{
    const auto* shown = toaster.toast() ? std::get_if<Toaster::Banner>(&*toaster.toast()) : nullptr;
    return shown != nullptr && shown->title == title;
}

} // namespace

TEST(Toaster, SetsTheToastOnALaterTurnOfTheMainQueue)
{
    ScopedVirtualScheduler scheduler;
    Toaster toaster;
    int changes = 0;
    QObject::connect(&toaster, &Toaster::toastChanged, [&] { ++changes; });
    toaster.show(banner(QStringLiteral("Copied")));
    EXPECT_FALSE(toaster.toast().has_value()); // not yet
    testsupport::drainMainQueue();
    EXPECT_TRUE(shows(toaster, QStringLiteral("Copied")));
    EXPECT_EQ(changes, 1);
}

TEST(Toaster, ClearsThreeSecondsAfterTheLastShow)
{
    ScopedVirtualScheduler scheduler;
    Toaster toaster;
    toaster.show(banner(QStringLiteral("first")));
    testsupport::drainMainQueue();
    // The second show comes at 2 s and moves the clear from 3 s to 5 s, so the first show's clear
    // must not fire in between.
    scheduler->advance(2s);
    toaster.show(banner(QStringLiteral("second")));
    testsupport::drainMainQueue();
    EXPECT_TRUE(shows(toaster, QStringLiteral("second"))); // replaced at once

    scheduler->advance(2999ms); // 4.999 s after the first show: still up
    EXPECT_TRUE(shows(toaster, QStringLiteral("second")));
    scheduler->advance(1ms);
    EXPECT_FALSE(toaster.toast().has_value());

    // A progress toast is cleared the same way.
    toaster.show(Toaster::Progress { QStringLiteral("Loading") });
    testsupport::drainMainQueue();
    ASSERT_TRUE(toaster.toast().has_value());
    EXPECT_TRUE(std::holds_alternative<Toaster::Progress>(*toaster.toast()));
    scheduler->advance(3s);
    EXPECT_FALSE(toaster.toast().has_value());
    // Confirms that the replaced show left no clear behind either.
    EXPECT_EQ(scheduler->pendingCount(), 0u);
}

TEST(Toaster, ReleasingAToasterDropsItsPendingWork)
{
    ScopedVirtualScheduler scheduler;
    // Held by a raw pointer so the test can choose the exact moment of destruction.
    auto* toaster = new Toaster;
    toaster->show(banner(QStringLiteral("gone")));
    testsupport::drainMainQueue();
    delete toaster;
    EXPECT_EQ(scheduler->pendingCount(), 0u);
    scheduler->advance(5s); // nothing runs, nothing crashes

    auto* early = new Toaster;
    early->show(banner(QStringLiteral("never set")));
    // The queued work now outlives its toaster, so the drain below must not touch the deleted
    // object.
    delete early; // before the main queue turn
    testsupport::drainMainQueue();
}

TEST(Toaster, ShowingFromAnotherThreadLandsOnTheMainThread)
{
    ScopedVirtualScheduler scheduler;
    Toaster toaster;
    QThread* worker = QThread::create([&] { toaster.show(banner(QStringLiteral("from a worker"))); });
    worker->start();
    // Waiting until the worker ends guarantees that the toast is queued before the drain, and that
    // the captured reference is no longer in use.
    worker->wait();
    delete worker;
    testsupport::drainMainQueue();
    EXPECT_TRUE(shows(toaster, QStringLiteral("from a worker")));
    scheduler->advance(3s);
    EXPECT_FALSE(toaster.toast().has_value());
}

TEST(Toaster, ToastsCompareByCaseAndPayload)
{
    EXPECT_EQ(Toaster::Toast(banner(QStringLiteral("a"))), Toaster::Toast(banner(QStringLiteral("a"))));
    EXPECT_NE(Toaster::Toast(banner(QStringLiteral("a"))), Toaster::Toast(banner(QStringLiteral("b"))));
    Toaster::Banner withSubtitle = banner(QStringLiteral("a"));
    // A null QString inside the optional is still a present value, unlike the nullopt that the
    // helper leaves.
    withSubtitle.subtitle = QString();
    EXPECT_NE(Toaster::Toast(withSubtitle), Toaster::Toast(banner(QStringLiteral("a")))); // empty is not absent
    Toaster::Banner otherImage = banner(QStringLiteral("a"));
    otherImage.image = Image::system(QStringLiteral("tag.fill"));
    EXPECT_NE(otherImage, banner(QStringLiteral("a")));
    // Variants compare the alternative held first, so two default payloads of different kinds are
    // unequal.
    EXPECT_NE(Toaster::Toast(Toaster::Banner {}), Toaster::Toast(Toaster::Progress {}));
    EXPECT_EQ(Toaster::Progress {}, Toaster::Progress {});
    EXPECT_NE(Toaster::Progress { QString() }, Toaster::Progress {});
    EXPECT_EQ(&Toaster::shared(), &Toaster::shared());
}
