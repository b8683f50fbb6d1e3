/*
 * Checks that a fetched results controller, which updates its result list from the context's
 * changes, ends up with the same objects in the same order as a new fetch of its request. Each
 * test builds a saved library, calls performFetch on a controller and copies the result into a
 * mirror, then edits objects and calls processPendingChanges to have the edits reported. The
 * mirror replays the reported rows on its own list, so a wrong row number shows up as a difference
 * from the controller's list. The tables of requests and changes are crossed in one test, and the
 * requests are used again with random batches.
 */
#include "foundation/objects/FetchedResultsController.h"

#include "foundation/objects/TestModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace testmodel;
using namespace Qt::StringLiterals;

namespace {

// Keeps its own copy of the results by applying each reported change to the list it had.
struct Mirror : FetchedResultsControllerDelegate {
    // Must be filled from the controller after performFetch, because the row numbers of the first
    // report refer to that list.
    std::vector<ManagedObject*> list;
    // Kept in order of arrival; the tests count them to tell a batch that was reported from one
    // that was not.
    std::vector<FetchedResultsChanges> reports;

    // Left empty because the checks need row numbers, which only the other callback brings.
    void controllerDidChangeContent(FetchedResultsControllerBase&) override { }
    void controllerDidChange(FetchedResultsControllerBase& controller, const FetchedResultsChanges& changes) override
    {
        // Recorded before the early return below, so that a reset counts as a report too.
        reports.push_back(changes);
        // By now the controller holds the new list, which is where the inserted objects are looked
        // up.
        const std::vector<ManagedObject*>& now = controller.fetchedRawObjects();
        // A reset carries no rows to replay, so the new list is taken over whole.
        if (changes.reset) {
            list = now;
            return;
        }
        // Removed rows are positions in the old list in ascending order, so they are erased from
        // the back to keep the lower ones valid. With [a b c d] and removed {1, 3}, erasing 3 and
        // then 1 leaves [a c]; going forward, row 3 would already be past the end.
        for (auto row = changes.removed.rbegin(); row != changes.removed.rend(); ++row) {
            list.erase(list.begin() + *row);
        }
        // Inserted rows are positions in the new list, ascending, so whatever belongs before a row
        // is in place when its turn comes. From [a c] with inserted {1, 3}, b goes to 1 and d to
        // 3, giving [a b c d]. A moved object is in both lists, and an updated row needs no step
        // because its pointer stays the same.
        for (const int row : changes.inserted) {
            list.insert(list.begin() + row, now[static_cast<std::size_t>(row)]);
        }
    }
};

// Two shelves, two labels and twelve books with covers, saved.
struct Library {
    // Members are initialised in the order they are declared: the store first, then the context
    // taken from it, then the shelves and labels, whose initialisers already insert through that
    // context.
    StoreFixture store;
    ManagedObjectContext& context = *store.context;
    ObjectRef<ManagedObject> shelfA = shelf(u"Attic"_s);
    ObjectRef<ManagedObject> shelfB = shelf(u"Basement"_s);
    ObjectRef<ManagedObject> red = label(u"red"_s);
    ObjectRef<ManagedObject> blue = label(u"blue"_s);
    // Indexed by order of making, which is how the change cases name their books; deleted books
    // keep their slot.
    std::vector<ObjectRef<ManagedObject>> books;

