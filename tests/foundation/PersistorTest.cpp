/*
 * Checks how registered items travel between their owners and JSON files in a store folder.
 * Registering an item loads its file at once and hands the result to the owner's setter; a save
 * asks each getter for the current value and writes it. Saves come from a direct save() call or
 * from the shared Lifecycle object, which outlives each test's own persistor. The fixture gives
 * every test a fresh temporary directory, and the Owner helper records what its setter received,
 * so that a missing file and an unreadable one can be told apart.
 */
#include "foundation/Persistor.h"
#include "foundation/AppGroup.h"
#include "foundation/AppPaths.h"
#include "foundation/Lifecycle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using plimsworth::Lifecycle;
using plimsworth::Persistor;

namespace {

struct Preference {
    bool enablesSync = false;
    QString theme = QStringLiteral("github");

    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(enablesSync, "enablesSync");
        encoder.encode(theme, "theme");
    }
    // Both keys are required: a file lacking "theme" fails to decode as a whole rather than mixing
    // stored and default values.
    static Preference decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<bool>("enablesSync"), decoder.decode<QString>("theme") };
    }
    bool operator==(const Preference&) const = default;
};

// An owner of a preference, as the application state is: its setter ignores absent values.
struct Owner {
    Preference preference;
    // Keeps absent values too: no entry means the setter was not called (no file), while a nullopt
    // entry means a file was there but could not be used.
    std::vector<std::optional<Preference>> setterCalls;
    // Makes the getter return nothing, which a save must take as "leave the file alone".
    bool getterAbsent = false;

    Persistor::Item item(const QString& key = QStringLiteral("preference"))
    {
        // Both lambdas hold a bare `this`, so the owner must neither move nor go away while the
        // persistor may still load or save through the item.
        return Persistor::Item::codable<Preference>(
            key, [this] { return getterAbsent ? std::nullopt : std::optional<Preference>(preference); },
            [this](std::optional<Preference> stored) {
                setterCalls.push_back(stored);
                if (stored) {
                    preference = *stored;
                }
            });
    }
};

