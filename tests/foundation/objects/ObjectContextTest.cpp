/*
 * Tests managed objects and their SQLite store on real files: how relationships are stored and
 * kept in step, delete rules, fetches, saves, change reports, resets, and the handling of the
 * store file and its log. Most tests make objects in a fixture's context, save, and then compare
 * with what a newly opened context loads or with what a separate SQLite connection finds in the
 * file. Change reports arrive through the main queue, so the tests that count them drain it first
 * to get rid of reports from the set-up. Within a test the steps build on each other, and their
 * order matters.
 */
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/SqliteStore.h"
#include "foundation/objects/WalFlusher.h"

#include "foundation/Scheduler.h"
#include "foundation/objects/TestModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <numeric>

#include <sys/stat.h>

using namespace testmodel;
using namespace Qt::StringLiterals;

namespace {

// A second connection to the store file, for looking at what a save wrote.
class Peek {
public:
    // SQLite creates a database that does not exist yet, which the test of unreadable files uses
    // to make its samples.
    explicit Peek(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    // Closing succeeds only when no statement is left open, so column() finalizes its own.
    ~Peek() { sqlite3_close(m_db); }

    // A fatal check ends only this function; the calling test goes on after the failure is
    // recorded.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Returns the first column of each row as text, in the order of the query. Numbers come back
    // as text too, so a count is compared with "0" or "2", and an SQL NULL reads as an empty
    // string.
    QStringList column(const char* sql)
    {
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return rows;
    }
    // Logs every row written from now on into a table "log" as "<table> <operation>".
    void logWrites()
    {
        // The triggers belong to the database file, not to this connection, so they also fire for
        // what the context writes. Call it after the set-up has been saved, or the set-up is
        // logged as well.
        exec("CREATE TABLE log(entry TEXT)");
        for (const char* table : { "Shelf", "Book", "Label", "Cover", "Book_labels" }) {
            for (const char* op : { "INSERT", "UPDATE", "DELETE" }) {
                // For Book and UPDATE this makes a trigger log_Book_UPDATE that adds the entry
                // "Book UPDATE" for each updated row.
                const QByteArray sql = QStringLiteral("CREATE TRIGGER log_%1_%2 AFTER %2 ON %1 BEGIN INSERT INTO "
                                                      "log VALUES('%1 %2'); END")
                                           .arg(QLatin1String(table), QLatin1String(op))
                                           .toUtf8();
                exec(sql.constData());
            }
        }
    }

private:
    sqlite3* m_db = nullptr;
};

template <class T> int countOf(ManagedObjectContext& context)
{
    // A failed count becomes -1, which no expected number can equal.
    return context.count(FetchRequest<T>()).value_or(-1);
}

} // namespace

// Checks the model alone, without a store. The later tests that look into the file depend on these
// choices, such as the name of the join table.
TEST(ObjectModel, ResolvesHowEachRelationshipIsStored)
{
    const auto library = model();
    using S = PropertyDescription::Storage;
    const EntityDescription& book = *library->entity(u"Book");
    EXPECT_EQ(book.properties[Book::shelf].storage, S::column);
    // The shelf stores nothing for its books; the list is read from the column each book keeps.
    EXPECT_EQ(library->entity(u"Shelf")->properties[Shelf::books].storage, S::inverseColumn);
    EXPECT_EQ(book.properties[Book::labels].storage, S::joinTable);
    // Exactly one side owns the join table, so that a membership is written once and not from both
    // ends.
    EXPECT_TRUE(book.properties[Book::labels].ownsJoinTable);
    EXPECT_EQ(book.properties[Book::labels].joinTable, QStringLiteral("Book_labels"));
    EXPECT_FALSE(library->entity(u"Label")->properties[Label::books].ownsJoinTable);
    // One-to-one: the dependent side (the cover, which the book cascades onto) keeps the column.
    EXPECT_EQ(book.properties[Book::cover].storage, S::inverseColumn);
    EXPECT_EQ(library->entity(u"Cover")->properties[Cover::book].storage, S::column);

    using P = PropertyDescription;
    // Entity A has no property "missing", so the model is refused while it is being built, before
    // a store could be opened with it.
    EXPECT_THROW(
        ObjectModel(u"Bad"_s, 1, { EntityDescription::of<Label>(u"A"_s, { P::toOne(u"b"_s, u"A"_s, u"missing"_s) }) }),
        std::logic_error);
}

// Each step sets one end of a relationship and checks the other, always on unsaved objects, so the
// links have to be kept in memory without help from the database.
TEST(ObjectContext, KeepsInverseRelationshipsInStep)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    auto first = context.insert<Shelf>();
    auto second = context.insert<Shelf>();
    auto book = context.insert<Book>();

    // One-to-many from the to-one side, then moved: the old shelf lets go.
    book->setObject(Book::shelf, first.get());
    // Only the book was told about the shelf; the shelf lists it all the same.
    EXPECT_EQ(first->objects(Shelf::books), std::vector<ManagedObject*> { book.get() });
    book->setObject(Book::shelf, second.get());
    EXPECT_TRUE(first->objects(Shelf::books).empty());
    EXPECT_EQ(second->objects(Shelf::books), std::vector<ManagedObject*> { book.get() });
    // A to-many relationship has members, not a value; a to-one one has its object.
    EXPECT_TRUE(isNil(second->value(Shelf::books)));
    EXPECT_EQ(second->object(Shelf::books), nullptr);
    EXPECT_EQ(book->object(Book::shelf), second.get());

    // From the to-many side: adding sets the to-one side (and leaves the previous owner).
    first->addObject(Shelf::books, book.get());
    first->addObject(Shelf::books, book.get()); // twice keeps one
    EXPECT_EQ(book->object(Book::shelf), first.get());
    EXPECT_EQ(first->objects(Shelf::books).size(), 1u);
    EXPECT_TRUE(second->objects(Shelf::books).empty());
    // Removing the member clears the to-one side. The checks at the end of the test rely on the
    // book having no shelf from here on.
    first->removeObject(Shelf::books, book.get());
    EXPECT_EQ(book->object(Book::shelf), nullptr);

    // Nesting on one entity: a child added to a shelf gets it as parent.
    first->addObject(Shelf::children, second.get());
    EXPECT_EQ(second->object(Shelf::parent), first.get());