    Library()
    {
        // The one capitalised title makes the difference between case-sensitive and
        // case-insensitive handling visible.
        const QStringList titles { u"alpha"_s, u"Bravo"_s, u"charlie"_s, u"delta"_s, u"echo"_s, u"foxtrot"_s, u"golf"_s,
            u"hotel"_s, u"india"_s, u"juliet"_s, u"kilo"_s, u"lima"_s };
        // The remainders spread the properties over the books. Book 4, "echo", gets day 0, rating
        // 1, the attic, the blue label and a plain cover. Even books stand in the attic, books 0,
        // 3, 6 and 9 are red, and books 0, 5 and 10 have a red cover.
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Some share a date and a rating, so ties are decided by the order of making.
            books.push_back(book(titles[i], static_cast<int>(i % 4), static_cast<double>(i % 3),
                i % 2 == 0 ? shelfA : shelfB, i % 3 == 0 ? red : blue, i % 5 == 0 ? u"red cover"_s : u"plain"_s));
        }
        // Saved here so that the edits a test makes later are the only unsaved ones.
        EXPECT_TRUE(context.save());
        // Lets the report of these insertions go out before a controller exists, so that a test
        // counts only the reports of its own changes.
        testsupport::drainMainQueue();
    }

    ObjectRef<ManagedObject> shelf(const QString& name)
    {
        auto made = context.insertObject(Shelf::entityName);
        made->setValue(Shelf::name, name);
        return made;
    }
    ObjectRef<ManagedObject> label(const QString& name)
    {
        auto made = context.insertObject(Label::entityName);
        made->setValue(Label::name, name);
        return made;
    }
    // Inserts a book together with its cover and saves nothing, so the change cases can also call
    // it as one step of a batch.
    ObjectRef<ManagedObject> book(const QString& title, int day, double rating, const ObjectRef<ManagedObject>& on,
        const ObjectRef<ManagedObject>& labelled, const QString& coverText)
    {
        auto made = context.insertObject(Book::entityName);
        made->setValue(Book::title, title);
        // Days are added as 86,400 seconds to a fixed instant in UTC, so equal day numbers give
        // exactly equal dates whatever the local time zone.
        made->setValue(Book::addedAt, QDateTime::fromSecsSinceEpoch(1700000000 + day * 86400, Qt::UTC));
        made->setValue(Book::rating, rating);
        made->setObject(Book::shelf, on.get());
        made->addObject(Book::labels, labelled.get());
        auto cover = context.insertObject(Cover::entityName);
        cover->setValue(Cover::text, coverText);
        made->setObject(Book::cover, cover.get());
        return made;
    }
    ManagedObject* coverOf(const ObjectRef<ManagedObject>& book) const { return book->object(Book::cover); }
};

struct RequestCase {
    const char* name;
    // Takes the library because some predicates hold a pointer to that library's own shelf or
    // label; a request must not be used with another library.
    std::function<FetchRequestBase(Library&)> make;
};

// The order counts: the random test makes controller c from entry c and later looks up its name by
// the same index.
const std::vector<RequestCase>& requests()
{
    static const std::vector<RequestCase> cases {
        { "every book by title",
            [](Library&) {
                FetchRequestBase request(Book::entityName);
                request.sortDescriptors = { { u"title"_s, true } };
                return request;
            } },
        { "title contains a, newest first",
            [](Library&) {
                FetchRequestBase request(Book::entityName);
                request.predicate = Predicate::format(u"title CONTAINS[c] %@"_s, { u"a"_s });
                // Six titles contain an a, and two pairs of them share a date: delta and lima on
                // day 3, alpha and india on day 0. With ties in order of making the result is
                // delta, lima, charlie, Bravo, alpha, india.
                request.sortDescriptors = { { u"addedAt"_s, false } };
                return request;
            } },
        { "on one shelf, by rating then title descending",
            [](Library& library) {
                FetchRequestBase request(Book::entityName);
                request.predicate = ComparisonPredicate(u"shelf"_s, Predicate::Operator::equalTo, library.shelfA.get());
                // Each rating occurs twice on this shelf, so the second key decides within the
                // pairs: golf, alpha, then kilo, echo, then india, charlie.
                request.sortDescriptors = { { u"rating"_s, true }, { u"title"_s, false } };
                return request;
            } },
        { "with one label, unsorted",
            [](Library& library) {
                FetchRequestBase request(Book::entityName);
                // Without sort descriptors the order of making is expected: alpha, delta, golf,
                // juliet.
                request.predicate = ComparisonPredicate(u"labels"_s, Predicate::Operator::contains, library.red.get());
                return request;
            } },
        { "cover text through a relationship, by shelf name",
            [](Library&) {
                FetchRequestBase request(Book::entityName);
                request.predicate
                    = CompoundPredicate::not_(Predicate::format(u"cover.text CONTAINS[c] %@"_s, { u"red"_s }));
                // Filter and order both depend on other objects, so a book can enter, leave or
                // move while its own values stay as they were.
                request.sortDescriptors = { { u"shelf.name"_s, true }, { u"addedAt"_s, true } };
                return request;
            } },
        { "limited to five",
            [](Library&) {
                FetchRequestBase request(Book::entityName);
                request.sortDescriptors = { { u"title"_s, true } };
                // The first five are Bravo, alpha, charlie, delta and echo. Deleting echo must
                // bring in foxtrot, which the old list never held, so rows alone cannot describe
                // the update and a reset is expected.
                request.fetchLimit = 5;
                return request;
            } },
    };
    return cases;
}

