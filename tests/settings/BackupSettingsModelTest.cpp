// The "Backup" tab without widgets: row texts, order, and what "Back Up" and "Restore" report.
#include "settings/BackupSettingsModel.h"
#include "settings/BackupRow.h"

#include "foundation/NotificationCenter.h"
#include "store/BackupService.h"
#include "store/StoreFixture.h"
#include "store/StoreNotifications.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace storetest;

namespace {

// Builds a backup value without writing one. The offset in seconds sets its date, so a larger
// number is newer, and counts left out stay unset rather than zero. Each call creates a fresh id,
// which keeps two records with the same offset distinguishable.
Backup record(
    int seconds, std::optional<int> snippets = {}, std::optional<int> folders = {}, std::optional<int> tags = {})
{
    return Backup { QUuid::createUuid(), QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC),
        QUrl::fromLocalFile(QStringLiteral("/nowhere")), snippets, folders, tags };
}

// Member order matters here: documentsPath is initialised from documents, and the model, built on
// the service, is declared after it and so destroyed first.
struct BackupModelFixture : DatabaseFixture {
    QTemporaryDir documents;
    QTemporaryDir storageRoot;
    QString documentsPath = documents.path();
    std::unique_ptr<BackupService> service;
    std::unique_ptr<BackupSettingsModel> model;

    BackupModelFixture()
    {
        durrowcache::Options options;
        options.folder = QStringLiteral("Backups");
        options.directoryUrl = storageRoot.path();
        // The lambda reads documentsPath whenever it is called, so a test can redirect later
        // backups by assigning that member. It captures this, so the fixture has to stay at one
        // address.
        service = std::make_unique<BackupService>(
            database, [this] { return documentsPath; }, options);
        model = std::make_unique<BackupSettingsModel>(*service, database);
    }

    QStringList titles()
    {
        QStringList result;
        const auto snippets = context().fetch(Snippet::fetchRequest()).value();
        for (const auto& snippet : snippets) {
            result << snippet->displayTitle();
        }
        // Sorted because the fetch request is given no order here; expected lists must therefore
        // be written in alphabetical order, not in order of insertion.
        result.sort();
        return result;
    }
};

} // namespace

TEST(BackupRow, SummaryNamesTheCountsThatArePresent)
{
    // An unset count is left out together with its separator, while a zero is still shown:
    // record(0, 0, {}, 2) gives "0 snippets" and "2 tags" with one bullet between them. With no
    // counts at all the summary is empty.
    const struct {
        Backup backup;
        const char* summary;
    } cases[] = {
        { record(0, 1, 1, 1), "1 snippets \u2022 1 folders \u2022 1 tags" },
        { record(0, {}, 3, 5), "3 folders \u2022 5 tags" },
        { record(0, 12345, {}, {}), "12345 snippets" },
        { record(0, 0, {}, 2), "0 snippets \u2022 2 tags" },
        { record(0), "" },
    };
    for (const auto& test : cases) {
        EXPECT_EQ(BackupRow::summary(test.backup), QString::fromUtf8(test.summary));
    }
}

TEST(BackupRow, DateShowsTheAbbreviatedDateAndTheTimeWithSeconds)
{
    // Built in local time and passed as UTC, so dateText has to convert back. The expected 3:21:13
    // PM then holds in whatever time zone the test runs.
    const QDateTime local(QDate(2026, 12, 16), QTime(15, 21, 13), Qt::LocalTime);
    QString shown = BackupRow::dateText(local.toUTC(), QLocale(QLocale::English, QLocale::UnitedStates));
    shown.replace(QChar(0x202F), QLatin1Char(' ')); // some locale data put a narrow space before "PM"
    EXPECT_EQ(shown, QStringLiteral("Dec 16, 2026, 3:21:13 PM"));
    EXPECT_EQ(BackupRow::dateText(local.toUTC(), QLocale(QLocale::German, QLocale::Germany)),
        QStringLiteral("16. Dez. 2026, 15:21:13"));
}

TEST(BackupSettingsModel, RowsAreNewestFirstAndEqualDatesKeepTheirOrder)
{
    // b and d share offset 30, so only their input order can decide between them: a, b, c, d gives
    // b, d, c, a, and swapping b and d in the input swaps them in the result. An unstable sort
    // could fail either check.
    const Backup a = record(10), b = record(30), c = record(20), d = record(30);
    EXPECT_EQ(BackupSettingsModel::sorted({ a, b, c, d }), (QList<Backup> { b, d, c, a }));
    EXPECT_EQ(BackupSettingsModel::sorted({ a, d, c, b }), (QList<Backup> { d, b, c, a }));
    EXPECT_TRUE(BackupSettingsModel::sorted({}).isEmpty());
}

