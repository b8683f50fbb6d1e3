// Two libraries (two data folders) kept in step through one mirror folder.

#include "store/Mirror.h"
#include "foundation/Scheduler.h"
#include "foundation/SyncMonitor.h"
#include "foundation/objects/PersistentContainer.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"
#include "store/Tag.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace brindlet;
using plimsworth::ObjectRef;

// One machine: its own data folder and container, and a mirror onto the shared folder.
struct Side {
    QTemporaryDir data;
    QString mirrorFolder;
    QString device;
    qint64 now = 1'000'000;
    std::unique_ptr<plimsworth::PersistentContainer> container;
    std::unique_ptr<Mirror> mirror;

    Side(const QString& folder, const QString& deviceId)
        : mirrorFolder(folder)
        , device(deviceId)
    {
        open();
    }

    void open()
    {
        container
            = std::make_unique<plimsworth::PersistentContainer>(StoreModel::name, StoreModel::shared(), data.path());
        QString error;
        container->loadPersistentStores([&](const auto&, const QString& e) { error = e; });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        mirror = std::make_unique<Mirror>(
            container->viewContext(), mirrorFolder, device, data.filePath(QStringLiteral("Brindlet.mirror.json")));
        mirror->clock = [this] { return now; };
        mirror->start();
    }

    // Quits and launches again on the same data folder.
    void restart()
    {
        mirror.reset();
        container.reset();
        open();
    }

    plimsworth::ManagedObjectContext& context() { return *container->viewContext(); }
    void save()
    {
        QString error;
        ASSERT_TRUE(context().save(&error)) << error.toStdString();
    }
    Mirror::PassResult sync() { return mirror->importPass(); }

    template <class T> QList<ObjectRef<T>> all()
    {
        return context().fetch(plimsworth::FetchRequest<T>()).value_or(QList<ObjectRef<T>>());
    }
    template <class T> ObjectRef<T> find(const QUuid& id)
    {
        for (const ObjectRef<T>& object : all<T>()) {
            if (object->id() == id) {
                return object;
            }
        }
        return nullptr;
    }

    ObjectRef<Snippet> snippet(const QString& title, const QString& text)
    {
        auto made = context().insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setTitle(title);
        made->setCreatedAt(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC));
        auto detail = context().insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(text);
        made->setDetail(detail);
        return made;
    }
    ObjectRef<Folder> folder(const QString& name)
    {
        auto made = context().insert<Folder>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        return made;
    }
};

// Waits (bounded) until the application's mirror has nothing under way in the background.
bool mirrorSettles(Database& database)
{
    return testsupport::waitUntil([&] {
        const Mirror* mirror = database.mirror();
        return mirror == nullptr || mirror->isIdle();
    });
}

