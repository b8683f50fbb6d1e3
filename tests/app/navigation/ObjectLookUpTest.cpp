// After a new store container (sync switched) or a restored backup, the main window's model holds
// the objects of the current view context, looked up by id, so that what is typed afterwards is
// stored.
#include "store/StoreFixture.h"

#include "app/navigation/RegularViewModel.h"
#include "store/BackupService.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The shared database (the model looks objects up in it) with a loaded container.
struct SharedDatabase {
    Database& database = Database::shared();
    SharedDatabase()
    {
        removeStoreFiles();
        database.showAlert = [](const QString&) {};
        database.setContainer(database.makeContainer(false));
        testsupport::drainMainQueue();
    }
    ~SharedDatabase()
    {
        testsupport::drainMainQueue();
        database.setContainer(nullptr);
        removeStoreFiles();
    }
    ObjectRef<Snippet> snippet(const QString& title, const ObjectRef<Folder>& folder)
    {
        auto made = database.viewContext()->insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setTitle(title);
        made->setFolder(folder);
        auto detail = database.viewContext()->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        made->setDetail(detail);
        return made;
    }
    QString storedText(const QUuid& id)
    {
        database.setContainer(database.makeContainer(false)); // reopen from the file
        testsupport::drainMainQueue();
        // Held here: a range-for over the fetch's value() would outlive the fetch's result.
        const QList<ObjectRef<Snippet>> snippets = database.viewContext()->fetch(Snippet::fetchRequest()).value();
        for (const auto& snippet : snippets) {
            if (snippet->id() == id) {
                return snippet->detail()->text().value_or(QString());
            }
        }
        return u"(missing)"_s;
    }
};

} // namespace

TEST(ObjectLookUp, AfterARebuildOrARestoreTheSelectionIsTheNewContextsObjects)
{
    SharedDatabase shared;
    QTemporaryDir documents;
    QTemporaryDir storage;
    durrowcache::Options options;
    options.directoryUrl = storage.path();
    options.folder = u"Backups"_s;
    BackupService backups(
        shared.database, [&] { return documents.path(); }, options);

    auto folder = shared.database.viewContext()->insert<Folder>();
    folder->setId(QUuid::createUuid());
    auto picked = shared.snippet(u"picked"_s, folder);
    shared.snippet(u"other"_s, {});
    QString error;
    ASSERT_TRUE(backups.backup(&error)) << qPrintable(error);

    for (const char* path : { "rebuild", "restore" }) {
        RegularViewModel vm;
        vm.setTag(Route::snippetGroup(SnippetGroup::folder(shared.database.current(folder))));
        vm.setSnippets(SnippetSet { shared.database.current(picked) });
        vm.detailRouter().push(Route::snippetInfo(shared.database.current(picked)));
        int rootChanges = 0;
        QObject::connect(&vm, &RegularViewModel::detailTagChanged, [&] { ++rootChanges; });

        if (qstrcmp(path, "rebuild") == 0) {
            shared.database.rebuildContainer();
        } else {
            ASSERT_TRUE(backups.restore(backups.backups().first(), &error)) << qPrintable(error);
        }
        testsupport::drainMainQueue();

        const auto context = shared.database.viewContext().get();
        ASSERT_EQ(vm.snippets().size(), 1) << path;
        const ObjectRef<Snippet> selected = vm.snippets().values().first();
        EXPECT_EQ(selected->managedObjectContext(), context) << path;
        EXPECT_TRUE(selected->isRegistered()) << path;
        EXPECT_EQ(selected->id(), picked->id());
        EXPECT_TRUE(vm.detailTag().snippets().contains(selected.get())) << path;
        EXPECT_EQ(rootChanges, 0) << "the same page stays: " << path;
        ASSERT_EQ(vm.detailRouter().routes().size(), 1);
        EXPECT_EQ(vm.detailRouter().routes().first().snippetValue(), selected);
        // The folder list's predicate names the new folder object.
        const SnippetGroup& group = vm.tag()->group();
        EXPECT_EQ(group.folderValue->managedObjectContext(), context);
        EXPECT_EQ(group.folderValue->snippets().size(), 1) << path;

        // Typing after the switch is stored.
        const QString typed = u"typed after the "_s + QString::fromUtf8(path);
        selected->detail()->setText(typed);
        shared.database.save();
        EXPECT_EQ(shared.storedText(picked->id().value()), typed) << path;
    }

    // A snippet that is not in the restored backup is let go.
    RegularViewModel vm;
    auto later = shared.snippet(u"later"_s, {});
    vm.setSnippets(SnippetSet { later });
    ASSERT_TRUE(backups.restore(backups.backups().first(), &error)) << qPrintable(error);
    testsupport::drainMainQueue();
    EXPECT_TRUE(vm.snippets().isEmpty());
}
