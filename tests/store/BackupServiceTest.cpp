/*
 * Backs up a library held in a SQLite store, restores it, and checks what is left on disk and in
 * the live context afterwards. The tests build a BackupFixture, whose database, documents folder
 * and storage folder are handed to a BackupService. Reading the list, listing lost backups again
 * and clearing interrupted ones are started by constructing a service, so tests of those prepare
 * the disk first and then make a new one. Where a test swaps the database's container to reopen
 * the store, it drains the main queue before it looks at the content.
 */
#include "store/StoreFixture.h"

#include "foundation/NotificationCenter.h"
#include "foundation/objects/SqliteStore.h"
#include "store/BackupService.h"
#include "store/PersistentStoreCopy.h"
#include "store/StoreNotifications.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// Members are destroyed in reverse order of declaration, so the service goes first, then the
// temporary folders it works in, and the database of the base last. Keep the service declared
// after the folders and the options, because makeService() reads them while the constructor runs.
struct BackupFixture : DatabaseFixture {
    QTemporaryDir documents;
    QTemporaryDir storageRoot;
    durrowcache::Options options;
    std::unique_ptr<BackupService> service;

    BackupFixture()
    {
        // The list of backups ends up in a file called "backups" inside this folder under the
        // storage root. That is why the tests below open, damage or delete "Backups/backups"
        // there.
        options.folder = u"Backups"_s;
        options.directoryUrl = storageRoot.path();
        service = makeService();
    }

    // Gives a second service over the same database, folders and options, which shows what a
    // restarted program would read from disk, while the first service still holds its list in
    // memory. The lambda keeps a pointer to the fixture, so a service made here must not outlive
    // it.
    std::unique_ptr<BackupService> makeService()
    {
        return std::make_unique<BackupService>(
            database, [this] { return documents.path(); }, options);
    }

    // The fetch runs in the live context, so objects that were inserted but not saved are in the
    // result too: the broken-restore test expects "pending" here before it saves. Sorting by title
    // lets callers compare with a literal list whatever order the objects were made in.
    QStringList savedTitles()
    {
        plimsworth::FetchRequest<Snippet> request;
        request.sortDescriptors = { { u"title"_s, true } };
        QStringList titles;
        const auto snippets = context().fetch(request).value();
        for (const auto& snippet : snippets) {
            titles << snippet->displayTitle();
        }
        return titles;
    }
};

} // namespace

// Pins the written form of a backup record, since lists and record files already on disk depend on
// it, and checks that decoding gives back an equal value both with and without the counts.
TEST(Backup, JsonFormKeepsTheFieldsAndLeavesOutAbsentCounts)
{
    // JSON dates count seconds from the start of 2001 in UTC, which is 978307200 in Unix time.
    // Adding 100 to that moment must therefore come out as exactly 100.0 below, where a plain Unix
    // time would give 978307300.
    Backup full { QUuid(u"{0F3E1C2A-1111-4222-8333-944455566677}"_s),
        QDateTime::fromSecsSinceEpoch(978307200 + 100, Qt::UTC),
        QUrl::fromLocalFile(u"/home/u/Documents/0F3E1C2A-1111-4222-8333-944455566677"_s), 3, 2, 1 };
    const QJsonObject json = plimsworth::Json::toJson(full).toObject();
    // QUuid prints its hex digits in lower case, so the capitals expected here show that the id is
    // converted on writing. The backup's folder is named in the same form, upper case and without
    // braces.
    EXPECT_EQ(json[u"id"_s].toString(), u"0F3E1C2A-1111-4222-8333-944455566677"_s);
    EXPECT_EQ(json[u"date"_s].toDouble(), 100.0);
    EXPECT_EQ(json[u"folder"_s].toString(), u"file:///home/u/Documents/0F3E1C2A-1111-4222-8333-944455566677"_s);
    EXPECT_EQ(json[u"snippetCount"_s].toInt(), 3);
    EXPECT_EQ(plimsworth::Json::decode<Backup>(plimsworth::Json::encode(full)), full);

    Backup bare = full;
    bare.snippetCount = bare.folderCount = bare.tagCount = std::nullopt;
    const QByteArray bytes = plimsworth::Json::encode(bare);
    // The raw bytes are searched, because an absent count must leave out its key altogether. A key
    // written with a null value would still contain "Count" and fail here, though it might decode
    // to the same record.
    EXPECT_FALSE(bytes.contains("Count"));
    EXPECT_EQ(plimsworth::Json::decode<Backup>(bytes), bare);
    EXPECT_NE(qHash(bare), qHash(full));

    EXPECT_THROW(plimsworth::Json::decode<Backup>(R"({"id":"0F3E1C2A-1111-4222-8333-944455566677","date":1})"),
        plimsworth::JsonError)
        << "the folder is required";
}

