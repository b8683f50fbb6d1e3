// A process that restores a backup again and again is killed (SIGKILL) wherever it is. The next
// start finds the library whole, holding either what it held or the backup, and nothing the
// restore made beside it is left.

#include "store/StoreFixture.h"

#include "store/BackupService.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

QStringList restoreLeftovers()
{
    const QDir folder = QFileInfo(storePath()).absoluteDir();
    return folder.entryList({ u".restoring-*"_s, u"Brindlet.sqlite.before-restore*"_s },
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

int snippetCount(Database& database)
{
    const auto snippets = database.viewContext()->fetch(Snippet::fetchRequest());
    return snippets ? int(snippets->size()) : -1;
}

} // namespace

TEST(RestoreKill, ARestoreKilledAnywhereLeavesTheLibraryWholeAndNothingBesideIt)
{
    constexpr int backedUp = 1500;
    QTemporaryDir documents;
    QTemporaryDir storage;
    QString backupFolder;
    removeStoreFiles();
    {
        Database database;
        database.setContainer(database.makeContainer(false));
        testsupport::drainMainQueue();
        auto& context = *database.viewContext();
        const QString body = QString(2048, u'x');
        for (int n = 0; n <= backedUp; ++n) { // the last one after the backup
            if (n == backedUp) {
                durrowcache::Options options;
                options.folder = u"Backups"_s;
                options.directoryUrl = storage.path();
                BackupService service(
                    database, [&] { return documents.path(); }, options);
                QString error;
                ASSERT_TRUE(service.backup(&error)) << qPrintable(error);
                backupFolder = service.backups().first().folder.toLocalFile();
            }
            auto snippet = context.insert<Snippet>();
            snippet->setId(QUuid::createUuid());
            snippet->setTitle(QString::number(n));
            auto detail = context.insert<SnippetDetail>();
            detail->setId(QUuid::createUuid());
            detail->setText(body);
            snippet->setDetail(detail);
        }
        database.save();
        ASSERT_FALSE(context.hasChanges());
        database.setContainer(nullptr);
    }

    std::mt19937 random(20261217); // seeded: the same kill points every run
    // Where a kill lands is up to the machine: rounds go on past the sixth (up to forty) until one
    // has landed inside a restore, so a loaded machine does not leave the test having tested nothing.
    bool leftBehind = false;
    for (int round = 0; round < 40 && (round < 6 || !leftBehind); ++round) {
        SCOPED_TRACE(round);
        QProcess helper;
        helper.start(QStringLiteral(RESTORE_LOOP_HELPER), { backupFolder });
        ASSERT_TRUE(helper.waitForStarted());
        const int restores = int(random() % 3); // kill during the first, second or third restore
        QByteArray output;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                output += helper.readAllStandardOutput();
                return output.count("restored ") >= restores || helper.state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_EQ(helper.state(), QProcess::Running) << helper.readAllStandardError().toStdString();
        if (round % 2 == 1) {
            // Every other round waits until a restore is seen under way, so some kills land inside
            // one however quick the machine makes it; the others land wherever the helper is.
            testsupport::waitUntil([] { return !restoreLeftovers().isEmpty(); }, 10000);
        }
        helper.kill(); // SIGKILL: wherever it is
        ASSERT_TRUE(helper.waitForFinished());
        leftBehind = leftBehind || !restoreLeftovers().isEmpty();

        QStringList alerts;
        Database database;
        database.showAlert = [&](const QString& message) { alerts << message; };
        database.setContainer(database.makeContainer(false));
        testsupport::drainMainQueue();
        ASSERT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(u'\n'));
        ASSERT_NE(database.container()->persistentStore(), nullptr);
        EXPECT_EQ(restoreLeftovers(), QStringList()) << "nothing is left after the start";
        const int count = snippetCount(database);
        EXPECT_TRUE(count == backedUp || count == backedUp + 1) << count;
        EXPECT_EQ(integrityCheck(database), u"ok"_s);
        database.setContainer(nullptr);
        database.close();
    }
    EXPECT_TRUE(leftBehind) << "no kill fell inside a restore: the rounds tested nothing";
    removeStoreFiles();
}
