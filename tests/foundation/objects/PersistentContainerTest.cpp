#include "foundation/objects/PersistentContainer.h"

#include "foundation/objects/TestModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace testmodel;
using namespace Qt::StringLiterals;

namespace {

// Top-level books, newest first: a list shown as the library comes in.
FetchRequestBase newestUnshelvedBooks()
{
    FetchRequestBase request(Book::entityName);
    request.predicate = ComparisonPredicate(u"shelf"_s, Predicate::Operator::equalTo, std::monostate {});
    request.sortDescriptors = { { u"addedAt"_s, false } };
    return request;
}

std::vector<ManagedObject*> fetched(ManagedObjectContext& context, const FetchRequestBase& request)
{
    std::vector<ManagedObject*> found;
    EXPECT_TRUE(context.fetchObjects(request, found));
    return found;
}

// A library of `count` books (every third on a shelf, dates repeating) in a store file named after
// the container, in `folder`.
void writeLibrary(const QTemporaryDir& folder, int count)
{
    auto writer = openContext(folder.filePath(u"Library.sqlite"_s), model());
    auto shelf = writer->insertObject(Shelf::entityName);
    for (int i = 0; i < count; ++i) {
        auto book = writer->insertObject(Book::entityName);
        book->setValue(Book::title, u"book %1"_s.arg(i));
        book->setValue(Book::addedAt, QDateTime::fromSecsSinceEpoch(1700000000 + (i * 7919) % 500, Qt::UTC));
        if (i % 3 == 0) {
            book->setObject(Book::shelf, shelf.get());
        }
    }
    ASSERT_TRUE(writer->save());
    writer->closeStore();
}

} // namespace

// The fetch a container makes as it reads the store is what the view context's fetch finds, also
// when the context changed before that fetch (then it is not used).
TEST(PersistentContainer, AFetchMadeAheadIsWhatTheFirstFetchFinds)
{
    for (const bool changedFirst : { false, true }) {
        SCOPED_TRACE(changedFirst ? "changed before the fetch" : "fetched at once");
        QTemporaryDir folder;
        writeLibrary(folder, 300);
        PersistentContainer container(u"Library"_s, model(), folder.path());
        container.addFetchAhead(newestUnshelvedBooks());
        bool loaded = false;
        container.loadPersistentStoresInBackground([&](const PersistentStoreDescription&, const QString& error) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            loaded = true;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return loaded; }));
        ManagedObjectContext& context = *container.viewContext();
        ObjectRef<ManagedObject> added;
        if (changedFirst) {
            added = context.insertObject(Book::entityName);
            added->setValue(Book::addedAt, QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC));
        }

        std::vector<ManagedObject*> found;
        std::vector<ObjectValue> sortValues;
        ASSERT_TRUE(context.fetchObjects(newestUnshelvedBooks(), found, nullptr, &sortValues));

        auto reader = openContext(folder.filePath(u"Library.sqlite"_s), model());
        const std::vector<ManagedObject*> fresh = fetched(*reader, newestUnshelvedBooks());
        ASSERT_EQ(found.size(), fresh.size() + (changedFirst ? 1 : 0));
        ASSERT_EQ(sortValues.size(), found.size());
        const std::size_t skipped = changedFirst ? 1 : 0;
        if (changedFirst) {
            EXPECT_EQ(found.front(), added.get());
        }
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(found[i + skipped]->storeId(), fresh[i]->storeId()) << i;
            EXPECT_EQ(sortValues[i + skipped], fresh[i]->value(Book::addedAt)) << i;
        }
        // Asked again, the same.
        EXPECT_EQ(fetched(context, newestUnshelvedBooks()), found);
    }
}