// Takes two backups, changes the library in several ways and restores the first one. The content
// must match the moment of that backup: later edits, deletions and additions are undone, whether
// they were saved or not.
TEST(BackupService, BackupThenChangeThenRestoreBringsTheOldContentBack)
{
    BackupFixture fixture;
    auto kept = fixture.snippet(u"kept"_s);
    kept->detail()->setText(u"old body"_s);
    kept->setFolder(fixture.folder(u"F"_s));
    fixture.context().insert<Tag>()->setName(u"t"_s);
    fixture.snippet(u"unsaved"_s); // saved by the backup itself

    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    EXPECT_FALSE(fixture.context().hasChanges());
    ASSERT_EQ(fixture.service->backups().size(), 1);
    const Backup first = fixture.service->backups().first();
    // Two snippets are counted although one was unsaved when the backup began: the backup saves
    // the context first, and the counts include what that save wrote.
    EXPECT_EQ(first.snippetCount, 2);
    EXPECT_EQ(first.folderCount, 1);
    EXPECT_EQ(first.tagCount, 1);
    EXPECT_EQ(first.folder.toLocalFile(),
        QDir(fixture.documents.path()).filePath(first.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(QFileInfo(QDir(first.folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s)).isFile());

    // Nothing has changed since the first backup, yet a second one is made with an id and a folder
    // of its own. New backups go to the end of the list, so index 1 is the new one and the first
    // stays where it was.
    ASSERT_TRUE(fixture.service->backup(&error));
    ASSERT_EQ(fixture.service->backups().size(), 2);
    EXPECT_NE(fixture.service->backups()[1].id, first.id);
    EXPECT_NE(fixture.service->backups()[1].folder, first.folder);

    // Change the library: edit, delete, add, and leave one change unsaved.
    kept->detail()->setText(u"new body"_s);
    fixture.context().deleteObject(fixture.context().fetch(Tag::fetchRequest()).value().first().get());
    fixture.snippet(u"added later"_s);
    fixture.database.save();
    fixture.snippet(u"never saved"_s);

    int restoredPosts = 0;
    QObject receiver;
    // The observer is added after both backups have been made, so the single post it counts comes
    // from the restore, which sends didBackup as well. The count is read straight after restore()
    // returns, so the post has to arrive before that.
    plimsworth::NotificationCenter::shared().observe(
        StoreNotifications::didBackup, &receiver, [&] { ++restoredPosts; });
    ASSERT_TRUE(fixture.service->restore(first, &error)) << qPrintable(error);
    EXPECT_EQ(restoredPosts, 1);
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"kept"_s, u"unsaved"_s }));
    EXPECT_EQ(fixture.context().count(plimsworth::FetchRequestBase(Tag::entityName)), 1);
    auto restored = fixture.context().fetch(Snippet::fetchRequest()).value();
    for (const auto& snippet : restored) {
        if (snippet->title() == u"kept"_s) {
            EXPECT_EQ(snippet->detail()->text(), u"old body"_s);
            EXPECT_EQ(snippet->folder()->name(), u"F"_s);
        }
    }

    // The restored store keeps working, and reopening it shows the same content.
    fixture.snippet(u"after restore"_s);
    fixture.database.save();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"after restore"_s, u"kept"_s, u"unsaved"_s }));

    // The list survives a new service.
    EXPECT_EQ(fixture.makeService()->backups(), fixture.service->backups());
    QFile stored(QDir(fixture.storageRoot.path()).filePath(u"Backups/backups"_s));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The list is written as an object whose "object" key holds the array. The loading test
    // further down shows that a bare array is accepted on reading too.
    EXPECT_TRUE(stored.readAll().startsWith(R"({"object":[)"));
}

// Back Up never leaves a log beside its store file. One placed there later (a copied data folder,
// a hand-made backup) is no part of the backup: SQLite would take it in, so a restore reads the
// store file alone and brings back exactly the backup, leaving the backup's folder as it was.
TEST(BackupService, ALogLyingBesideABackupIsNotRestored)
{
    BackupFixture fixture;
    fixture.snippet(u"backed up"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const Backup backup = fixture.service->backups().first();
    const QString backupStore = QDir(backup.folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s);
    // Reads the titles through plain SQLite, outside the program's own store code. Opening a file
    // this way also takes in a "-wal" file beside it and may fold that log into the database on
    // closing, so it is used on a copy and not on the backup itself.
    const auto titlesOpening = [](const QString& path) {
        QStringList titles;
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT title FROM Snippet ORDER BY title", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            titles << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return titles;
    };

    // A log of changes to the same file, made on a copy and left beside the backup's store.
    QTemporaryDir work;
    const QString changed = work.filePath(u"changed.sqlite"_s);
    ASSERT_TRUE(QFile::copy(backupStore, changed));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(changed.toUtf8().constData(), &db), SQLITE_OK);
    // With automatic checkpoints off, the update stays in the log and does not reach
    // changed.sqlite itself. The log then holds the 'planted' titles while the store file it
    // belongs to keeps the backed-up ones.
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; UPDATE Snippet SET title='planted'",
            nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    // The log has to be copied while the connection is still open. Closing the last connection to
    // a database in WAL mode checkpoints the log and deletes it, which would leave nothing to
    // copy.
    ASSERT_TRUE(QFile::copy(changed + u"-wal"_s, backupStore + u"-wal"_s));
    sqlite3_close(db);
    // SQLite itself takes the planted log in when it opens the backup's file where it lies.
    const QString asFound = work.filePath(u"as-found.sqlite"_s);
    // The check is made on a copied pair of files, since opening the backup's own store would
    // change the bytes that are compared later. It proves that the planted log really takes
    // effect; if SQLite ignored it, the restore below would pass without showing anything.
    ASSERT_TRUE(QFile::copy(backupStore, asFound));
    ASSERT_TRUE(QFile::copy(backupStore + u"-wal"_s, asFound + u"-wal"_s));
    ASSERT_EQ(titlesOpening(asFound), QStringList { u"planted"_s });
    QFile backupFile(backupStore);
    ASSERT_TRUE(backupFile.open(QIODevice::ReadOnly));
    const QByteArray backupBytes = backupFile.readAll();
    backupFile.close();

    fixture.snippet(u"made after"_s);
    fixture.database.save();
    ASSERT_TRUE(fixture.service->restore(backup, &error)) << qPrintable(error);
    EXPECT_EQ(fixture.savedTitles(), QStringList { u"backed up"_s });
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.savedTitles(), QStringList { u"backed up"_s }) << "the store file holds it too";

    ASSERT_TRUE(backupFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(backupFile.readAll(), backupBytes) << "the backup is left as it was";
    EXPECT_TRUE(QFile::exists(backupStore + u"-wal"_s));
    // The names looked for start with a dot, so the listing needs QDir::Hidden to see them at all;
    // without it the list would be empty whether or not the restore had cleaned up.
    EXPECT_TRUE(QDir(QFileInfo(storePath()).absolutePath())
                    .entryList({ u".restoring-*"_s }, QDir::Hidden | QDir::AllEntries)
                    .isEmpty())
        << "the copy read in its place is gone";
}