struct ChangeCase {
    const char* name;
    // Only edits; the test itself has the batch reported, so whatever one case does arrives as a
    // single report.
    std::function<void(Library&)> apply;
};

const std::vector<ChangeCase>& changes()
{
    // Each case is expected to give exactly one report for each request, also where no row
    // changes. That includes the ghost book, which is inserted and deleted before the controller
    // hears of it.
    static const std::vector<ChangeCase> cases {
        { "insert", [](Library& l) { l.book(u"mike"_s, 1, 1.0, l.shelfA, l.red, u"plain"_s); } },
        { "insert and delete in one turn",
            [](Library& l) { l.context.deleteObject(l.book(u"ghost"_s, 2, 0, l.shelfA, l.red, u"red"_s).get()); } },
        { "delete", [](Library& l) { l.context.deleteObject(l.books[4].get()); } },
        { "change that moves the sort position",
            [](Library& l) {
                // One edit for each sort key in use: zulu goes behind the other titles, 9.0 behind
                // the other ratings, and the early date to the end of a newest-first list. The new
                // title also has no a, so that book drops out of the title filter.
                l.books[0]->setValue(Book::title, u"zulu"_s);
                l.books[6]->setValue(Book::rating, 9.0);
                l.books[3]->setValue(Book::addedAt, QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
            } },
        { "change that keeps the place", [](Library& l) { l.books[5]->setValue(Book::id, QUuid::createUuid()); } },
        { "leave the predicate",
            [](Library& l) {
                l.books[0]->setValue(Book::title, u"omicron"_s); // loses its a
                // Each of these edits aims at a different filter: the title above, then the shelf,
                // the label and the cover text. The last one changes only the cover object and
                // matches "red" because the comparison ignores case.
                l.books[2]->setObject(Book::shelf, l.shelfB.get());
                l.books[3]->removeObject(Book::labels, l.red.get());
                l.coverOf(l.books[1])->setValue(Cover::text, u"Red now"_s);
            } },
        { "enter the predicate",
            [](Library& l) {
                // The reverse of the case before, filter by filter. Book 1 is blue from the start
                // and now carries both labels; book 0 has a red cover until its text becomes
                // "faded".
                l.books[4]->setValue(Book::title, u"echo a"_s);
                l.books[1]->setObject(Book::shelf, l.shelfA.get());
                l.books[1]->addObject(Book::labels, l.red.get());
                l.coverOf(l.books[0])->setValue(Cover::text, u"faded"_s);
            } },
        { "related objects change",
            [](Library& l) {
                // Attic sorts before Basement and Zenith after it, so the two shelves swap places
                // in the order by shelf name and their books move with them.
                l.shelfA->setValue(Shelf::name, u"Zenith"_s);
                // Deleting the cover also clears the book's link to it. That brings a book into
                // the batch, which a change of shelf values alone would not.
                l.context.deleteObject(l.coverOf(l.books[5]));
            } },
        { "related object deleted", [](Library& l) { l.context.deleteObject(l.shelfB.get()); } },
        { "mixed batch",
            [](Library& l) {
                l.book(u"november"_s, 0, 2.0, l.shelfB, l.red, u"red"_s);
                l.book(u"oscar"_s, 3, 0.0, l.shelfA, l.blue, u"plain"_s);
                l.context.deleteObject(l.books[7].get());
                l.books[8]->setValue(Book::title, u"aardvark"_s);
                l.books[9]->setObject(Book::shelf, l.shelfA.get());
                l.books[10]->addObject(Book::labels, l.red.get());
                // Annex sorts before Attic, so the books of this shelf, the new one among them,
                // move ahead of the other shelf's.
                l.shelfB->setValue(Shelf::name, u"Annex"_s);
            } },
    };
    return cases;
}

// Fetches in the same context, so unsaved changes are seen and the pointers can be compared with
// the controller's. A failed fetch is recorded as a test failure and gives an empty list.
std::vector<ManagedObject*> fetchedAfresh(ManagedObjectContext& context, const FetchRequestBase& request)
{
    std::vector<ManagedObject*> found;
    EXPECT_TRUE(context.fetchObjects(request, found));
    return found;
}

// Used to make a mismatch readable in the test output. Needs a title on each object, since
// std::get throws on a nil value.
QStringList titlesOf(const std::vector<ManagedObject*>& objects)
{
    QStringList titles;
    for (const ManagedObject* object : objects) {
        titles << std::get<QString>(object->value(Book::title));
    }
    return titles;
}

} // namespace

