#include "foundation/objects/FRCHandler.h"

#include "foundation/Scheduler.h"
#include "foundation/objects/TestModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testmodel;
using namespace Qt::StringLiterals;

namespace {

struct Recorder {
    std::vector<QStringList> deliveries;

    std::function<void(const QList<ObjectRef<Book>>&)> callback()
    {
        return [this](const QList<ObjectRef<Book>>& books) {
            QStringList titles;
            for (const auto& book : books) {
                const QString* title = std::get_if<QString>(&book->value(Book::title));
                titles << (title ? *title : u"-"_s);
            }
            deliveries.push_back(titles);
        };
    }
};

FetchRequest<Book> byTitle(const QString& part = {})
{
    FetchRequest<Book> request;
    if (!part.isEmpty()) {
        request.predicate = Predicate::format(u"title CONTAINS[c] %@"_s, { part });
    }
    request.sortDescriptors = { { u"title"_s, true } };
    return request;
}

ObjectRef<Book> addBook(ManagedObjectContext& context, const QString& title)
{
    auto book = context.insert<Book>();
    book->setValue(Book::title, title);
    return book;
}

} // namespace

TEST(FRCHandler, DeliversOnALaterTurnAndAfterEachBatchOfChangesOnce)
{
    StoreFixture store;
    addBook(*store.context, u"beta"_s);
    addBook(*store.context, u"alpha"_s);
    testsupport::drainMainQueue();

    Recorder recorder;
    FRCHandler<Book> handler;
    handler.onUpdate = recorder.callback();
    handler.fetch(); // before setup: nothing
    handler.setup(byTitle(), store.context);
    EXPECT_TRUE(recorder.deliveries.empty()) << "never inside setup()";
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 1u);
    EXPECT_EQ(recorder.deliveries.back(), (QStringList { u"alpha"_s, u"beta"_s }));

    // Several changes in one turn, unsaved: one more delivery with the whole list.
    auto gamma = addBook(*store.context, u"gamma"_s);
    gamma->setValue(Book::title, u"Gamma"_s);
    addBook(*store.context, u"delta"_s);
    EXPECT_EQ(recorder.deliveries.size(), 1u);
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    EXPECT_EQ(recorder.deliveries.back(), (QStringList { u"Gamma"_s, u"alpha"_s, u"beta"_s, u"delta"_s }));

    // Changes to another entity do not concern the query.
    store.context->insert<Label>();
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), 2u);

    // Saving a new matching object delivers the list with it.
    addBook(*store.context, u"epsilon"_s);
    ASSERT_TRUE(store.context->save());
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 3u);
    EXPECT_TRUE(recorder.deliveries.back().contains(u"epsilon"_s));
}

TEST(FRCHandler, SetupWithTheSameContextKeepsTheFirstRequest)
{
    StoreFixture store;
    addBook(*store.context, u"apple"_s);
    addBook(*store.context, u"banana"_s);
    testsupport::drainMainQueue(); // the inserts' own change report
    Recorder recorder;
    FRCHandler<Book> handler;
    handler.onUpdate = recorder.callback();
    handler.setup(byTitle(u"app"_s), store.context);
    handler.setup(byTitle(u"ban"_s), store.context);
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    EXPECT_EQ(recorder.deliveries[1], QStringList { u"apple"_s });

    // Another context: a new controller; the old context no longer reports.
    StoreFixture other;
    addBook(*other.context, u"cherry"_s);
    testsupport::drainMainQueue();
    auto* first = handler.frc.get();
    handler.setup(byTitle(), other.context);
    EXPECT_NE(handler.frc.get(), first);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.back(), QStringList { u"cherry"_s });
    const std::size_t before = recorder.deliveries.size();
    addBook(*store.context, u"apricot"_s);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), before);
}