    // Many-to-many: both sides.
    auto label = context.insert<Label>();
    book->addObject(Book::labels, label.get());
    EXPECT_EQ(label->objects(Label::books), std::vector<ManagedObject*> { book.get() });
    // Added from the book's side and removed from the label's, to show that either end can undo
    // the other.
    label->removeObject(Label::books, book.get());
    EXPECT_TRUE(book->objects(Book::labels).empty());

    // One-to-one: giving the cover to another book takes it from the first.
    auto cover = context.insert<Cover>();
    auto other = context.insert<Book>();
    book->setObject(Book::cover, cover.get());
    // Only the new book is told; the context has to find the cover's former book and clear its
    // link.
    other->setObject(Book::cover, cover.get());
    EXPECT_EQ(book->object(Book::cover), nullptr);
    EXPECT_EQ(cover->object(Cover::book), other.get());

    // Wrong entity, wrong type and objects of another context are refused.
    book->setObject(Book::shelf, label.get());
    // A refused value raises no error; it leaves the property as it was, here nil because this
    // book never got a title.
    book->setValue(Book::title, qint64(3));
    // The temporary fixture is gone after this statement. The reference keeps the shelf itself
    // alive, so it can be offered to a book of another context.
    auto stranger = StoreFixture().context->insert<Shelf>();
    book->setObject(Book::shelf, stranger.get());
    EXPECT_EQ(book->object(Book::shelf), nullptr);
    EXPECT_TRUE(isNil(book->value(Book::title)));
}

TEST(ObjectContext, DeleteRulesLeaveNoReferenceToTheDeletedObject)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    auto shelf = context.insert<Shelf>();
    auto child = context.insert<Shelf>();
    auto book = context.insert<Book>();
    auto label = context.insert<Label>();
    auto cover = context.insert<Cover>();
    shelf->addObject(Shelf::children, child.get());
    book->setObject(Book::shelf, shelf.get());
    book->addObject(Book::labels, label.get());
    book->setObject(Book::cover, cover.get());
    // Saved before the deletions, so that they have to remove and change rows in the file and not
    // only objects in memory.
    ASSERT_TRUE(context.save());

    // Nullify: the shelf goes, its child becomes a root and its book stays without shelf.
    context.deleteObject(shelf.get());
    EXPECT_TRUE(shelf->isDeleted());
    EXPECT_EQ(child->object(Shelf::parent), nullptr);
    EXPECT_EQ(book->object(Book::shelf), nullptr);
    EXPECT_FALSE(child->isDeleted());
    EXPECT_FALSE(book->isDeleted());

    // Cascade: the book takes its cover along; the label stays and forgets the book.
    context.deleteObject(book.get());
    EXPECT_TRUE(cover->isDeleted());
    EXPECT_TRUE(label->objects(Label::books).empty());
    EXPECT_FALSE(label->isDeleted());

    // Deleted objects take no new links.
    child->setObject(Shelf::parent, shelf.get());
    // The shelf is still held by a reference although it is deleted, so it can be passed in, but
    // the link is not made.
    EXPECT_EQ(child->object(Shelf::parent), nullptr);

    // The child is the one shelf left. The counts are taken before the save, and the same numbers
    // must come out of the file after it.
    EXPECT_EQ(countOf<Shelf>(context), 1);
    EXPECT_EQ(countOf<Book>(context), 0);
    EXPECT_EQ(countOf<Cover>(context), 0);
    ASSERT_TRUE(context.save());

    auto reopened = store.open();
    EXPECT_EQ(countOf<Shelf>(*reopened), 1);
    EXPECT_EQ(countOf<Book>(*reopened), 0);
    EXPECT_EQ(countOf<Cover>(*reopened), 0);
    EXPECT_EQ(countOf<Label>(*reopened), 1);
    Peek peek(store.path);
    // The label outlives the book, so its membership row has to be deleted explicitly or it would
    // point at nothing.
    EXPECT_EQ(peek.column("SELECT count(*) FROM Book_labels"), QStringList { u"0"_s });
    EXPECT_EQ(peek.column("PRAGMA foreign_key_check"), QStringList());
}

TEST(ObjectContext, FetchesAndCountsSeeUnsavedChangesAtOnce)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    auto kept = context.insert<Book>();
    kept->setValue(Book::title, u"kept"_s);
    auto gone = context.insert<Book>();
    gone->setValue(Book::title, u"gone"_s);
    // These two books are in the file; the changes that follow exist only in the context, so a
    // plain query of the file would give the wrong answer.
    ASSERT_TRUE(context.save());
    EXPECT_FALSE(context.hasChanges());

    auto fresh = context.insert<Book>();
    fresh->setValue(Book::title, u"fresh"_s);
    kept->setValue(Book::title, u"edited"_s);
    context.deleteObject(gone.get());
    EXPECT_TRUE(context.hasChanges());

    FetchRequest<Book> request;
    request.sortDescriptors = { { u"title"_s, true } };
    auto books = context.fetch(request);
    ASSERT_TRUE(books);
    ASSERT_EQ(books->size(), 2);
    EXPECT_EQ(books->at(0), kept); // same object: identity, "edited" < "fresh"
    EXPECT_EQ(books->at(1), fresh);
    // Two saved, one added, one deleted: the count must take the pending insertion and deletion
    // into account as the fetch does.
    EXPECT_EQ(countOf<Book>(context), 2);

    // Inserted and deleted before any save: as if never there, nothing to write.
    ASSERT_TRUE(context.save());
    auto brief = context.insert<Book>();
    // The insertion and the deletion cancel out, so the context goes back to having no changes and
    // does not keep a deletion for a row the file never had.
    context.deleteObject(brief.get());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(countOf<Book>(context), 2);
}