QStringList recordFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(
        QDir(folder).filePath(QStringLiteral("records")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    files.sort();
    return files;
}

QMap<QString, QDateTime> modificationTimes(const QString& folder)
{
    QMap<QString, QDateTime> times;
    for (const QString& file : recordFiles(folder)) {
        times.insert(file, QFileInfo(file).lastModified());
    }
    return times;
}

class MirrorTest : public ::testing::Test {
protected:
    QTemporaryDir shared;
    Side a { shared.path(), QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000") };
    Side b { shared.path(), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000") };
};

TEST_F(MirrorTest, SnippetLifeCrossesToTheOtherSide)
{
    auto snippet = a.snippet(QStringLiteral("Greeting"), QStringLiteral("hello"));
    a.save();
    EXPECT_TRUE(QFile::exists(Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet")) + QLatin1Char('/')
        + snippet->id()->toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json")));

    EXPECT_EQ(b.sync().applied, 2);
    auto copy = b.find<Snippet>(*snippet->id());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title(), QStringLiteral("Greeting"));
    ASSERT_TRUE(copy->detail());
    EXPECT_EQ(copy->detail()->text(), QStringLiteral("hello"));
    EXPECT_FALSE(b.context().hasChanges()); // applied and saved in one go

    // Edited, moved into a folder and tagged on A.
    a.now += 1000;
    snippet->setTitle(QStringLiteral("Greeting 2"));
    snippet->detail()->setText(QStringLiteral("hello, world"));
    auto folder = a.folder(QStringLiteral("Words"));
    snippet->setFolder(folder);
    auto tag = a.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    tag->setName(QStringLiteral("polite"));
    snippet->addTagsObject(tag);
    a.save();
    b.sync();
    EXPECT_EQ(copy->title(), QStringLiteral("Greeting 2"));
    EXPECT_EQ(copy->detail()->text(), QStringLiteral("hello, world"));
    ASSERT_TRUE(copy->folder());
    EXPECT_EQ(copy->folder()->name(), QStringLiteral("Words"));
    ASSERT_EQ(copy->tags().size(), 1);
    EXPECT_EQ(copy->tags().first()->name(), QStringLiteral("polite"));

    // What B applied is not written back: A reads nothing new.
    EXPECT_EQ(a.sync().applied, 0);

    // Deleted on A: gone on B, with its detail; folder and tag stay.
    a.now += 1000;
    a.context().deleteObject(snippet.get());
    a.save();
    b.sync();
    EXPECT_TRUE(b.all<Snippet>().isEmpty());
    EXPECT_TRUE(b.all<SnippetDetail>().isEmpty());
    EXPECT_EQ(b.all<Folder>().size(), 1);
    EXPECT_EQ(b.all<Tag>().size(), 1);
}

TEST_F(MirrorTest, ConcurrentEditsEndTheSameOnBothSides)
{
    struct Case {
        const char* name;
        qint64 timeA;
        qint64 timeB;
        const char* winner;
    } cases[] = {
        { "later edit wins", 5'000, 6'000, "from B" },
        { "later edit wins either way", 8'000, 7'000, "from A" },
        { "same time: greater device id wins", 9'000, 9'000, "from B" },
    };
    auto snippet = a.snippet(QStringLiteral("start"), QString());
    a.save();
    b.sync();
    auto copy = b.find<Snippet>(*snippet->id());
    ASSERT_TRUE(copy);
    qint64 base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base += 100'000;
        a.now = base + c.timeA;
        b.now = base + c.timeB;
        snippet->setTitle(QStringLiteral("from A"));
        copy->setTitle(QStringLiteral("from B"));
        a.save();
        b.save();
        a.sync();
        b.sync();
        EXPECT_EQ(snippet->title(), QString::fromUtf8(c.winner));
        EXPECT_EQ(copy->title(), QString::fromUtf8(c.winner));
    }
}

TEST_F(MirrorTest, FilesThatAreNotRecordsAreSkippedAndKept)
{
    auto snippet = a.snippet(QStringLiteral("one"), QStringLiteral("text"));
    a.save();
    const QString folder = Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet"));
    const QString id = snippet->id()->toString(QUuid::WithoutBraces).toUpper();
    const QString record = folder + QLatin1Char('/') + id + QStringLiteral(".json");
    QFile original(record);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    // A sync tool's conflict copy, its partial download, and a record of another id half written.
    const QUuid otherId = QUuid::createUuid();
    const QString other = otherId.toString(QUuid::WithoutBraces).toUpper();
    const QString conflict = folder + QLatin1Char('/') + id + QStringLiteral(".sync-conflict-20260101-1234.json");
    const QString partial = folder + QStringLiteral("/.syncthing.") + id + QStringLiteral(".json.tmp");
    const QString half = folder + QLatin1Char('/') + other + QStringLiteral(".json");
    QByteArray otherBytes = bytes;
    otherBytes.replace(id.toUtf8(), other.toUtf8());
    for (const auto& [path, content] : { std::pair { conflict, QByteArray(bytes).replace("one", "conflict") },
             std::pair { partial, bytes.left(20) }, std::pair { half, otherBytes.left(otherBytes.size() / 2) } }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    const Mirror::PassResult result = b.sync();
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(b.all<Snippet>().size(), 1);
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("one"));
    for (const QString& path : { conflict, partial, half }) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // Once the download completes, the record is read.
    QFile file(half);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(otherBytes);
    file.close();
    EXPECT_EQ(b.sync().skipped, 2);
    EXPECT_TRUE(b.find<Snippet>(otherId));
}

TEST_F(MirrorTest, ImportKeepsUnsavedEditsOfTheOtherSide)
{
    auto first = a.snippet(QStringLiteral("first"), QStringLiteral("1"));
    auto second = a.snippet(QStringLiteral("second"), QStringLiteral("2"));
    a.save();
    b.sync();
    auto firstOnB = b.find<Snippet>(*first->id());
    auto secondOnB = b.find<Snippet>(*second->id());

    // B is typing into its copy of `first` when A's changes come in.
    b.now = 2'000'000;
    firstOnB->detail()->setText(QStringLiteral("typed on B, not saved"));
    a.now = 3'000'000;
    first->detail()->setText(QStringLiteral("changed on A"));
    second->setTitle(QStringLiteral("second, renamed on A"));
    a.save();

    const Mirror::PassResult result = b.sync();
    EXPECT_EQ(result.deferred, 1);
    EXPECT_EQ(firstOnB->detail()->text(), QStringLiteral("typed on B, not saved"));
    EXPECT_EQ(secondOnB->title(), QStringLiteral("second, renamed on A"));

    // B's edit is saved later and is then the newer change on both sides.
    b.now = 4'000'000;
    b.save();
    b.sync();
    a.sync();
    EXPECT_EQ(first->detail()->text(), QStringLiteral("typed on B, not saved"));
    EXPECT_EQ(firstOnB->detail()->text(), QStringLiteral("typed on B, not saved"));
}

TEST_F(MirrorTest, FolderCycleFromTwoMachinesIsBrokenTheSameWay)
{
    auto outer = a.folder(QStringLiteral("Outer"));
    auto inner = a.folder(QStringLiteral("Inner"));
    a.save();
    b.sync();
    auto outerOnB = b.find<Folder>(*outer->id());
    auto innerOnB = b.find<Folder>(*inner->id());

    // At the same time: A puts Outer into Inner, B puts Inner into Outer.
    a.now = 2'000'000;
    outer->setParent(inner);
    a.save();
    b.now = 2'000'500;
    innerOnB->setParent(outerOnB);
    b.save();

    a.sync();
    b.sync();
    a.sync();
    b.sync();
    // Outer's move (the older change) is undone on both; Inner stays in Outer.
    EXPECT_FALSE(outer->parent());
    EXPECT_FALSE(outerOnB->parent());
    EXPECT_EQ(inner->parent(), outer);
    EXPECT_EQ(innerOnB->parent(), outerOnB);
    EXPECT_EQ(a.sync().applied, 0);
    EXPECT_EQ(b.sync().applied, 0);
}

TEST_F(MirrorTest, RestartWritesAndReadsNothingTwice)
{
    auto snippet = a.snippet(QStringLiteral("kept"), QStringLiteral("text"));
    auto tag = a.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    snippet->addTagsObject(tag);
    a.save();
    b.sync();
    const QMap<QString, QDateTime> before = modificationTimes(shared.path());
    ASSERT_EQ(before.size(), 3);

    a.restart();
    b.restart();
    EXPECT_EQ(modificationTimes(shared.path()), before);
    EXPECT_EQ(a.sync().applied, 0);
    EXPECT_EQ(b.sync().applied, 0);

    // A change made while B was not running arrives once.
    a.now += 1000;
    a.find<Snippet>(*snippet->id())->setTitle(QStringLiteral("changed while B was away"));
    a.save();
    b.mirror.reset();
    b.container.reset();
    b.open(); // the start reads it
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("changed while B was away"));
    EXPECT_EQ(b.sync().applied, 0);
}

TEST_F(MirrorTest, ReferencesToObjectsNotThereYetAreRetried)
{
    auto folder = a.folder(QStringLiteral("Later"));
    auto snippet = a.snippet(QStringLiteral("waits"), QString());
    snippet->setFolder(folder);
    a.save();
    // The folder's record has not arrived on B's machine yet.
    const QString folderRecord = Mirror::recordsFolder(shared.path(), QStringLiteral("Folder")) + QLatin1Char('/')
        + folder->id()->toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    const QString aside = shared.filePath(QStringLiteral("aside.json"));
    ASSERT_TRUE(QFile::rename(folderRecord, aside));

    EXPECT_EQ(b.sync().pending, 1);
    auto copy = b.find<Snippet>(*snippet->id());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->folder());

    ASSERT_TRUE(QFile::rename(aside, folderRecord));
    const Mirror::PassResult result = b.sync();
    EXPECT_EQ(result.pending, 0);
    ASSERT_TRUE(copy->folder());
    EXPECT_EQ(copy->folder()->name(), QStringLiteral("Later"));
    // Waiting for the folder never wrote B's partial copy back.
    EXPECT_EQ(a.sync().applied, 0);
}

TEST_F(MirrorTest, TombstonesArePrunedAfterThirtyDays)
{
    auto snippet = a.snippet(QStringLiteral("short-lived"), QString());
    a.save();
    b.sync();
    a.context().deleteObject(snippet.get());
    a.save();
    b.sync();
    const QString record = Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet")) + QLatin1Char('/')
        + snippet->id()->toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    ASSERT_TRUE(QFile::exists(record));
    b.now += Mirror::tombstoneLifetime - 1000;
    b.sync();
    EXPECT_TRUE(QFile::exists(record));
    b.now += 2000;
    b.sync();
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(b.all<Snippet>().isEmpty());
}

TEST(MirrorDatabaseTest, SyncSwitchAndFolderAttachTheMirrorAndKeepUnsavedChanges)
{
    QTemporaryDir folder;
    QString chosen;
    bool syncOn = false;
    Database database;
    database.showAlert = [](const QString&) {};
    database.enablesSync = [&] { return syncOn; };
    database.mirrorFolder = [&] { return chosen; };
    database.setContainer(database.makeContainer(false));
    testsupport::drainMainQueue();
    EXPECT_EQ(database.mirror(), nullptr);
    EXPECT_EQ(plimsworth::SyncMonitor::shared().summaryStatus(), plimsworth::SyncMonitor::SummaryStatus::notSyncing);

    // Sync on without a folder: no mirror, and the monitor says no folder is set.
    syncOn = true;
    database.rebuildContainer();
    EXPECT_EQ(database.mirror(), nullptr);
    EXPECT_EQ(plimsworth::SyncMonitor::shared().accountStatus(), plimsworth::SyncMonitor::AccountStatus::noAccount);

    // A folder chosen: an unsaved snippet survives the rebuild and reaches the folder.
    chosen = folder.path();
    auto snippet = database.viewContext()->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setTitle(QStringLiteral("typed before the switch"));
    database.rebuildContainer();
    testsupport::drainMainQueue();
    ASSERT_TRUE(mirrorSettles(database));
    ASSERT_NE(database.mirror(), nullptr);
    EXPECT_EQ(plimsworth::SyncMonitor::shared().accountStatus(), plimsworth::SyncMonitor::AccountStatus::available);
    EXPECT_EQ(recordFiles(folder.path()).size(), 1);
    auto reloaded = database.viewContext()->fetch(plimsworth::FetchRequest<Snippet>());
    ASSERT_TRUE(reloaded && reloaded->size() == 1);
    EXPECT_EQ(reloaded->first()->title(), QStringLiteral("typed before the switch"));
    database.setContainer(nullptr);
}

} // namespace