// Every kind of change, on requests of every shape: the results updated in place equal a fetch
// made afresh, and what the delegate is told turns its previous list into the new one.
TEST(FetchedResultsController, UpdatesInPlaceAsAFreshFetchWould)
{
    for (const RequestCase& requestCase : requests()) {
        for (const ChangeCase& change : changes()) {
            SCOPED_TRACE(std::string(requestCase.name) + " / " + change.name);
            // A new library for each of the 60 pairs, so no case sees the edits of another; the
            // request is made from it because it may point at its objects.
            Library library;
            const FetchRequestBase request = requestCase.make(library);
            FetchedResultsControllerBase controller(request, library.store.context);
            Mirror mirror;
            controller.setDelegate(&mirror);
            ASSERT_TRUE(controller.performFetch());
            mirror.list = controller.fetchedRawObjects();

            change.apply(library);
            // Delivers the changes right here instead of on a later turn of the main queue.
            library.context.processPendingChanges();

            ASSERT_EQ(mirror.reports.size(), 1u) << "one report per batch";
            EXPECT_EQ(mirror.reports[0].reset, request.fetchLimit > 0) << "only a limited request fetches again";
            // Compared by title first because a list of pointers says little when it fails; the
            // next line then requires the very same objects.
            EXPECT_EQ(titlesOf(controller.fetchedRawObjects()), titlesOf(fetchedAfresh(library.context, request)));
            EXPECT_EQ(controller.fetchedRawObjects(), fetchedAfresh(library.context, request));
            EXPECT_EQ(mirror.list, controller.fetchedRawObjects());

            // Saving changes nothing more in the results.
            ASSERT_TRUE(library.context.save());
            library.context.processPendingChanges();
            EXPECT_EQ(controller.fetchedRawObjects(), fetchedAfresh(library.context, request));
        }
    }
}

