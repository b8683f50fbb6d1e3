// What other machines (or anyone who can write the shared folder) plant there never takes the
// mirror's writes or reads outside it.

#include "store/MirrorFolder.h"
#include "foundation/SyncMonitor.h"
#include "foundation/objects/PersistentContainer.h"
#include "store/Mirror.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"
#include "store/Tag.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace brindlet;

// Gives empty bytes for a file that can't be opened, the same as for an empty one. It follows
// links, so tests that care also check isSymLink().
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces existing content. The assertion leaves only this helper, so a test goes on after a
// failure here.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Must match the name the mirror gives a record, upper-case id plus ".json", because the tests
// remove and plant files under it.
QString idName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

// One computer with its own library and a mirror on the shared folder. Members are destroyed in
// reverse order, so the mirror goes before the container and monitor it was given, and the data
// folder goes last. The clock holds a pointer to this object, so a Machine must stay where it was
// built.
struct Machine {
    QTemporaryDir data;
    plimsworth::SyncMonitor monitor;
    std::unique_ptr<plimsworth::PersistentContainer> container;
    std::unique_ptr<Mirror> mirror;
    // Stands still until a test moves it, which keeps edit times under the test's control.
    qint64 now = 1'000'000;

    Machine(const QString& folder, const QString& device)
    {
        container
            = std::make_unique<plimsworth::PersistentContainer>(StoreModel::name, StoreModel::shared(), data.path());
        container->loadPersistentStores([](const auto&, const QString&) {});
        // The mirror's own JSON file lies in this machine's data folder, not in the shared one.
        mirror = std::make_unique<Mirror>(
            container->viewContext(), folder, device, data.filePath(QStringLiteral("Brindlet.mirror.json")), &monitor);
        // Set before start(), so the mirror runs on the test's time from its first step.
        mirror->clock = [this] { return now; };
        mirror->start();
    }
    plimsworth::ManagedObjectContext& context() { return *container->viewContext(); }
    // The mirror writes its records as part of the save, so tests can look in the shared folder
    // straight afterwards. Returns void because ASSERT_TRUE needs that.
    void save()
    {
        QString error;
        ASSERT_TRUE(context().save(&error)) << error.toStdString();
    }
    // Puts the same text in the snippet and its detail. Both stay unsaved, and so without records,
    // until save().
    plimsworth::ObjectRef<Snippet> snippet(const QString& title)
    {
        auto made = context().insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setTitle(title);
        auto detail = context().insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(title);
        made->setDetail(detail);
        return made;
    }
    // A failed fetch counts as 0, like an empty library.
    int snippets()
    {
        return int(context()
                       .fetch(plimsworth::FetchRequest<Snippet>())
                       .value_or(QList<plimsworth::ObjectRef<Snippet>>())
                       .size());
    }
};

TEST(MirrorFolder, WritesNeverFollowALinkAndReplaceOneNamedLikeTheRecord)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    writeFile(victim, "keep me");
    MirrorFolder folder(root.path());
    QString error;
    // The root starts empty; passing true has the folder made, and the result is a descriptor that
    // later reads and writes name their files against.
    const int fd = folder.entityFolder(QStringLiteral("Snippet"), true, &error);
    ASSERT_GE(fd, 0) << error.toStdString();
    const QString record = Mirror::recordsFolder(root.path(), QStringLiteral("Snippet")) + QStringLiteral("/R.json");
    ASSERT_TRUE(QFile::link(victim, record));

    struct stat info { };
    // The name R.json is already taken by the link. The write has to put a new file in its place;
    // opening the name and writing would change the victim instead.
    ASSERT_TRUE(folder.write(fd, "R.json", "{\"record\":1}", &info, &error)) << error.toStdString();
    EXPECT_EQ(contentOf(victim), "keep me");
    // Needed beside the content check, since reading through a surviving link would look the same.
    EXPECT_FALSE(QFileInfo(record).isSymLink());
    EXPECT_EQ(contentOf(record), "{\"record\":1}");
    // No temporary file stays behind.
    EXPECT_EQ(QDir(QFileInfo(record).path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

    // Reads neither follow a link nor take a file over the limit.
    ASSERT_TRUE(QFile::link(victim, QFileInfo(record).path() + QStringLiteral("/L.json")));
    QByteArray bytes;
    EXPECT_EQ(folder.read(fd, "L.json", &bytes), MirrorFolder::Read::notAFile);
    const QString big = QFileInfo(record).path() + QStringLiteral("/B.json");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, reached by resizing so that no content has to be written.
        ASSERT_TRUE(file.resize(MirrorFolder::maxRecordSize + 1));
    }
    EXPECT_EQ(folder.read(fd, "B.json", &bytes), MirrorFolder::Read::tooLarge);
    // A refused read must hand over no partial content.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(folder.read(fd, "R.json", &bytes), MirrorFolder::Read::ok);
    EXPECT_EQ(bytes, "{\"record\":1}");

    // Names that would leave the folder are not names.
    for (const QByteArray name : { QByteArray("../x.json"), QByteArray(".."), QByteArray("a/b"), QByteArray() }) {
        // A name must be a single, non-empty path component. From the Snippet folder, "../x.json"
        // would land one level up, in records.
        EXPECT_FALSE(folder.write(fd, name, "x", &info, &error)) << name.constData();
    }
    EXPECT_FALSE(QFile::exists(Mirror::recordsFolder(root.path(), QString()) + QStringLiteral("x.json")));
}