// A sorted fetch orders as its values compare, whichever way it compares them (dates and whole
// numbers as integers, anything else value by value): nils first, ties in the order of making,
// both directions, and a page of the order.
TEST(ObjectContext, SortedFetchesOrderAsTheirValuesCompare)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // Made in this order; ties keep it.
    const std::vector<ObjectValue> added { day.addDays(2), ObjectValue(), day, day.addDays(2), day.addMSecs(-1),
        ObjectValue(), day.addYears(-60) };
    // The last two values lie near both ends of the 64-bit range, where a comparison by
    // subtraction would overflow.
    const std::vector<ObjectValue> sizes { qint64(3), ObjectValue(), qint64(-5), qint64(0), qint64(3),
        std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max() };
    // The capital B tells an order by character code, which puts it before a, from one that
    // ignores case.
    const std::vector<ObjectValue> names { u"b"_s, ObjectValue(), u"a"_s, u"b"_s, u"B"_s, u"c"_s, ObjectValue() };
    std::vector<ObjectRef<ManagedObject>> books;
    std::vector<ObjectRef<ManagedObject>> shelves;
    for (std::size_t i = 0; i < added.size(); ++i) {
        books.push_back(context.insertObject(Book::entityName));
        books.back()->setValue(Book::addedAt, added[i]);
        shelves.push_back(context.insertObject(Shelf::entityName));
        shelves.back()->setValue(Shelf::size, sizes[i]);
        shelves.back()->setValue(Shelf::name, names[i]);
    }
    ASSERT_TRUE(context.save());

    struct Case {
        const char* name;
        QString entity;
        QString key;
        // A reference to one of the lists above, which therefore have to outlive the cases.
        const std::vector<ObjectValue>& values;
        bool ascending;
        // Zero for both means the whole list.
        int offset = 0;
        int limit = 0;
    };
    const Case cases[] = {
        { "dates, newest first", Book::entityName, u"addedAt"_s, added, false },
        { "dates, oldest first", Book::entityName, u"addedAt"_s, added, true },
        { "dates, a page", Book::entityName, u"addedAt"_s, added, false, 2, 3 },
        { "whole numbers", Shelf::entityName, u"size"_s, sizes, true },
        { "whole numbers, largest first", Shelf::entityName, u"size"_s, sizes, false },
        { "texts", Shelf::entityName, u"name"_s, names, true },
    };
    for (const Case& sorted : cases) {
        SCOPED_TRACE(sorted.name);
        const std::vector<ObjectRef<ManagedObject>>& made = sorted.entity == Book::entityName ? books : shelves;
        // Sorts positions instead of values, so that equal values can still be told apart by the
        // object they belong to.
        std::vector<std::size_t> expected(made.size());
        std::iota(expected.begin(), expected.end(), 0);
        // A stable sort leaves equal entries in the order of making. Descending order is made by
        // turning the comparison round, not by reversing the result, which would turn the ties
        // round as well.
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            const int c = compareValues(sorted.values[a], sorted.values[b]);
            return sorted.ascending ? c < 0 : c > 0;
        });
        // The offset is taken off before the list is cut to the limit. With nils lowest, newest
        // first is 0, 3, 2, 4, 6, 1, 5, so offset 2 and limit 3 leave 2, 4, 6.
        expected.erase(expected.begin(), expected.begin() + sorted.offset);
        if (sorted.limit > 0) {
            expected.resize(static_cast<std::size_t>(sorted.limit));
        }
        FetchRequestBase request(sorted.entity);
        request.sortDescriptors = { { sorted.key, sorted.ascending } };
        request.fetchOffset = sorted.offset;
        request.fetchLimit = sorted.limit;
        std::vector<ManagedObject*> found;
        std::vector<ObjectValue> values;
        // The last argument receives the sort value of each object found, in step with the
        // objects; a caller can use them without reading the property again.
        ASSERT_TRUE(context.fetchObjects(request, found, nullptr, &values));
        ASSERT_EQ(found.size(), expected.size());
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(found[i], made[expected[i]].get()) << i;
            // Compared with the same function that defines the order, after the line above has
            // checked the object itself.
            EXPECT_EQ(compareValues(values[i], sorted.values[expected[i]]), 0) << i;
        }
    }
}

// What was fetched ahead answers the first fetch of its request alone, once, and not after any
// change in the context (it could be out of date): then the context fetches.
TEST(ObjectContext, AFetchMadeAheadAnswersItsRequestOnceUntilAnythingChanges)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    std::vector<ObjectRef<ManagedObject>> books;
    for (const QString& title : { u"c"_s, u"a"_s, u"b"_s }) {
        books.push_back(context.insertObject(Book::entityName));
        books.back()->setValue(Book::title, title);
    }
    auto shelf = context.insertObject(Shelf::entityName);
    ASSERT_TRUE(context.save());
    // Leaves nothing of the set-up to be reported later, since a change would make the offer void.
    testsupport::drainMainQueue();
    FetchRequestBase byTitle(Book::entityName);
    byTitle.sortDescriptors = { { u"title"_s, true } };
    FetchRequestBase byTitleDescending(Book::entityName);
    byTitleDescending.sortDescriptors = { { u"title"_s, false } };
    // Made in the order c, a, b, so by title the second book comes first, then the third, then the
    // first.
    const std::vector<ManagedObject*> all { books[1].get(), books[2].get(), books[0].get() };
    // An answer no fetch would give, to tell it apart.
    const auto offer = [&] { context.offerFetchedAhead(byTitle, { books[0].get() }, { u"c"_s }); };
    const auto fetch = [&](const FetchRequestBase& request) {
        std::vector<ManagedObject*> found;
        std::vector<ObjectValue> values;
        EXPECT_TRUE(context.fetchObjects(request, found, nullptr, &values));
        EXPECT_EQ(values.size(), found.size());
        return found;
    };

    offer();
    // The other direction is a different request, so it is fetched for real, and the offer is
    // still there for the next line.
    EXPECT_EQ(fetch(byTitleDescending), (std::vector<ManagedObject*> { all.rbegin(), all.rend() }));
    // One book instead of three proves that the offer was handed out; the same request on the next
    // line finds it used up.
    EXPECT_EQ(fetch(byTitle), std::vector<ManagedObject*> { books[0].get() });
    EXPECT_EQ(fetch(byTitle), all);

    offer();
    // Only a shelf changes and the offer is about books, yet it must be dropped: the context is
    // expected to give it up on a change to another entity too.
    shelf->setValue(Shelf::name, u"another entity"_s);
    EXPECT_EQ(fetch(byTitle), all);
}