// The cases run one after another on the same library, so the expected row numbers of each depend
// on the ones before it and the order must be kept.
TEST(FetchedResultsController, NamesTheRowsThatChangedInPlaceMovedOrLeft)
{
    Library library;
    FetchRequestBase request(Book::entityName);
    request.sortDescriptors = { { u"title"_s, true } };
    FetchedResultsControllerBase controller(request, library.store.context);
    Mirror mirror;
    controller.setDelegate(&mirror);
    ASSERT_TRUE(controller.performFetch());
    mirror.list = controller.fetchedRawObjects();
    // Titles sort by scalars: "Bravo" first, then alpha, charlie, ...
    ASSERT_EQ(
        titlesOf(controller.fetchedRawObjects()).mid(0, 3), (QStringList { u"Bravo"_s, u"alpha"_s, u"charlie"_s }));

    struct Expected {
        const char* name;
        std::function<void()> apply;
        // Removed rows count in the list before the batch, inserted rows in the list after it.
        std::vector<int> removed, inserted, updated;
    };
    // Charlie is at row 2 and stays there. Alpha leaves row 1 and, as zulu, becomes the last of
    // twelve at row 11. Bravo is still at row 0 when it is deleted.
    const std::vector<Expected> cases {
        { "rating changed: updated in place", [&] { library.books[2]->setValue(Book::rating, 5.0); }, {}, {}, { 2 } },
        { "retitled to the end: moved", [&] { library.books[0]->setValue(Book::title, u"zulu"_s); }, { 1 }, { 11 },
            {} },
        { "deleted: removed", [&] { library.context.deleteObject(library.books[1].get()); }, { 0 }, {}, {} },
        { "unrelated entity: nothing", [&] { library.shelfA->setValue(Shelf::size, qint64(3)); }, {}, {}, {} },
    };
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.name);
        mirror.reports.clear();
        expected.apply();
        library.context.processPendingChanges();
        // For this case no report at all is expected, so it has to be handled before the check for
        // exactly one report.
        if (expected.removed.empty() && expected.inserted.empty() && expected.updated.empty()
            && std::string(expected.name).starts_with("unrelated")) {
            EXPECT_TRUE(mirror.reports.empty()) << "the batch does not touch books";
            continue;
        }
        ASSERT_EQ(mirror.reports.size(), 1u);
        EXPECT_FALSE(mirror.reports[0].reset);
        EXPECT_EQ(mirror.reports[0].removed, expected.removed);
        EXPECT_EQ(mirror.reports[0].inserted, expected.inserted);
        EXPECT_EQ(mirror.reports[0].updated, expected.updated);
        EXPECT_EQ(mirror.list, controller.fetchedRawObjects());
    }

    // A reloaded context: everything fetched again.
    mirror.reports.clear();
    // The reset replaces the context's objects by new ones, so no row of the old list can be
    // carried over and the report has to be a reset.
    library.context.reset();
    library.context.processPendingChanges();
    ASSERT_EQ(mirror.reports.size(), 1u);
    EXPECT_TRUE(mirror.reports[0].reset);
    EXPECT_EQ(controller.fetchedRawObjects(), fetchedAfresh(library.context, request));
}

