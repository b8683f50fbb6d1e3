// The application state: loading the stored preference once, writing it through the
// persistor, the hideDock setting in the user defaults, and the sync switch's rebuild.
#include "preferences/Store.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Persistor.h"
#include "foundation/Scheduler.h"
#include "foundation/UserDefaults.h"
#include "foundation/json/Json.h"
#include "store/StoreFixture.h"
#include "store/StoreNotifications.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// Every test gets its own temporary folder, so nothing stored by one reaches another. Member order
// matters: `defaults` takes its path from `folder`, so it must be declared after it, and it is
// destroyed before the folder goes.
struct StoreFixture : ::testing::Test {
    QTemporaryDir folder;
    std::unique_ptr<plimsworth::UserDefaults> defaults
        = std::make_unique<plimsworth::UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));

    // Every persistor built from these options works on the same file, which is how a test plays a
    // restart: it builds a second one. The folder name must agree with the path in
    // preferenceFile().
    durrowcache::Options options() const
    {
        durrowcache::Options result;
        result.directoryUrl = folder.path();
        result.folder = QStringLiteral("Default");
        return result;
    }
    QString preferenceFile() const { return folder.filePath(QStringLiteral("Default/preference")); }
    // Puts bytes in place as an earlier run would have left them, so call it before building the
    // persistor and store that should read them. Opening truncates, so an earlier content is gone.
    // A failed ASSERT leaves only this helper, not the calling test.
    void writeStored(const QByteArray& bytes)
    {
        // QFile does not create directories, so without this the open below would fail on a fresh
        // folder.
        QDir(folder.path()).mkpath(QStringLiteral("Default"));
        QFile file(preferenceFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives empty bytes for a missing file as well as for an empty one; callers cannot tell the
    // two apart.
    QByteArray readStored() const
    {
        QFile file(preferenceFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(StoreFixture, FirstStartHasTheDefaultsAndWritesThemAtTheEnd)
{
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    EXPECT_EQ(store.preference(), Preference());
    EXPECT_EQ(store.modal(), Store::Modal::onboard);
    EXPECT_FALSE(store.showsModal());
    EXPECT_TRUE(readStored().isEmpty());
    persistor.save();
    // Compares bytes, not decoded values, so it also relies on equal preferences encoding to the
    // same text.
    EXPECT_EQ(readStored(), plimsworth::Json::encode(Preference()));
}

TEST_F(StoreFixture, StoredPreferenceIsLoadedOnceAndChangesAreWrittenBySaving)
{
    Preference stored;
    stored.enablesSync = true;
    stored.favoriteTools = { QStringLiteral("JSON") };
    writeStored(plimsworth::Json::encode(stored));
    {
        // The scope ends the first store and persistor before a second pair opens the same file.
        // The store refers to the persistor, so it is declared after it and goes first.
        plimsworth::Persistor persistor(options());
        Store store(persistor, *defaults);
        EXPECT_EQ(store.preference(), stored);

        QSignalSpy changes(&store, &Store::preferenceChanged);
        Preference changed = store.preference();
        changed.showsInMenuBar = false;
        store.setPreference(changed);
        // The same value again on purpose: the signal follows each write, not each difference,
        // hence the count of 2.
        store.setPreference(changed);
        EXPECT_EQ(changes.count(), 2) << "one announcement per write";
        persistor.save();
    }
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    EXPECT_FALSE(store.preference().showsInMenuBar);
    // Only showsInMenuBar was changed; the member loaded from the file has to survive the rewrite
    // of the whole preference.
    EXPECT_TRUE(store.preference().enablesSync);
}

// A change reaches the file within about a second, without an orderly end (a kill): changes
// that keep coming put the write off no longer than that either. Reading the stored value at
// start-up writes nothing.
TEST_F(StoreFixture, AChangeReachesTheFileWithinASecondWithoutAnOrderlyEnd)
{
    using namespace std::chrono_literals;
    // Time moves only through advance(), so the delays below are exact and cost no real waiting.
    plimsworth::ScopedVirtualScheduler clock;
    // Reads what the disk holds rather than what the running store remembers. The lambda returns
    // by value, so the preference is copied out before the temporary store and its persistor are
    // destroyed.
    const auto readByAFreshStore = [this] {
        plimsworth::Persistor fresh(options());
        return Store(fresh, *defaults).preference();
    };
    Preference stored;
    stored.usesHaptic = true;
    writeStored(plimsworth::Json::encode(stored));
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    clock->advance(5s);
    persistor.waitForWrites();
    EXPECT_EQ(readStored(), plimsworth::Json::encode(stored)) << "the value read is not written back";

    Preference changed = store.preference();
    changed._appearance = Preference::Appearance::light;
    // A number as text, so that the loop below can compare what it finds on disk with its step,
    // starting from 0.
    changed.favoriteTools = { QStringLiteral("0") };
    store.setPreference(changed);
    clock->advance(1s);
    // Advancing the clock only makes the write due; this waits for it to finish before the file is
    // read.
    persistor.waitForWrites();
    EXPECT_EQ(readByAFreshStore(), changed);

    // A change every 0.3 s for 3 s: the file is never more than a second (3 changes) behind.
    for (int step = 1; step <= 10; ++step) {
        changed.favoriteTools = { QString::number(step) };
        store.setPreference(changed);
        clock->advance(300ms);
        persistor.waitForWrites();
        const QSet<QString> onDisk = readByAFreshStore().favoriteTools;
        ASSERT_EQ(onDisk.size(), 1) << "step " << step;
        // Three steps are 0.9 s, still within the second. At step 5 the file may hold 2 or
        // anything later; at steps 1 to 3 the bound is 0 or less, which the "0" written before the
        // loop already meets.
        EXPECT_GE(onDisk.begin()->toInt(), step - 3) << "step " << step;
    }
    clock->advance(1s);
    persistor.waitForWrites();
    EXPECT_EQ(readByAFreshStore(), changed);
}

TEST_F(StoreFixture, DamagedMembersFallBackOneByOne)
{
    // Two members are bad: a theme name that is not known and an object where an appearance
    // belongs. Each falls back to its default alone, while the valid members beside them are kept.
    writeStored(R"({"enablesSync":true,"editor":{"darkTheme":"solarized"},"markdownOption":{"theme":"air"},)"
                R"("favoriteTools":["Hash"],"_appearance":{"dark":{},"light":{}}})");
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    Preference expected;
    expected.enablesSync = true;
    expected.markdownOption.theme = MarkdownOption::Theme::air;
    expected.favoriteTools = { QStringLiteral("Hash") };
    EXPECT_EQ(store.preference(), expected);
}

TEST_F(StoreFixture, AFileReadOnlyWithDefaultsInPlacesIsKeptBeforeItIsWritten)
{
    Preference full;
    full.accentColorHex = QStringLiteral("FF0000");
    full._appearance = Preference::Appearance::dark;
    const QByteArray complete = plimsworth::Json::encode(full);
    // Both encodings are complete: one carries the optional members, the other leaves them out.
    // Neither counts as damaged, so neither may leave a copy.
    const QByteArray withoutOptional = plimsworth::Json::encode(Preference());
    const struct {
        QByteArray stored;
        bool kept;
    } cases[] = {
        { R"({"enablesSync":true,"usesHaptic":false,"editor":{"darkTheme":"solarized"},"markdownOption":{"theme":"air"},)"
          R"("favoriteTools":[],"showsInMenuBar":true})",
            true }, // one bad member of the editor group
        { R"({"enablesSync":true})", true }, // members missing
        { R"({"files":["a","b"]})", true }, // not a preference at all
        { R"([1,2,3])", true }, { complete, false }, { withoutOptional, false }, // the optional members may be left out
    };
    for (const auto& test : cases) {
        // All cases share one folder. A copy left by an earlier case would make exists() true for
        // the later ones that expect none.
        QFile::remove(preferenceFile() + QStringLiteral(".corrupt"));
        writeStored(test.stored);
        plimsworth::Persistor persistor(options());
        Store store(persistor, *defaults);
        // Saving replaces the stored text with a full preference. For {"enablesSync":true} that
        // would fill in the missing members, so the text as it was must be in the copy by now.
        persistor.save();
        QFile corrupt(preferenceFile() + QStringLiteral(".corrupt"));
        EXPECT_EQ(corrupt.exists(), test.kept) << test.stored.constData();
        if (test.kept) {
            ASSERT_TRUE(corrupt.open(QIODevice::ReadOnly));
            EXPECT_EQ(corrupt.readAll(), test.stored);
        }
    }
}

TEST_F(StoreFixture, UnreadableFileGivesDefaultsAndIsKeptAside)
{
    writeStored("{ not json");
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    EXPECT_EQ(store.preference(), Preference());
    persistor.save();
    QFile corrupt(preferenceFile() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(corrupt.open(QIODevice::ReadOnly));
    EXPECT_EQ(corrupt.readAll(), "{ not json");
    // The two files part here: the copy holds the unreadable bytes, the preference file a fresh
    // set of defaults.
    EXPECT_EQ(readStored(), plimsworth::Json::encode(Preference()));
}

TEST_F(StoreFixture, HideDockLivesInTheUserDefaults)
{
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    EXPECT_FALSE(store.hideDock()) << "never written";
    store.setHideDock(true);
    EXPECT_EQ(defaults->object(QStringLiteral("Store.hideDock")), QVariant(true));
    // Written past the store, so a value cached by setHideDock() would still read true on the next
    // line.
    defaults->set(false, QStringLiteral("Store.hideDock"));
    EXPECT_FALSE(store.hideDock()) << "every read goes to the defaults";

    // A second object on the same path, opened while the first is still alive, stands for the next
    // launch.
    plimsworth::UserDefaults reopened(defaults->filePath());
    EXPECT_EQ(reopened.value<bool>(QStringLiteral("Store.hideDock")), false);
}

TEST_F(StoreFixture, PersistorHooksOutliveTheStoreSafely)
{
    plimsworth::Persistor persistor(options());
    {
        Store store(persistor, *defaults);
        Preference changed;
        changed.enablesSync = true;
        store.setPreference(changed);
        persistor.save();
    }
    // The persistor outlives the store here, so whatever the store registered with it must not
    // touch the destroyed object. The value written by the first save has to remain.
    persistor.save();
    EXPECT_TRUE(plimsworth::Json::decode<Preference>(readStored()).enablesSync) << "a gone store writes nothing";
}

TEST_F(StoreFixture, SyncSwitchRebuildsOnceAfterTheLastFlipWithItsValueThen)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    storetest::DatabaseFixture database;
    plimsworth::Persistor persistor(options());
    Store store(persistor, *defaults);
    store.setDatabase(&database.database);
    // Asked when the container is built, not copied now, so the rebuild sees the switch as it
    // stands after the last flip.
    database.database.enablesSync = [&store] { return store.preference().enablesSync; };
    int announced = 0;
    QObject receiver;
    plimsworth::NotificationCenter::shared().observe(
        StoreNotifications::didSetupContainer, &receiver, [&announced] { ++announced; });

    const auto before = database.database.container();
    database.snippet(QStringLiteral("typed before the switch")); // not saved yet
    QSignalSpy changes(&store, &Store::preferenceChanged);
    store.setEnablesSync(true);
    EXPECT_TRUE(store.preference().enablesSync) << "the switch shows at once";
    scheduler->advance(std::chrono::milliseconds(1500));
    // The second flip, 1.5 s after the first, starts the 2.0 s over. Without that, the first
    // flip's rebuild would come at 2.0 s, inside the next advance, which ends at 3.499 s.
    store.setEnablesSync(false);
    EXPECT_EQ(changes.count(), 2);
    scheduler->advance(std::chrono::milliseconds(1999));
    // Runs what is queued for the main thread; otherwise the container could look unchanged merely
    // because the rebuild was still waiting there.
    testsupport::drainMainQueue();
    EXPECT_EQ(database.database.container(), before) << "nothing rebuilt within 2.0 s of the last flip";
    EXPECT_EQ(announced, 0);

    // The last millisecond: 1500 + 1999 + 1 = 3500, exactly 2.0 s after the second flip.
    scheduler->advance(std::chrono::milliseconds(1));
    testsupport::drainMainQueue();
    EXPECT_NE(database.database.container(), before);
    EXPECT_EQ(announced, 1) << "one rebuild";
    EXPECT_FALSE(database.database.container()->persistentStoreDescriptions().first().cloudKitContainerOptions)
        << "the rebuild read the switch as it was then: off";
    EXPECT_EQ(database.context().count(plimsworth::FetchRequestBase(Snippet::entityName)), 1)
        << "the pending change was saved before the rebuild";

    // Writing the preference any other way schedules nothing.
    Preference other = store.preference();
    // The switch is off by now, so this is a real change of the value, yet only setEnablesSync()
    // starts the debouncer.
    other.enablesSync = true;
    store.setPreference(other);
    EXPECT_FALSE(database.database.toggleSyncDebouncer.isPending());
}