TEST(ObjectContext, SaveWritesOnlyTheChangedRowsAndRoundTripsEveryType)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    // Ends in 123 milliseconds, so a store that kept whole seconds would fail the comparison after
    // reopening.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const QUuid id = QUuid::createUuid();
    std::vector<ObjectRef<Book>> books;
    for (int i = 0; i < 3; ++i) {
        books.push_back(context.insert<Book>());
        books.back()->setValue(Book::title, QStringLiteral("book %1").arg(i));
    }
    auto label = context.insert<Label>();
    books[0]->setValue(Book::addedAt, when);
    books[0]->setValue(Book::id, id);
    books[0]->setValue(Book::rating, 4.5);
    // Replaces the title from the loop with accented letters and an emoji, which takes two UTF-16
    // units in a QString.
    books[0]->setValue(Book::title, u"Ünïcödé 😀"_s);
    auto shelf = context.insert<Shelf>();
    shelf->setValue(Shelf::open, true);
    shelf->setValue(Shelf::size, qint64(-7));
    ASSERT_TRUE(context.save());

    Peek peek(store.path);
    // Installed only after the first save, so the log holds nothing but the writes of the later
    // ones.
    peek.logWrites();
    books[1]->setValue(Book::title, u"renamed"_s);
    books[2]->addObject(Book::labels, label.get());
    books[2]->setValue(Book::title, u"book 2"_s); // same value: not a change
    ASSERT_TRUE(context.save());
    // The row ids give the order of writing. One changed title and one new membership make two
    // entries; the third book's own row does not appear although a label was added to it.
    EXPECT_EQ(peek.column("SELECT entry FROM log ORDER BY rowid"),
        (QStringList { u"Book UPDATE"_s, u"Book_labels INSERT"_s }));
    EXPECT_FALSE(context.hasChanges());
    ASSERT_TRUE(context.save()); // nothing left: nothing written
    // Still the same two entries, so the save without changes touched no row.
    EXPECT_EQ(peek.column("SELECT count(*) FROM log"), QStringList { u"2"_s });

    auto reopened = store.open();
    FetchRequest<Book> request;
    // Finding the book by its id also shows that a predicate on this type works against loaded
    // values.
    request.predicate = ComparisonPredicate(u"id"_s, Predicate::Operator::equalTo, id);
    auto found = reopened->fetch(request);
    ASSERT_TRUE(found && found->size() == 1);
    const Book& book = *found->first();
    EXPECT_EQ(book.value(Book::title), ObjectValue(u"Ünïcödé 😀"_s));
    EXPECT_EQ(book.value(Book::addedAt), ObjectValue(when));
    EXPECT_EQ(book.value(Book::rating), ObjectValue(4.5));
    auto shelves = reopened->fetch(FetchRequest<Shelf>());
    ASSERT_EQ(shelves->size(), 1);
    EXPECT_EQ(shelves->first()->value(Shelf::open), ObjectValue(true));
    EXPECT_EQ(shelves->first()->value(Shelf::size), ObjectValue(qint64(-7)));
    FetchRequest<Label> labels;
    EXPECT_EQ(reopened->fetch(labels)->first()->objects(Label::books).size(), 1u);

    // Identities are never reused, also after a reopen.
    auto added = reopened->insert<Book>();
    // The third book was the last one made before, so a new identity has to lie above it even in a
    // newly opened context.
    EXPECT_GT(added->storeId(), books[2]->storeId());
}

namespace {

// A store with one saved book titled "before" whose file refuses new shelves (a trigger "refuse",
// which the peek can drop).
struct ShelvesRefused {
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    // Runs while the members are being initialised, so the store and the context have to be
    // declared above it. The book is saved before the trigger exists.
    ObjectRef<Book> existing = [this] {
        auto book = context.insert<Book>();
        book->setValue(Book::title, u"before"_s);
        EXPECT_TRUE(context.save());
        return book;
    }();
    Peek peek { store.path };
    ShelvesRefused()
    {
        // The trigger aborts the insert with its own message, which is the text the tests look for
        // in the reported error.
        peek.exec("CREATE TRIGGER refuse BEFORE INSERT ON Shelf BEGIN SELECT RAISE(ABORT, 'shelves refused'); END");
    }
};

} // namespace

TEST(ObjectContext, AFailedSaveRollsBackAndKeepsEveryChange)
{
    ShelvesRefused fixture;
    StoreFixture& store = fixture.store;
    ManagedObjectContext& context = fixture.context;
    auto& existing = fixture.existing;
    Peek& peek = fixture.peek;
    existing->setValue(Book::title, u"after"_s); // written before the failing insert...
    // Inserting this shelf is what fails, and the link from the book makes the edited book depend
    // on it.
    auto shelf = context.insert<Shelf>();
    existing->setObject(Book::shelf, shelf.get());
    QString error;
    EXPECT_FALSE(context.save(&error));
    EXPECT_TRUE(error.contains(u"shelves refused"_s)) << error.toStdString();
    // The peek is another connection and sees only committed data, so the old title means that
    // nothing of the failed save was kept.
    EXPECT_EQ(peek.column("SELECT title FROM Book"), QStringList { u"before"_s }); // ...and rolled back
    EXPECT_TRUE(context.hasChanges());
    // The shelf still counts as new, so the next save will try to insert it again.
    EXPECT_TRUE(shelf->isInserted());

    peek.exec("DROP TRIGGER refuse");
    // Nothing is set again in between: the second save has to write the edits that the first one
    // left pending.
    ASSERT_TRUE(context.save(&error)) << error.toStdString();
    EXPECT_FALSE(context.hasChanges());
    auto reopened = store.open();
    auto books = reopened->fetch(FetchRequest<Book>());
    ASSERT_EQ(books->size(), 1);
    EXPECT_EQ(books->first()->value(Book::title), ObjectValue(u"after"_s));
    // The link to the shelf was among the kept changes and reached the file together with the
    // title.
    EXPECT_NE(books->first()->object(Book::shelf), nullptr);
}

