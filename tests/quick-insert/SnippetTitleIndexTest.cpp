#include "quick-insert/SnippetTitleIndex.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/PersistentContainer.h"
#include "foundation/objects/Predicate.h"
#include "store/StoreFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// What the search answered before it had an index: a fetch of the titles containing the text,
// newest first, limited.
QList<ObjectRef<Snippet>> fetched(plimsworth::ManagedObjectContext& context, const QString& text, int limit)
{
    plimsworth::FetchRequest<Snippet> request = Snippet::fetchRequest();
    request.fetchLimit = limit;
    if (!text.isEmpty()) {
        request.predicate = plimsworth::Predicate::format(u"title CONTAINS[c] %@"_s, { plimsworth::ObjectValue(text) });
    }
    request.sortDescriptors = { plimsworth::SortDescriptor { u"createdAt"_s, false } };
    return context.fetch(request).value_or(QList<ObjectRef<Snippet>> {});
}

QStringList titles(const QList<ObjectRef<Snippet>>& snippets)
{
    QStringList list;
    for (const auto& snippet : snippets) {
        list << snippet->title().value_or(u"<none>"_s);
    }
    return list;
}

const QStringList queries { u""_s, u"a"_s, u"CURL"_s, u"curl -x"_s, u"straße"_s, u"STRASSE"_s, u"ΣΊΣΥΦΟΣ"_s,
    u"σίσυφος"_s, u"\U00010428"_s /* Deseret small long I: folds its capital */, u"ǅ"_s, u"K"_s /* Kelvin sign */,
    u"zebra"_s, u"é"_s, u"e\u0301"_s, u" "_s, u"ekel"_s /* the end of one title and the start of the next */,
    QString(QChar(0xD801)) /* half a surrogate pair */ };

} // namespace

// The index answers every query as the fetch does (same snippets, same order, same limit), from
// the start and after each kind of change, with the changes of a turn seen before they are
// reported.
TEST(SnippetTitleIndex, AnswersAsTheFetchDoesThroughChanges)
{
    DatabaseFixture fixture;
    auto& context = fixture.context();
    const auto at = [](int seconds) { return QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC); };
    QList<ObjectRef<Snippet>> made;
    const QStringList texts { u"curl -X POST"_s, u"Curl upload"_s, u"Straße"_s, u"STRASSE"_s, u"Σίσυφος"_s,
        u"\U00010400 long"_s, u"ǄEMAL"_s, u"kelvin"_s, u"café"_s, u"cafe\u0301"_s, u"git stash"_s, u""_s };
    for (int i = 0; i < texts.size(); ++i) {
        auto snippet = fixture.snippet(texts[i]);
        snippet->setCreatedAt(at(i % 4)); // ties broken by store order
        made << snippet;
    }
    made << fixture.snippet(std::nullopt); // no title
    made.last()->setCreatedAt(std::nullopt); // undated: last
    auto fragment = fixture.snippet(u"curl fragment"_s);
    fragment->setParent(made[0]);
    ASSERT_TRUE(context.save());
    testsupport::drainMainQueue();

    brindlet::SnippetTitleIndex index;
    const std::shared_ptr<plimsworth::ManagedObjectContext> shared = fixture.database.viewContext();
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool drain; // report the batch before searching
    };
    const std::vector<Change> changes {
        { "none", [] {}, true },
        { "retitled", [&] { made[10]->setTitle(u"CURL pipe"_s); }, true },
        { "retitled, same turn", [&] { made[2]->setTitle(u"zebra"_s); }, false },
        { "inserted", [&] { fixture.snippet(u"newest curl"_s)->setCreatedAt(at(100)); }, true },
        { "inserted, same turn", [&] { fixture.snippet(u"a curl"_s)->setCreatedAt(at(2)); }, false },
        { "deleted", [&] { context.deleteObject(made[1].get()); }, true },
        { "date changed", [&] { made[0]->setCreatedAt(at(50)); }, true },
        { "title removed", [&] { made[3]->setTitle(std::nullopt); }, true },
        { "saved", [&] { ASSERT_TRUE(context.save()); }, true },
        { "many retitled",
            [&] {
                for (int i = 0; i < 30; ++i) {
                    made[4]->setTitle(u"Σίσυφος %1"_s.arg(i));
                    testsupport::drainMainQueue();
                }
            },
            true },
        { "refreshed", [&] { context.refreshAllObjects(); }, true },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        if (change.drain) {
            testsupport::drainMainQueue();
        }
        for (const QString& query : queries) {
            for (int limit : { 50, 2 }) {
                const auto found = index.search(shared, query, limit);
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(*found, fetched(context, query, limit))
                    << "query \"" << query.toStdString() << "\" limit " << limit << ": "
                    << titles(*found).join(u" | "_s).toStdString() << " vs "
                    << titles(fetched(context, query, limit)).join(u" | "_s).toStdString();
            }
        }
    }
}

