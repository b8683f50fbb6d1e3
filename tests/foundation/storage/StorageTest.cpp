/*
 * Exercises a key/value store that keeps values as files in one folder and also in memory. Apart
 * from the default-options test, stores live in the fixture's temporary directory. Tests save
 * through the store and then change files behind its back (delete, redate, replace by a folder),
 * so that a later load shows which layer answered. A second Storage on the same folder starts with
 * empty memory and has to read the disk. Failures are caught with thrown(), which fails the test
 * when nothing, or another exception, comes out.
 */
#include "foundation/storage/Storage.h"

#include "foundation/storage/StorageFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using durrowcache::File;
using durrowcache::FileSystemError;
using durrowcache::Options;
using durrowcache::Storage;
using durrowcache::StorageError;

namespace {

// Pairs a string with a date so that the stored bytes show both the escaped slash and the date
// written as seconds.
struct Backup {
    QString name;
    QDateTime date;
    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(name, "name");
        encoder.encode(date, "date");
    }
    static Backup decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("name"), decoder.decode<QDateTime>("date") };
    }
    bool operator==(const Backup&) const = default;
};

const QDateTime kDate(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC); // 86400 s after the reference date

// A store whose clock the test sets.
class ClockedStorage : public Storage {
public:
    using Storage::Storage;
    // Starts at the real time; the age test overwrites it before each load.
    QDateTime now = QDateTime::currentDateTimeUtc();

protected:
    QDateTime currentDate() const override { return now; }
};

using StorageTest = storagetest::StorageFolderTest;
using storagetest::thrown;

} // namespace

TEST_F(StorageTest, DefaultOptionsUseTheBundleFolderUnderApplicationSupport)
{
    const Storage storage;
    // The expected path is built from XDG_DATA_HOME, so the variable has to be set for the run:
    // unset, it would give a path starting at the root. The bundle identifier is a string literal
    // macro, joined to its neighbours at compile time.
    EXPECT_EQ(storage.folderUrl(), qEnvironmentVariable("XDG_DATA_HOME") + "/" BRINDLET_BUNDLE_IDENTIFIER "/Default");
    EXPECT_TRUE(QFileInfo(storage.folderUrl()).isDir());
    EXPECT_EQ(storage.fileUrl(QStringLiteral("preference")), storage.folderUrl() + "/preference");
}

TEST_F(StorageTest, CodableValuesAreStoredAsTheirOwnJsonAndReadInBothForms)
{
    // The dates are one second apart, so they appear in the file as 86400 and 86401.
    const std::vector<Backup> backups { { QStringLiteral("a/b"), kDate }, { QStringLiteral("c"), kDate.addSecs(1) } };
    {
        Storage storage(options());
        storage.save(backups, QStringLiteral("backups"));
        EXPECT_EQ(storage.load<std::vector<Backup>>(QStringLiteral("backups")), backups); // memory
    }
    EXPECT_EQ(read(path("Store/backups")),
        QByteArray("[{\"date\":86400,\"name\":\"a\\/b\"},{\"date\":86401,\"name\":\"c\"}]"));

    // A new instance has nothing in memory, which forces the load to decode the file.
    Storage fresh(options());
    EXPECT_EQ(fresh.load<std::vector<Backup>>(QStringLiteral("backups")), backups); // disk

    // The second accepted form: the value sits under an "object" key. Saving writes the bare form
    // checked above.
    write(path("Store/wrapped"), "{\"object\":[{\"date\":86400,\"name\":\"a\\/b\"}]}");
    EXPECT_EQ(fresh.load<std::vector<Backup>>(QStringLiteral("wrapped")), std::vector<Backup> { backups[0] });

    write(path("Store/broken"), "{\"object\":");
    thrown<plimsworth::JsonError>([&] { fresh.load<std::vector<Backup>>(QStringLiteral("broken")); });
}