// The set-up mixes a refused object, one that depends on it, and unrelated ones, so that it shows
// exactly where the line is drawn. Later the cause is removed and the same objects must be saved.
TEST(ObjectContext, SaveAcceptedSetsAsideOnlyWhatTheStoreRefusesAndWhatPointsAtIt)
{
    ShelvesRefused fixture;
    StoreFixture& store = fixture.store;
    ManagedObjectContext& context = fixture.context;
    auto& existing = fixture.existing;
    Peek& peek = fixture.peek;
    auto shelf = context.insert<Shelf>(); // refused
    auto shelved = context.insert<Book>(); // points at the refused shelf: waits with it
    shelved->setValue(Book::title, u"shelved"_s);
    shelved->setObject(Book::shelf, shelf.get());
    auto other = context.insert<Book>(); // unrelated: saved
    other->setValue(Book::title, u"other"_s);
    existing->setValue(Book::title, u"after"_s); // an edit of a saved book: saved
    auto label = context.insert<Label>(); // a new label on the waiting book's membership: saved
    shelved->addObject(Book::labels, label.get());

    std::vector<ManagedObjectContext::Refusal> refused;
    QString error;
    // True although two objects were left out: refused objects are reported in the list, not as a
    // failure of the call.
    ASSERT_TRUE(context.saveAccepted(refused, &error)) << error.toStdString();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].object, shelf.get());
    EXPECT_TRUE(refused[0].error.contains(u"shelves refused"_s)) << refused[0].error.toStdString();
    // The shelf was refused by the store itself, so it carries the error text and waits for
    // nothing. The book comes after it and names the shelf as what it waits for.
    EXPECT_EQ(refused[0].waitsFor, nullptr);
    EXPECT_EQ(refused[1].object, shelved.get());
    EXPECT_EQ(refused[1].waitsFor, shelf.get());
    // The waiting book is missing from the file, while the edited and the unrelated one are there.
    EXPECT_EQ(peek.column("SELECT title FROM Book ORDER BY title"), (QStringList { u"after"_s, u"other"_s }));
    EXPECT_TRUE(shelf->isInserted());
    EXPECT_TRUE(shelved->isInserted());
    EXPECT_FALSE(other->hasChanges());
    // The two objects set aside keep the context changed, although what was saved no longer counts
    // as changed.
    EXPECT_TRUE(context.hasChanges());

    // A failure that is no object's own (the file is locked) sets nothing aside and saves nothing.
    peek.exec("DROP TRIGGER refuse");
    other->setValue(Book::title, u"other again"_s);
    // Takes the write lock of the file for the peek's connection, so the context's connection
    // cannot start writing.
    peek.exec("BEGIN IMMEDIATE");
    EXPECT_FALSE(context.saveAccepted(refused, &error));
    // The list still held the two refusals of the first call, so it has to be emptied and not only
    // added to.
    EXPECT_TRUE(refused.empty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(other->hasChanges());
    peek.exec("COMMIT");

    // With the trigger and the lock gone, the objects set aside go in together with the latest
    // edit, without being touched again.
    ASSERT_TRUE(context.saveAccepted(refused, &error)) << error.toStdString();
    EXPECT_TRUE(refused.empty());
    EXPECT_FALSE(context.hasChanges());
    auto reopened = store.open();
    // The edited book, the unrelated one and the one that waited.
    EXPECT_EQ(countOf<Book>(*reopened), 3);
    EXPECT_EQ(countOf<Shelf>(*reopened), 1);
    // The membership could not be written while its book was missing; it must have stayed pending
    // and been written now.
    EXPECT_EQ(peek.column("SELECT count(*) FROM Book_labels"), QStringList { u"1"_s });
}

TEST(SqliteStore, ASaveReachesTheDiskOffTheSavingThread)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    SqliteStore& file = *context.persistentStore();
    Peek peek(store.path);
    EXPECT_EQ(peek.column("PRAGMA journal_mode"), QStringList { u"wal"_s });
    // The saving connection never copies the log into the file itself.
    sqlite3_stmt* statement = nullptr;
    // Asked on the store's own connection because this setting belongs to a connection; the peek
    // would only report its own. Zero means that it is turned off.
    sqlite3_prepare_v2(file.connection(), "PRAGMA wal_autocheckpoint", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
    sqlite3_finalize(statement);

    // Each book is saved on its own, so the log receives twenty separate transactions.
    for (int i = 0; i < 20; ++i) {
        context.insert<Book>()->setValue(Book::title, QStringLiteral("book %1").arg(i));
        ASSERT_TRUE(context.save());
    }
    // The checks below need the copying to be finished, so this call has to wait for it.
    file.flush(true);
    // Everything in the log is in the file as well: a checkpoint finds nothing left to copy.
    const QStringList checkpoint = peek.column("PRAGMA wal_checkpoint(PASSIVE)");
    ASSERT_EQ(checkpoint.size(), 1); // busy, frames in the log, frames copied: one row, first column
    // Two different start values, so that a call that filled in neither could not pass as equal.
    int frames = -1;
    int copied = -2;
    sqlite3* db = nullptr;
    sqlite3_open(store.path.toUtf8().constData(), &db);
    // Reports how many frames the log holds and how many of them are in the file; equal numbers
    // mean that nothing exists in the log alone.
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(frames, copied);

    // Closing right after a save loses nothing either.
    context.insert<Book>()->setValue(Book::title, u"last"_s);
    ASSERT_TRUE(context.save());
    // This lets go of the context itself, unlike a call of the context's own reset(). The
    // references to the context and its file must not be used after it.
    store.context.reset();
    // The twenty from the loop and the last one, read by a new context.
    EXPECT_EQ(countOf<Book>(*store.open()), 21);
}

// A file backup or a sync of the data folder takes the store file alone: once a save is flushed,
// a copy of that file without its log holds it, and the log has not grown with the saves.
TEST(SqliteStore, AfterItsFlushTheStoreFileAloneHoldsTheSaveAndTheLogStaysSmall)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    SqliteStore& file = *context.persistentStore();
    QTemporaryDir copies;
    int copied = 0;
    // Each copy gets a new number because QFile::copy does not overwrite. The log is left behind
    // on purpose, so whatever the copy shows was in the store file itself.
    auto titlesInACopyOfTheFileAlone = [&] {
        const QString copy = copies.filePath(QStringLiteral("copy-%1.sqlite").arg(++copied));
        EXPECT_TRUE(QFile::copy(store.path, copy));
        // Nine characters are enough for "save 999 " with its closing space, and cut off the long
        // filler behind it.
        return Peek(copy).column("SELECT substr(title, 1, 9) FROM Book ORDER BY title");
    };

    auto book = context.insert<Book>();
    book->setValue(Book::title, u"first"_s);
    ASSERT_TRUE(context.save());
    file.flush(true);
    EXPECT_EQ(titlesInACopyOfTheFileAlone(), QStringList { u"first"_s });

    // Saves as the application makes them: each asks for a flush and goes on at once.
    const QString body(8 * 1024, u'x');
    for (int i = 0; i < 1000; ++i) {
        // The number is padded to three digits, as in "save 007 ", so each title starts with the
        // same nine-character pattern.
        book->setValue(Book::title, QStringLiteral("save %1 ").arg(i, 3, 10, QLatin1Char('0')) + body);
        ASSERT_TRUE(context.save());
    }
    // Waits for what is still outstanding, so the size of the log and the copy are looked at when
    // no flush is running.
    file.flush(true);
    EXPECT_LE(QFileInfo(store.path + u"-wal"_s).size(), WalFlusher::logSizeLimit)
        << "a log that is never copied holds every one of the 1,000 saves, more than 8 MB";
    EXPECT_EQ(titlesInACopyOfTheFileAlone(), QStringList { u"save 999 "_s });
}

