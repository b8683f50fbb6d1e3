/*
 * Checks the state behind the main window's navigation: the chosen sidebar row, the root page of
 * the detail column and the pages pushed on it. The tests call the setters of RegularViewModel and
 * then read what follows from them: detailTag takes the latest selection, a newly chosen root
 * empties detailRouter, and contentRoute is worked out from tag. Signals depend on whether a new
 * value differs from the old one, so the equality of Route, SnippetSet and DetailTag has tests of
 * its own.
 */
#include "store/StoreFixture.h"

#include "app/navigation/RegularViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

// The symbol is fixed, so two fakes can differ only in name, description or groups.
class FakeTool : public StoredTool {
public:
    FakeTool(QString name, QString description, QList<ToolGroup> groups)
        : StoredTool(std::move(name), std::move(description), u"star"_s, std::move(groups))
    {
    }
};

// Each call makes a new wrapper around a new tool. Two calls with the same arguments being equal
// therefore shows comparison by value, not by address.
AnyTool tool(const QString& name, const QString& description = u"Does things"_s,
    QList<ToolGroup> groups = { ToolGroup(u"Text"_s, u"textformat"_s) })
{
    return AnyTool(FakeTool(name, description, std::move(groups)));
}

ObjectRef<Tag> makeTag(DatabaseFixture& fixture, const QString& name)
{
    auto tag = fixture.context().insert<Tag>();
    tag->setId(QUuid::createUuid());
    tag->setName(name);
    return tag;
}

} // namespace

TEST(Navigation, NewModelStartsOnAllWithNothingSelected)
{
    RegularViewModel vm;
    ASSERT_TRUE(vm.tag().has_value());
    EXPECT_EQ(*vm.tag(), Route::snippetGroup(SnippetGroup::all()));
    // Nothing selected is still a snippet root, with an empty set. The detail column has no
    // separate unset state to handle.
    EXPECT_EQ(vm.detailTag(), DetailTag::snippet({}));
    EXPECT_FALSE(vm.tool().has_value());
    EXPECT_TRUE(vm.snippets().isEmpty());
    EXPECT_FALSE(vm.showsManageTags());
    EXPECT_TRUE(vm.detailRouter().routes().isEmpty());
}