namespace {

void ageRecordFolders(const QString& mirror)
{
    // One old time for every call: a time taken afresh could fall in the next second and so count
    // as a change of the folder.
    static const qint64 anHourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    const struct timespec old[2] = { { 0, UTIME_OMIT }, { anHourAgo, 0 } };
    for (const char* entity : { "Folder", "Snippet", "SnippetDetail", "Tag" }) {
        ASSERT_EQ(
            ::utimensat(AT_FDCWD,
                QFile::encodeName(Mirror::recordsFolder(mirror, QString::fromLatin1(entity))).constData(), old, 0),
            0);
    }
}

TEST_F(MirrorTest, PollPassesOverUnchangedFoldersAndTheFullPassReadsEverything)
{
    auto snippet = a.snippet(QStringLiteral("polled"), QString());
    a.save();
    b.sync();
    ageRecordFolders(shared.path());
    EXPECT_EQ(b.mirror->importPass(false).applied, 0); // settles the aged folders

    // A record renamed into the folder moves the folder's time: the quick pass reads it.
    a.now += 1000;
    snippet->setTitle(QStringLiteral("renamed on A"));
    a.save();
    EXPECT_EQ(b.mirror->importPass(false).applied, 1);
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("renamed on A"));

    // A record rewritten in place leaves the folder's time: only the full pass sees it.
    ageRecordFolders(shared.path());
    b.mirror->importPass(false);
    const QString record = Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet")) + QLatin1Char('/')
        + snippet->id()->toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes.replace("renamed on A", "rewritten in place");
    bytes.replace(QByteArray::number(a.now), QByteArray::number(a.now + 500));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ageRecordFolders(shared.path());
    EXPECT_EQ(b.mirror->importPass(false).applied, 0);
    EXPECT_EQ(b.mirror->importPass(true).applied, 1);
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("rewritten in place"));
}

} // namespace