// SQLite opens the log and its index beside the store as they are: anything but a regular file
// there is refused at once, naming it, and nothing is created.
TEST(SqliteStore, RefusesALogOrIndexThatIsNotARegularFile)
{
    QTemporaryDir folder;
    const QString elsewhere = folder.filePath(u"elsewhere"_s);
    // Creates an empty file as the target of the symbolic link; its size is checked at the end to
    // show that nothing was written through the link.
    QFile(elsewhere).open(QIODevice::WriteOnly);
    struct Case {
        const char* suffix;
        // Puts something at the given path and returns whether that worked, so a failed set-up is
        // not mistaken for a refusal.
        std::function<bool(const QString&)> make;
    };
    // A named pipe, a link and a folder stand for things that are not regular files. The link is
    // refused although its target is one.
    const Case cases[] = {
        { "-wal", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; } },
        { "-wal", [&](const QString& at) { return QFile::link(elsewhere, at); } },
        { "-shm", [](const QString& at) { return QDir().mkdir(at); } },
        { "-shm", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0600) == 0; } },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new store name for each case, so that nothing from the case before lies beside it.
        const QString path = folder.filePath(QStringLiteral("store-%1.sqlite").arg(++n));
        const QString companion = path + QLatin1String(c.suffix);
        ASSERT_TRUE(c.make(companion)) << companion.toStdString();
        QString error;
        // The object is made before the store exists, so a null result and the missing store file
        // together show that the check comes before SQLite creates anything.
        EXPECT_EQ(SqliteStore::open(path, model(), &error), nullptr) << companion.toStdString();
        EXPECT_TRUE(error.contains(companion + u" is not a regular file"_s)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << "nothing is created beside it";
    }
    EXPECT_EQ(QFileInfo(elsewhere).size(), 0);
}

TEST(ObjectContext, ReportsEachTurnsChangesOnceOnALaterTurn)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    testsupport::drainMainQueue(); // the load's own report
    // Records each emission with its arguments, so both the number of reports and their content
    // can be checked.
    QSignalSpy spy(&context, &ManagedObjectContext::objectsDidChange);

    // Four changes follow, to two entities, and they have to come out as one report.
    auto book = context.insert<Book>();
    book->setValue(Book::title, u"a"_s);
    book->setValue(Book::title, u"b"_s);
    auto label = context.insert<Label>();
    EXPECT_EQ(spy.count(), 0) << "never inside the change";
    testsupport::drainMainQueue();
    ASSERT_EQ(spy.count(), 1);
    const auto changes = spy.takeFirst().first().value<ObjectChanges>();
    // The report names the entities that took part; the shelf is asked for as well, to show that
    // it does not simply say yes.
    EXPECT_TRUE(changes.touches(*model()->entity(u"Book")));
    EXPECT_TRUE(changes.touches(*model()->entity(u"Label")));
    EXPECT_FALSE(changes.touches(*model()->entity(u"Shelf")));

    // A relationship change touches both ends; a save alone reports nothing.
    testsupport::drainMainQueue();
    ASSERT_TRUE(context.save());
    // Made after a save, so the only thing left to report is the new link.
    book->addObject(Book::labels, label.get());
    testsupport::drainMainQueue();
    ASSERT_EQ(spy.count(), 1);
    const auto linked = spy.takeFirst().first().value<ObjectChanges>();
    // The call was made on the book, but the label's list of books changed with it, so its entity
    // must be named too.
    EXPECT_TRUE(linked.touches(*model()->entity(u"Label")));
    ASSERT_TRUE(context.save());
    testsupport::drainMainQueue();
    EXPECT_EQ(spy.count(), 0);
}

// Follows the order of events through a log of short texts. The two receivers connected halfway
// stay connected to the end and add the same lines to both later parts.
TEST(ObjectContext, WorkAfterChangesRunsOnTheReportsTurnOnceEveryReceiverHasIt)
{
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    testsupport::drainMainQueue();
    QStringList log;

    // Outside a report: on a later turn, never inside the caller.
    context.performAfterChanges([&log] { log << u"after"_s; });
    EXPECT_TRUE(log.isEmpty());
    testsupport::drainMainQueue();
    EXPECT_EQ(log, QStringList { u"after"_s });

    // During the report on the context's own turn: once the last receiver has had it, on that
    // turn, in the order given.
    QObject::connect(&context, &ManagedObjectContext::objectsDidChange, [&] {
        log << u"first receiver"_s;
        // Asked for while the second receiver has not been called yet, so running it at once would
        // come too early for that receiver.
        context.performAfterChanges([&log] { log << u"after 1"_s; });
        context.performAfterChanges([&log] { log << u"after 2"_s; });
    });
    QObject::connect(&context, &ManagedObjectContext::objectsDidChange, [&log] { log << u"second receiver"_s; });
    log.clear();
    context.insert<Book>();
    // Queued after the insertion has already asked for its report. If the work went through the
    // queue as well, this entry would come before "after 1".
    runOnMainQueue([&log] { log << u"next turn"_s; });
    testsupport::drainMainQueue();
    EXPECT_EQ(
        log, (QStringList { u"first receiver"_s, u"second receiver"_s, u"after 1"_s, u"after 2"_s, u"next turn"_s }));

    // A report a caller asks for at once: the work waits for a later turn, not inside the call.
    log.clear();
    context.insert<Book>();
    // Here the receivers run inside this call, on the caller's stack, so the work they ask for
    // must not run before the call returns.
    context.processPendingChanges();
    EXPECT_EQ(log, (QStringList { u"first receiver"_s, u"second receiver"_s }));
    testsupport::drainMainQueue();
    EXPECT_EQ(log, (QStringList { u"first receiver"_s, u"second receiver"_s, u"after 1"_s, u"after 2"_s }));
}