// Runs a row of unusable backups through restore() against one live library, without resetting it
// in between. After each refusal the saved and the unsaved snippets must still be there, so a
// refusal that did damage would show at once or in a later round.
TEST(BackupService, ARestoreFromABrokenBackupLeavesTheLiveStoreAsItWas)
{
    BackupFixture fixture;
    fixture.snippet(u"live"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error));
    const Backup good = fixture.service->backups().first();
    const QString goodFolder = good.folder.toLocalFile();
    fixture.snippet(u"newer"_s);
    fixture.database.save();
    fixture.snippet(u"pending"_s); // unsaved changes survive a refused restore too

    QDir documents(fixture.documents.path());
    documents.mkdir(u"empty"_s);
    documents.mkdir(u"garbage"_s);
    QFile garbage(documents.filePath(u"garbage/Brindlet.sqlite"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    documents.mkdir(u"truncated"_s);
    {
        QFile source(QDir(goodFolder).filePath(u"Brindlet.sqlite"_s));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile cut(documents.filePath(u"truncated/Brindlet.sqlite"_s));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half of a real store still begins with a valid SQLite header but lacks pages that the
        // header counts. The garbage file is wrong from its first byte, so the two cases cover
        // different kinds of damage.
        cut.write(source.readAll().left(static_cast<int>(source.size() / 2)));
    }
    QFile plainFile(documents.filePath(u"file"_s));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    const QString missingStore = QUrl::fromLocalFile(documents.filePath(u"empty/Brindlet.sqlite"_s)).toString();
    // The cases fail one step further on each time: not a file URL, nothing at the path, not a
    // folder, no store inside, and last a store that cannot be read. For the unreadable stores
    // just the start of the message is fixed, because the rest comes from the failure itself.
    const struct {
        QUrl folder;
        QString message; // the whole message, or its start
    } cases[] = {
        { QUrl(u"https://example.com/backup"_s), u"Backup URL must be a file URL"_s },
        { QUrl::fromLocalFile(documents.filePath(u"deleted"_s)), u"Source URL must exist"_s },
        { QUrl::fromLocalFile(documents.filePath(u"file"_s)), u"Source URL must be a directory"_s },
        { QUrl::fromLocalFile(documents.filePath(u"empty"_s)), u"Missing backup store for "_s + missingStore },
        { QUrl::fromLocalFile(documents.filePath(u"garbage"_s)), u"Could not restore: "_s },
        { QUrl::fromLocalFile(documents.filePath(u"truncated"_s)), u"Could not restore: "_s },
    };
    for (const auto& test : cases) {
        // Only the folder differs from a backup that works, so the refusal can come from nothing
        // but what lies at that folder.
        Backup broken = good;
        broken.folder = test.folder;
        error.clear();
        EXPECT_FALSE(fixture.service->restore(broken, &error)) << qPrintable(test.folder.toString());
        EXPECT_TRUE(error.startsWith(test.message)) << qPrintable(error);
        EXPECT_EQ(fixture.savedTitles(), (QStringList { u"live"_s, u"newer"_s, u"pending"_s }));
    }
    // The pending snippet is saved only now, after the last refusal. Reopening the store then
    // shows that the live file still takes writes and holds the same three snippets on disk, not
    // merely in the context.
    fixture.database.save();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"live"_s, u"newer"_s, u"pending"_s }));
}

// Covers three reasons for a backup to fail: a database without a container, no Documents folder
// to write to, and a Documents path under which no folder can be made. In each case backup()
// returns false instead of throwing.
TEST(BackupService, AFailedBackupIsReportedAndRecordsNothing)
{
    BackupFixture fixture;
    QString error;
    {
        Database closed; // no container
        BackupService service(
            closed, [&] { return fixture.documents.path(); }, fixture.options);
        EXPECT_FALSE(service.backup(&error));
        EXPECT_TRUE(service.backups().isEmpty());
    }
    {
        BackupService service(
            fixture.database, [] { return QString(); }, fixture.options);
        EXPECT_FALSE(service.backup(&error)) << "no Documents folder";
    }

    // The Documents folder is a file: the copy's folder cannot be made, and the file stays.
    QFile blocker(fixture.documents.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("mine");
    blocker.close();
    // The path given as the Documents folder is the blocker file itself. Making a folder beneath a
    // regular file fails, and cleaning up after that failure must not take the file away, which is
    // why its content is read again at the end.
    BackupService service(
        fixture.database, [&] { return blocker.fileName(); }, fixture.options);
    EXPECT_FALSE(service.backup(&error));
    // Just the start of the message is compared, since it goes on with the destination, whose name
    // is made fresh for each backup and is not known here.
    EXPECT_TRUE(error.startsWith(u"destinationError: Could not create destination directory at "_s))
        << qPrintable(error);
    EXPECT_TRUE(service.backups().isEmpty());
    EXPECT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "mine");
}

