// The small value helpers: versions, optional values, arrays, time spans and app groups.
#include "foundation/AppVersion.h"
#include "foundation/AppGroup.h"
#include "foundation/AppPaths.h"
#include "foundation/OptionalHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

using plimsworth::AppGroup;
using plimsworth::AppVersion;

// Text is split at the dots, empty pieces are skipped, and a piece that is not a whole number
// counts as zero but keeps its place.
TEST(AppVersion, ReadsUpToThreeWholeNumbersFromText)
{
    struct Case {
        const char* text;
        AppVersion expected;
    };
    // "1..2" gives 1, 2, 0 because the empty piece vanishes, while "1.x.3" gives 1, 0, 3. One sign
    // is accepted but two are not, a space spoils its piece, a number too large becomes zero, and
    // a fourth part is dropped.
    const Case cases[] = {
        { "1.2.3", { 1, 2, 3 } },
        { "2", { 2, 0, 0 } },
        { "1.x.3", { 1, 0, 3 } },
        { "", { 0, 0, 0 } },
        { "1.2.3.4", { 1, 2, 3 } },
        { "1..2", { 1, 2, 0 } },
        { ".1.2.", { 1, 2, 0 } },
        { "+1.-2.3", { 1, -2, 3 } },
        { "1. 2.3", { 1, 0, 3 } },
        { "1.2b.3", { 1, 0, 3 } },
        { "99999999999999999999.1", { 0, 1, 0 } },
        { "+-1.++2", { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppVersion(c.text), c.expected) << c.text;
    }
    // Copy initialisation compiles only while the constructor from a character is not explicit.
    const AppVersion fromChar = '7';
    EXPECT_EQ(fromChar, AppVersion(7, 0, 0));
}

TEST(AppVersion, ComparesPartByPartAndHashesLikeEquality)
{
    // As text "1.10.0" would sort before "1.9.9"; as numbers 10 is greater than 9.
    EXPECT_GT(AppVersion("1.10.0"), AppVersion("1.9.9"));
    EXPECT_LT(AppVersion("1.2.3"), AppVersion("1.3"));
    EXPECT_EQ(AppVersion("1.2"), AppVersion("1.2.0"));
    // Equal versions must hash alike in both Qt and standard containers, so a missing part has to
    // hash as zero too.
    EXPECT_EQ(qHash(AppVersion("1.2")), qHash(AppVersion("1.2.0")));
    EXPECT_EQ(std::hash<AppVersion>()(AppVersion("1.2")), std::hash<AppVersion>()(AppVersion("1.2.0")));
}

TEST(OptionalHelpers, OptionalsArraysAndTimeSpans)
{
    EXPECT_EQ(plimsworth::unwrapOrThrow(std::optional<int>(4)), 4);
    try {
        plimsworth::unwrapOrThrow(std::optional<int>());
        // Reached only if nothing was thrown.
        ADD_FAILURE();
    } catch (const plimsworth::UnwrapError& error) {
        EXPECT_EQ(error.code(), 0);
        EXPECT_TRUE(error.domain().isEmpty());
        // The three escapes are the UTF-8 bytes of a curly apostrophe. The empty domain leaves
        // nothing between the bracket and the space before "error".
        EXPECT_STREQ(error.what(), "The operation couldn\xe2\x80\x99t be completed. ( error 0.)");
    }
    EXPECT_EQ(plimsworth::unwrap(std::optional<int>(), 9), 9);
    EXPECT_EQ(plimsworth::unwrap(std::optional<int>(1), 9), 1);

    EXPECT_FALSE(plimsworth::hasText(std::nullopt));
    EXPECT_FALSE(plimsworth::hasText(QString()));
    // Text is not trimmed, so a single space counts.
    EXPECT_TRUE(plimsworth::hasText(QStringLiteral(" ")));
    EXPECT_EQ(plimsworth::nonEmpty(QString(), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(plimsworth::nonEmpty(QStringLiteral("x"), QStringLiteral("fallback")), QStringLiteral("x"));

    std::vector<int> array { 3, 4 };
    // The inserted values keep their own order in front: 1, 2 and then 3, 4, not 2, 1.
    plimsworth::prepend(array, std::vector<int> { 1, 2 });
    EXPECT_EQ(array, (std::vector<int> { 1, 2, 3, 4 }));
    QList<int> list { 3, 4 };
    plimsworth::prepend(list, std::vector<int> { 1, 2 });
    EXPECT_EQ(list, (QList<int> { 1, 2, 3, 4 }));

    namespace TimeInterval = plimsworth::TimeInterval;
    // Results are in seconds, and fractions are allowed: 1.5 hours is 1.5 * 3600 = 5400. Months
    // and years have fixed lengths of 30 and 365 days, so they do not follow the calendar.
    EXPECT_EQ(TimeInterval::minutes(2), 120);
    EXPECT_EQ(TimeInterval::hours(1.5), 5400);
    EXPECT_EQ(TimeInterval::days(3), 259200);
    EXPECT_EQ(TimeInterval::weeks(1), 604800);
    EXPECT_EQ(TimeInterval::months(1), 2592000);
    EXPECT_EQ(TimeInterval::years(1), 31536000);
}

TEST(AppGroup, NamesItsContainerAndOpensDefaultsAndStoresThere)
{
    EXPECT_EQ(
        AppGroup(QStringLiteral("TEAM"), QStringLiteral("com.x")).identifier(), QStringLiteral("TEAM.group.com.x"));
    // An empty team still leaves the leading dot.
    EXPECT_TRUE(AppGroup(QString(), QStringLiteral("n")).identifier().startsWith(QStringLiteral(".group.")));

    const AppGroup group(plimsworth::AppPaths::teamIdentifier(), plimsworth::AppPaths::bundleIdentifier());
    EXPECT_EQ(group.containerURL(), plimsworth::AppPaths::groupContainer());

    auto defaults = group.userDefaults();
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->set(true, QStringLiteral("flag")));
    // The value must be on disk as soon as set() has returned; nothing here asks for a save.
    EXPECT_TRUE(QFile::exists(plimsworth::AppPaths::groupContainer() + "/defaults.json"));

    auto storage = group.storage(QStringLiteral("Backups"));
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->folderUrl(), plimsworth::AppPaths::groupContainer() + "/Backups");

    // An identifier that cannot name a folder has no container; its store falls back to
    // Application Support, and a store that cannot be made is absent.
    const AppGroup bad(QStringLiteral("../escape"));
    EXPECT_FALSE(bad.containerURL());
    EXPECT_FALSE(bad.userDefaults());
    ASSERT_TRUE(bad.storage(QStringLiteral("Fallback")));
    EXPECT_EQ(
        bad.storage(QStringLiteral("Fallback"))->folderUrl(), plimsworth::AppPaths::applicationSupport() + "/Fallback");
    // An ordinary file takes the place where a folder would be needed, so "plain/inner" cannot be
    // created. The group folder itself already exists, because the defaults were written into it
    // above.
    QFile blocker(plimsworth::AppPaths::groupContainer() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(group.storage(QStringLiteral("plain/inner")));
}