TEST(ObjectContext, ResetReloadsTheStoreAndKeepsOldObjectsReadable)
{
    StoreFixture store;
    auto book = store.context->insert<Book>();
    book->setValue(Book::title, u"saved"_s);
    ASSERT_TRUE(store.context->save());
    // Never saved, so after the reset it must survive in the old object and be gone from the new
    // one.
    book->setValue(Book::title, u"unsaved"_s);

    store.context->reset();
    EXPECT_FALSE(store.context->hasChanges());
    // The old object no longer belongs to the context. It keeps its last values for whoever still
    // holds it, and setting a value has no effect.
    EXPECT_FALSE(book->isRegistered());
    EXPECT_EQ(book->value(Book::title), ObjectValue(u"unsaved"_s)); // still readable
    book->setValue(Book::title, u"ignored"_s);
    EXPECT_EQ(book->value(Book::title), ObjectValue(u"unsaved"_s));
    auto books = store.context->fetch(FetchRequest<Book>());
    ASSERT_EQ(books->size(), 1);
    // The row is the same but the object is a new one, so references from before a reset do not
    // follow the store.
    EXPECT_NE(books->first(), book);
    EXPECT_EQ(books->first()->value(Book::title), ObjectValue(u"saved"_s));

    // A forced refresh re-reads values written behind the context's back, keeping unsaved edits.
    auto second = store.context->insert<Book>();
    ASSERT_TRUE(store.context->save());
    Peek peek(store.path);
    // Written through another connection, so the context has no way of noticing. It changes the
    // rows of both books.
    peek.exec("UPDATE Book SET title = 'outside'");
    // Edited after the outside change, so the refresh finds a new value in the file and an unsaved
    // one in memory for the same property.
    second->setValue(Book::title, u"mine"_s);
    store.context->forceRefreshAllObjects();
    EXPECT_EQ(store.context->stalenessInterval(), -1.0);
    // This book had no edits, so it takes the value from the file; the second one below keeps its
    // own.
    EXPECT_EQ(books->first()->value(Book::title), ObjectValue(u"outside"_s));
    EXPECT_EQ(second->value(Book::title), ObjectValue(u"mine"_s));
}

// Every object and relationship as text, in the context's order: what a reload must give back.
QString describeLibrary(ManagedObjectContext& context)
{
    // A missing object and a value that is no text both read as "-", so an absent shelf or cover
    // still leaves a visible mark.
    auto nameOf = [](ManagedObject* object, int property) {
        const ObjectValue value = object != nullptr ? object->value(property) : ObjectValue();
        return std::holds_alternative<QString>(value) ? std::get<QString>(value) : u"-"_s;
    };
    auto namesOf = [&](const std::vector<ManagedObject*>& objects, int property) {
        QStringList names;
        for (ManagedObject* object : objects) {
            names << nameOf(object, property);
        }
        return names.join(u',');
    };
    QStringList lines;
    // A failed fetch adds no lines here, so a caller has to make sure that the text is not simply
    // empty.
    for (const auto& book : context.fetch(FetchRequest<Book>()).value_or(QList<ObjectRef<Book>>())) {
        lines << u"book %1 shelf=%2 cover=%3 labels=%4"_s.arg(nameOf(book.get(), Book::title),
            nameOf(book->object(Book::shelf), Shelf::name), nameOf(book->object(Book::cover), Cover::text),
            namesOf(book->objects(Book::labels), Label::name));
    }
    for (const auto& shelf : context.fetch(FetchRequest<Shelf>()).value_or(QList<ObjectRef<Shelf>>())) {
        lines << u"shelf %1 parent=%2 children=%3 books=%4"_s.arg(nameOf(shelf.get(), Shelf::name),
            nameOf(shelf->object(Shelf::parent), Shelf::name), namesOf(shelf->objects(Shelf::children), Shelf::name),
            namesOf(shelf->objects(Shelf::books), Book::title));
    }
    for (const auto& label : context.fetch(FetchRequest<Label>()).value_or(QList<ObjectRef<Label>>())) {
        lines << u"label %1 books=%2"_s.arg(
            nameOf(label.get(), Label::name), namesOf(label->objects(Label::books), Book::title));
    }
    for (const auto& cover : context.fetch(FetchRequest<Cover>()).value_or(QList<ObjectRef<Cover>>())) {
        lines << u"cover %1 book=%2"_s.arg(
            nameOf(cover.get(), Cover::text), nameOf(cover->object(Cover::book), Book::title));
    }
    return lines.join(u'\n');
}

