// Values the store reads on demand: left out when the store loads, read at their first use, never
// written unless they were read or set, and not kept by passes over many objects.
#include "foundation/objects/ManagedObjectContext.h"
#include "foundation/objects/SqliteStore.h"

#include "foundation/objects/TestModel.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>

using namespace plimsworth;
using namespace Qt::StringLiterals;

namespace {

class Note final : public ManagedObject {
public:
    static inline const QString entityName = QStringLiteral("Note");
    enum { title, body };
};

std::shared_ptr<const ObjectModel> model()
{
    using P = PropertyDescription;
    P body = P::attribute(QStringLiteral("body"), AttributeType::string);
    body.loadsOnDemand = true;
    static const auto shared = std::make_shared<const ObjectModel>(QStringLiteral("Notes"), 1,
        std::vector<EntityDescription> { EntityDescription::of<Note>(
            QStringLiteral("Note"), { P::attribute(QStringLiteral("title"), AttributeType::string), body }) });
    return shared;
}

// A store file with three saved notes, and a fresh context on it that has read no body.
struct NotesFixture {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Notes.sqlite"));
    std::shared_ptr<ManagedObjectContext> context;

    NotesFixture()
    {
        auto writer = open();
        for (const QString& title : { u"alpha"_s, u"beta"_s, u"gamma"_s }) {
            auto note = writer->insert<Note>();
            note->setValue(Note::title, title);
            note->setValue(Note::body, u"body of "_s + title + u" \u00e9\u20ac"_s);
        }
        EXPECT_TRUE(writer->save());
        writer->closeStore();
        context = open();
    }

    std::shared_ptr<ManagedObjectContext> open() const { return testmodel::openContext(path, model()); }

    ObjectRef<Note> note(const QString& title)
    {
        FetchRequest<Note> request;
        request.predicate = ComparisonPredicate(u"title"_s, Predicate::Operator::equalTo, title);
        auto found = context->fetch(request);
        return found && found->size() == 1 ? found->first() : nullptr;
    }

    // The bodies in the file, read by a connection of their own.
    QStringList storedBodies() const
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT coalesce(body, '<nil>') FROM Note ORDER BY _pk", -1, &statement, nullptr);
        QStringList rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
};

} // namespace

TEST(OnDemandValues, AreLeftOutWhenLoadingAndReadAtTheirFirstUse)
{
    NotesFixture notes;
    auto beta = notes.note(u"beta"_s);
    ASSERT_TRUE(beta);
    EXPECT_TRUE(beta->isLoaded(Note::title));
    EXPECT_FALSE(beta->isLoaded(Note::body));
    EXPECT_EQ(beta->value(Note::body), ObjectValue(u"body of beta \u00e9\u20ac"_s));
    EXPECT_TRUE(beta->isLoaded(Note::body));
    EXPECT_FALSE(notes.context->hasChanges()); // reading is no change
    EXPECT_FALSE(notes.note(u"alpha"_s)->isLoaded(Note::body));
}