TEST(Navigation, RoutesCompareByCasePayloadAndObjectIdentity)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"Same"_s);
    auto twin = fixture.snippet(u"Same"_s); // every attribute alike but the identity
    // With the id copied too, a comparison by id would call the twins equal and fail the second
    // row of the table.
    twin->setId(a->id());
    twin->setCreatedAt(a->createdAt());
    auto folder = fixture.folder(u"Work"_s);
    auto folderTwin = fixture.folder(u"Work"_s);
    auto tag = makeTag(fixture, u"Work"_s);
    const ToolGroup text(u"Text"_s, u"textformat"_s);

    struct Case {
        const char* what;
        Route a;
        Route b;
        bool equal;
    };
    // Each row differs in one respect, named by its text. The last one pairs a tool group with the
    // group page of all, which must stay apart by kind whatever their content.
    const Case cases[] = {
        { "snippet of one object", Route::snippet(a), Route::snippet(a), true },
        { "snippets of two alike objects", Route::snippet(a), Route::snippet(twin), false },
        { "snippet and its info page", Route::snippet(a), Route::snippetInfo(a), false },
        { "info and markdown page", Route::snippetInfo(a), Route::snippetMarkdown(a), false },
        { "all and all", Route::snippetGroup(SnippetGroup::all()), Route::snippetGroup(SnippetGroup::all()), true },
        { "one folder", Route::snippetGroup(SnippetGroup::folder(folder)),
            Route::snippetGroup(SnippetGroup::folder(folder)), true },
        { "two folders of one name", Route::snippetGroup(SnippetGroup::folder(folder)),
            Route::snippetGroup(SnippetGroup::folder(folderTwin)), false },
        { "folder and tag", Route::snippetGroup(SnippetGroup::folder(folder)),
            Route::snippetGroup(SnippetGroup::tag(tag)), false },
        { "all and a folder", Route::snippetGroup(SnippetGroup::all()),
            Route::snippetGroup(SnippetGroup::folder(folder)), false },
        { "tool groups alike", Route::toolGroup(text), Route::toolGroup(ToolGroup(u"Text"_s, u"textformat"_s)), true },
        { "tool groups of one name, other symbol", Route::toolGroup(text),
            Route::toolGroup(ToolGroup(u"Text"_s, u"doc"_s)), false },
        { "two wrappers of equal tools", Route::tool(tool(u"Base64"_s)), Route::tool(tool(u"Base64"_s)), true },
        { "tools of another description", Route::tool(tool(u"Base64"_s)), Route::tool(tool(u"Base64"_s, u"Other"_s)),
            false },
        { "tools in other groups", Route::tool(tool(u"Base64"_s)), Route::tool(tool(u"Base64"_s, u"Does things"_s, {})),
            false },
        { "tool group and group page of all", Route::toolGroup(ToolGroup(u"All"_s, u"house.fill"_s)),
            Route::snippetGroup(SnippetGroup::all()), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Equality is tried both ways round, so a comparison that looks at one side only is
        // caught.
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            // Hashes are compared for equal pairs only, since unequal routes are allowed to
            // collide.
            EXPECT_EQ(qHash(c.a), qHash(c.b));
        }
    }

    // As keys of a hash set: two equal routes are one key.
    QSet<Route> routes { Route::snippet(a), Route::snippet(a), Route::snippetInfo(a), Route::snippet(twin) };
    // Four routes go in and the repeated one merges, leaving the snippet, its info page and the
    // twin.
    EXPECT_EQ(routes.size(), 3);
}

TEST(Navigation, SnippetSetsIgnoreOrderAndDuplicates)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"A"_s);
    auto b = fixture.snippet(u"B"_s);
    const SnippetSet ab { a, b };
    // Four entries shrink to two: the second b is a duplicate and the null is dropped.
    const SnippetSet ba { b, a, b, nullptr };
    EXPECT_EQ(ba.size(), 2);
    EXPECT_EQ(ab, ba);
    // The hash must not depend on insertion order, or equal sets would land in different buckets.
    EXPECT_EQ(qHash(ab), qHash(ba));
    EXPECT_NE(ab, SnippetSet { a });
    EXPECT_EQ(DetailTag::snippet(ab), DetailTag::snippet(ba));
    EXPECT_EQ(qHash(DetailTag::snippet(ab)), qHash(DetailTag::snippet(ba)));
    EXPECT_NE(DetailTag::snippet({}), DetailTag::tool(tool(u"Base64"_s)));
    EXPECT_EQ(DetailTag::tool(tool(u"Base64"_s)), DetailTag::tool(tool(u"Base64"_s)));
}