// Calls the copying function directly, because a backup picks a new folder name each time and
// would not run into a folder that is already there. An occupied destination has to be refused
// with a typed error before anything in it is touched.
TEST(BackupService, CopyNeverRemovesWhatIsAlreadyAtTheDestination)
{
    BackupFixture fixture;
    const QString taken = fixture.documents.filePath(u"taken"_s);
    QDir().mkpath(taken);
    QFile own(QDir(taken).filePath(u"keep.txt"_s));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    try {
        copyPersistentStores(*fixture.database.container(), QUrl::fromLocalFile(taken));
        FAIL() << "an existing destination is refused";
    } catch (const CopyPersistentStoreErrors& error) {
        EXPECT_EQ(error.kind(), CopyPersistentStoreErrors::Kind::destinationNotRemoved);
        EXPECT_EQ(error.message(), u"Can't overwrite destination at "_s + QUrl::fromLocalFile(taken).toString());
    }
    EXPECT_TRUE(QFileInfo::exists(own.fileName()));
    EXPECT_THROW(copyPersistentStores(*fixture.database.container(), QUrl(u"https://example.com/x"_s)),
        CopyPersistentStoreErrors);
}

// Damage to the list must cost no more than the damaged records. Those that can be read are kept,
// and the file as it was found is set aside under the ".corrupt" name before a repaired list takes
// its place.
TEST(BackupService, LoadKeepsTheRecordsThatReadAndTheDamagedListAsCorrupt)
{
    BackupFixture fixture;
    EXPECT_TRUE(fixture.service->backups().isEmpty());
    const QString listPath = QDir(fixture.storageRoot.path()).filePath(u"Backups/backups"_s);
    // The QFile is closed when the lambda returns, which flushes the bytes to disk before a
    // service reads them. A failed ASSERT in here leaves just the lambda, so the calling test
    // would carry on.
    const auto writeList = [&](const QByteArray& bytes) {
        QFile stored(listPath);
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stored.write(bytes);
    };
    // A missing file reads as empty bytes. The stored lists in the cases are not empty, so the
    // comparison with them also fails when no ".corrupt" copy was made.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray good
        = R"({"id":"0F3E1C2A-1111-4222-8333-944455566677","date":5,"folder":"file:\/\/\/elsewhere\/0F3E1C2A"})";

    // One bad record beside a good one leaves 1, in the wrapped form as well as in the bare array.
    // A list cut short does not parse as JSON, so even the complete record in it is lost and 0
    // remain; valid JSON that is no list gives 0 too.
    const struct {
        QByteArray stored;
        int kept;
    } cases[] = {
        { "{\"object\":[" + good + ",{\"id\":\"nope\"}]}", 1 },
        { "[{\"id\":\"nope\"}," + good + "]", 1 },
        { "{\"object\":[" + good + ",", 0 }, // cut short
        { "\"not a list\"", 0 },
    };
    for (const auto& test : cases) {
        writeList(test.stored);
        // The copy from the previous case is removed first, so that the one compared below must
        // have been made by this load.
        QFile::remove(listPath + u".corrupt"_s);
        auto service = fixture.makeService();
        EXPECT_EQ(service->backups().size(), test.kept) << test.stored.constData();
        EXPECT_EQ(read(listPath + u".corrupt"_s), test.stored) << "kept before the list is written again";
        // What is written now reads in full.
        EXPECT_EQ(fixture.makeService()->backups(), service->backups());
    }

    // A list that reads in full is not copied.
    writeList("{\"object\":[" + good + "]}");
    QFile::remove(listPath + u".corrupt"_s);
    EXPECT_EQ(fixture.makeService()->backups().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(listPath + u".corrupt"_s));
}

// With the list file gone, backups are found again by looking through the Documents folder. A
// folder that carries its own record gives back exactly what was recorded; one with just a store
// gets its id from its name, its date from the store file and its counts from the content.
TEST(BackupService, BackupFoldersTheListLostAreListedAgainFromTheirOwnRecord)
{
    BackupFixture fixture;
    fixture.snippet(u"one"_s);
    fixture.folder(u"F"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    fixture.snippet(u"two"_s);
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const QList<Backup> made = fixture.service->backups();
    ASSERT_EQ(made.size(), 2);

    // A folder made before backups kept their record: listed from its store.
    QDir documents(fixture.documents.path());
    const QString olderName = u"11111111-2222-4333-8444-555555555555"_s;
    documents.mkdir(olderName);
    // Only the store is copied, without the Backup.json beside it, so nothing but the store can
    // supply the counts. This backup was taken before "two" was added, which gives 1 snippet, 1
    // folder and 0 tags below.
    ASSERT_TRUE(QFile::copy(QDir(made[0].folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s),
        documents.filePath(olderName + u"/Brindlet.sqlite"_s)));
    QFile olderStore(documents.filePath(olderName + u"/Brindlet.sqlite"_s));
    ASSERT_TRUE(olderStore.open(QIODevice::ReadWrite));
    // The modification time stands in for the missing record as the backup's date. A time well in
    // the past also puts this folder ahead of the two made just now, so the check on the order
    // does not depend on how fast the test runs.
    ASSERT_TRUE(
        olderStore.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC), QFileDevice::FileModificationTime));
    olderStore.close();
    // Folders that are not backups stay unlisted.
    documents.mkpath(u"22222222-2222-4333-8444-555555555555"_s); // no store
    documents.mkpath(u"notes"_s);

    // The list file is lost.
    QFile::remove(QDir(fixture.storageRoot.path()).filePath(u"Backups/backups"_s));
    const auto service = fixture.makeService();
    // Listing again goes on after the constructor has returned, so the result may be read only
    // once isRelisting() turns false. The last check of this test makes another service and does
    // not wait, which needs the list to be in its file again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !service->isRelisting(); }));
    ASSERT_EQ(service->backups().size(), 3);
    EXPECT_EQ(service->backups()[0].id, QUuid::fromString(olderName)) << "oldest first";
    EXPECT_EQ(service->backups()[0].date, QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
    EXPECT_EQ(service->backups()[0].snippetCount, 1);
    EXPECT_EQ(service->backups()[0].folderCount, 1);
    EXPECT_EQ(service->backups()[0].tagCount, 0);
    EXPECT_EQ(service->backups()[0].folder, QUrl::fromLocalFile(documents.filePath(olderName)));
    EXPECT_EQ(service->backups().mid(1), made) << "the others exactly as recorded";
    // And the list is written again.
    EXPECT_EQ(fixture.makeService()->backups(), service->backups());
}

