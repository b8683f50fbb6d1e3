/*
 * Checks predicates and fetch requests on small object sets, comparing the results with
 * hand-written lists or with QString's own answer. Most predicate tests build the same four
 * shelves, run each case as a fetch and reduce the outcome to a list of names, so a failed fetch
 * and a wrong match surface in one comparison. The book tests cover sorting, paging, the sort
 * values handed back with the objects, and case folding. The fixtures insert objects without
 * calling save, so a fetch has to find inserts that were never explicitly saved. Expected lists
 * follow insertion order, so reordering a fixture changes them.
 */
#include "foundation/objects/Predicate.h"
#include "foundation/objects/ManagedObjectContext.h"

#include "foundation/objects/TestModel.h"

#include <gtest/gtest.h>

using namespace testmodel;
using namespace Qt::StringLiterals;
using Op = Predicate::Operator;

namespace {

// Shelves with every kind of attribute state: a value, an empty value and none.
struct Shelves {
    // Must stay the first member: the shelf initialisers below call make(), which uses
    // store.context. Members are destroyed in reverse, so the shelf references also go before the
    // store.
    StoreFixture store;
    // Declaration order is insertion order, which the expected lists rely on: Root, Café, the
    // empty name, then the unnamed shelf.
    ObjectRef<Shelf> root = make(u"Root"_s, true, 3);
    ObjectRef<Shelf> child = make(u"Café"_s, false, 0);
    ObjectRef<Shelf> empty = make(u""_s, std::nullopt, std::nullopt);
    ObjectRef<Shelf> unnamed = make(std::nullopt, std::nullopt, std::nullopt);

    // Only the to-many side is set here. The cases that query "parent" rely on the context filling
    // in the inverse, which leaves Café as the one shelf with a parent.
    Shelves() { root->addObject(Shelf::children, child.get()); }

    ObjectRef<Shelf> make(std::optional<QString> name, std::optional<bool> open, std::optional<qint64> size)
    {
        auto shelf = store.context->insert<Shelf>();
        // An absent optional leaves the attribute untouched, while an empty string is still
        // written. That is what separates the shelf named "" from the one without a name.
        if (name) {
            shelf->setValue(Shelf::name, *name);
        }
        if (open) {
            shelf->setValue(Shelf::open, *open);
        }
        if (size) {
            shelf->setValue(Shelf::size, *size);
        }
        return shelf;
    }

    // The names of the shelves the predicate matches, in insertion order ("-" for none).
    QStringList matching(const Predicate& predicate)
    {
        FetchRequest<Shelf> request;
        request.predicate = predicate;
        QString error;
        auto found = store.context->fetch(request, &error);
        if (!found) {
            // The failure becomes a single entry starting with "error: ", which no quoted name or
            // "-" can equal. The bad-query test reads the reason back from it.
            return { u"error: "_s + error };
        }
        QStringList names;
        for (const auto& shelf : *found) {
            // get_if gives null when the value holds no string, so a nil name prints as "-" and an
            // empty one as two quotes.
            const QString* name = std::get_if<QString>(&shelf->value(Shelf::name));
            names << (name ? u"'"_s + *name + u"'"_s : u"-"_s);
        }
        return names;
    }
};

} // namespace