// A library whose bodies were never opened since it was loaded is mirrored whole, and the
// mirror's pass over it leaves the bodies unread again.
TEST_F(MirrorTest, BodiesNeverOpenedAreMirroredWholeAndNotKept)
{
    const QString body = QStringLiteral("line one\r\nline \u00e9 two\n") + QString(5000, QLatin1Char('x'));
    auto snippet = a.snippet(QStringLiteral("kept"), body);
    const QUuid id = *snippet->id();
    a.save();
    snippet.reset();

    // A's next start mirrors into a folder that knows nothing yet: every record is written.
    QTemporaryDir other;
    a.mirrorFolder = other.path();
    QFile::remove(a.data.filePath(QStringLiteral("Brindlet.mirror.json")));
    a.restart();
    auto detail = a.find<Snippet>(id)->detail();
    const int text = SnippetDetail::entity().propertyIndex(u"text");
    EXPECT_FALSE(detail->isLoaded(text));
    Side c { other.path(), QStringLiteral("CCCCCCCC-0000-0000-0000-000000000000") };
    EXPECT_EQ(c.find<Snippet>(id)->detail()->text(), body);

    // A title edit of the never-opened snippet is saved and mirrored with its body intact.
    a.now += 1000;
    a.find<Snippet>(id)->setTitle(QStringLiteral("renamed"));
    a.save();
    c.sync();
    EXPECT_EQ(c.find<Snippet>(id)->title(), QStringLiteral("renamed"));
    EXPECT_EQ(c.find<Snippet>(id)->detail()->text(), body);
    a.restart();
    EXPECT_EQ(a.find<Snippet>(id)->detail()->text(), body);
}

namespace {

QString recordPath(const QString& mirror, const char* entity, const QUuid& id)
{
    return Mirror::recordsFolder(mirror, QString::fromLatin1(entity)) + QLatin1Char('/')
        + id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (QFile::exists(from)) {
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
}

} // namespace

// A machine killed right after saving what it imported, before its state file says so, must not
// take what it applied for its own edit at the next start and write it over a newer one.
TEST_F(MirrorTest, KillAfterAnImportSaveNeverWritesTheImportBackOverANewerEdit)
{
    auto snippet = a.snippet(QStringLiteral("v1"), QStringLiteral("v1"));
    a.save();
    b.sync();

    // B applies v2; its state files are caught as they are just after the store save.
    const QString state = b.data.filePath(QStringLiteral("Brindlet.mirror.json"));
    const QString stateAtKill = b.data.filePath(QStringLiteral("state-at-kill"));
    QObject catcher;
    QStringList notesAtKill;
    QObject::connect(b.container->viewContext().get(), &plimsworth::ManagedObjectContext::didSave, &catcher, [&] {
        copyFile(state, stateAtKill);
        notesAtKill = QDir(b.data.path()).entryList({ QStringLiteral("Brindlet.mirror.json.note-*") });
        ASSERT_FALSE(notesAtKill.isEmpty()) << "the pass notes what it applies before it saves";
        for (const QString& note : notesAtKill) {
            copyFile(b.data.filePath(note), b.data.filePath(QStringLiteral("at-kill-") + note));
        }
    });
    a.now += 1000;
    snippet->setTitle(QStringLiteral("v2"));
    a.save();
    ASSERT_EQ(b.sync().applied, 1);
    QObject::disconnect(b.container->viewContext().get(), nullptr, &catcher, nullptr);

    // Meanwhile A moves on to v3.
    a.now += 1000;
    snippet->setTitle(QStringLiteral("v3"));
    a.save();

    // B was killed there: its files are as they were at the kill.
    b.mirror.reset();
    b.container.reset();
    copyFile(stateAtKill, state);
    for (const QString& note : notesAtKill) {
        copyFile(b.data.filePath(QStringLiteral("at-kill-") + note), b.data.filePath(note));
    }
    b.now += 5000; // a later clock: a write-back would look like the newest edit
    b.open();

    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("v3"));
    EXPECT_EQ(a.sync().applied, 0);
    EXPECT_EQ(snippet->title(), QStringLiteral("v3"));
}

// B killed while writing its edit: its state file is from before, and its note of the records it
// was writing (what it meant them to be, no file stamps yet) is left. Its next start neither takes
// its own edit for a new one nor writes it over the newer edit A made meanwhile.
TEST_F(MirrorTest, KillDuringAnExportNeitherRewritesNorOverwrites)
{
    auto snippet = b.snippet(QStringLiteral("v1"), QString());
    b.save();
    a.sync();
    const QString state = b.data.filePath(QStringLiteral("Brindlet.mirror.json"));
    const QString before = b.data.filePath(QStringLiteral("state-before"));
    copyFile(state, before);
    b.now += 1000;
    snippet->setTitle(QStringLiteral("v2 from B"));
    b.save();
    a.sync();
    a.now = b.now + 1000;
    a.find<Snippet>(*snippet->id())->setTitle(QStringLiteral("v3 from A"));
    a.save();

    b.mirror.reset();
    b.container.reset();
    QFile after(state);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    QJsonObject intent = QJsonDocument::fromJson(after.readAll()).object();
    after.close();
    QJsonArray rows;
    for (const QJsonValue& row : intent.value(QStringLiteral("records")).toArray()) {
        QJsonArray noted = row.toArray();
        noted[6] = QString(); // not written yet as far as the note knows
        rows.append(noted);
    }
    intent.insert(QStringLiteral("records"), rows);
    QFile note(state + QStringLiteral(".note-1"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(QJsonDocument(intent).toJson());
    note.close();
    copyFile(before, state);
    b.now += 5000;
    b.open();
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("v3 from A"));
    a.sync();
    EXPECT_EQ(a.find<Snippet>(*snippet->id())->title(), QStringLiteral("v3 from A"));
}

// The notes beside the state file are read like records: a link is not followed (one to an
// endless device would hang the start while memory grows), a pipe is not opened, a note larger
// than any note can be is not read, and a damaged one is skipped. Each is ignored and counted,
// and the start goes on.
TEST_F(MirrorTest, NotesThatAreNotSmallRegularFilesAreIgnoredAndCounted)
{
    auto snippet = b.snippet(QStringLiteral("kept"), QStringLiteral("body"));
    b.save();
    a.sync();
    b.mirror.reset();
    b.container.reset();
    const QString state = b.data.filePath(QStringLiteral("Brindlet.mirror.json"));
    auto note = [&](int n) { return state + QStringLiteral(".note-%1").arg(n); };
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), note(1)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(note(2)).constData(), 0600), 0);
    QFile large(note(3));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(Mirror::maxNoteSize + 1)); // sparse: no time or space to write
    large.close();
    QFile damaged(note(4));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"folder\": ");
    damaged.close();

    testing::internal::CaptureStdout();
    b.open();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(b.mirror->ignoredNotes(), 4);
    EXPECT_NE(output.find("ignored 4 damaged notes"), std::string::npos) << output;
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("kept"));
    EXPECT_TRUE(QDir(b.data.path())
                    .entryList({ QStringLiteral("Brindlet.mirror.json.note-*") },
                        QDir::AllEntries | QDir::Hidden | QDir::System)
                    .isEmpty())
        << "the next start does not meet them again";

    // Nothing else changes: the next pass finds nothing to do and the edits still travel.
    EXPECT_EQ(b.sync().applied, 0);
    b.now += 1000;
    b.find<Snippet>(*snippet->id())->setTitle(QStringLiteral("edited after"));
    b.save();
    a.sync();
    EXPECT_EQ(a.find<Snippet>(*snippet->id())->title(), QStringLiteral("edited after"));
}