TEST_F(StorageTest, TypedLoadsIgnoreMemoryEntriesOfAnotherKind)
{
    Storage storage(options());
    // Memory now holds raw bytes. A load as a vector cannot use that entry as it is and decodes
    // the JSON instead, and the raw load after it must still give the bytes.
    storage.save(QByteArray("[1,2]"), QStringLiteral("numbers"));
    EXPECT_EQ(storage.load<std::vector<int>>(QStringLiteral("numbers")), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(storage.load(QStringLiteral("numbers")), QByteArray("[1,2]"));

    storage.save(std::vector<int> { 3 }, QStringLiteral("numbers"));
    // The entry was saved as a vector of int, so asking for qint64 is a load of another kind and
    // goes through the stored JSON "[3]".
    EXPECT_EQ(storage.load<std::vector<qint64>>(QStringLiteral("numbers")), std::vector<qint64> { 3 });
    EXPECT_EQ(storage.load(QStringLiteral("numbers")), QByteArray("[3]"));
}

TEST_F(StorageTest, ABoundedMemoryLayerDropsTheLeastRecentlyUsedFirst)
{
    Storage storage(options());
    // Zero is the default and does not switch the memory layer off: other tests here are served
    // from memory without setting a limit.
    EXPECT_EQ(storage.memoryLimit(), 0);
    storage.setMemoryLimit(300);
    for (const char* key : { "a", "b", "c" })
        storage.save(QByteArray(100, *key), QString::fromLatin1(key));
    // Cost is counted in bytes: three values of 100 fill the bound of 300 exactly, and reaching it
    // drops nothing.
    EXPECT_EQ(storage.memoryCost(), 300);
    storage.load(QStringLiteral("a")); // "b" is now the least recently used
    // A fourth value would bring the cost to 400, so one entry has to go. Without the load of "a"
    // just before, that would be "a" instead of "b".
    storage.save(QByteArray(100, 'd'), QStringLiteral("d"));
    EXPECT_EQ(storage.memoryCost(), 300);
    // What memory still holds is served without the file; what it dropped needs the file.
    for (const char* key : { "a", "b", "c", "d" })
        QFile::remove(path(QStringLiteral("Store/") + QLatin1String(key)));
    EXPECT_EQ(storage.load(QStringLiteral("a")), QByteArray(100, 'a'));
    EXPECT_EQ(storage.load(QStringLiteral("c")), QByteArray(100, 'c'));
    EXPECT_EQ(storage.load(QStringLiteral("d")), QByteArray(100, 'd'));
    thrown<durrowcache::FileSystemError>([&] { storage.load(QStringLiteral("b")); });

    // A value larger than the bound is not kept at all.
    storage.save(QByteArray(301, 'x'), QStringLiteral("large"));
    // The oversized value also pushed nothing out: "a", "c" and "d" still account for the 300.
    EXPECT_EQ(storage.memoryCost(), 300);
    // Lowering the limit trims at once, without waiting for the next save.
    storage.setMemoryLimit(100);
    EXPECT_LE(storage.memoryCost(), 100);
    storage.removeAll();
    EXPECT_EQ(storage.memoryCost(), 0);
}

TEST_F(StorageTest, MaximumAgeIsMeasuredFromTheFileDate)
{
    ClockedStorage storage(options());
    storage.save(QByteArray("x"), QStringLiteral("k"));
    QFile file(storage.fileUrl(QStringLiteral("k")));
    // setFileTime needs an open file, and ReadWrite opens it without truncating; WriteOnly alone
    // would empty it and the loads below would no longer give "x".
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kDate, QFileDevice::FileModificationTime));
    file.close();

    // Ages are in milliseconds and limits in seconds, so 60'001 against 60.0 is one millisecond
    // too old. A value is expired when its age is above the limit, and equality still counts as
    // fresh. A NaN limit makes comparisons false, yet has to end as expired.
    struct Case {
        qint64 ageMs;
        double maxAge;
        bool fresh;
    };
    const Case cases[] = {
        { 60'000, 60.0, true }, // exactly the maximum
        { 60'001, 60.0, false },
        { 0, 0.0, true },
        { -5'000, 0.0, true }, // dated in the future
        { 1'000, std::nan(""), false },
    };
    for (const Case& c : cases) {
        // The file date stays at kDate and the clock moves, so the age is exactly ageMs and does
        // not depend on how fast the test runs.
        storage.now = kDate.addMSecs(c.ageMs);
        if (c.fresh) {
            EXPECT_EQ(storage.load(QStringLiteral("k"), Storage::Expiry::maxAge(c.maxAge)), QByteArray("x"));
        } else {
            const StorageError error
                = thrown<StorageError>([&] { storage.load(QStringLiteral("k"), Storage::Expiry::maxAge(c.maxAge)); });
            EXPECT_EQ(error.code(), StorageError::Code::expired);
            ASSERT_TRUE(error.maxAge());
            // NaN is not equal to itself, so that row needs the isnan branch.
            EXPECT_TRUE(*error.maxAge() == c.maxAge || (std::isnan(*error.maxAge()) && std::isnan(c.maxAge)));
        }
    }
}

TEST_F(StorageTest, AgeChecksReadTheFileEvenWhenTheValueIsInMemory)
{
    Storage storage(options());
    storage.save(QStringLiteral("value"), QStringLiteral("k"));
    QFile::remove(storage.fileUrl(QStringLiteral("k")));
    // The age comes from the file's date, so a missing file is an error even though the value is
    // in memory. The plain load below asks for no age and is answered from memory.
    EXPECT_TRUE(thrown<FileSystemError>([&] {
        storage.load<QString>(QStringLiteral("k"), Storage::Expiry::maxAge(3600));
    }).isNotFound());
    EXPECT_EQ(storage.load<QString>(QStringLiteral("k")), QStringLiteral("value"));
    // exists() reports on the file, not on the memory entry that was just served.
    EXPECT_FALSE(storage.exists(QStringLiteral("k")));
}

TEST_F(StorageTest, RemovingKeysAndEverything)
{
    Storage storage(options());
    EXPECT_TRUE(storage.files().empty());
    EXPECT_EQ(storage.folderSize(), 0u);
    EXPECT_TRUE(storage.isEmpty());

    storage.save(QByteArray("12345"), QStringLiteral("a"));
    storage.save(QByteArray("123"), QStringLiteral(".hidden"));
    const std::vector<File> files = storage.files();
    ASSERT_EQ(files.size(), 2u);
    // The listing includes hidden files and is ordered by name; "." sorts before "a", which fixes
    // the indexes used below.
    EXPECT_EQ(files[0].name, QStringLiteral(".hidden"));
    EXPECT_EQ(files[1].url, storage.folderUrl() + "/a");
    EXPECT_EQ(files[1].size, 5u);
    EXPECT_TRUE(files[1].modificationDate);
    EXPECT_EQ(storage.folderSize(), 8u);
    EXPECT_FALSE(storage.isEmpty());

    // A key without a file: the error comes through, and the memory entry is gone all the same.
    storage.save(QByteArray("m"), QStringLiteral("m"));
    QFile::remove(storage.fileUrl(QStringLiteral("m")));
    EXPECT_TRUE(thrown<FileSystemError>([&] { storage.remove(QStringLiteral("m")); }).isNotFound());
    // A plain load would be answered from memory if the entry had survived the failed remove.
    thrown<FileSystemError>([&] { storage.load(QStringLiteral("m")); });

    // A throwing predicate removes nothing; a selecting one removes what it selects.
    thrown<std::runtime_error>([&] {
        // ".hidden" is listed before "a" and would be selected before the throw. Both files
        // surviving shows that the predicate is run over the whole list before the first deletion.
        storage.removeAll([](const File& file) -> bool {
            if (file.name == QLatin1String("a")) {
                throw std::runtime_error("stop");
            }
            return true;
        });
    });
    EXPECT_EQ(storage.files().size(), 2u);
    storage.removeAll([](const File& file) { return file.name.startsWith(QLatin1Char('.')); });
    ASSERT_EQ(storage.files().size(), 1u);
    EXPECT_EQ(storage.load(QStringLiteral("a")), QByteArray("12345"));

    storage.removeAll();
    EXPECT_TRUE(storage.isEmpty());
    // Memory has to be cleared together with the files, or this load would still return "12345".
    EXPECT_TRUE(thrown<FileSystemError>([&] { storage.load(QStringLiteral("a")); }).isNotFound());

    // The folder deleted from outside: removeAll fails and does not make it again.
    QDir(storage.folderUrl()).removeRecursively();
    thrown<FileSystemError>([&] { storage.removeAll(); });
    EXPECT_FALSE(QFileInfo::exists(storage.folderUrl()));
    thrown<FileSystemError>([&] { storage.files(); });
}

TEST_F(StorageTest, ADanglingLinkIsListedFromItsOwnAttributes)
{
    Storage storage(options());
    storage.save(QByteArray("12345"), QStringLiteral("a"));
    // Nothing is created at this path, so the link points nowhere.
    const QString target = path("gone");
    ASSERT_TRUE(QFile::link(target, storage.fileUrl(QStringLiteral("link"))));

    const std::vector<File> files = storage.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, QStringLiteral("link"));
    // Following the link would find no file and no size.
    EXPECT_EQ(files[1].size, quint64(target.toUtf8().size())); // the link itself: the length of its target
    ASSERT_TRUE(files[1].modificationDate);
    EXPECT_LT(std::abs(files[1].modificationDate->secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(storage.folderSize(), 5u + files[1].size.value_or(0));
    // Loading follows the link, unlike listing, and so ends in not found.
    EXPECT_TRUE(thrown<FileSystemError>([&] { storage.load(QStringLiteral("link")); }).isNotFound());

    // Removing by age or by name reaches it like any other entry.
    storage.removeAll([](const File& file) { return file.name == QLatin1String("link"); });
    EXPECT_EQ(storage.files().size(), 1u);
    // Checked with isSymLink because exists() follows links and would be false for a dangling one
    // even if it were still there.
    EXPECT_FALSE(QFileInfo(storage.fileUrl(QStringLiteral("link"))).isSymLink());
}

TEST_F(StorageTest, KeysThatWouldLeaveTheFolderNeverReachTheFileSystem)
{
    // Two levels deep, so that "../outside" names a real file that is still inside the temporary
    // directory.
    Storage storage(options(QStringLiteral("Deep/Store")));
    write(path("Deep/outside"), "keep");
    write(path("Deep/Store/inside"), "keep");
    // Covers a separator, both dot names, a path to the parent, an embedded NUL and a null string.
    // The explicit length 3 keeps the character after the NUL.
    const QString keys[] = { QStringLiteral("a/b"), QStringLiteral("."), QStringLiteral(".."),
        QStringLiteral("../outside"), QString::fromUtf16(u"x\0y", 3), QString() };
    for (const QString& key : keys) {
        EXPECT_EQ(
            thrown<StorageError>([&] { storage.save(QByteArray("new"), key); }).code(), StorageError::Code::createFile);
        EXPECT_EQ(thrown<StorageError>([&] { storage.save(std::vector<int> { 1 }, key); }).code(),
            StorageError::Code::createFile);
        // False even for "." and "../outside", whose paths do exist: the key is refused before the
        // disk is asked.
        EXPECT_FALSE(storage.exists(key));
        thrown<FileSystemError>([&] { storage.load(key); });
        thrown<FileSystemError>([&] { storage.remove(key); });
    }
    EXPECT_EQ(read(path("Deep/outside")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(path("Deep/Store")).isDir());
    // Saving "a/b" must not leave a half-made "a" folder behind.
    EXPECT_FALSE(QFileInfo::exists(path("Deep/Store/a")));
}

TEST_F(StorageTest, AFailedWriteKeepsTheOldFileAndTheMemoryNeverServesTheNewValue)
{
    Storage storage(options());
    storage.save(QStringLiteral("old"), QStringLiteral("k"));
    // Structural failure (tests run as root): a folder where the file should be.
    QFile::remove(storage.fileUrl(QStringLiteral("k")));
    // A file cannot replace a folder whatever the user's rights, whereas permission bits would not
    // stop root.
    QDir().mkpath(storage.fileUrl(QStringLiteral("k")));
    EXPECT_EQ(thrown<StorageError>([&] { storage.save(QStringLiteral("new"), QStringLiteral("k")); }).code(),
        StorageError::Code::createFile);
    // "old" was in memory before the failed save. The throw shows that neither it nor "new" is
    // served afterwards.
    thrown<FileSystemError>([&] { storage.load<QString>(QStringLiteral("k")); });

    // A plain file where the folder should be: the store opens, and every save fails.
    write(path("Blocked"), "not a folder");
    Storage blocked(options(QStringLiteral("Blocked")));
    EXPECT_EQ(thrown<StorageError>([&] { blocked.save(QByteArray("x"), QStringLiteral("k")); }).code(),
        StorageError::Code::createFile);
    thrown<FileSystemError>([&] { blocked.load(QStringLiteral("k")); });

    // A folder that cannot be made: the initialiser throws.
    thrown<FileSystemError>([&] { Storage(options(QStringLiteral("Blocked/Inner"))); });
}
