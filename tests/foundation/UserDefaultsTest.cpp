/*
 * Exercises a key-value store kept in a JSON file, and the typed wrapper that binds one key of it
 * to a default. A successful set() reaches the disk at once, so a test can prove a change by
 * opening a second store on the same path while the first is still alive. convert() turns a stored
 * value into a requested type or gives std::nullopt, and the wrapper falls back to its default
 * when the stored value is unusable.
 */
#include "foundation/UserDefaults.h"
#include "foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using plimsworth::UserDefault;
using plimsworth::UserDefaults;

namespace {

// googletest builds a new fixture for each test, and QTemporaryDir deletes its folder when
// destroyed, so no file is left from an earlier test.
class UserDefaultsTest : public ::testing::Test {
protected:
    QString path(const char* name = "defaults.json") const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only, not from the test that called it. Opening with
// WriteOnly cuts an existing file to zero length first.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST_F(UserDefaultsTest, EveryKindSurvivesAReloadAsItself)
{
    const QDateTime date(QDate(2024, 2, 29), QTime(12, 30, 15, 250), QTimeZone::utc());
    const QVariantMap dictionary { { QStringLiteral("n"), 1 },
        { QStringLiteral("list"), QStringList { QStringLiteral("a") } } };
    {
        // The nested folders do not exist yet, so the store has to create them.
        UserDefaults defaults(path("nested/folder/defaults.json"));
        EXPECT_TRUE(defaults.set(true, QStringLiteral("flag")));
        EXPECT_TRUE(defaults.set(1, QStringLiteral("one")));
        // A JSON number does not say whether it was an integer or a double, so the kind has to be
        // saved beside the value for 1 and 1.0 to come back as different types.
        EXPECT_TRUE(defaults.set(1.0, QStringLiteral("oneDouble")));
        EXPECT_TRUE(defaults.set(QStringLiteral("true"), QStringLiteral("text")));
        EXPECT_TRUE(defaults.set(date, QStringLiteral("date")));
        // The length is explicit because the first byte is zero, which would end a plain C string.
        EXPECT_TRUE(defaults.set(QByteArray("\x00\xff", 2), QStringLiteral("data")));
        EXPECT_TRUE(defaults.set(dictionary, QStringLiteral("dict")));
        EXPECT_TRUE(defaults.set(QVariantList { false, 2.5 }, QStringLiteral("array")));
    }
    UserDefaults reloaded(path("nested/folder/defaults.json"));
    EXPECT_EQ(reloaded.object(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(reloaded.object(QStringLiteral("one")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(reloaded.object(QStringLiteral("oneDouble")).typeId(), QMetaType::Double);
    EXPECT_EQ(reloaded.object(QStringLiteral("text")), QVariant(QStringLiteral("true")));
    EXPECT_EQ(reloaded.object(QStringLiteral("date")).toDateTime(), date);
    EXPECT_EQ(reloaded.object(QStringLiteral("data")).toByteArray(), QByteArray("\x00\xff", 2));
    const QVariantMap dict = reloaded.object(QStringLiteral("dict")).toMap();
    EXPECT_EQ(dict.value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(
        UserDefaults::convert<QStringList>(dict.value(QStringLiteral("list"))), QStringList { QStringLiteral("a") });
    EXPECT_EQ(reloaded.object(QStringLiteral("array")), (QVariant(QVariantList { false, 2.5 })));
    EXPECT_FALSE(reloaded.object(QStringLiteral("missing")).isValid());

    EXPECT_TRUE(reloaded.remove(QStringLiteral("flag")));
    EXPECT_TRUE(reloaded.set(QVariant(), QStringLiteral("one")));
    // Eight keys were written; remove() drops one and setting an invalid QVariant drops another,
    // which leaves six.
    EXPECT_EQ(UserDefaults(path("nested/folder/defaults.json")).keys().size(), 6);
}

TEST_F(UserDefaultsTest, RejectsValuesItCannotKeep)
{
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.set(QPoint(1, 2), QStringLiteral("point")));
    EXPECT_FALSE(defaults.set(std::nan(""), QStringLiteral("nan")));
    EXPECT_FALSE(defaults.set(QDateTime(), QStringLiteral("date")));
    // One unsupported element rejects the whole list, so no shortened copy is stored.
    EXPECT_FALSE(defaults.set(QVariantList { QPoint() }, QStringLiteral("list")));
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST_F(UserDefaultsTest, ConvertsStoredNumbersButNotOtherKinds)
{
    struct Case {
        QVariant stored;
        // A number converts only if the target can hold it: 2 is no bool, 1.5 is neither bool nor
        // int, and 2 to the power 40 is too large for int but fits a double. Text is not parsed,
        // not even "1".
        std::optional<bool> asBool;
        std::optional<int> asInt;
        std::optional<double> asDouble;
    };
    const Case cases[] = {
        { true, true, 1, 1.0 },
        { qlonglong(0), false, 0, 0.0 },
        { qlonglong(2), std::nullopt, 2, 2.0 },
        { 1.0, true, 1, 1.0 },
        { 1.5, std::nullopt, std::nullopt, 1.5 },
        { qlonglong(1) << 40, std::nullopt, std::nullopt, double(qlonglong(1) << 40) },
        { QStringLiteral("1"), std::nullopt, std::nullopt, std::nullopt },
        { QVariant(), std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserDefaults::convert<bool>(c.stored), c.asBool) << c.stored.toString().toStdString();
        EXPECT_EQ(UserDefaults::convert<int>(c.stored), c.asInt) << c.stored.toString().toStdString();
        EXPECT_EQ(UserDefaults::convert<double>(c.stored), c.asDouble) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(UserDefaults::convert<QString>(QVariant(qlonglong(1))), std::nullopt);
    // A single number makes the list fail as a whole; it is neither skipped nor turned into text.
    EXPECT_EQ(UserDefaults::convert<QStringList>(QVariant(QVariantList { QStringLiteral("a"), 1 })), std::nullopt);
}

TEST_F(UserDefaultsTest, AFailedWriteReportsFalseAndAnUnreadableFileIsKeptAside)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("blocked.json")); // a folder where the file should be
    UserDefaults blocked(path("blocked.json"));
    EXPECT_FALSE(blocked.set(true, QStringLiteral("flag")));

    write(path(), "{\"flag\": {\"bool\": tru");
    UserDefaults defaults(path());
    EXPECT_TRUE(defaults.keys().isEmpty());
    // The damaged bytes are kept unchanged under a second name, so the next set() can replace the
    // file without losing them.
    EXPECT_EQ(read(path("defaults.json.corrupt")), QByteArray("{\"flag\": {\"bool\": tru"));
    EXPECT_TRUE(defaults.set(false, QStringLiteral("flag")));
    EXPECT_EQ(read(path()), QByteArray("{\"flag\":{\"bool\":false}}"));

    // Entries of unknown form are skipped, the others kept.
    write(path(), "{\"a\":{\"bool\":1},\"b\":{\"int\":2},\"c\":3}");
    // The entry a names bool but holds a number, and c names no kind at all, so only b is kept.
    EXPECT_EQ(UserDefaults(path()).keys(), QStringList { QStringLiteral("b") });
}

TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheConfigFolder)
{
    EXPECT_EQ(UserDefaults::standard().filePath(), plimsworth::AppPaths::userDefaultsDirectory() + "/defaults.json");
    EXPECT_TRUE(plimsworth::AppPaths::userDefaultsDirectory().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST_F(UserDefaultsTest, UserDefaultWritesItsDefaultAtCreationAndOnUnusableReads)
{
    UserDefaults store(path());
    // Creation writes the default only when the key is absent, as the kept key below shows. The
    // wrapper is given a pointer to store, so store is declared first and outlives it.
    UserDefault<bool> hasOnboarded(false, QStringLiteral("hasOnboarded"), &store);
    EXPECT_EQ(store.object(QStringLiteral("hasOnboarded")), QVariant(false)) << "present before any read";

    store.set(true, QStringLiteral("kept"));
    UserDefault<bool> kept(false, QStringLiteral("kept"), &store);
    EXPECT_EQ(store.object(QStringLiteral("kept")), QVariant(true));
    EXPECT_TRUE(kept.wrappedValue());

    // A text under a Boolean key reads as the default and is replaced by it.
    store.set(QStringLiteral("yes"), QStringLiteral("kept"));
    EXPECT_FALSE(kept.wrappedValue());
    EXPECT_EQ(store.object(QStringLiteral("kept")), QVariant(false));

    // A stored number converts; writes go straight to the store.
    store.set(1, QStringLiteral("kept"));
    EXPECT_TRUE(kept.wrappedValue());
    hasOnboarded.setWrappedValue(true);
    // A second store on the same file sees the change at once, without a separate save call.
    EXPECT_EQ(UserDefaults(path()).object(QStringLiteral("hasOnboarded")), QVariant(true));

    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    UserDefault<QDateTime> checkedAt(epoch, QStringLiteral("ReviewManager.checkedAt"), &store);
    EXPECT_EQ(checkedAt.wrappedValue(), epoch);
    checkedAt.setWrappedValue(epoch.addDays(1));
    EXPECT_EQ(UserDefaults(path()).value<QDateTime>(QStringLiteral("ReviewManager.checkedAt")), epoch.addDays(1));
}