// The state file is read and written like the notes: a link is neither read nor written through
// (one to a file elsewhere holding a state of this side's would be taken, and replaced), and a
// damaged file or one larger than any state can be is not taken. Each is set aside as
// "<state>.corrupt" with a message and the mirror starts from a fresh state: nothing is lost, and
// the edits still travel.
TEST_F(MirrorTest, StateFilesThatCannotBeTakenAreSetAsideAndTheMirrorStartsAfresh)
{
    const QUuid id = *b.snippet(QStringLiteral("kept"), QStringLiteral("body"))->id();
    b.save();
    a.sync();
    const QString state = b.data.filePath(QStringLiteral("Brindlet.mirror.json"));
    const QString aside = state + QStringLiteral(".corrupt");
    b.mirror.reset();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.json"));
    ASSERT_TRUE(QFile::copy(state, outside));
    const auto contentOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    const QByteArray outsideBytes = contentOf(outside);
    ASSERT_TRUE(outsideBytes.contains(b.device.toLatin1()));

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(outside, state)); } },
        { "damaged",
            [&] {
                QFile damaged(state);
                ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
                damaged.write("{\"folder\": ");
            } },
        { "larger than any state file",
            [&] {
                QFile large(state);
                ASSERT_TRUE(large.open(QIODevice::WriteOnly));
                ASSERT_TRUE(large.resize(Mirror::maxStateSize + 1)); // sparse: no time or space to write
            } },
    };
    int round = 0;
    QString expected = QStringLiteral("kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.mirror.reset();
        b.container.reset();
        QFile::remove(state);
        QFile::remove(aside);
        c.make();

        testing::internal::CaptureStdout();
        b.open();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("was not used"), std::string::npos) << output;
        struct stat info { };
        EXPECT_EQ(::lstat(QFile::encodeName(aside).constData(), &info), 0) << "set aside";
        EXPECT_EQ(b.sync().applied, 0);
        EXPECT_EQ(b.find<Snippet>(id)->title(), expected);

        // An edit travels, and the state is written as a file of its own.
        b.now += 1000;
        const QString title = expected = QStringLiteral("edited %1").arg(++round);
        b.find<Snippet>(id)->setTitle(title);
        b.save();
        a.sync();
        EXPECT_EQ(a.find<Snippet>(id)->title(), title);
        b.mirror.reset(); // its last state write is done
        const QFileInfo written(state);
        EXPECT_TRUE(written.isFile() && !written.isSymLink());
        EXPECT_EQ(contentOf(outside), outsideBytes) << "the file elsewhere is untouched";
    }
}

TEST_F(MirrorTest, PendingRecordsNeverOverrideALaterLocalEditAndItsEditTravels)
{
    auto folder = a.folder(QStringLiteral("Later"));
    auto snippet = a.snippet(QStringLiteral("from A"), QStringLiteral("body"));
    snippet->setFolder(folder);
    a.save();
    const QString folderRecord = recordPath(shared.path(), "Folder", *folder->id());
    const QString aside = shared.filePath(QStringLiteral("aside.json"));
    ASSERT_TRUE(QFile::rename(folderRecord, aside));
    EXPECT_EQ(b.sync().pending, 1);

    // B renames its copy while the folder is still missing.
    b.now = a.now + 1000;
    auto copy = b.find<Snippet>(*snippet->id());
    copy->setTitle(QStringLiteral("renamed on B"));
    b.save();
    b.sync();
    EXPECT_EQ(copy->title(), QStringLiteral("renamed on B"));
    a.sync();
    EXPECT_EQ(snippet->title(), QStringLiteral("renamed on B"));

    ASSERT_TRUE(QFile::rename(aside, folderRecord));
    b.sync();
    a.sync();
    EXPECT_EQ(copy->title(), QStringLiteral("renamed on B"));
    EXPECT_EQ(snippet->title(), QStringLiteral("renamed on B"));
    EXPECT_EQ(b.all<Folder>().size(), 1);
}

