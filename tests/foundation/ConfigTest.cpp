/*
 * Checks the settings that the whole program shares: their starting values, their behaviour as
 * plain values, and the identity of onboarding pages. The settings are static and writable, so a
 * change made by one test stays for the rest of the process unless it is undone.
 */
#include "foundation/Config.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(Config, TheUpdateFeedStartsWithoutAnAddressAndCanBeSet)
{
    // Holds only while nothing earlier in the process has set the address.
    EXPECT_FALSE(plimsworth::Config::updateFeed.feedUrl.has_value());
    plimsworth::Config::updateFeed.feedUrl = QUrl(QStringLiteral("https://example.com/appcast.xml"));
    EXPECT_EQ(plimsworth::Config::updateFeed.feedUrl->host(), QStringLiteral("example.com"));
}

TEST(Config, MembersStartWithTheirCompiledInDefaults)
{
    using namespace plimsworth;
    for (const QString& field : { Config::app.name, Config::app.id, Config::app.websiteUrl, Config::app.twitterUrl,
             Config::app.documentationUrl, Config::app.macUrl, Config::app.termsUrl, Config::app.privacyPolicyUrl }) {
        EXPECT_TRUE(field.isEmpty());
    }
    EXPECT_EQ(Config::app.appIcon, QStringLiteral("ProIcon"));
    EXPECT_TRUE(Config::onboard.intro.tagline.isEmpty());
    EXPECT_TRUE(Config::onboard.pages.isEmpty());
    // Both callbacks must be present, since code may call them without a check of its own.
    ASSERT_TRUE(Config::onboard.showOnboard);
    ASSERT_TRUE(Config::onboard.didOnboard);
    Config::onboard.showOnboard(); // the defaults do nothing
    Config::onboard.didOnboard();
    EXPECT_EQ(Config::review.actionCountThreshold, 20);
    EXPECT_EQ(Config::text.ok, QStringLiteral("OK"));
    EXPECT_EQ(Config::text.continue_, QStringLiteral("Continue"));
    EXPECT_EQ(Config::text.termsOfUse, QStringLiteral("Terms of Use"));
    EXPECT_EQ(Config::text.privacyPolicy, QStringLiteral("Privacy Policy"));
}

TEST(Config, MembersAreValuesAssignedWholeOrFieldByField)
{
    using namespace plimsworth;
    // A real copy: renaming it leaves the shared settings alone until the whole value is assigned
    // back.
    Config::App copy = Config::app;
    copy.name = QStringLiteral("Other");
    EXPECT_TRUE(Config::app.name.isEmpty()) << "reading copies";
    Config::app = copy;
    EXPECT_EQ(Config::app.name, QStringLiteral("Other"));
    Config::app.id = QStringLiteral("id123");
    EXPECT_EQ(Config::app.name, QStringLiteral("Other"));
    EXPECT_EQ(Config::app.appIcon, QStringLiteral("ProIcon"));
    // Assigning an empty value brings back the compiled-in defaults, which the test of the
    // defaults relies on whatever the order.
    Config::app = {};
    EXPECT_TRUE(Config::app.name.isEmpty());
}

TEST(Config, OnboardPagesShareAnIdentityByTitleAndSubtitleButCompareAllFields)
{
    using Page = plimsworth::Config::Onboard::Page;
    const Page first { "onboard1", "Quick insert", "Anywhere" };
    const Page otherImage { "onboard2", "Quick insert", "Anywhere" };
    // One letter moves from the title to the subtitle, so the joined text is the same and the
    // identities match although the pages differ.
    const Page shifted { "onboard1", "Quick inser", "tAnywhere" };
    EXPECT_EQ(first.id(), QStringLiteral("Quick insertAnywhere"));
    EXPECT_EQ(first.id(), otherImage.id());
    EXPECT_NE(first, otherImage);
    EXPECT_EQ(first.id(), shifted.id()) << "no separator between the two texts";
    EXPECT_NE(first, shifted);
    EXPECT_EQ(first, (Page { "onboard1", "Quick insert", "Anywhere" }));
    EXPECT_EQ(qHash(first), qHash(Page { "onboard1", "Quick insert", "Anywhere" }));
    // The set goes by equality and hash over the fields, not by id(): three pages share one
    // identity yet all stay, and only the repeated first page is dropped.
    const QSet<Page> pages { first, otherImage, shifted, first };
    EXPECT_EQ(pages.size(), 3);
}