// Random batches of every kind of change, many turns in a row: the results never drift from a
// fresh fetch.
TEST(FetchedResultsController, StaysEqualToAFreshFetchOverManyRandomBatches)
{
    Library library;
    // Held by pointer because setDelegate is given a mirror's address, which has to stay the same
    // while the vectors grow.
    std::vector<std::unique_ptr<FetchedResultsControllerBase>> controllers;
    std::vector<std::unique_ptr<Mirror>> mirrors;
    for (const RequestCase& requestCase : requests()) {
        controllers.push_back(
            std::make_unique<FetchedResultsControllerBase>(requestCase.make(library), library.store.context));
        mirrors.push_back(std::make_unique<Mirror>());
        controllers.back()->setDelegate(mirrors.back().get());
        ASSERT_TRUE(controllers.back()->performFetch());
        mirrors.back()->list = controllers.back()->fetchedRawObjects();
    }
    // The fixed seed repeats the same sequence from run to run, so a failing turn can be found
    // again. Another compiler or standard library may draw other batches, as the distribution and
    // the order of evaluating arguments are left to it.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QStringList words { u"a"_s, u"B"_s, u"ca"_s, u"d"_s, u"ea"_s, u"F"_s };
    for (int turn = 0; turn < 80; ++turn) {
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) {
            // Collected anew for each change, because an earlier change of the same batch may have
            // deleted a book that is still listed in the library.
            std::vector<ObjectRef<ManagedObject>> alive;
            for (const auto& book : library.books) {
                if (!book->isDeleted()) {
                    alive.push_back(book);
                }
            }
            // With no book left an insertion is the only choice; testing that first also keeps
            // pick from being called with 0 below. Otherwise about one change in six inserts.
            if (alive.empty() || pick(6) == 0) {
                library.books.push_back(library.book(words[pick(6)] + QString::number(turn), pick(4), pick(3),
                    pick(2) ? library.shelfA : library.shelfB, pick(2) ? library.red : library.blue,
                    pick(3) ? u"plain"_s : u"red"_s));
                continue;
            }
            const ObjectRef<ManagedObject>& book
                = alive[static_cast<std::size_t>(pick(static_cast<int>(alive.size())))];
            switch (pick(6)) {
            case 0:
                library.context.deleteObject(book.get());
                break;
            case 1:
                // Numbered by the place in the batch, not by the turn, so titles such as "ca1"
                // come back in later turns and make ties.
                book->setValue(Book::title, words[pick(6)] + QString::number(i));
                break;
            case 2:
                book->setValue(Book::addedAt, QDateTime::fromSecsSinceEpoch(1700000000 + pick(4) * 86400, Qt::UTC));
                book->setValue(Book::rating, static_cast<double>(pick(3)));
                break;
            case 3:
                book->setObject(Book::shelf, pick(2) ? library.shelfA.get() : library.shelfB.get());
                break;
            case 4:
                if (pick(2)) {
                    book->addObject(Book::labels, library.red.get());
                } else {
                    // The red label may not be on the book at all; removing it then has to be
                    // harmless.
                    book->removeObject(Book::labels, library.red.get());
                }
                break;
            default:
                // Objects the key paths reach, alone in their batch at times.
                if (ManagedObject* cover = library.coverOf(book)) {
                    cover->setValue(Cover::text, pick(2) ? u"red"_s : u"plain"_s);
                }
                (pick(2) ? library.shelfA : library.shelfB)->setValue(Shelf::name, words[pick(6)]);
                break;
            }
        }
        // Saves on turns 0, 7, 14 and so on, before the batch is reported, so both saved and
        // unsaved changes reach the controllers.
        if (turn % 7 == 0) {
            ASSERT_TRUE(library.context.save());
        }
        // Taken after a possible save and directly before the delivery, so the comparison below
        // covers just what processPendingChanges reports.
        std::vector<std::size_t> reportsBefore;
        std::vector<std::vector<ManagedObject*>> listsBefore;
        for (std::size_t c = 0; c < controllers.size(); ++c) {
            reportsBefore.push_back(mirrors[c]->reports.size());
            listsBefore.push_back(controllers[c]->fetchedRawObjects());
        }
        library.context.processPendingChanges();
        for (std::size_t c = 0; c < controllers.size(); ++c) {
            SCOPED_TRACE(std::string(requests()[c].name) + ", turn " + std::to_string(turn));
            const FetchRequestBase& request = controllers[c]->fetchRequest();
            if (mirrors[c]->reports.size() == reportsBefore[c]) {
                // A batch that did not touch books (only shelves or covers) changes no results
                // until the next one that does.
                ASSERT_EQ(controllers[c]->fetchedRawObjects(), listsBefore[c]);
                continue;
            }
            // Fatal checks from here on: once a list has drifted, the later turns would only
            // repeat the same failure.
            ASSERT_EQ(mirrors[c]->reports.size(), reportsBefore[c] + 1);
            ASSERT_EQ(controllers[c]->fetchedRawObjects(), fetchedAfresh(library.context, request));
            ASSERT_EQ(mirrors[c]->list, controllers[c]->fetchedRawObjects());
        }
    }
}