TEST_F(MirrorTest, RenameAfterDeleteBringsTheWholeSnippetBackOnBothSides)
{
    auto snippet = a.snippet(QStringLiteral("kept"), QStringLiteral("the body"));
    a.save();
    b.sync();
    const QUuid id = *snippet->id();

    a.now += 1000;
    a.context().deleteObject(snippet.get());
    a.save();
    b.now = a.now + 1000; // renamed on B after the delete, before B saw it
    b.find<Snippet>(id)->setTitle(QStringLiteral("renamed"));
    b.save();

    for (int round = 0; round < 3; ++round) {
        a.now += 1000;
        b.now += 1000;
        a.sync();
        b.sync();
    }
    for (Side* side : { &a, &b }) {
        auto copy = side->find<Snippet>(id);
        ASSERT_TRUE(copy) << side->device.toStdString();
        EXPECT_EQ(copy->title(), QStringLiteral("renamed"));
        ASSERT_TRUE(copy->detail()) << side->device.toStdString();
        EXPECT_EQ(copy->detail()->text(), QStringLiteral("the body"));
    }
    EXPECT_EQ(a.sync().applied, 0);
    EXPECT_EQ(b.sync().applied, 0);

    // A delete after the rename still deletes it everywhere.
    a.now += 10'000;
    a.context().deleteObject(a.find<Snippet>(id).get());
    a.save();
    b.sync();
    a.sync();
    EXPECT_FALSE(b.find<Snippet>(id));
    EXPECT_TRUE(b.all<SnippetDetail>().isEmpty());
    EXPECT_TRUE(a.all<SnippetDetail>().isEmpty());
}

// A synced snippet edited on A while the folder was away (unmounted, or not writable); the folder
// is back when this returns.
ObjectRef<Snippet> editedWhileTheFolderWasAway(Side& a, Side& b, const QString& folder)
{
    auto snippet = a.snippet(QStringLiteral("before"), QString());
    a.save();
    b.sync();
    const QString away = folder + QStringLiteral("-away");
    EXPECT_TRUE(QDir().rename(folder, away));
    a.now += 1000;
    snippet->setTitle(QStringLiteral("edited while away"));
    a.save();
    EXPECT_TRUE(QDir().rename(away, folder));
    return snippet;
}

TEST_F(MirrorTest, EditsMadeWhileTheFolderWasAwayGoWithTheNextSave)
{
    auto snippet = editedWhileTheFolderWasAway(a, b, shared.path());
    a.now += 1000;
    a.folder(QStringLiteral("unrelated"));
    a.save();
    b.sync();
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("edited while away"));
}

TEST(MirrorPollTest, EditsMadeWhileTheFolderWasAwayGoWithTheNextPoll)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    QTemporaryDir shared;
    Side a { shared.path(), QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000") };
    Side b { shared.path(), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000") };
    auto snippet = editedWhileTheFolderWasAway(a, b, shared.path());
    scheduler->advance(Mirror::pollInterval);
    b.sync();
    EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("edited while away"));
}

TEST_F(MirrorTest, AnEmptiedOrNewFolderIsRefilledFromTheLibrary)
{
    auto snippet = a.snippet(QStringLiteral("kept"), QStringLiteral("body"));
    a.folder(QStringLiteral("folder"));
    a.save();
    b.sync();
    const QStringList before = recordFiles(shared.path());
    ASSERT_EQ(before.size(), 3);

    // Emptied (by hand, or a sync tool starting over): the next start writes everything again.
    ASSERT_TRUE(QDir(shared.filePath(QStringLiteral("records"))).removeRecursively());
    a.restart();
    EXPECT_EQ(recordFiles(shared.path()), before);

    // A machine that joins now gets the whole library, and nothing changes on B.
    QTemporaryDir fresh;
    Side c { shared.path(), QStringLiteral("CCCCCCCC-0000-0000-0000-000000000000") };
    EXPECT_EQ(c.find<Snippet>(*snippet->id())->detail()->text(), QStringLiteral("body"));
    EXPECT_EQ(c.all<Folder>().size(), 1);
    EXPECT_EQ(b.sync().applied, 0);
}

#include "store/BackupService.h"

// With sync on, restoring a backup is a change of every object it brings back or removes: the
// other machine ends with the restored library, whatever tombstones were written before.
TEST(MirrorRestoreTest, ARestoredLibraryReachesTheOtherMachine)
{
    QTemporaryDir shared;
    QTemporaryDir documents;
    QTemporaryDir storageRoot;
    Database database;
    database.showAlert = [](const QString&) {};
    database.enablesSync = [] { return true; };
    database.mirrorFolder = [&] { return shared.path(); };
    database.setContainer(database.makeContainer(true));
    testsupport::drainMainQueue();
    ASSERT_TRUE(mirrorSettles(database));
    ASSERT_NE(database.mirror(), nullptr);
    durrowcache::Options options;
    options.folder = QStringLiteral("Backups");
    options.directoryUrl = storageRoot.path();
    BackupService service(
        database, [&] { return documents.path(); }, options);
    auto context = database.viewContext();

    auto kept = context->insert<Snippet>();
    kept->setId(QUuid::createUuid());
    kept->setTitle(QStringLiteral("deleted, then restored"));
    auto changed = context->insert<Snippet>();
    changed->setId(QUuid::createUuid());
    changed->setTitle(QStringLiteral("as backed up"));
    database.save();
    ASSERT_TRUE(mirrorSettles(database));
    QString error;
    ASSERT_TRUE(service.backup(&error)) << error.toStdString();
    const QUuid keptId = *kept->id();
    const QUuid changedId = *changed->id();

    Side b { shared.path(), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000") };
    b.now = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(b.find<Snippet>(keptId));

    // After the backup: one deleted, one renamed, one added, all mirrored.
    context->deleteObject(kept.get());
    changed->setTitle(QStringLiteral("renamed after the backup"));
    auto added = context->insert<Snippet>();
    added->setId(QUuid::createUuid());
    const QUuid addedId = *added->id();
    database.save();
    ASSERT_TRUE(mirrorSettles(database));
    b.sync();
    ASSERT_FALSE(b.find<Snippet>(keptId));
    ASSERT_TRUE(b.find<Snippet>(addedId));

    ASSERT_TRUE(service.restore(service.backups().last(), &error)) << error.toStdString();
    testsupport::drainMainQueue();
    ASSERT_TRUE(mirrorSettles(database));
    b.sync();
    EXPECT_TRUE(b.find<Snippet>(keptId));
    ASSERT_TRUE(b.find<Snippet>(changedId));
    EXPECT_EQ(b.find<Snippet>(changedId)->title(), QStringLiteral("as backed up"));
    EXPECT_FALSE(b.find<Snippet>(addedId));
    auto library = [](plimsworth::ManagedObjectContext& of) {
        QMap<QUuid, QString> titles;
        const auto snippets = of.fetch(plimsworth::FetchRequest<Snippet>()).value_or(QList<ObjectRef<Snippet>>());
        for (const auto& snippet : snippets) {
            titles.insert(*snippet->id(), snippet->title().value_or(QString()));
        }
        return titles;
    };
    EXPECT_EQ(library(b.context()), library(*database.viewContext()));
    database.setContainer(nullptr);
}

// The background pass: read off the main thread, applied on the main queue in slices.
namespace {

Mirror::PassResult passInBackground(Side& side, bool fullScan = false)
{
    std::optional<Mirror::PassResult> finished;
    QObject receiver;
    QObject::connect(side.mirror.get(), &Mirror::passFinished, &receiver,
        [&](const Mirror::PassResult& result) { finished = result; });
    side.mirror->requestPass(fullScan);
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished.has_value(); })) << "the pass never ended";
    return finished.value_or(Mirror::PassResult {});
}

} // namespace