TEST(Predicate, ComparisonsFollowTheStoreRulesForNilEmptyAndBooleans)
{
    Shelves shelves;
    struct Case {
        Predicate predicate;
        QStringList expected;
    };
    // The object comparisons take pointers from the fixture, so it has to be built before this
    // table. Nil counts as a value different from "", which is why isNotEmpty also lists the
    // unnamed shelf. A path through a nil parent, as for Root's "parent.name", yields nil and no
    // error.
    const Case cases[] = {
        { ComparisonPredicate::isNil(u"parent"_s), { u"'Root'"_s, u"''"_s, u"-"_s } },
        { ComparisonPredicate::isNotNil(u"parent"_s), { u"'Café'"_s } },
        { ComparisonPredicate::isEmpty(u"name"_s), { u"''"_s } }, // nil is not empty
        { ComparisonPredicate::isNotEmpty(u"name"_s), { u"'Root'"_s, u"'Café'"_s, u"-"_s } },
        { ComparisonPredicate::isTrue(u"open"_s), { u"'Root'"_s } }, // unset matches neither
        { ComparisonPredicate::isFalse(u"open"_s), { u"'Café'"_s } },
        { ComparisonPredicate(u"size"_s, Op::equalTo, true), {} }, // 3 is not true (1)
        { ComparisonPredicate(u"size"_s, Op::equalTo, 3.0), { u"'Root'"_s } }, // numbers by value
        { ComparisonPredicate(selfKeyPath, Op::equalTo, shelves.child.get()), { u"'Café'"_s } },
        { ComparisonPredicate(u"parent"_s, Op::equalTo, shelves.root.get()), { u"'Café'"_s } },
        { ComparisonPredicate(u"parent.name"_s, Op::equalTo, u"Root"_s), { u"'Café'"_s } }, // nil hops are nil
        { ComparisonPredicate(u"children"_s, Op::contains, shelves.child.get()), { u"'Root'"_s } },
        { ComparisonPredicate(u"name"_s, Op::equalTo, u"root"_s), {} },
        { ComparisonPredicate(u"name"_s, Op::equalTo, u"root"_s, Predicate::caseInsensitive), { u"'Root'"_s } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shelves.matching(c.predicate), c.expected) << c.predicate.description().toStdString();
    }
}

TEST(Predicate, TextSearchIsCaseInsensitiveButDiacriticSensitive)
{
    Shelves shelves;
    struct Case {
        QString format;
        QString argument;
        QStringList expected;
    };
    // Keyword and option letters work in either case, as "contains[C]" shows. The unnamed shelf
    // matches name != "Root", unlike plain SQL, where comparing NULL gives unknown and drops the
    // row. An empty needle is found in every name that exists, including the empty one.
    const Case cases[] = {
        { u"name CONTAINS[c] %@"_s, u"CAF"_s, { u"'Café'"_s } },
        { u"name CONTAINS[c] %@"_s, u"cafe"_s, {} }, // é is not e
        { u"name CONTAINS[c] %@"_s, u"CAFÉ"_s, { u"'Café'"_s } },
        { u"name CONTAINS %@"_s, u"caf"_s, {} }, // without [c] case counts
        { u"name contains[C] %@"_s, u"o"_s, { u"'Root'"_s } },
        { u"name CONTAINS[c] %@"_s, u""_s, { u"'Root'"_s, u"'Café'"_s, u"''"_s } }, // nil contains nothing
        { u"name == %@"_s, u"Root"_s, { u"'Root'"_s } },
        { u"name != %@"_s, u"Root"_s, { u"'Café'"_s, u"''"_s, u"-"_s } },
        { u"parent.name CONTAINS[c] %@"_s, u"ROO"_s, { u"'Café'"_s } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shelves.matching(Predicate::format(c.format, { c.argument })), c.expected)
            << c.format.toStdString() << " / " << c.argument.toStdString();
    }
    // The argument is a value, never part of the query's text.
    EXPECT_EQ(shelves.matching(Predicate::format(u"name == %@"_s, { u"x' OR 1=1 --"_s })), QStringList());
}

TEST(Predicate, CompoundsCombineInOrderAndEmptyListsFollowTheRules)
{
    Shelves shelves;
    // The nil-parent part keeps Root, "" and the unnamed shelf. The OR then keeps Root, which
    // contains "oo", and "", which is empty; the unnamed shelf satisfies neither branch.
    const Predicate nested = CompoundPredicate::and_({
        ComparisonPredicate::isNil(u"parent"_s),
        CompoundPredicate::or_(
            { Predicate::format(u"name CONTAINS[c] %@"_s, { u"oo"_s }), ComparisonPredicate::isEmpty(u"name"_s) }),
    });
    EXPECT_EQ(shelves.matching(nested), (QStringList { u"'Root'"_s, u"''"_s }));
    // The inner OR is parenthesised so the text keeps the grouping, and isEmpty prints as a
    // comparison with "".
    EXPECT_EQ(nested.description(), u"parent == nil AND (name CONTAINS[c] \"oo\" OR name == \"\")"_s);
    // Negation returns exactly the other two shelves. The unnamed one is among them because its
    // nil comparisons count as false, not unknown, so NOT turns the result true.
    EXPECT_EQ(shelves.matching(CompoundPredicate::not_(nested)), (QStringList { u"'Café'"_s, u"-"_s }));
    // An empty AND is true for all four shelves, while an empty OR is true for none.
    EXPECT_EQ(shelves.matching(CompoundPredicate::and_({})).size(), 4);
    EXPECT_EQ(shelves.matching(CompoundPredicate::or_({})), QStringList());
    // Evaluating on an object directly, with no fetch, must agree with the fetch above: Root
    // matches, and Café fails because it has a parent.
    EXPECT_TRUE(nested.evaluate(*shelves.root));
    EXPECT_FALSE(nested.evaluate(*shelves.child));
}