class PersistorTest : public ::testing::Test {
protected:
    durrowcache::Options options(const QString& folder = QStringLiteral("Default")) const
    {
        durrowcache::Options result;
        result.directoryUrl = m_dir.path();
        result.folder = folder;
        return result;
    }
    QString file(const QString& key) const { return m_dir.filePath(QStringLiteral("Default/") + key); }
    QByteArray read(const QString& key) const
    {
        QFile f(file(key));
        // The marker keeps a file that cannot be opened distinct from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& key, const QByteArray& bytes) const
    {
        // A test may store a file before any persistor has created the folder.
        QDir().mkpath(m_dir.filePath(QStringLiteral("Default")));
        QFile f(file(key));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PersistorTest, FirstLaunchLoadsNothingAndTerminationWritesTheJson)
{
    Persistor persistor(options());
    Owner owner;
    persistor.registerItem(owner.item());
    EXPECT_TRUE(owner.setterCalls.empty());
    EXPECT_EQ(read("preference"), QByteArray("<missing>"));

    owner.preference.theme = QStringLiteral("a/b");
    // The signal is handled before emit returns, so the file can be read on the next line. The
    // JSON writes the slash as \/, and loading turns it back into a plain one.
    emit Lifecycle::shared().willTerminate();
    EXPECT_EQ(read("preference"), QByteArray("{\"enablesSync\":false,\"theme\":\"a\\/b\"}"));

    // The next run gets the value back at registration.
    Persistor next(options());
    Owner restored;
    next.registerItem(restored.item());
    ASSERT_EQ(restored.setterCalls.size(), 1u);
    EXPECT_EQ(restored.preference.theme, QStringLiteral("a/b"));
}

TEST_F(PersistorTest, ResigningActiveWritesToo)
{
    Persistor persistor(options());
    Owner owner;
    persistor.registerItem(owner.item());
    owner.preference.enablesSync = true;
    Lifecycle::shared().resignActive();
    EXPECT_EQ(read("preference"), QByteArray("{\"enablesSync\":true,\"theme\":\"github\"}"));
}

TEST_F(PersistorTest, UnreadableFilesReachTheOwnerAsAbsentAndAreKeptAside)
{
    struct Case {
        const char* stored;
        bool loadReadsIt;
    };
    // The flag says whether load() can read the same bytes. The envelope form separates the two
    // paths: load() accepts it, but registration hands the owner nothing.
    const Case cases[] = {
        { "{\"enablesSync\": tru", false }, { "{\"enablesSync\":true}", false }, // a required key is missing
        { "{\"object\":{\"enablesSync\":true,\"theme\":\"x\"}}", true }, // the envelope form
        { "{\"enablesSync\":true,\"theme\":\"git\thub\"}", false }, // a raw tab: not JSON, so not half-read
    };
    for (const Case& c : cases) {
        write("preference", c.stored);
        // Each case starts without a copy from the round before, so the one read below was made by
        // this registration.
        QFile::remove(file("preference.corrupt"));
        Persistor persistor(options());
        Owner owner;
        persistor.registerItem(owner.item());
        ASSERT_EQ(owner.setterCalls.size(), 1u) << c.stored;
        EXPECT_EQ(owner.setterCalls[0], std::nullopt) << c.stored;
        EXPECT_EQ(owner.preference, Preference()) << "defaults kept";
        EXPECT_EQ(read("preference.corrupt"), QByteArray(c.stored));
        EXPECT_EQ(persistor.load<Preference>(QStringLiteral("preference")).has_value(), c.loadReadsIt) << c.stored;

        // The owner still holds its defaults, so this save replaces the unusable file with them;
        // only the copy keeps the old bytes.
        persistor.save();
        EXPECT_EQ(read("preference"), QByteArray("{\"enablesSync\":false,\"theme\":\"github\"}"));
        EXPECT_EQ(read("preference.corrupt"), QByteArray(c.stored)) << "the copy outlives the save";
    }
}

TEST_F(PersistorTest, AnAbsentValueLeavesTheFileAndOneFailingItemDoesNotStopTheOthers)
{
    write("preference", "{\"enablesSync\":true,\"theme\":\"kept\"}");
    Persistor persistor(options());
    Owner owner;
    Owner blocked;
    Owner other;
    persistor.registerItem(owner.item());
    persistor.registerItem(blocked.item(QStringLiteral("blocked")));
    persistor.registerItem(other.item(QStringLiteral("other")));
    // Made after registration, so only the write fails. The blocked item is registered between the
    // other two, and the file of "other" shows that the save carried on.
    QDir().mkpath(file("blocked")); // a folder where the file should be

    owner.getterAbsent = true;
    // If the absent getter were ignored, "changed" would replace "kept" in the file.
    owner.preference.theme = QStringLiteral("changed");
    persistor.save();
    EXPECT_EQ(read("preference"), QByteArray("{\"enablesSync\":true,\"theme\":\"kept\"}"));
    EXPECT_EQ(read("other"), QByteArray("{\"enablesSync\":false,\"theme\":\"github\"}"));
}

TEST_F(PersistorTest, WithoutAStoreNothingIsRegisteredOrWritten)
{
    // The store path runs through Default/plain, which is a regular file, so the folder cannot be
    // created and storage() is null. Registering, saving and loading must then all do nothing.
    write("plain", "a file where the store's folder should go");
    Persistor persistor(options(QStringLiteral("Default/plain/Store")));
    EXPECT_EQ(persistor.storage(), nullptr);
    Owner owner;
    persistor.registerItem(owner.item());
    persistor.registerItem(owner.item(QStringLiteral("second")));
    EXPECT_TRUE(persistor.items().empty());
    persistor.save();
    EXPECT_EQ(persistor.load<Preference>(QStringLiteral("preference")), std::nullopt);
}

TEST_F(PersistorTest, TheSameKeyTwiceLoadsBothAndTheLaterRegistrationWins)
{
    write("preference", "{\"enablesSync\":true,\"theme\":\"stored\"}");
    Persistor persistor(options());
    Owner first;
    Owner second;
    persistor.registerItem(first.item());
    persistor.registerItem(second.item());
    EXPECT_EQ(first.preference.theme, QStringLiteral("stored"));
    EXPECT_EQ(second.preference.theme, QStringLiteral("stored"));

    // The two owners now differ but share one file, so its content shows whose value was written
    // last; the first owner's change is lost.
    first.preference.theme = QStringLiteral("first");
    second.preference.theme = QStringLiteral("second");
    persistor.save();
    EXPECT_EQ(read("preference"), QByteArray("{\"enablesSync\":true,\"theme\":\"second\"}"));
}

TEST_F(PersistorTest, ADestroyedPersistorIgnoresLaterLifecycleEvents)
{
    // Declared outside the block so that it outlives the persistor. The missing file at the end
    // shows two things: destruction itself saves nothing, and the later signal no longer reaches
    // the item.
    Owner owner;
    {
        Persistor persistor(options());
        persistor.registerItem(owner.item());
    }
    emit Lifecycle::shared().willTerminate();
    EXPECT_EQ(read("preference"), QByteArray("<missing>"));
}

TEST_F(PersistorTest, SharedAndAppGroupStoresLiveWhereTheApplicationKeepsItsFiles)
{
    EXPECT_EQ(Persistor::shared().storage()->folderUrl(),
        plimsworth::AppPaths::applicationSupport() + "/" BRINDLET_BUNDLE_IDENTIFIER "/Default");
    EXPECT_EQ(&Persistor::shared(), &Persistor::shared());

    // With a group identifier the folder sits directly in the group container, without the bundle
    // identifier that the shared store has in its path.
    Persistor grouped(QStringLiteral("Settings"), plimsworth::AppPaths::groupIdentifier());
    EXPECT_EQ(grouped.storage()->folderUrl(), plimsworth::AppPaths::groupContainer() + "/Settings");
}