// The record inside a backup's folder may turn out to be something that blocks or does not end
// when read. Three such things are put in its place in turn, and the backup must still be listed,
// from its store, without the odd file being read through.
TEST(BackupService, ABackupRecordIsReadOnlyFromASmallRegularFile)
{
    BackupFixture fixture;
    fixture.snippet(u"one"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const Backup made = fixture.service->backups().first();
    const QString record = QDir(made.folder.toLocalFile()).filePath(u"Backup.json"_s);
    QTemporaryDir outside;
    const QString pipe = QDir(outside.path()).filePath(u"pipe"_s);
    // Opening a named pipe for reading normally waits until some writer opens it. A service that
    // simply opened the record would therefore hang on the first case.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct {
        const char* what;
        std::function<void()> make; // puts the odd thing in the record's place
    } cases[] = {
        { "a link to a named pipe", [&] { ASSERT_TRUE(QFile::link(pipe, record)); } },
        { "a link to an endless device", [&] { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, record)); } },
        { "a file far larger than a record",
            [&] {
                QFile big(record);
                ASSERT_TRUE(big.open(QIODevice::WriteOnly));
                big.write("{\"id\":\"" + QByteArray(4 * 1024 * 1024, 'A') + "\"}");
            } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // On the first round this deletes the real record, on later rounds what the round before
        // put there. Removing a link takes away the link alone, so the pipe and the device it
        // points to are untouched.
        QFile::remove(record);
        // An ASSERT that fails inside the lambda just returns from the lambda. This wrapper turns
        // such a failure into the end of the test, so that the checks do not run without the odd
        // file in place.
        ASSERT_NO_FATAL_FAILURE(test.make());
        QFile::remove(QDir(fixture.storageRoot.path()).filePath(u"Backups/backups"_s)); // the list is lost

        // Whether anything opens the pipe for reading is watched until the list is in: a writer
        // can open it without waiting only while a reader has it open (or waits to), and its
        // coming and going ends such a reader's wait, so the test fails instead of hanging.
        std::atomic<bool> done { false };
        std::atomic<bool> pipeRead { false };
        std::thread watchdog([&] {
            while (!done) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    pipeRead = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const auto service = fixture.makeService();
        // Only a read without end (of the endless device) takes a minute to list one backup.
        const bool relisted = testsupport::waitUntil([&] { return !service->isRelisting(); }, 60000);
        // The thread is stopped and joined before relisted is asserted. An ASSERT that returned
        // earlier would destroy a std::thread that is still joinable, and that ends the whole
        // process through std::terminate.
        done = true;
        watchdog.join();
        EXPECT_FALSE(pipeRead) << "the record's read waited on the pipe";
        ASSERT_TRUE(relisted);
        // Listed again from its store instead.
        ASSERT_EQ(service->backups().size(), 1);
        EXPECT_EQ(service->backups().first().id, made.id);
        EXPECT_EQ(service->backups().first().snippetCount, 1);
    }
}

// A backup is built in a hidden ".partial" folder, so one that was cut short leaves such a folder
// behind. Making a service clears these away, and the test checks that the name has to match in
// full, that links are not followed, and that a finished backup leaves none.
TEST(BackupService, ABackupAppearsOnlyWhenCompleteAndLeftoversOfInterruptedOnesGo)
{
    BackupFixture fixture;
    QDir documents(fixture.documents.path());
    // What an interrupted backup leaves, and things that only look like it.
    const QString leftover = u".Brindlet-11111111-2222-4333-8444-555555555555.partial"_s;
    // The inner folder and the half-written file make the leftover non-empty, so removing it needs
    // a recursive delete; a plain rmdir would fail.
    documents.mkpath(leftover + u"/inner"_s);
    QFile part(documents.filePath(leftover + u"/Brindlet.sqlite"_s));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("half");
    part.close();
    // Each of these names differs in one part from the pattern that is cleared: the first has no
    // UUID, the second lacks the leading dot and the third has another prefix. They belong to
    // somebody else and must stay.
    const QStringList others { u".Brindlet-mine.partial"_s, u"Brindlet-11111111-2222-4333-8444-555555555555.partial"_s,
        u".other-11111111-2222-4333-8444-555555555555.partial"_s };
    for (const QString& other : others) {
        documents.mkpath(other);
    }
    QTemporaryDir outside;
    QFile precious(QDir(outside.path()).filePath(u"precious"_s));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    const QString linked = u".Brindlet-33333333-2222-4333-8444-555555555555.partial"_s;
    // The link's own name matches the pattern in full, so it is due for removal. A recursive
    // delete that went through it would empty the folder outside, and the file "precious" is there
    // to show that.
    ASSERT_TRUE(QFile::link(outside.path(), documents.filePath(linked)));

    const auto service = fixture.makeService();
    EXPECT_FALSE(QFileInfo::exists(documents.filePath(leftover)));
    EXPECT_FALSE(QFileInfo(documents.filePath(linked)).isSymLink());
    EXPECT_TRUE(precious.exists()) << "a link is removed, never what it points to";
    for (const QString& other : others) {
        EXPECT_TRUE(QFileInfo::exists(documents.filePath(other))) << qPrintable(other);
    }

    fixture.snippet(u"one"_s);
    QString error;
    ASSERT_TRUE(service->backup(&error)) << qPrintable(error);
    const QString folder = service->backups().first().folder.toLocalFile();
    // The exact list of files shows that no log or journal is left beside the store, and that the
    // record which later relisting relies on is written as part of the backup.
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { u"Backup.json"_s, u"Brindlet.sqlite"_s }));
    // Of the three look-alikes only the first begins with ".Brindlet-", so it alone may match.
    // Another match would be a working folder that the backup just made had failed to remove or
    // rename.
    EXPECT_EQ(documents.entryList({ u".Brindlet-*"_s }, QDir::Dirs | QDir::Hidden), (QStringList { others[0] }));
}