TEST(MirrorFolder, FoldersThatAreLinksAreRefused)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    // Here records is a real folder and only the last step, Snippet, is a link; the second half
    // makes records itself the link.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("records")));
    ASSERT_TRUE(QFile::link(outside.path(), Mirror::recordsFolder(root.path(), QStringLiteral("Snippet"))));
    MirrorFolder folder(root.path());
    QString error;
    // Refusal is a negative descriptor plus a message, even though creation was asked for.
    EXPECT_LT(folder.entityFolder(QStringLiteral("Snippet"), true, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("link"))) << error.toStdString();

    QTemporaryDir other;
    ASSERT_TRUE(QFile::link(outside.path(), QDir(other.path()).filePath(QStringLiteral("records"))));
    MirrorFolder linkedRecords(other.path());
    EXPECT_LT(linkedRecords.entityFolder(QStringLiteral("Tag"), true, &error), 0);
    // Following the second link would have made a Tag folder in here.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

// A peer plants links where this machine writes: the old temporary name (it can be guessed from
// the device id in every record), the record's own name, and a whole entity folder.
TEST(MirrorPlantedLinks, NoWriteLandsOutsideTheFolder)
{
    QTemporaryDir shared;
    QTemporaryDir outside;
    const QString device = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000");
    Machine a { shared.path(), device };
    auto snippet = a.snippet(QStringLiteral("first"));
    a.save();
    const QString snippets = Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet"));
    const QString name = idName(*snippet->id());
    const QString victim = outside.filePath(QStringLiteral("victim"));
    writeFile(victim, "keep me");
    // chopped(5) drops ".json", so the link is named "." + id + ".tmp-AAAAAAAA".
    ASSERT_TRUE(QFile::link(
        victim, snippets + QStringLiteral("/.") + name.chopped(5) + QStringLiteral(".tmp-") + device.left(8)));
    // The first save left a real record here, and QFile::link doesn't replace an existing file.
    ASSERT_TRUE(QFile::remove(snippets + QLatin1Char('/') + name));
    ASSERT_TRUE(QFile::link(victim, snippets + QLatin1Char('/') + name));
    const QString tags = Mirror::recordsFolder(shared.path(), QStringLiteral("Tag"));
    ASSERT_TRUE(QDir(tags).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), tags));

    // Gives the second edit a later time than the first.
    a.now += 1000;
    snippet->setTitle(QStringLiteral("second"));
    // The new tag makes this save need the Tag folder, which is now a link, while the snippet's
    // own folder is still real.
    auto tag = a.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    snippet->addTagsObject(tag);
    a.save();

    EXPECT_EQ(contentOf(victim), "keep me");
    // A tag record written through the folder link would show up as a second entry.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("victim") });
    EXPECT_FALSE(QFileInfo(snippets + QLatin1Char('/') + name).isSymLink());
    // The refused Tag folder must not hold back the snippet: its record is written in the same
    // save.
    EXPECT_TRUE(contentOf(snippets + QLatin1Char('/') + name).contains("second"));
    // The tag could not be exported, and the monitor has to say so although the snippet's record
    // went out.
    EXPECT_EQ(a.monitor.exportState().kind, plimsworth::SyncMonitor::StageState::Kind::failed);
}

// A link named like a record, a record over 16 MB and a file that is no record are not read, and
// the panel says how many were left.
TEST(MirrorPlantedLinks, RefusedAndSkippedFilesAreCountedAndShown)
{
    QTemporaryDir shared;
    QTemporaryDir outside;
    Machine a { shared.path(), QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000") };
    auto snippet = a.snippet(QStringLiteral("real"));
    a.save();
    const QString snippets = Mirror::recordsFolder(shared.path(), QStringLiteral("Snippet"));
    // A valid record kept outside, reached through a link named like a record.
    QByteArray record = contentOf(snippets + QLatin1Char('/') + idName(*snippet->id()));
    const QUuid planted = QUuid::createUuid();
    // The id inside is changed to match the new file name. The record is then valid in itself, and
    // being reached through a link is the one reason left to refuse it.
    record.replace(snippet->id()->toString(QUuid::WithoutBraces).toUpper().toUtf8(),
        planted.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    writeFile(outside.filePath(QStringLiteral("planted.json")), record);
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("planted.json")), snippets + QLatin1Char('/') + idName(planted)));
    {
        // Named like a record, so it counts as refused for its size and not as a stray file.
        QFile big(snippets + QLatin1Char('/') + idName(QUuid::createUuid()));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(MirrorFolder::maxRecordSize + 1));
    }
    writeFile(snippets + QStringLiteral("/notes.txt"), "not a record");

    Machine b { shared.path(), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000") };
    const Mirror::PassResult result = b.mirror->importPass();
    // Refused are the link and the oversized file, both named like records; skipped is notes.txt,
    // whose name is not a record's.
    EXPECT_EQ(result.refused, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(b.snippets(), 1); // only the real one
    const auto& state = b.monitor.importState();
    // The stage shows as failed even though the real snippet came in, so leftover files don't go
    // unnoticed.
    EXPECT_EQ(state.kind, plimsworth::SyncMonitor::StageState::Kind::failed);
    // Stops the test before the lines below dereference an absent error.
    ASSERT_TRUE(state.error);
    EXPECT_TRUE(state.error->contains(QStringLiteral("1 file that is not a record"))) << state.error->toStdString();
    EXPECT_TRUE(state.error->contains(QStringLiteral("2 records refused"))) << state.error->toStdString();
}

} // namespace