// Loading finds related rows by their identities, which run without gaps in a new library and
// grow sparse as rows are deleted: every relationship comes back the same either way.
TEST(ObjectContext, ReloadLinksEveryRelationshipWhateverGapsTheIdentitiesHave)
{
    const struct {
        const char* name;
        int books;
        // A value of 1 keeps all of them, 3 keeps 20 of 60, and 999 keeps just the books 0, 999,
        // 1998 and 2997 of 3,000.
        int keepEvery; // the books kept after the deletion: every n-th
    } cases[] = {
        { "no gaps", 60, 1 },
        { "small gaps", 60, 3 },
        { "sparse", 3000, 999 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture store;
        ManagedObjectContext& context = *store.context;
        std::vector<ObjectRef<Shelf>> shelves;
        for (int i = 0; i < 4; ++i) {
            shelves.push_back(context.insert<Shelf>());
            shelves.back()->setValue(Shelf::name, u"shelf %1"_s.arg(i));
            // The first shelf becomes the parent of the other three, which gives a relationship
            // within one entity to restore.
            if (i > 0) {
                shelves.back()->setObject(Shelf::parent, shelves.front().get());
            }
        }
        std::vector<ObjectRef<Label>> labels;
        for (int i = 0; i < 3; ++i) {
            labels.push_back(context.insert<Label>());
            labels.back()->setValue(Label::name, u"label %1"_s.arg(i));
        }
        std::vector<ObjectRef<Book>> books;
        for (int i = 0; i < test.books; ++i) {
            auto book = context.insert<Book>();
            book->setValue(Book::title, u"book %1"_s.arg(i));
            // Each fifth book goes to the first shelf and the rest are spread over the other
            // three: book 10 is on shelf 0, book 7 on shelf 1 + 1 = 2.
            book->setObject(Book::shelf, shelves[static_cast<std::size_t>(i % 5 == 0 ? 0 : 1 + i % 3)].get());
            for (std::size_t l = 0; l < labels.size(); ++l) {
                // Uses the lowest three bits of the number as the choice of labels: book 5 (binary
                // 101) gets labels 0 and 2, and book 8 (1000) gets none.
                if ((i >> l) & 1) {
                    book->addObject(Book::labels, labels[l].get());
                }
            }
            auto cover = context.insert<Cover>();
            cover->setValue(Cover::text, u"cover %1"_s.arg(i));
            book->setObject(Book::cover, cover.get());
            books.push_back(book);
        }
        // Saved once with all the books, so that each has its identity before the deletions below
        // make the gaps.
        ASSERT_TRUE(context.save());
        for (int i = 0; i < test.books; ++i) {
            if (i % test.keepEvery != 0) {
                context.deleteObject(books[static_cast<std::size_t>(i)].get()); // its cover goes with it
            }
        }
        ASSERT_TRUE(context.save());
        const QString before = describeLibrary(context);
        // Guards against comparing two empty descriptions: at least one book that was kept must
        // have a label. In the sparse case books 999, 1998 and 2997 do.
        ASSERT_TRUE(before.contains(u"labels=label"_s));

        context.reset();
        // First the same context after reloading, then a newly opened one, since both have to
        // restore the links from the file.
        EXPECT_EQ(describeLibrary(context).toStdString(), before.toStdString());
        EXPECT_EQ(describeLibrary(*store.open()).toStdString(), before.toStdString());
    }
}

// Texts that repeat from row to row are made once per load and shared: every object must still
// read back exactly its own text.
TEST(ObjectContext, ReloadReadsBackEveryTextHoweverOftenItRepeats)
{
    const struct {
        const char* name;
        // Gives the title for row i, so each case decides how often and in which order its texts
        // repeat.
        std::function<QString(int)> title;
    } cases[] = {
        { "a few texts, with an empty one",
            [](int i) {
                // The two words differ only in the case of one letter, and the empty text has to
                // stay a text and not turn into nil.
                return QStringList { u"swift"_s, u""_s, u"Swift"_s }[i % 3];
            } },
        { "same length, one character apart", [](int i) { return u"lang%1"_s.arg(i % 7); } },
        { "more distinct texts than are kept", [](int i) { return u"language %1"_s.arg(i % 45); } },
        { "non-ASCII", [](int i) { return i % 2 == 0 ? u"ß \u00e9\U0001F600"_s : u"ss \u00e9\U0001F600"_s; } },
        { "unique, then repeating", [](int i) { return i < 150 ? u"title %1"_s.arg(i) : u"later"_s; } },
        { "long texts", [](int i) { return QString(60, QChar(u'a' + i % 2)); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture store;
        // Remembers the exact texts by row, because the reopened context makes new objects that
        // can only be matched by position.
        std::vector<QString> written;
        for (int i = 0; i < 300; ++i) {
            auto book = store.context->insert<Book>();
            written.push_back(test.title(i));
            book->setValue(Book::title, written.back());
        }
        ASSERT_TRUE(store.context->save());
        // Opened anew so that the titles come from the file and not from the objects that were
        // just written.
        auto reopened = store.open();
        // An unsorted fetch lists the books in the order they were made.
        const auto books = reopened->fetch(FetchRequest<Book>()).value_or(QList<ObjectRef<Book>>());
        ASSERT_EQ(books.size(), 300);
        for (int i = 0; i < 300; ++i) {
            // std::get throws if a title came back as nil, so an empty text that was lost in the
            // file does not go unnoticed.
            ASSERT_EQ(std::get<QString>(books[i]->value(Book::title)), written[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST(ObjectContext, ObjectsOutliveTheirContextWhileReferenced)
{
    ObjectRef<Book> book;
    {
        StoreFixture store;
        book = store.context->insert<Book>();
        // No variable holds this cover; after the scope ends it is reachable only through the
        // book.
        book->setObject(Book::cover, store.context->insert<Cover>().get());
        book->setValue(Book::title, u"held"_s);
    } // the fixture lets go of its context
    EXPECT_EQ(book->value(Book::title), ObjectValue(u"held"_s));
    // The link must still lead to a living object, and the next line follows it back to the book
    // to check both directions.
    ASSERT_NE(book->object(Book::cover), nullptr);
    EXPECT_EQ(book->object(Book::cover)->object(Cover::book), book.get());
}

TEST(SqliteStore, NeverTouchesAFileItCannotRead)
{
    QTemporaryDir folder;
    struct Case {
        const char* name;
        QByteArray content;
        const char* message;
    };
    // Built by running SQLite on a scratch file and reading its bytes. The temporary connection
    // closes at the end of its statement, so the file is complete when it is read.
    const QByteArray foreign = [&] {
        const QString path = folder.filePath(u"foreign.sqlite"_s);
        Peek(path).exec("CREATE TABLE notes(x)");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const QByteArray newer = [&] {
        const QString path = folder.filePath(u"newer.sqlite"_s);
        // This file has a version number and no tables, so only the version can be the reason for
        // refusing it.
        Peek(path).exec("PRAGMA user_version=9");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Three different reasons to refuse a file, each with a piece of the message that tells it
    // from the others.
    const Case cases[] = {
        { "garbage", QByteArray(4096, 'x'), "not a database" },
        { "foreign", foreign, "another kind" },
        { "newer", newer, "version 9" },
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name) + u".store"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closed before the store is opened, so that the content is really in the file; the same
        // object is opened again below to read it back.
        file.close();
        QString error;
        EXPECT_EQ(SqliteStore::open(path, model(), &error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.name << ": " << error.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, because even a harmless-looking step such as switching the
        // journal mode would alter the header of the file.
        EXPECT_EQ(file.readAll(), c.content) << c.name;
        // A log beside the file would mean that a connection had begun to write before the file
        // was refused.
        EXPECT_FALSE(QFile::exists(path + u"-wal"_s)) << c.name;
    }
}