namespace {

QDir libraryFolder()
{
    return QFileInfo(storePath()).absoluteDir();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file is
// not mistaken for one that is merely empty when compared with the expected content.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What a restore cut short leaves beside the library: a hidden folder with the backup's copy (one
// of them a link to a folder elsewhere), the copy of the library from before and its journal.
struct RestoreLeftovers {
    QTemporaryDir outside;
    QString folder = libraryFolder().filePath(u".restoring-a1B2c3"_s);
    QString linked = libraryFolder().filePath(u".restoring-Z9y8X7"_s);
    QString before = storePath() + u".before-restore"_s;

    // Needs the library's file to exist, since two of the leftovers are copies of it. QFile::copy
    // and QFile::link do not replace an existing target, so calling this a second time works only
    // after the first set has been cleared away.
    void make()
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(storePath(), QDir(folder).filePath(u"Brindlet.sqlite"_s)));
        writeBytes(QDir(outside.path()).filePath(u"precious"_s), "precious");
        ASSERT_TRUE(QFile::link(outside.path(), linked));
        ASSERT_TRUE(QFile::copy(storePath(), before));
        writeBytes(before + u"-journal"_s, QByteArray(4096, 'j'));
    }
    // The link is tested with isSymLink() because QFileInfo::exists() follows links and would
    // answer for the folder it points to. Were that folder gone, a link still lying there would
    // count as removed.
    bool anyLeft() const
    {
        return QFileInfo::exists(folder) || QFileInfo(linked).isSymLink() || QFileInfo::exists(before)
            || QFileInfo::exists(before + u"-journal"_s);
    }
    QString precious() const { return QDir(outside.path()).filePath(u"precious"_s); }
};

} // namespace

// A restore cut short leaves its copies beside the library: they go at the next start, once the
// library has been read whole, and before the next restore. A link goes, never what it points
// to, and what only looks like a leftover stays.
TEST(BackupService, LeftoversOfARestoreCutShortGoAtTheNextStartAndBeforeTheNextRestore)
{
    BackupFixture fixture;
    fixture.snippet(u"kept"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const Backup backup = fixture.service->backups().first();
    fixture.snippet(u"newer"_s);
    fixture.database.save();
    fixture.database.setContainer(nullptr); // quit

    RestoreLeftovers leftovers;
    leftovers.make();
    // Near misses of the two patterns: four characters after the dash instead of six, no leading
    // dot, seven characters, and a copy that was put aside under a name of its own with a time in
    // it. Clearing must match the whole name, or it would take these along.
    const QStringList lookAlikes { u".restoring-mine"_s, u"restoring-a1B2c3"_s, u".restoring-a1B2c3d"_s,
        u"Brindlet.sqlite.before-restore.20260101-120000"_s };
    for (const QString& name : lookAlikes) {
        writeBytes(libraryFolder().filePath(name), "not a leftover");
    }

    fixture.database.setContainer(fixture.database.makeContainer(false)); // the next start
    testsupport::drainMainQueue();
    // The library opened and was read whole, so the copy from before the restore is not needed any
    // more and goes without a message to the user.
    EXPECT_TRUE(fixture.alerts.isEmpty()) << qPrintable(fixture.alerts.join(u'\n'));
    EXPECT_FALSE(leftovers.anyLeft());
    EXPECT_EQ(bytesOf(leftovers.precious()), QByteArray("precious")) << "a link goes, never what it points to";
    for (const QString& name : lookAlikes) {
        EXPECT_EQ(bytesOf(libraryFolder().filePath(name)), QByteArray("not a leftover")) << qPrintable(name);
        QFile::remove(libraryFolder().filePath(name));
    }
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"kept"_s, u"newer"_s }));

    // Left again while the library is open: the next restore clears them first (a journal left
    // beside the copy it takes would otherwise be played into that copy).
    leftovers.make();
    ASSERT_TRUE(fixture.service->restore(backup, &error)) << qPrintable(error);
    EXPECT_FALSE(leftovers.anyLeft());
    EXPECT_EQ(fixture.savedTitles(), QStringList { u"kept"_s });
}