TEST(BackupSettingsModel, BackUpReportsSuccessOnlyWhenTheBackupWasWritten)
{
    BackupModelFixture fixture;
    fixture.snippet(QStringLiteral("first"));
    fixture.model->backUp();
    EXPECT_TRUE(fixture.model->showsBackupSuccess());
    EXPECT_FALSE(fixture.model->failure());
    ASSERT_EQ(fixture.model->rows().size(), 1);
    fixture.model->dismissAlert();
    EXPECT_FALSE(fixture.model->showsBackupSuccess());

    // Two backups in a row: the later one comes first.
    fixture.snippet(QStringLiteral("second"));
    fixture.model->backUp();
    ASSERT_EQ(fixture.model->rows().size(), 2);
    // The service holds its newest backup last while the model's rows start with it, so the two
    // ends must be the same record. Its count of 2 confirms that it was taken after the second
    // snippet was added.
    EXPECT_EQ(fixture.model->rows().first(), fixture.service->backups().last());
    EXPECT_EQ(fixture.model->rows().first().snippetCount, 2);
    fixture.model->dismissAlert();

    // The Documents folder cannot hold a backup: failure, nothing recorded, nothing lost.
    QFile blocker(fixture.documents.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path now names a regular file, under which no folder can be created. The service picks
    // it up at the next backUp() through the fixture's lambda.
    fixture.documentsPath = blocker.fileName();
    fixture.snippet(QStringLiteral("typed after"));
    fixture.model->backUp();
    EXPECT_FALSE(fixture.model->showsBackupSuccess());
    ASSERT_TRUE(fixture.model->failure());
    EXPECT_FALSE(fixture.model->failure()->isEmpty());
    EXPECT_EQ(fixture.model->rows().size(), 2);
    EXPECT_EQ(fixture.titles(), (QStringList { "first", "second", "typed after" }));
}

TEST(BackupSettingsModel, RestoreSavesPendingChangesAndReportsWhatHappened)
{
    BackupModelFixture fixture;
    fixture.snippet(QStringLiteral("in the backup"));
    fixture.model->backUp();
    fixture.model->dismissAlert();
    const Backup made = fixture.model->rows().first();

    fixture.model->restore();
    EXPECT_FALSE(fixture.model->showsRestoreSuccess()) << "nothing happens without a selection";
    EXPECT_FALSE(fixture.model->failure());

    // Declared before the receiver, so the counter that the callback captures by reference
    // outlives it.
    int restored = 0;
    QObject receiver;
    plimsworth::NotificationCenter::shared().observe(StoreNotifications::didBackup, &receiver, [&] { ++restored; });

    // A backup whose folder is gone: failure, and the edit typed before stays.
    Backup gone = made;
    // Only the folder differs from the good backup. Nothing ever creates "deleted" inside the
    // temporary directory, so the restore fails on a missing source.
    gone.folder = QUrl::fromLocalFile(fixture.documents.filePath(QStringLiteral("deleted")));
    fixture.model->setSelected(gone);
    fixture.snippet(QStringLiteral("typed, not saved"));
    fixture.model->restore();
    EXPECT_FALSE(fixture.model->showsRestoreSuccess());
    ASSERT_TRUE(fixture.model->failure());
    EXPECT_EQ(*fixture.model->failure(), QStringLiteral("Source URL must exist"));
    // The failed attempt must not post the notification, or observers would react to a library
    // that was never replaced.
    EXPECT_EQ(restored, 0);
    EXPECT_FALSE(fixture.context().hasChanges()) << "the pending edit was saved first";
    EXPECT_EQ(fixture.titles(), (QStringList { "in the backup", "typed, not saved" }));
    fixture.model->dismissAlert();
    EXPECT_FALSE(fixture.model->failure());

    // The good one: the library is the backup's again, announced once; a second restore shows
    // its alert again.
    fixture.model->setSelected(made);
    fixture.model->restore();
    EXPECT_TRUE(fixture.model->showsRestoreSuccess());
    EXPECT_EQ(restored, 1);
    // The other snippet was saved by the failed attempt, yet it disappears now: a restore replaces
    // the library's content and does not merge the backup into it.
    EXPECT_EQ(fixture.titles(), (QStringList { "in the backup" }));
    fixture.model->dismissAlert();
    EXPECT_FALSE(fixture.model->showsRestoreSuccess());
    // No new selection is made in between, so this works only because neither the restore nor
    // dismissing its alert clears the selected backup.
    fixture.model->restore();
    EXPECT_TRUE(fixture.model->showsRestoreSuccess());
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(fixture.model->selected(), made) << "the selection stays";
}