TEST_F(MirrorTest, AnIncomingChangeReadsOnlyTheFilesThatChanged)
{
    std::vector<ObjectRef<Snippet>> snippets;
    for (int i = 0; i < 40; ++i) {
        snippets.push_back(a.snippet(QStringLiteral("snippet %1").arg(i), QStringLiteral("body %1").arg(i)));
    }
    a.save();
    EXPECT_EQ(passInBackground(b, true).applied, 80);
    ageRecordFolders(shared.path());
    passInBackground(b); // settles the aged folders

    a.now += 1000;
    snippets[7]->setTitle(QStringLiteral("renamed"));
    snippets[7]->detail()->setText(QStringLiteral("rewritten"));
    a.save();
    const Mirror::PassResult result = passInBackground(b);
    EXPECT_EQ(result.read, 2); // the snippet and its body, not the 80 files
    EXPECT_EQ(result.applied, 2);
    EXPECT_EQ(b.find<Snippet>(*snippets[7]->id())->title(), QStringLiteral("renamed"));
}

TEST_F(MirrorTest, WhatTheUserTypesWhileAPassRunsIsKept)
{
    std::vector<ObjectRef<Snippet>> snippets;
    for (int i = 0; i < 12; ++i) {
        snippets.push_back(a.snippet(QStringLiteral("v1"), QString()));
    }
    a.save();
    b.sync();
    a.now += 1000;
    for (const auto& snippet : snippets) {
        snippet->setTitle(QStringLiteral("v2 from A"));
    }
    a.save();

    // B's pass applies three records a turn; after its first slice the user types into the copy
    // of the last snippet (the pass may or may not have reached it).
    b.mirror->sliceRecords = 3;
    QUuid typedInto;
    bool typed = false;
    QObject receiver;
    QObject::connect(b.container->viewContext().get(), &plimsworth::ManagedObjectContext::didSave, &receiver, [&] {
        if (typed) {
            return;
        }
        typed = true;
        plimsworth::runOnMainQueue([&] {
            for (const auto& copy : b.all<Snippet>()) {
                if (copy->title() == QStringLiteral("v1")) { // not reached yet
                    typedInto = *copy->id();
                    copy->setTitle(QStringLiteral("typed on B"));
                    break;
                }
            }
        });
    });
    const Mirror::PassResult result = passInBackground(b);
    ASSERT_FALSE(typedInto.isNull());
    EXPECT_EQ(result.deferred, 1);
    EXPECT_EQ(b.find<Snippet>(typedInto)->title(), QStringLiteral("typed on B"));
    for (const auto& snippet : snippets) {
        if (*snippet->id() != typedInto) {
            EXPECT_EQ(b.find<Snippet>(*snippet->id())->title(), QStringLiteral("v2 from A"));
        }
    }
    // Saved later, the typed title is the newer change on both sides.
    b.now = a.now + 1000;
    b.save();
    a.sync();
    EXPECT_EQ(a.find<Snippet>(typedInto)->title(), QStringLiteral("typed on B"));
}

TEST_F(MirrorTest, ABackgroundExportWritesEverythingAndTheSavesMadeMeanwhile)
{
    std::vector<ObjectRef<Snippet>> snippets;
    for (int i = 0; i < 30; ++i) {
        snippets.push_back(a.snippet(QStringLiteral("snippet %1").arg(i), QStringLiteral("body %1").arg(i)));
    }
    a.save();
    ASSERT_TRUE(QDir(shared.filePath(QStringLiteral("records"))).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet"))));
    ASSERT_TRUE(QDir().mkpath(Mirror::recordsFolder(shared.path(), QStringLiteral("SnippetDetail"))));

    a.mirror->exportInBackground();
    ASSERT_TRUE(a.mirror->isExporting());
    a.now += 1000;
    snippets[3]->setTitle(QStringLiteral("saved while exporting"));
    a.save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !a.mirror->isExporting(); }));
    EXPECT_EQ(recordFiles(shared.path()).size(), 60);

    Side c { shared.path(), QStringLiteral("CCCCCCCC-0000-0000-0000-000000000000") };
    EXPECT_EQ(c.all<Snippet>().size(), 30);
    EXPECT_EQ(c.find<Snippet>(*snippets[3]->id())->title(), QStringLiteral("saved while exporting"));
    EXPECT_EQ(c.find<Snippet>(*snippets[29]->id())->detail()->text(), QStringLiteral("body 29"));
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another machine's write: a new file renamed over the name.
void renameOver(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

} // namespace