// The copy of the library from before a restore is never removed while the library is not known
// whole: a library that does not open leaves every leftover as it is, and one made afresh (the
// file was gone) keeps a copy that holds work under a name of its own, with a message.
TEST(BackupService, TheCopyFromBeforeARestoreStaysWhileTheLibraryIsNotKnownWhole)
{
    // In each case, opens tells whether a store is there after the restart, and kept whether the
    // copy from before the restore must be found under a new name. copyHoldsWork decides whether a
    // snippet is saved before the copy is taken.
    struct Case {
        const char* name;
        std::function<void()> breakLibrary;
        bool copyHoldsWork;
        bool opens;
        bool kept;
    };
    // Damaged: the store does not open, so nothing is removed or renamed. Gone: a new empty
    // library opens, and the copy may be the last place that holds the snippet, so it is renamed
    // and reported. Gone with an empty copy: nothing would be lost, so the copy is dropped.
    const Case cases[] = {
        { "damaged", [] { writeBytes(storePath(), QByteArray(8192, 'x')); }, true, false, false },
        { "gone", [] { removeStoreFiles(); }, true, true, true },
        { "gone, and the copy holds nothing either", [] { removeStoreFiles(); }, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupFixture fixture;
        if (c.copyHoldsWork) {
            fixture.snippet(u"only here"_s);
            fixture.database.save();
        }
        fixture.database.setContainer(nullptr);
        RestoreLeftovers leftovers;
        leftovers.make();
        if (!c.copyHoldsWork) {
            QFile::remove(leftovers.before + u"-journal"_s); // the copy was taken whole
        }
        const QByteArray copy = bytesOf(leftovers.before);
        c.breakLibrary();

        // The message about the kept copy is looked for in standard output. No ASSERT stands
        // between the start of the capture and its end, because an early return there would leave
        // the output captured for the tests that follow.
        testing::internal::CaptureStdout();
        fixture.database.setContainer(fixture.database.makeContainer(false));
        testsupport::drainMainQueue();
        const std::string output = testing::internal::GetCapturedStdout();
        // A container is there even when its store could not be opened; the failure shows as a
        // null persistentStore(), so that is what has to be checked.
        ASSERT_EQ(fixture.database.container()->persistentStore() != nullptr, c.opens);
        QStringList kept = libraryFolder().entryList({ u"Brindlet.sqlite.before-restore.*"_s }, QDir::Files);
        // The pattern also matches a journal that was renamed along with its copy. Taking those
        // out makes the size below count copies of the library alone.
        kept.removeIf([](const QString& name) { return name.endsWith(u"-journal"_s); });
        if (c.opens) {
            ASSERT_EQ(kept.size(), c.kept ? 1 : 0) << output;
            if (c.kept) {
                EXPECT_EQ(bytesOf(libraryFolder().filePath(kept.first())), copy);
                EXPECT_NE(output.find("is kept at"), std::string::npos) << output;
            }
            EXPECT_FALSE(leftovers.anyLeft()) << "a copy of a backup goes";
        } else {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_EQ(bytesOf(leftovers.before), copy);
            EXPECT_TRUE(QFileInfo::exists(leftovers.before + u"-journal"_s));
            EXPECT_TRUE(QFileInfo::exists(leftovers.folder)) << "nothing goes";
        }
        fixture.database.setContainer(nullptr);
        // The damaged case leaves its files in place on purpose, and the kept copy stays too. They
        // are cleared here because make() in the next round would fail on files that already
        // exist, and an old kept copy would upset the count.
        for (const QString& name :
            libraryFolder().entryList({ u"Brindlet.sqlite.before-restore*"_s, u".restoring-*"_s },
                QDir::AllEntries | QDir::Hidden | QDir::System)) {
            const QFileInfo entry(libraryFolder().filePath(name));
            // isDir() follows links and is true for the link to the outside folder. Without the
            // isSymLink() test, removeRecursively() would be given the link's path instead of the
            // link itself being removed as a file.
            if (entry.isDir() && !entry.isSymLink()) {
                QDir(entry.filePath()).removeRecursively();
            } else {
                QFile::remove(entry.filePath());
            }
        }
    }
}

namespace {

// Runs SQL on a backup's store file (the copy is in rollback-journal mode, so it can be changed).
void changeBackupStore(const Backup& backup, const char* sql)
{
    sqlite3* db = nullptr;
    const QByteArray path = QDir(backup.folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s).toUtf8();
    // SQLITE_OPEN_CREATE is needed for the foreign backup, whose folder is still empty when this
    // is called; for the copied store it makes no difference.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // EXPECT is used here rather than ASSERT, so that the message is freed and the connection
    // closed even when the SQL fails. Freeing a null message does nothing.
    EXPECT_EQ(rc, SQLITE_OK) << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

} // namespace

// Both refused stores are sound SQLite files that open without trouble, so they can be told apart
// from a library only by their tables and columns. The check has to come before the live store or
// the unsaved changes are touched.
TEST(BackupService, ARestoreChecksTheSchemaBeforeTouchingTheLiveStore)
{
    BackupFixture fixture;
    fixture.snippet(u"in backup"_s);
    fixture.context().insert<Tag>()->setName(u"t"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const Backup valid = fixture.service->backups().first();
    fixture.snippet(u"live"_s);
    fixture.database.save();
    fixture.snippet(u"pending"_s);

    // Another program's database that merely carries the same schema version, and a library
    // that lacks one column.
    Backup foreign = valid;
    foreign.folder = QUrl::fromLocalFile(fixture.documents.filePath(u"foreign"_s));
    QDir().mkpath(foreign.folder.toLocalFile());
    changeBackupStore(foreign, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); PRAGMA user_version=1;");
    Backup lacking = valid;
    lacking.folder = QUrl::fromLocalFile(fixture.documents.filePath(u"lacking"_s));
    QDir().mkpath(lacking.folder.toLocalFile());
    ASSERT_TRUE(QFile::copy(QDir(valid.folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s),
        QDir(lacking.folder.toLocalFile()).filePath(u"Brindlet.sqlite"_s)));
    changeBackupStore(lacking, "ALTER TABLE SnippetDetail DROP COLUMN text;");

    const struct {
        // This is a reference, so the rows point at the local foreign and lacking objects, which
        // live until the end of the test, past the loop that uses them.
        const Backup& backup;
        const char* message;
    } refused[] = {
        { foreign, "Could not restore: The backup store is not a snippet library: the table Folder is missing" },
        { lacking,
            "Could not restore: The backup store is not a snippet library: the column SnippetDetail.text is missing" },
    };
    for (const auto& test : refused) {
        error.clear();
        EXPECT_FALSE(fixture.service->restore(test.backup, &error));
        EXPECT_EQ(error, QString::fromUtf8(test.message));
        EXPECT_EQ(fixture.savedTitles(), (QStringList { u"in backup"_s, u"live"_s, u"pending"_s }));
        EXPECT_TRUE(fixture.context().hasChanges()) << "unsaved changes stay";
    }

    // The same service restores the valid backup after two refusals, which shows that they left
    // nothing locked or half done. This restore succeeds, so "live" and the unsaved "pending" are
    // now gone.
    ASSERT_TRUE(fixture.service->restore(valid, &error)) << qPrintable(error);
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"in backup"_s }));
}

