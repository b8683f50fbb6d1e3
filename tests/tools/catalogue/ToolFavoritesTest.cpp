// Favourites live in the preference of the store: written by the group page's binding, stored
// by the persistor, read back on the next start.
#include "preferences/Store.h"
#include "tools/catalogue/ToolGroupView.h"

#include "foundation/Persistor.h"
#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

QStringList names(const QList<AnyTool>& tools)
{
    QStringList out;
    for (const AnyTool& tool : tools) {
        out << tool.tool().name();
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder. The
// folder is declared before defaults because the path of defaults is made from it; it is also
// removed last.
struct FavoritesFixture : ::testing::Test {
    QTemporaryDir folder;
    plimsworth::UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };

    // Gives the same location on each call, which lets a second persistor find what the first one
    // saved.
    durrowcache::Options options() const
    {
        durrowcache::Options result;
        result.directoryUrl = folder.path();
        result.folder = QStringLiteral("Default");
        return result;
    }
};

TEST_F(FavoritesFixture, AreStoredInThePreferenceAndSurviveARestart)
{
    {
        // The inner scope plays the first run of the program: its store and persistor are gone
        // before the second pair is made.
        plimsworth::Persistor persistor(options());
        Store store(persistor, defaults);
        QSignalSpy changes(&store, &Store::preferenceChanged);
        // The binding reads and writes the store's preference directly, so the store shows the new
        // set without a further step.
        const auto favorites = ToolGroupView::favoriteTools(store);
        EXPECT_TRUE(favorites.get().isEmpty());
        favorites.set({ QStringLiteral("JSON"), QStringLiteral("Regex") });
        // Setting two names at once counts as one change.
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(store.preference().favoriteTools, QSet<QString>({ QStringLiteral("JSON"), QStringLiteral("Regex") }));
        // Nothing else of the preference changes.
        Preference expected;
        expected.favoriteTools = store.preference().favoriteTools;
        EXPECT_EQ(store.preference(), expected);
        // Saves explicitly, so the reopened store does not depend on when the persistor would
        // write by itself.
        persistor.save();
    }
    plimsworth::Persistor persistor(options());
    Store reopened(persistor, defaults);
    // The tools come back sorted by name, so the unordered set still gives a fixed result.
    EXPECT_EQ(names(ToolGroupView::tools(ToolGroup::favorites(), reopened.preference().favoriteTools)),
        QStringList({ "JSON", "Regex" }));
}

TEST_F(FavoritesFixture, UnknownNamesInTheStoreAddNothing)
{
    plimsworth::Persistor persistor(options());
    Store store(persistor, defaults);
    // The set keeps the unknown name, but no tool matches it.
    ToolGroupView::favoriteTools(store).set({ QStringLiteral("Retired Tool"), QStringLiteral("XML") });
    EXPECT_EQ(
        names(ToolGroupView::tools(ToolGroup::favorites(), store.preference().favoriteTools)), QStringList({ "XML" }));
}

TEST(ToolGroupPageShared, ToolsInAGroupFollowTheSharedStore)
{
    // This store is shared by the whole process, so the empty start expected next holds only if no
    // earlier test left favourites in it.
    Store& store = Store::shared();
    EXPECT_TRUE(ToolGroupView::tools(ToolGroup::favorites()).isEmpty());
    ToolGroupView::favoriteTools(store).set({ QStringLiteral("Base64") });
    // Called without a set of names, tools reads the favourites from the shared store.
    EXPECT_EQ(names(ToolGroupView::tools(ToolGroup::favorites())), QStringList({ "Base64" }));
    EXPECT_EQ(ToolGroupView::tools(ToolGroup::all()).size(), 21);
    // Clears the favourites again for tests that run later in the same process.
    ToolGroupView::favoriteTools(store).set({});
}

} // namespace