TEST(Predicate, BadQueriesFailTheFetchWithAReason)
{
    Shelves shelves;
    struct Case {
        Predicate predicate;
        QString reason;
    };
    // Building a malformed predicate does not fail by itself; the reason appears when it is
    // fetched. A path that continues through a to-many relationship, such as "children.name", is
    // refused like an unknown name, and one bad part spoils a whole compound.
    const Case cases[] = {
        { Predicate::format(u"name LIKE %@"_s, { u"x"_s }), u"unable to parse"_s },
        { Predicate::format(u"name == %@"_s, {}), u"takes one argument"_s },
        { Predicate::format(u"name CONTAINS[cd] %@"_s, { u"x"_s }), u"unsupported options"_s },
        { ComparisonPredicate::isNil(u"colour"_s), u"keypath colour not found"_s },
        { ComparisonPredicate::isNil(u"children.name"_s), u"keypath children.name not found"_s },
        { CompoundPredicate::and_({ ComparisonPredicate::isNil(u"parent"_s), ComparisonPredicate::isNil(u"nope"_s) }),
            u"keypath nope not found"_s },
    };
    for (const Case& c : cases) {
        const QStringList result = shelves.matching(c.predicate);
        // Guards the first() call below against an empty list. A single matched shelf would also
        // pass here, but its name would not contain the reason.
        ASSERT_EQ(result.size(), 1);
        EXPECT_TRUE(result.first().contains(c.reason)) << result.first().toStdString();
    }
}

TEST(FetchRequest, SortsStablyByScalarsWithNilFirstThenPages)
{
    StoreFixture store;
    // Titles in insertion order; two pairs tie.
    const std::vector<std::optional<QString>> titles
        = { u"b"_s, u"a"_s, std::nullopt, u"B"_s, u"\U0001F600"_s, u"\uFF21"_s, u"a"_s, u"b"_s };
    std::vector<ObjectRef<Book>> books;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        books.push_back(store.context->insert<Book>());
        if (titles[i]) {
            books.back()->setValue(Book::title, *titles[i]);
        }
        // The rating stores the insertion index, so a result can be traced to its book even where
        // titles tie.
        books.back()->setValue(Book::rating, double(i));
    }
    // The sort values handed back with the objects are those of each object, in the same order.
    auto expectSortValuesOfEachFound = [&](const FetchRequest<Book>& request) {
        std::vector<ManagedObject*> objects;
        std::vector<ObjectValue> values;
        ASSERT_TRUE(store.context->fetchObjects(request, objects, nullptr, &values));
        // The values form one flat list with an entry per object and sort key: key k of object i
        // sits at i * keys + k. One object with two keys gives its title at 0 and its rating at 1.
        ASSERT_EQ(values.size(), objects.size() * static_cast<std::size_t>(request.sortDescriptors.size()));
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (qsizetype k = 0; k < request.sortDescriptors.size(); ++k) {
                const int property = objects[i]->entity().propertyIndex(request.sortDescriptors[k].key);
                EXPECT_TRUE(values[i * request.sortDescriptors.size() + k] == objects[i]->value(property))
                    << "object " << i << ", key " << k;
            }
        }
    };
    auto order = [&](int limit, int offset, bool ascending) {
        FetchRequest<Book> request;
        request.sortDescriptors = { { u"title"_s, ascending } };
        // A limit of 0 means no limit: order(0, 0, true) returns all eight books.
        request.fetchLimit = limit;
        request.fetchOffset = offset;
        std::vector<int> indexes;
        const auto found = store.context->fetch(request);
        for (const auto& book : *found) {
            indexes.push_back(static_cast<int>(std::get<double>(book->value(Book::rating))));
        }
        expectSortValuesOfEachFound(request);
        return indexes;
    };
    // nil, "B", "a"(1), "a"(6), "b"(0), "b"(7), U+FF21, U+1F600 (a surrogate pair sorts last)
    EXPECT_EQ(order(0, 0, true), (std::vector<int> { 2, 3, 1, 6, 0, 7, 5, 4 }));
    // Not the plain reverse of the ascending list: ties keep insertion order in both directions,
    // so 0 still precedes 7 and 1 precedes 6. Nil moves to the end.
    EXPECT_EQ(order(0, 0, false), (std::vector<int> { 4, 5, 0, 7, 1, 6, 3, 2 }));
    // The offset is applied to the sorted list before the limit: skipping 2 and 3 leaves 1, 6, 0
    // as the next three.
    EXPECT_EQ(order(3, 2, true), (std::vector<int> { 1, 6, 0 }));
    // A limit beyond the end returns what is left, and an offset beyond the end gives an empty
    // result, not a failure.
    EXPECT_EQ(order(50, 6, true), (std::vector<int> { 5, 4 }));
    EXPECT_EQ(order(2, 20, true), std::vector<int>());
    FetchRequest<Book> one; // one object found: nothing to order, its values read all the same
    one.predicate = Predicate::format(u"title == %@"_s, { ObjectValue(u"B"_s) });
    one.sortDescriptors = { { u"title"_s, true }, { u"rating"_s, false } };
    expectSortValuesOfEachFound(one);
    FetchRequest<Book> two = one;
    // The copy keeps both sort keys. The two "a" books tie on title, so the descending rating
    // decides between them.
    two.predicate = Predicate::format(u"title == %@"_s, { ObjectValue(u"a"_s) });
    expectSortValuesOfEachFound(two);

    FetchRequest<Book> bad;
    bad.sortDescriptors = { { u"nope"_s, true } };
    QString error;
    EXPECT_FALSE(store.context->fetch(bad, &error));
    EXPECT_FALSE(error.isEmpty());

    // With no store attached, fetching, counting and saving all report failure; the insert below
    // leaves an object for the save to deal with.
    auto without = ManagedObjectContext::make(model());
    EXPECT_FALSE(without->fetch(FetchRequest<Book>(), &error));
    EXPECT_FALSE(without->count(FetchRequest<Book>()));
    without->insert<Book>();
    EXPECT_FALSE(without->save(&error));
    EXPECT_EQ(error, u"the context has no persistent store"_s);
}

