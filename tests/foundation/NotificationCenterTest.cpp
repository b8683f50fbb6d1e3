/*
 * Checks that a post reaches handlers by name, at once through post() and on a later turn through
 * postOnMainQueue(), until the receiving object is destroyed.
 */
#include "foundation/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using plimsworth::NotificationCenter;
using namespace Qt::StringLiterals;

TEST(NotificationCenter, DeliversByNameUntilTheReceiverGoes)
{
    QStringList seen;
    auto receiver = std::make_unique<QObject>();
    NotificationCenter::shared().observe(u"didSetupContainer"_s, receiver.get(), [&] { seen << u"setup"_s; });
    NotificationCenter::shared().observe(u"didBackup"_s, receiver.get(), [&] { seen << u"backup"_s; });

    NotificationCenter::shared().post(u"didBackup"_s);
    EXPECT_EQ(seen, QStringList { u"backup"_s });

    NotificationCenter::shared().postOnMainQueue(u"didSetupContainer"_s);
    EXPECT_EQ(seen.size(), 1) << "posted on a later turn";
    testsupport::drainMainQueue();
    EXPECT_EQ(seen, (QStringList { u"backup"_s, u"setup"_s }));

    // Destroying the receiver is all it takes to unsubscribe; the count must stay at 2 after the
    // next post.
    receiver.reset();
    NotificationCenter::shared().post(u"didBackup"_s);
    EXPECT_EQ(seen.size(), 2);
}