// A new store (another library opened) is indexed afresh; without a store there is no answer.
TEST(SnippetTitleIndex, FollowsTheStoreAndFailsWithoutOne)
{
    DatabaseFixture fixture;
    fixture.snippet(u"first library"_s);
    ASSERT_TRUE(fixture.context().save());
    brindlet::SnippetTitleIndex index;
    EXPECT_EQ(
        titles(*index.search(fixture.database.viewContext(), u"library"_s, 50)), QStringList { u"first library"_s });

    fixture.database.setContainer(nullptr);
    removeStoreFiles();
    fixture.database.setContainer(fixture.database.makeContainer(false));
    testsupport::drainMainQueue();
    fixture.snippet(u"second library"_s);
    EXPECT_EQ(
        titles(*index.search(fixture.database.viewContext(), u"library"_s, 50)), QStringList { u"second library"_s });

    EXPECT_FALSE(index.search(nullptr, u"library"_s, 50).has_value());
}

// The titles are filed while the store is read, away from the main thread: once the library is
// in, no search has to build the index, and a snippet made at once (before any turn has passed)
// is found with the others.
TEST(SnippetTitleIndex, IsBuiltWhileTheStoreLoads)
{
    DatabaseFixture fixture;
    const auto at = [](int seconds) { return QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC); };
    const QStringList texts { u"curl one"_s, u"git stash"_s, u"CURL two"_s };
    for (int i = 0; i < texts.size(); ++i) {
        fixture.snippet(texts[i])->setCreatedAt(at(i));
    }
    ASSERT_TRUE(fixture.context().save());

    for (const bool background : { false, true }) {
        SCOPED_TRACE(background ? "read on a worker" : "read at once");
        QObject owner;
        brindlet::SnippetTitleIndex index;
        fixture.database.addLoadingStep(&owner, [&index](const plimsworth::PersistentContainer::LoadedObjects& loaded) {
            return [&index, contents = brindlet::SnippetTitleIndex::prepare(loaded)](
                       plimsworth::ManagedObjectContext& context) { index.adopt(context, contents); };
        });
        std::shared_ptr<plimsworth::ManagedObjectContext> context;
        if (background) {
            fixture.database.loadContainer(false);
            context = fixture.database.loadedViewContext();
        } else {
            fixture.database.setContainer(fixture.database.makeContainer(false));
            context = fixture.database.viewContext();
        }
        ASSERT_TRUE(context);
        EXPECT_TRUE(index.isBuilt(*context));

        fixture.snippet(u"curl made at once"_s)->setCreatedAt(at(10 + (background ? 1 : 0)));
        testsupport::drainMainQueue();
        EXPECT_TRUE(index.isBuilt(*context)); // the batch of that change did not make it stale
        const auto found = index.search(context, u"curl"_s, 50);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, fetched(*context, u"curl"_s, 50));
        EXPECT_EQ(found->size(), background ? 4 : 3);
        EXPECT_EQ(titles(*found).value(0), u"curl made at once"_s);
        ASSERT_TRUE(context->save());
    }
}
