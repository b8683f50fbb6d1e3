#include "store/StoreFixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

using namespace storetest;
using namespace Qt::StringLiterals;

// A process that saves in a loop is killed (SIGKILL) at some moment; the store must open again
// and hold every save the process reported as committed.
TEST(StoreKill, EveryCommittedSaveSurvivesAKill)
{
    for (int round = 0; round < 3; ++round) {
        removeStoreFiles();
        QProcess helper;
        helper.setProcessChannelMode(QProcess::SeparateChannels);
        helper.start(QStringLiteral(SAVE_LOOP_HELPER), {});
        ASSERT_TRUE(helper.waitForStarted());
        int committed = 0;
        QByteArray pending;
        const int target = 40 + 25 * round; // kill at different points of the loop
        ASSERT_TRUE(testsupport::waitUntil([&] {
            pending += helper.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line.startsWith("saved ")) {
                    committed = line.mid(6).toInt();
                }
            }
            return committed >= target || helper.state() == QProcess::NotRunning;
        })) << helper.readAllStandardError().toStdString();
        ASSERT_EQ(helper.state(), QProcess::Running) << helper.readAllStandardError().toStdString();
        helper.kill(); // SIGKILL: no chance to finish the save in progress
        ASSERT_TRUE(helper.waitForFinished());
        // Saves reported after our last read are committed too; count what we saw.
        pending += helper.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) {
            if (line.startsWith("saved ")) {
                committed = line.mid(6).toInt();
            }
        }

        QStringList alerts;
        Database database;
        database.showAlert = [&](const QString& message) { alerts << message; };
        database.setContainer(database.makeContainer(false));
        testsupport::drainMainQueue();
        ASSERT_TRUE(alerts.isEmpty()) << "round " << round;
        ASSERT_NE(database.container()->persistentStore(), nullptr);

        auto snippets = database.viewContext()->fetch(Snippet::fetchRequest());
        ASSERT_TRUE(snippets);
        QSet<int> titles;
        for (const auto& snippet : *snippets) {
            titles.insert(snippet->title().value_or(QString()).toInt());
            if (snippet->title() != u"counter"_s) {
                ASSERT_TRUE(snippet->detail()) << "a snippet without its body";
                EXPECT_EQ(snippet->detail()->text()->size(), 1024);
            }
        }
        for (int n = 1; n <= committed; ++n) {
            ASSERT_TRUE(titles.contains(n)) << "save " << n << " of " << committed << " lost";
        }
        EXPECT_EQ(integrityCheck(database), u"ok"_s);
        database.setContainer(nullptr);
    }
}