// Whatever is done to a note whose body was never read, the body in the file is the one the
// user last gave it: never emptied by a write of the other columns.
TEST(OnDemandValues, EditingANoteWhoseBodyWasNeverReadKeepsItsBody)
{
    const QString stored = u"body of beta \u00e9\u20ac"_s;
    struct Case {
        const char* name;
        std::function<void(Note&)> edit;
        QString expected; // beta's body in the file afterwards
        bool changes;
    };
    const std::vector<Case> cases {
        { "a new title", [](Note& n) { n.setValue(Note::title, u"renamed"_s); }, stored, true },
        { "the stored body again", [&](Note& n) { n.setValue(Note::body, stored); }, stored, false },
        { "a new body", [](Note& n) { n.setValue(Note::body, u"typed"_s); }, u"typed"_s, true },
        { "no body", [](Note& n) { n.setValue(Note::body, ObjectValue()); }, u"<nil>"_s, true },
        { "an empty body", [](Note& n) { n.setValue(Note::body, u""_s); }, u""_s, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotesFixture notes;
        auto beta = notes.note(u"beta"_s);
        c.edit(*beta);
        EXPECT_EQ(notes.context->hasChanges(), c.changes);
        ASSERT_TRUE(notes.context->save());
        const QStringList bodies = notes.storedBodies();
        ASSERT_EQ(bodies.size(), 3);
        EXPECT_EQ(bodies[0], u"body of alpha \u00e9\u20ac"_s);
        EXPECT_EQ(bodies[1], c.expected);
        EXPECT_EQ(bodies[2], u"body of gamma \u00e9\u20ac"_s);
        // A fresh context reads the same.
        auto reopened = notes.open();
        auto all = reopened->fetch(FetchRequest<Note>());
        ASSERT_EQ(all->size(), 3);
    }
}

TEST(OnDemandValues, ASearchOverBodiesFindsThemAndKeepsOnlyWhatWasReadBefore)
{
    NotesFixture notes;
    auto alpha = notes.note(u"alpha"_s);
    auto gamma = notes.note(u"gamma"_s);
    alpha->value(Note::body); // opened before the search
    gamma->setValue(Note::body, u"unsaved GAMMA text"_s); // typed, not saved

    FetchRequest<Note> request;
    request.predicate = Predicate::format(u"body CONTAINS[c] %@"_s, { u"A"_s });
    request.sortDescriptors = { { u"body"_s, true } };
    auto found = notes.context->fetch(request);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3);
    EXPECT_EQ(found->at(0), alpha);
    EXPECT_EQ(found->at(1)->value(Note::title), ObjectValue(u"beta"_s));
    EXPECT_EQ(found->at(2), gamma);

    request.predicate = Predicate::format(u"body CONTAINS[c] %@"_s, { u"gamma"_s });
    found = notes.context->fetch(request);
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->first(), gamma); // the typed text, not the stored one

    EXPECT_TRUE(alpha->isLoaded(Note::body));
    EXPECT_FALSE(notes.note(u"beta"_s)->isLoaded(Note::body));
    EXPECT_EQ(gamma->value(Note::body), ObjectValue(u"unsaved GAMMA text"_s));
    ASSERT_TRUE(notes.context->save());
    EXPECT_EQ(notes.storedBodies()[2], u"unsaved GAMMA text"_s);
}

TEST(OnDemandValues, TransientFaultsDropOnlyWhatTheyReadAndNoChange)
{
    NotesFixture notes;
    auto alpha = notes.note(u"alpha"_s);
    auto beta = notes.note(u"beta"_s);
    auto inserted = notes.context->insert<Note>();
    inserted->setValue(Note::body, u"new"_s);
    {
        ManagedObjectContext::TransientFaults transient(*notes.context);
        EXPECT_EQ(alpha->value(Note::body), ObjectValue(u"body of alpha \u00e9\u20ac"_s));
        beta->value(Note::body);
        beta->setValue(Note::body, u"edited while read"_s);
        EXPECT_EQ(inserted->value(Note::body), ObjectValue(u"new"_s));
    }
    EXPECT_FALSE(alpha->isLoaded(Note::body));
    EXPECT_EQ(alpha->value(Note::body), ObjectValue(u"body of alpha \u00e9\u20ac"_s)); // read again
    EXPECT_EQ(beta->value(Note::body), ObjectValue(u"edited while read"_s));
    EXPECT_EQ(inserted->value(Note::body), ObjectValue(u"new"_s));
    ASSERT_TRUE(notes.context->save());
    EXPECT_EQ(notes.storedBodies(),
        QStringList(
            { u"body of alpha \u00e9\u20ac"_s, u"edited while read"_s, u"body of gamma \u00e9\u20ac"_s, u"new"_s }));
}

