// The lifecycle's announcements: the work that must come before every save runs ahead of every
// handler of willResignActive and willTerminate, and willTerminate comes once.
#include "foundation/Lifecycle.h"

#include <gtest/gtest.h>

#include <QStringList>

using plimsworth::Lifecycle;

TEST(Lifecycle, WorkBeforeSavingRunsAheadOfEveryHandler)
{
    Lifecycle& lifecycle = Lifecycle::shared();
    QStringList happened;
    QObject receiver;
    // Handlers connected before the work was set still come after it.
    QObject::connect(&lifecycle, &Lifecycle::willResignActive, &receiver, [&] { happened << "resign handler"; });
    QObject::connect(&lifecycle, &Lifecycle::willTerminate, &receiver, [&] { happened << "terminate handler"; });
    lifecycle.setBeforeSaving([&] { happened << "editors synced"; });

    lifecycle.resignActive();
    lifecycle.terminate();
    lifecycle.terminate();
    EXPECT_EQ(happened, (QStringList { "editors synced", "resign handler", "editors synced", "terminate handler" }));
    lifecycle.setBeforeSaving({});
}
