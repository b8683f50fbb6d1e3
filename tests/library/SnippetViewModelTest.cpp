/*
 * Exercises the model behind a snippet's tabs: listing its fragments, adding one and deleting one.
 * The fixture creates a main snippet, attaches fragments to it, and `show()` then hands it to the
 * model and reloads. The tests compare the model's own list with the stored objects, since the
 * list is sorted on reload but only appended to when a fragment is added.
 */
#include "store/StoreFixture.h"

#include "library/SnippetViewModel.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<ObjectRef<Snippet>>& snippets)
{
    QStringList list;
    for (const auto& snippet : snippets) {
        list << snippet->displayTitle();
    }
    return list;
}

struct FragmentFixture : DatabaseFixture {
    SnippetViewModel model { database };
    ObjectRef<Snippet> main = snippet(u"main"_s);

    // Only attaches the fragment in the store. The model lists it after the next `show()` or
    // `reload()`.
    ObjectRef<Snippet> fragment(const std::optional<QString>& title)
    {
        auto made = snippet(title);
        main->addFragmentsObject(made);
        return made;
    }

    // The snippet has to be set before `reload()`, which reads the fragments from it.
    void show()
    {
        model.snippet = main;
        model.setSelected(main);
        model.reload();
    }
};

} // namespace

TEST(SnippetViewModel, ReloadSortsFragmentsByDisplayTitleDescending)
{
    // Titles compare character by character and with case: "b" (98) is above "U" (85), which is
    // above "A" (65). Digits are not read as numbers, so "a2" comes before "a10" in descending
    // order. Missing and empty titles both sort as "Untitled".
    const struct {
        QList<std::optional<QString>> titles;
        QStringList expected;
    } cases[] = {
        { { u"Alpha"_s, u"beta"_s, std::nullopt }, { u"beta"_s, u"Untitled"_s, u"Alpha"_s } },
        { { u"a10"_s, u"a2"_s }, { u"a2"_s, u"a10"_s } },
        { { u""_s, u"Z"_s }, { u"Z"_s, u"Untitled"_s } },
        { {}, {} },
    };
    for (const auto& test : cases) {
        FragmentFixture fixture;
        for (const auto& title : test.titles) {
            fixture.fragment(title);
        }
        fixture.show();
        EXPECT_EQ(titles(fixture.model.fragments()), test.expected);
    }
}

TEST(SnippetViewModel, ReloadWithoutSnippetKeepsTheList)
{
    FragmentFixture fixture;
    fixture.fragment(u"one"_s);
    fixture.show();
    // Without a snippet, `reload()` leaves the old list in place instead of emptying it.
    fixture.model.snippet = nullptr;
    fixture.model.reload();
    EXPECT_EQ(titles(fixture.model.fragments()), QStringList { u"one"_s });
}

TEST(SnippetViewModel, AddFragmentAppendsAnUntitledFragmentWithTheSnippetsLanguage)
{
    FragmentFixture fixture;
    fixture.main->setLanguage(u"json"_s);
    fixture.fragment(u"b"_s);
    fixture.fragment(u"A"_s);
    fixture.show();

    // The new fragment goes to the end of the list, after "A", although its title sorts between
    // "b" and "A".
    fixture.model.addFragment();
    ASSERT_EQ(fixture.model.fragments().size(), 3);
    const auto added = fixture.model.fragments().last();
    EXPECT_EQ(added->title(), u"Untitled"_s);
    EXPECT_EQ(added->language(), u"json"_s);
    EXPECT_EQ(added->parent().get(), fixture.main.get());
    ASSERT_TRUE(added->detail());
    EXPECT_FALSE(added->detail()->text());
    // The detail object carries an identifier of its own, not the fragment's.
    EXPECT_NE(added->detail()->id(), added->id());
    EXPECT_EQ(fixture.model.selected().get(), fixture.main.get()) << "the new tab is not shown";
    EXPECT_EQ(titles(fixture.model.fragments()), (QStringList { u"b"_s, u"A"_s, u"Untitled"_s }));

    // The reload applies the sort order, which moves "Untitled" to the middle.
    fixture.model.reload();
    EXPECT_EQ(titles(fixture.model.fragments()), (QStringList { u"b"_s, u"Untitled"_s, u"A"_s }));
}

TEST(SnippetViewModel, AddFragmentNeedsASnippetAndAContainer)
{
    {
        // `show()` is not called, so the model has no snippet although the store already holds
        // one. The count is therefore compared with its earlier value, not with zero.
        FragmentFixture fixture;
        const auto before = fixture.context().count(plimsworth::FetchRequestBase(Snippet::entityName));
        fixture.model.addFragment();
        EXPECT_EQ(fixture.context().count(plimsworth::FetchRequestBase(Snippet::entityName)), before)
            << "no top-level snippet is made without a snippet";
        EXPECT_TRUE(fixture.model.fragments().isEmpty());
    }
    {
        DatabaseFixture fixture(false);
        SnippetViewModel model(fixture.database);
        model.addFragment();
        EXPECT_TRUE(model.fragments().isEmpty());
    }
}

TEST(SnippetViewModel, DeleteFragmentRemovesItEverywhereAndSelectsTheSnippet)
{
    FragmentFixture fixture;
    auto first = fixture.fragment(u"first"_s);
    auto second = fixture.fragment(u"second"_s);
    fixture.show();

    // The first deletion hits a tab that is not selected and leaves the selection alone. The
    // second hits the selected tab, so the selection falls back to the main snippet.
    fixture.model.setSelected(second);
    fixture.model.deleteFragment(first);
    EXPECT_TRUE(first->isDeleted());
    EXPECT_EQ(fixture.model.selected().get(), second.get()) << "another tab stays selected";
    EXPECT_EQ(titles(fixture.model.fragments()), QStringList { u"second"_s });

    fixture.model.deleteFragment(second);
    EXPECT_TRUE(second->isDeleted());
    EXPECT_TRUE(fixture.main->fragments().isEmpty());
    EXPECT_TRUE(fixture.model.fragments().isEmpty());
    EXPECT_EQ(fixture.model.selected().get(), fixture.main.get()) << "the deleted tab gives way to the snippet's own";
}

TEST(SnippetViewModel, DeleteFragmentWithoutContainerChangesNothing)
{
    FragmentFixture fixture;
    auto fragment = fixture.fragment(u"f"_s);
    fixture.show();
    fixture.model.setSelected(fragment);
    // The container is held here while the database goes without one, and is put back before the
    // checks.
    auto container = fixture.database.container();
    fixture.database.setContainer(nullptr);
    fixture.model.deleteFragment(fragment);
    fixture.database.setContainer(container);
    EXPECT_EQ(fixture.model.fragments().size(), 1);
    EXPECT_EQ(fragment->parent().get(), fixture.main.get());
    EXPECT_FALSE(fragment->isDeleted());
    EXPECT_EQ(fixture.model.selected().get(), fragment.get());
}