TEST(OnDemandValues, ARefreshReadsAgainOnlyTheBodiesThatWereRead)
{
    NotesFixture notes;
    auto alpha = notes.note(u"alpha"_s);
    auto beta = notes.note(u"beta"_s);
    alpha->value(Note::body);
    {
        sqlite3* db = nullptr;
        sqlite3_open(notes.path.toUtf8().constData(), &db);
        sqlite3_exec(db, "UPDATE Note SET body = 'outside ' || title", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    notes.context->forceRefreshAllObjects();
    EXPECT_EQ(alpha->value(Note::body), ObjectValue(u"outside alpha"_s));
    EXPECT_FALSE(beta->isLoaded(Note::body));
    EXPECT_EQ(beta->value(Note::body), ObjectValue(u"outside beta"_s));
}

TEST(OnDemandValues, ABodyThatCannotBeReadIsNeverWritten)
{
    NotesFixture notes;
    auto beta = notes.note(u"beta"_s);
    notes.context->reset(); // beta is no longer registered: it reads no row
    EXPECT_EQ(beta->value(Note::body), ObjectValue());
    EXPECT_FALSE(beta->isLoaded(Note::body));
    auto again = notes.note(u"beta"_s);
    again->setValue(Note::title, u"renamed"_s);
    ASSERT_TRUE(notes.context->save());
    EXPECT_EQ(notes.storedBodies()[1], u"body of beta \u00e9\u20ac"_s);
}

// A pass reads its bodies in one read transaction of the store; a save made during the pass still
// writes (it ends that transaction), and the pass reads on afterwards, seeing what was saved.
TEST(OnDemandValues, ASaveDuringAPassWritesAndThePassReadsOn)
{
    NotesFixture notes;
    auto alpha = notes.note(u"alpha"_s);
    auto beta = notes.note(u"beta"_s);
    auto gamma = notes.note(u"gamma"_s);
    {
        ManagedObjectContext::TransientFaults transient(*notes.context);
        EXPECT_EQ(alpha->value(Note::body), ObjectValue(u"body of alpha \u00e9\u20ac"_s));
        alpha->setValue(Note::title, u"alpha saved"_s);
        QString error;
        EXPECT_TRUE(notes.context->save(&error)) << error.toStdString();
        {
            ManagedObjectContext::TransientFaults inner(*notes.context);
            EXPECT_EQ(beta->value(Note::body), ObjectValue(u"body of beta \u00e9\u20ac"_s));
        }
        gamma->setValue(Note::body, u"gamma saved"_s);
        EXPECT_TRUE(notes.context->save(&error)) << error.toStdString();
        EXPECT_EQ(alpha->value(Note::body), ObjectValue(u"body of alpha \u00e9\u20ac"_s));
    }
    EXPECT_EQ(notes.storedBodies(),
        QStringList({ u"body of alpha \u00e9\u20ac"_s, u"body of beta \u00e9\u20ac"_s, u"gamma saved"_s }));
    EXPECT_EQ(notes.open()->count(FetchRequest<Note>()).value_or(0), 3);
    auto reread = notes.open();
    FetchRequest<Note> request;
    request.predicate = ComparisonPredicate(u"title"_s, Predicate::Operator::equalTo, u"alpha saved"_s);
    EXPECT_EQ(reread->count(request).value_or(0), 1);
}

// Loading reads the columns other than the bodies from an index that holds them, so the pages of
// the bodies are not read; a store made before that index gets it when it is opened.
TEST(OnDemandValues, LoadingReadsAroundTheBodiesThroughAnIndexEveryStoreGets)
{
    NotesFixture notes;
    notes.context->closeStore();
    const auto query = [&](const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(notes.path.toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        QStringList rows;
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows.join(u' ');
    };
    const char* plan = "EXPLAIN QUERY PLAN SELECT \"_pk\", \"title\" FROM \"Note\" ORDER BY \"_pk\"";
    EXPECT_TRUE(query(plan).contains(u"COVERING INDEX Note_loading"_s)) << query(plan).toStdString();

    query("DROP INDEX \"Note_loading\""); // as a store made before the index
    EXPECT_FALSE(query(plan).contains(u"Note_loading"_s));
    notes.context = notes.open();
    EXPECT_TRUE(query(plan).contains(u"COVERING INDEX Note_loading"_s)) << query(plan).toStdString();

    auto beta = notes.note(u"beta"_s);
    ASSERT_TRUE(beta);
    EXPECT_FALSE(beta->isLoaded(Note::body));
    EXPECT_EQ(beta->value(Note::body), ObjectValue(u"body of beta \u00e9\u20ac"_s));
    EXPECT_EQ(notes.context->count(FetchRequest<Note>()).value_or(0), 3);
}