TEST(Predicate, CaseInsensitiveContainsFoldsLikeQString)
{
    // The store's own search folds case without copying the text; it must agree with QString.
    StoreFixture store;
    // Chosen for folding that leaves ASCII or changes width: the Kelvin sign folds to k, long s to
    // s, three sigma forms to one, and the Deseret letters are surrogate pairs.
    const QStringList texts = {
        u"Kelvin \u212A scale"_s,
        u"long \u017Fs"_s,
        u"STRASSE stra\u00DFe"_s,
        u"\u03A3\u03C3\u03C2 sigma"_s,
        u"\U00010400 deseret \U00010428"_s,
        u"caf\u00E9 CAF\u00C9"_s,
        u"mixed ÅåÄä"_s,
        u"tail ab"_s,
    };
    // The last needles probe the end of a text: "ab" finishes exactly at the end of "tail ab",
    // while "abc" would run past it.
    const QStringList needles
        = { u"k"_s, u"K SC"_s, u"ss"_s, u"S"_s, u"\u00DF"_s, u"\u03C3"_s, u"\u03A3\u03A3"_s, u"\U00010428"_s,
              u"\U00010400 D"_s, u"\u00E9"_s, u"E"_s, u"\u00C5\u00C5"_s, u"ab"_s, u"abc"_s, u"b"_s, u"tail ab"_s };
    std::vector<ObjectRef<Book>> books;
    for (const QString& text : texts) {
        books.push_back(store.context->insert<Book>());
        books.back()->setValue(Book::title, text);
    }
    for (const QString& needle : needles) {
        const Predicate predicate = Predicate::format(u"title CONTAINS[c] %@"_s, { needle });
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // QString supplies the expected answer, so all 128 pairs of text and needle are
            // checked without a table to maintain.
            EXPECT_EQ(
                predicate.evaluate(*books[static_cast<std::size_t>(i)]), texts[i].contains(needle, Qt::CaseInsensitive))
                << texts[i].toStdString() << " / " << needle.toStdString();
        }
    }
}
