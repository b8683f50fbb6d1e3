/*
 * Drives a list model over a store holding five snippets and checks which row signals each edit
 * sends. The fixture fills and saves the store, starts the group model's fetch and drains the main
 * queue so that the rows are in place. Each case then makes one edit, drains the queue again, and
 * compares the signal counts, the rows and the selection with what is expected. The cases share
 * one fixture and run in order, so each starts from the store the earlier ones left.
 */
#include "store/StoreFixture.h"

#include "library/SnippetGroupViewModel.h"
#include "library/SnippetListModel.h"

#include <QItemSelectionModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The base fixture is built first, so `database` exists by the time `model` is initialised from
// it.
struct RowsFixture : DatabaseFixture {
    SnippetGroupViewModel model { database };
    int seconds = 0;
    std::vector<ObjectRef<Snippet>> made;

    RowsFixture()
    {
        for (const QString& title : { u"alpha"_s, u"bravo"_s, u"charlie"_s, u"delta"_s, u"echo"_s }) {
            made.push_back(make(title));
        }
        database.save();
        model.startFetching();
        testsupport::drainMainQueue();
    }

    // A top-level snippet created after the previous one (the list shows the newest first).
    ObjectRef<Snippet> make(const QString& title)
    {
        auto snippet = DatabaseFixture::snippet(title);
        // The counter rises before use, so alpha gets 1700000001 and echo 1700000005. No two
        // creation dates are equal, which leaves the newest-first order without ties.
        snippet->setCreatedAt(QDateTime::fromSecsSinceEpoch(1700000000 + ++seconds, Qt::UTC));
        return snippet;
    }

    QStringList rows(const SnippetListModel& list) const
    {
        QStringList titles;
        for (int row = 0; row < list.rowCount(); ++row) {
            titles << list.data(list.index(row)).toString();
        }
        return titles;
    }

    // Runs the model's own request straight against the context, as a reference for the
    // incrementally updated rows. A failed fetch yields an empty list.
    QStringList fetchedAfresh()
    {
        QStringList titles;
        for (const auto& snippet : context().fetch(model.makeFetchRequest()).value_or(QList<ObjectRef<Snippet>>())) {
            titles << snippet->displayTitle();
        }
        return titles;
    }
};

} // namespace

// Changes reach the rows as insertions, removals and updates of the rows they touch: never a
// reset, so the selection (and whatever the view keeps per row) stays where it was.
TEST(SnippetListModel, ChangesInsertRemoveAndUpdateRowsAndKeepTheSelection)
{
    RowsFixture fixture;
    SnippetListModel rows(fixture.model);
    ASSERT_EQ(fixture.rows(rows), (QStringList { u"echo"_s, u"delta"_s, u"charlie"_s, u"bravo"_s, u"alpha"_s }));
    QItemSelectionModel selection(&rows);
    // Charlie is third in creation order and third from the newest, so `made[2]` and row 2 are the
    // same snippet.
    const ObjectRef<Snippet> selected = fixture.made[2]; // charlie
    selection.select(rows.index(2), QItemSelectionModel::Select);

    // The spies are attached after the first fill, so they count only later changes. `resets` is
    // not cleared between cases, so one reset would fail every case after it.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

    const struct {
        const char* name;
        std::function<void()> apply;
        // These count signals, not rows: a run of neighbouring rows counts once.
        int inserts, removals, updates;
    } cases[] = {
        { "the selected snippet retitled", [&] { selected->setTitle(u"charlie 2"_s); }, 0, 0, 1 },
        { "a new snippet", [&] { fixture.make(u"foxtrot"_s); }, 1, 0, 0 },
        { "a snippet deleted", [&] { fixture.context().deleteObject(fixture.made[3].get()); }, 0, 1, 0 },
        { "a snippet becomes a fragment", [&] { fixture.made[4]->addFragmentsObject(fixture.made[0]); }, 0, 1, 1 },
        { "a snippet moves to the top",
            [&] { fixture.made[1]->setCreatedAt(QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC)); }, 1, 1, 0 },
        { "the selected snippet moves",
            [&] { selected->setCreatedAt(QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC)); }, 1, 1, 0 },
        { "a mixed batch",
            [&] {
                // Golf and hotel get seconds 7 and 8, right after foxtrot's 6, so they sit next to
                // each other and arrive as one insertion.
                fixture.make(u"golf"_s);
                fixture.make(u"hotel"_s);
                fixture.made[4]->setTitle(u"echo 2"_s);
                fixture.context().deleteObject(fixture.made[1].get());
            },
            1, 1, 1 },
        { "a body typed into", [&] { fixture.made[4]->detail()->setText(u"typed"_s); }, 0, 0, 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        inserted.clear();
        removed.clear();
        changed.clear();
        test.apply();
        testsupport::drainMainQueue();
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(inserted.count(), test.inserts) << "runs of neighbouring rows are one insertion";
        EXPECT_EQ(removed.count(), test.removals);
        EXPECT_EQ(changed.count(), test.updates);
        EXPECT_EQ(fixture.rows(rows), fixture.fetchedAfresh());
        const QModelIndexList selectedRows = selection.selectedIndexes();
        // Charlie is already the last row here and its new date keeps it there, yet a changed sort
        // date is still expected as one removal and one insertion, which drops the selection.
        if (test.name == std::string("the selected snippet moves")) {
            // The view puts the selection back on an inserted row (SnippetGroupView).
            EXPECT_TRUE(selectedRows.isEmpty());
            // The date 1600000000 is the oldest, so the moved snippet is the last row. Selecting
            // it again lets the later cases find one selected row.
            selection.select(rows.index(rows.rowCount() - 1), QItemSelectionModel::Select);
            continue;
        }
        ASSERT_EQ(selectedRows.size(), 1);
        EXPECT_EQ(rows.snippet(selectedRows.first().row()), selected);
    }

    // Saving moves no row.
    inserted.clear();
    removed.clear();
    fixture.database.save();
    testsupport::drainMainQueue();
    EXPECT_EQ(inserted.count() + removed.count() + resets.count(), 0);

    // A new search is a new list: one reset.
    fixture.model.setSearchText(u"ec"_s);
    // Only "echo 2" contains "ec" among the remaining titles.
    fixture.model.refetch();
    testsupport::drainMainQueue();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(fixture.rows(rows), (QStringList { u"echo 2"_s }));
}