// Makes a restore fail late, after the backup has been accepted and its content has been put into
// the live store. The content from before must then be put back, with the context and its unsaved
// snippet unchanged.
TEST(BackupService, ARestoreThatCannotBeReadBackPutsTheLiveStoreBackExactly)
{
    BackupFixture fixture;
    fixture.snippet(u"in backup"_s);
    fixture.context().insert<Tag>()->setName(u"t"_s);
    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    const Backup backup = fixture.service->backups().first();
    fixture.snippet(u"live"_s);
    fixture.database.save();
    auto pending = fixture.snippet(u"pending"_s);
    QFile liveFile(storePath());
    const auto liveBytes = [&] {
        // The store's own flush first: a checkpoint it runs meanwhile would make this one give up.
        fixture.database.container()->persistentStore()->flush(true);
        sqlite3* live = fixture.database.container()->persistentStore()->connection();
        // Committed changes may still sit in the log and not in the main file. A TRUNCATE
        // checkpoint moves them all into the file and empties the log, so that the bytes read next
        // are the whole store and two readings can be compared.
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(live, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(liveFile.open(QIODevice::ReadOnly));
        QByteArray bytes = liveFile.readAll();
        liveFile.close();
        // The header counts every write and schema change (change counter, schema cookie,
        // version-valid-for): those counters move on, the content may not.
        for (int offset : { 24, 40, 92 }) {
            bytes.replace(offset, 4, QByteArray(4, '\0'));
        }
        return bytes;
    };
    const QByteArray before = liveBytes();

    // The backup passes every check, but the live connection may not read tag colours, so the
    // restored content cannot be read back.
    sqlite3* live = fixture.database.container()->persistentStore()->connection();
    // SQLite asks the authorizer while it compiles a statement, so denying this one column makes a
    // query that reads it fail with the message expected below. The lambda captures nothing,
    // because it has to turn into a plain C function pointer.
    const auto denyTagColours = [](void*, int action, const char* table, const char* column, const char*, const char*) {
        return action == SQLITE_READ && qstrcmp(table, "Tag") == 0 && qstrcmp(column, "color") == 0 ? SQLITE_DENY
                                                                                                    : SQLITE_OK;
    };
    sqlite3_set_authorizer(live, denyTagColours, nullptr);
    EXPECT_FALSE(fixture.service->restore(backup, &error));
    // The authorizer is taken off again before the checks, since they read the store through this
    // same connection and would otherwise run into the same refusal.
    sqlite3_set_authorizer(live, nullptr, nullptr);
    EXPECT_EQ(error, u"Could not restore: the restored store could not be read: access to Tag.color is prohibited"_s);
    EXPECT_EQ(liveBytes(), before) << "the live store is put back page for page";
    EXPECT_TRUE(pending->isRegistered() && pending->isInserted()) << "the view context is untouched";
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"in backup"_s, u"live"_s, u"pending"_s }));
    // The copy taken before the restore has done its work once the store is put back. Left beside
    // the library, it would look like the remains of a restore that was cut short.
    EXPECT_FALSE(QFileInfo::exists(storePath() + u".before-restore"_s));
    // The snippet that stayed pending through the failed restore is saved now. Reopening the store
    // shows that the file put back still accepts writes and keeps them.
    fixture.database.save();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    EXPECT_EQ(fixture.savedTitles(), (QStringList { u"in backup"_s, u"live"_s, u"pending"_s }));
}

// A snippet whose body was never opened since the store was loaded is backed up whole, also after
// an edit of its title.
TEST(BackupService, BodiesNeverOpenedAreBackedUpWhole)
{
    BackupFixture fixture;
    // The text has a CRLF line end, two characters outside ASCII and a long tail, 3016 characters
    // in all. A body that was cut, had its line ends changed or was wrongly encoded would not
    // compare equal at the end.
    const QString body = u"SELECT 1;\r\n-- \u00e9\u20ac"_s + QString(3000, u'y');
    fixture.snippet(u"kept"_s)->detail()->setText(body);
    fixture.database.save();
    fixture.database.setContainer(fixture.database.makeContainer(false)); // loaded afresh
    testsupport::drainMainQueue();
    auto kept = fixture.context().fetch(Snippet::fetchRequest()).value().first();
    // Confirms what the test rests on: fetching the snippet has not loaded its text. Were it
    // loaded here, the test would not show what the backup does with a body that is still missing
    // from memory.
    EXPECT_FALSE(kept->detail()->isLoaded(SnippetDetail::entity().propertyIndex(u"text")));
    kept->setTitle(u"renamed"_s);

    QString error;
    ASSERT_TRUE(fixture.service->backup(&error)) << qPrintable(error);
    // The body is replaced after the backup, so the old text compared below can come only from the
    // backup's store and not from what the live library holds.
    kept->detail()->setText(u"changed after the backup"_s);
    ASSERT_TRUE(fixture.service->restore(fixture.service->backups().first(), &error)) << qPrintable(error);
    auto restored = fixture.context().fetch(Snippet::fetchRequest()).value();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored.first()->title(), u"renamed"_s);
    EXPECT_EQ(restored.first()->detail()->text(), body);
}