TEST(Navigation, DetailRootFollowsWhicheverSelectionChangedLast)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"A"_s);
    auto b = fixture.snippet(u"B"_s);
    const AnyTool x = tool(u"Base64"_s);
    RegularViewModel vm;

    vm.setSnippets({ a, b });
    EXPECT_EQ(vm.detailTag(), DetailTag::snippet({ a, b }));
    vm.setSnippets({});
    EXPECT_EQ(vm.detailTag(), DetailTag::snippet({}));

    // A tool, then clearing the tool choice: the tool stays shown.
    vm.setTool(x);
    EXPECT_EQ(vm.detailTag(), DetailTag::tool(x));
    // Clearing the choice is a change of the tool but gives no new page to show, so the root is
    // left alone.
    vm.setTool(std::nullopt);
    EXPECT_EQ(vm.detailTag(), DetailTag::tool(x));

    // Tool X, then snippet A, then tool X chosen again: the tool is no change, yet its page shows.
    vm.setTool(x);
    vm.setSnippets({ a });
    EXPECT_EQ(vm.detailTag(), DetailTag::snippet({ a }));
    // tool() still holds x at this point. shownTool() goes by the page on screen, which is now a
    // snippet.
    EXPECT_EQ(vm.shownTool(), std::nullopt);
    QSignalSpy toolChanges(&vm, &RegularViewModel::toolChanged);
    // An equal tool in a new wrapper: toolChanged stays silent, yet the root moves back from the
    // snippet. Returning early from setTool on an equal value would break this.
    vm.setTool(tool(u"Base64"_s));
    EXPECT_EQ(vm.detailTag(), DetailTag::tool(x));
    EXPECT_EQ(vm.shownTool(), x);
    EXPECT_EQ(toolChanges.count(), 0);
    vm.setTool(tool(u"URL"_s));
    EXPECT_EQ(vm.detailTag(), DetailTag::tool(tool(u"URL"_s)));

    // An empty selection after a tool is still a change of the snippets.
    vm.setSnippets({});
    // The selection goes from { a } to empty, which counts as a change and replaces the tool page.
    EXPECT_EQ(vm.detailTag(), DetailTag::snippet({}));
}

TEST(Navigation, NewDetailRootDropsPushedPagesOtherChangesKeepThem)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"A"_s);
    auto b = fixture.snippet(u"B"_s);
    auto folder = fixture.folder(u"Work"_s);
    RegularViewModel vm;
    // The router belongs to the model, so this reference is good only as long as vm lives.
    Router& router = vm.detailRouter();

    vm.setSnippets({ a });
    router.push(Route::snippetInfo(a));
    ASSERT_EQ(router.routes(), QList<Route> { Route::snippetInfo(a) });

    // Another sidebar row and an unchanged selection leave the stack as it was.
    vm.setTag(Route::snippetGroup(SnippetGroup::folder(folder)));
    vm.setSnippets({ a });
    // The tool is unset already, so this neither changes the root nor touches the stack.
    vm.setTool(std::nullopt);
    vm.setShowsManageTags(true);
    EXPECT_EQ(router.routes(), QList<Route> { Route::snippetInfo(a) });

    // Another snippet: the info page of A goes.
    vm.setSnippets({ b });
    EXPECT_TRUE(router.routes().isEmpty());

    // A tool chosen while a page is pushed: the page goes too, also when the tool is the root's
    // already. The tool shown is the top page's while it is a tool page.
    router.push(Route::snippetInfo(b));
    vm.setTool(tool(u"Base64"_s));
    EXPECT_TRUE(router.routes().isEmpty());
    router.push(Route::tool(tool(u"URL"_s)));
    EXPECT_EQ(vm.shownTool(), tool(u"URL"_s));
    router.push(Route::snippetInfo(b));
    // The root is still the Base64 tool, but the info page on top hides it, so no tool counts as
    // shown.
    EXPECT_EQ(vm.shownTool(), std::nullopt);
    vm.setTool(tool(u"Base64"_s));
    EXPECT_TRUE(router.routes().isEmpty());
    // With the stack empty again, the shown tool comes from the root.
    EXPECT_EQ(vm.shownTool(), tool(u"Base64"_s));

    // Back removes the last page; back on an empty stack does nothing.
    router.push(Route::snippet(a));
    router.push(Route::snippetInfo(a));
    router.pop();
    EXPECT_EQ(router.routes(), QList<Route> { Route::snippet(a) });
    // The first of these two pops removes the last page, and the second meets the empty stack.
    router.pop();
    router.pop();
    EXPECT_TRUE(router.routes().isEmpty());
}