TEST(FRCHandler, UpdateCopiesPredicateOrderLimitAndOffset)
{
    StoreFixture store;
    for (int i = 0; i < 70; ++i) {
        addBook(*store.context, QStringLiteral("book %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    addBook(*store.context, u"other"_s);
    testsupport::drainMainQueue();
    Recorder recorder;
    FRCHandler<Book> handler;
    handler.onUpdate = recorder.callback();
    handler.update(byTitle()); // without controller: nothing
    handler.setup(byTitle(), store.context);
    FetchRequest<Book> page = byTitle(u"book"_s);
    page.fetchLimit = 50;
    page.fetchOffset = 10;
    handler.update(page);
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    const QStringList& last = recorder.deliveries.back();
    ASSERT_EQ(last.size(), 50);
    EXPECT_EQ(last.first(), u"book 10"_s);
    EXPECT_EQ(last.last(), u"book 59"_s);
}

TEST(FRCHandler, FailuresAndReleasedHandlersDeliverNothing)
{
    StoreFixture store;
    addBook(*store.context, u"kept"_s);
    testsupport::drainMainQueue();
    Recorder recorder;
    auto handler = std::make_unique<FRCHandler<Book>>();
    handler->onUpdate = recorder.callback();
    handler->setup(byTitle(), store.context);
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 1u);

    // A fetch that fails (bad key path) delivers nothing: the receiver keeps its last list.
    handler->frc->fetchRequest().predicate = ComparisonPredicate::isNil(u"missing"_s);
    handler->fetch();
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), 1u);

    // An empty result is delivered as an empty list.
    handler->frc->fetchRequest().predicate = ComparisonPredicate::isNil(selfKeyPath);
    handler->fetch();
    testsupport::drainMainQueue();
    ASSERT_EQ(recorder.deliveries.size(), 2u);
    EXPECT_TRUE(recorder.deliveries.back().isEmpty());

    // Released right after fetch(), before the queue runs: nothing arrives.
    handler->fetch();
    handler.reset();
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), 2u);
    addBook(*store.context, u"later"_s);
    testsupport::drainMainQueue();
    EXPECT_EQ(recorder.deliveries.size(), 2u);
}

TEST(FRCHandler, AChangeArrivesOnTheTurnThatReportsItInOrderAndNeverInsideTheCaller)
{
    StoreFixture store;
    addBook(*store.context, u"alpha"_s);
    auto beta = addBook(*store.context, u"beta"_s);
    testsupport::drainMainQueue();
    QStringList log;
    FRCHandler<Book> handler;
    handler.onUpdate = [&log](const QList<ObjectRef<Book>>& books) {
        QStringList titles;
        for (const auto& book : books) {
            titles << std::get<QString>(book->value(Book::title));
        }
        log << u"list "_s + titles.join(u',');
    };
    handler.onChange = [&log](const FetchedListChanges<Book>& changes) {
        log << u"change -%1 +%2 ~%3"_s.arg(changes.removed.size())
                   .arg(changes.inserted.size())
                   .arg(changes.updated.size());
    };
    handler.setup(byTitle(), store.context);
    testsupport::drainMainQueue();
    ASSERT_EQ(log, QStringList { u"list alpha,beta"_s });
    QObject::connect(store.context.get(), &ManagedObjectContext::objectsDidChange, [&log] { log << u"report"_s; });

    // The turn that reports a change delivers it, once every receiver of the report has had it,
    // before what was queued after the change.
    log.clear();
    auto gamma = addBook(*store.context, u"gamma"_s);
    runOnMainQueue([&log] { log << u"next turn"_s; });
    testsupport::drainMainQueue();
    EXPECT_EQ(log, (QStringList { u"report"_s, u"change -0 +1 ~0"_s, u"next turn"_s }));

    // A caller that has the changes reported at once never gets the delivery inside its call.
    log.clear();
    gamma->setValue(Book::title, u"aaa"_s);
    store.context->processPendingChanges();
    EXPECT_EQ(log, QStringList { u"report"_s });
    testsupport::drainMainQueue();
    EXPECT_EQ(log, (QStringList { u"report"_s, u"change -1 +1 ~0"_s }));

    // A fetched list still waiting for its turn goes first: the change reported before it, made
    // against that list, follows it.
    log.clear();
    beta->setValue(Book::title, u"b2"_s);
    handler.fetch();
    testsupport::drainMainQueue();
    EXPECT_EQ(log, (QStringList { u"report"_s, u"list aaa,alpha,b2"_s, u"change -0 +0 ~1"_s }));
}
