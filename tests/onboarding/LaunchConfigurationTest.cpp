/*
 * Calls LaunchConfiguration::fill once and checks what it leaves in the static plimsworth::Config.
 * Links are compared with BuildSettings and also checked for their form, while the onboarding
 * texts are compared with literals. The last checks cover the parts that fill has to leave at
 * their defaults.
 */
#include "onboarding/LaunchConfiguration.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace plimsworth;
using brindlet::BuildSettings;

TEST(LaunchConfiguration, FillsTheIdentityLinksAndOnboardingAndLeavesTheRestAtTheirDefaults)
{
    // Counts calls of the hook handed to fill. The total of 1 after one explicit call further down
    // also shows that fill itself didn't run it.
    int shown = 0;
    brindlet::LaunchConfiguration::fill([&shown] { ++shown; });

    EXPECT_EQ(Config::app.name, QStringLiteral("Brindlet"));
    EXPECT_EQ(Config::app.id, BuildSettings::storeId());
    EXPECT_TRUE(Config::app.id.startsWith(QStringLiteral("id")));
    EXPECT_EQ(Config::app.websiteUrl, BuildSettings::websiteUrl());
    EXPECT_EQ(Config::app.twitterUrl, BuildSettings::twitterUrl());
    EXPECT_EQ(Config::app.termsUrl, BuildSettings::termsUrl());
    EXPECT_EQ(Config::app.privacyPolicyUrl, BuildSettings::privacyPolicyUrl());
    for (const QString& link :
        { Config::app.websiteUrl, Config::app.twitterUrl, Config::app.termsUrl, Config::app.privacyPolicyUrl }) {
        // Strict mode makes QUrl reject a malformed link instead of repairing it, so a stray
        // character fails the check.
        const QUrl url(link, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == QStringLiteral("https")) << link.toStdString();
    }
    EXPECT_TRUE(Config::app.documentationUrl.isEmpty());
    EXPECT_TRUE(Config::app.macUrl.isEmpty());
    EXPECT_EQ(Config::app.appIcon, QStringLiteral("ProIcon"));

    EXPECT_EQ(Config::onboard.intro.tagline, QStringLiteral("Powerful code snippet manager and developer tools"));
    // The pages in order, with the texts the onboarding shows; none claims another platform.
    const QList<Config::Onboard::Page> pages {
        { QStringLiteral("onboard1"), QStringLiteral("Universal access"),
            QStringLiteral("Native. Runs on your Linux desktop") },
        { QStringLiteral("onboard2"), QStringLiteral("Status menu bar"),
            QStringLiteral("Quickly create and save snippets from menu bar") },
        { QStringLiteral("onboard3"), QStringLiteral("Advanced editor"),
            QStringLiteral("Powerful code editor. Highly customizable with many themes and languages supported") },
    };
    // Stops the test when the sizes differ, so the loop can't index past the end of the configured
    // pages.
    ASSERT_EQ(Config::onboard.pages.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(Config::onboard.pages[i], pages[i]) << i;
    }
    Config::onboard.showOnboard();
    EXPECT_EQ(shown, 1);
    // Calling it shows that the hook holds a callable, since an empty std::function would throw
    // here.
    Config::onboard.didOnboard(); // keeps its do-nothing default

    EXPECT_EQ(Config::review, Config::Review {});
    EXPECT_EQ(Config::text, Config::Text {});
    EXPECT_FALSE(Config::updateFeed.feedUrl.has_value());
}