TEST(Navigation, SignalsOnlyForRealChanges)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"A"_s);
    RegularViewModel vm;
    // The spies are connected after construction, so they count only what the setters below cause.
    QSignalSpy tag(&vm, &RegularViewModel::tagChanged);
    QSignalSpy detail(&vm, &RegularViewModel::detailTagChanged);
    QSignalSpy snippets(&vm, &RegularViewModel::snippetsChanged);
    QSignalSpy tools(&vm, &RegularViewModel::toolChanged);
    QSignalSpy routes(&vm.detailRouter(), &Router::routesChanged);

    vm.setTag(Route::snippetGroup(SnippetGroup::all()));
    vm.setSnippets({});
    vm.setTool(std::nullopt);
    // Each call repeated the starting value. Counts can't be negative, so a sum of 0 means that
    // none of the five signals fired.
    EXPECT_EQ(tag.count() + detail.count() + snippets.count() + tools.count() + routes.count(), 0);

    vm.setSnippets({ a });
    vm.setSnippets({ a });
    EXPECT_EQ(snippets.count(), 1);
    // The second identical selection adds nothing to either count: the root depends on the same
    // set and is just as unchanged.
    EXPECT_EQ(detail.count(), 1);
    vm.setTool(std::nullopt);
    EXPECT_EQ(tools.count(), 0);
    vm.setTag(std::nullopt);
    EXPECT_EQ(tag.count(), 1);
}

TEST(Navigation, ContentColumnShowsGroupsAndFallsBackToAll)
{
    DatabaseFixture fixture;
    auto a = fixture.snippet(u"A"_s);
    auto folder = fixture.folder(u"Work"_s);
    const Route all = Route::snippetGroup(SnippetGroup::all());
    const Route work = Route::snippetGroup(SnippetGroup::folder(folder));
    const Route text = Route::toolGroup(ToolGroup(u"Text"_s, u"textformat"_s));
    // Pairs a sidebar choice with the expected content column. Snippet and tool pages are not
    // groups, so like no choice at all they give the list of all snippets.
    const struct {
        std::optional<Route> tag;
        Route content;
    } cases[] = {
        { work, work },
        { text, text },
        { Route::snippet(a), all },
        { Route::tool(tool(u"Base64"_s)), all },
        { std::nullopt, all },
    };
    // One model serves all rows, so a result left over from the row before would show: after the
    // text group, a snippet must give all and not the group.
    RegularViewModel vm;
    for (const auto& c : cases) {
        vm.setTag(c.tag);
        EXPECT_EQ(vm.contentRoute(), c.content);
    }
}

TEST(Navigation, DeletingTheSelectedFolderOrTagSelectsAll)
{
    DatabaseFixture fixture;
    auto work = fixture.folder(u"Work"_s);
    auto other = fixture.folder(u"Other"_s);
    auto tag = makeTag(fixture, u"sql"_s);
    const Route all = Route::snippetGroup(SnippetGroup::all());
    RegularViewModel vm;

    // Deleting a folder that is not selected keeps the selection.
    vm.setTag(Route::snippetGroup(SnippetGroup::folder(work)));
    fixture.context().deleteObject(other.get());
    // The model has to be asked after a delete. The result tells the caller whether the selection
    // was moved.
    EXPECT_FALSE(vm.selectAllIfSelectedGroupDeleted());
    EXPECT_EQ(*vm.tag(), Route::snippetGroup(SnippetGroup::folder(work)));

    fixture.context().deleteObject(work.get());
    // The context has not been saved in between, so a pending delete is enough to count as
    // deleted.
    EXPECT_TRUE(vm.selectAllIfSelectedGroupDeleted());
    EXPECT_EQ(*vm.tag(), all);

    vm.setTag(Route::snippetGroup(SnippetGroup::tag(tag)));
    fixture.context().deleteObject(tag.get());
    EXPECT_TRUE(vm.selectAllIfSelectedGroupDeleted());
    EXPECT_EQ(*vm.tag(), all);

    // A tool group selection is never touched.
    vm.setTag(Route::toolGroup(ToolGroup(u"Text"_s, u"textformat"_s)));
    EXPECT_FALSE(vm.selectAllIfSelectedGroupDeleted());
}