// Two machines' writes of one record can cross: A finds the file older than its record, B renames
// its newer one in, then A renames its own over it. The folder then holds an older record than
// the one B knows: B writes its own again, and both sides end with B's change, whole.
TEST_F(MirrorTest, ARecordWrittenOverByAnOlderOneIsWrittenAgain)
{
    struct Case {
        const char* name;
        bool deletedOnB;
        bool inBackground; // B's pass
    } cases[] = {
        { "edited on B", false, false },
        { "deleted on B, found by a background pass", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.now += 100'000;
        b.now = a.now;
        auto snippet = a.snippet(QStringLiteral("v1"), QStringLiteral("v1"));
        a.save();
        b.sync();
        const QUuid id = *snippet->id();
        const QUuid detailId = *snippet->detail()->id();
        const QString snippetFile = recordPath(shared.path(), "Snippet", id);
        const QString detailFile = recordPath(shared.path(), "SnippetDetail", detailId);
        const QByteArray snippetByA = fileBytes(snippetFile);
        const QByteArray detailByA = fileBytes(detailFile);

        b.now += 1000;
        if (c.deletedOnB) {
            b.context().deleteObject(b.find<Snippet>(id).get());
        } else {
            b.find<Snippet>(id)->setTitle(QStringLiteral("v2"));
            b.find<Snippet>(id)->detail()->setText(QStringLiteral("v2"));
        }
        b.save();
        // A's older records land over B's: the body alone (A then reads B's title), or both.
        renameOver(detailFile, detailByA);
        if (c.deletedOnB) {
            renameOver(snippetFile, snippetByA);
        }

        a.sync();
        if (c.inBackground) {
            passInBackground(b);
        } else {
            b.sync();
        }
        a.sync();
        if (c.deletedOnB) {
            EXPECT_FALSE(a.find<Snippet>(id));
            EXPECT_FALSE(a.find<SnippetDetail>(detailId));
        } else {
            ASSERT_TRUE(a.find<Snippet>(id));
            EXPECT_EQ(a.find<Snippet>(id)->title(), QStringLiteral("v2"));
            EXPECT_EQ(a.find<Snippet>(id)->detail()->text(), QStringLiteral("v2"));
        }
        // Settled: nothing goes back and forth.
        EXPECT_EQ(b.sync().applied, 0);
        EXPECT_EQ(a.sync().applied, 0);
        EXPECT_FALSE(fileBytes(detailFile) == detailByA) << "the folder holds B's record again";
    }
}

// File times advance in clock ticks, and two versions of a record are often the same size: B's
// record can replace A's own with the same time and size. A still reads it (another file).
TEST_F(MirrorTest, ARecordReplacedWithTheSameTimeAndSizeIsStillRead)
{
    auto snippet = a.snippet(QStringLiteral("v1"), QStringLiteral("v1"));
    a.save();
    b.sync();
    const QUuid id = *snippet->id();
    a.now += 1000;
    snippet->setTitle(QStringLiteral("v2 from A"));
    snippet->detail()->setText(QStringLiteral("v2 from A"));
    a.save();
    const QByteArray detailFile
        = QFile::encodeName(recordPath(shared.path(), "SnippetDetail", *snippet->detail()->id()));
    struct stat byA { };
    ASSERT_EQ(::stat(detailFile.constData(), &byA), 0);

    b.now = a.now + 1000;
    b.find<Snippet>(id)->setTitle(QStringLiteral("v3 from B"));
    b.find<Snippet>(id)->detail()->setText(QStringLiteral("v3 from B"));
    b.save();
    struct stat byB { };
    ASSERT_EQ(::stat(detailFile.constData(), &byB), 0);
    ASSERT_EQ(byB.st_size, byA.st_size);
    const timespec sameTick[2] = { byA.st_atim, byA.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, detailFile.constData(), sameTick, 0), 0);

    a.sync();
    EXPECT_EQ(snippet->title(), QStringLiteral("v3 from B"));
    EXPECT_EQ(snippet->detail()->text(), QStringLiteral("v3 from B"));
}

// A's edit of a snippet whose title B changed later: A's title is not written (the folder holds
// B's newer one), its body is. Whether A's program ends before its next pass or not, B's title
// wins on both sides: a start never takes the edit that lost for one made since.
TEST_F(MirrorTest, AnEditThatLostToANewerRecordStillLosesAfterARestart)
{
    for (const bool restart : { false, true }) {
        SCOPED_TRACE(restart ? "restarted before the pass" : "no restart");
        a.now += 100'000;
        b.now = a.now;
        auto snippet = a.snippet(QStringLiteral("v1"), QStringLiteral("v1"));
        a.save();
        b.sync();
        const QUuid id = *snippet->id();
        b.now += 2000;
        b.find<Snippet>(id)->setTitle(QStringLiteral("title from B"));
        b.save();
        a.now += 1000; // before B's edit
        snippet->setTitle(QStringLiteral("title from A"));
        snippet->detail()->setText(QStringLiteral("body from A"));
        a.save();

        if (restart) {
            a.now += 60'000; // a later clock: the lost title would look like the newest edit
            a.restart();
        }
        a.sync();
        b.sync();
        for (Side* side : { &a, &b }) {
            ASSERT_TRUE(side->find<Snippet>(id));
            EXPECT_EQ(side->find<Snippet>(id)->title(), QStringLiteral("title from B"));
            EXPECT_EQ(side->find<Snippet>(id)->detail()->text(), QStringLiteral("body from A"));
        }
    }
}
