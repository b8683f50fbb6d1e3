#include "onboarding/LaunchConfiguration.h"

#include "foundation/Config.h"
#include "settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace plimsworth;
using brindlet::BuildSettings;

TEST(LaunchConfiguration, FillsTheIdentityLinksAndOnboardingAndLeavesTheRestAtTheirDefaults)
{
    int shown = 0;
    brindlet::LaunchConfiguration::fill([&shown] { ++shown; });

    EXPECT_EQ(Config::app.name, QStringLiteral("Brindlet"));
    EXPECT_EQ(Config::app.id, BuildSettings::storeId());
    EXPECT_TRUE(Config::app.id.startsWith(QStringLiteral("id")));
    EXPECT_EQ(Config::app.websiteUrl, BuildSettings::websiteUrl());
    EXPECT_EQ(Config::app.twitterUrl, BuildSettings::twitterUrl());
    EXPECT_EQ(Config::app.termsUrl, BuildSettings::termsUrl());
    EXPECT_EQ(Config::app.privacyPolicyUrl, BuildSettings::privacyPolicyUrl());
    for (const QString& link : { Config::app.websiteUrl, Config::app.twitterUrl, Config::app.termsUrl,
             Config::app.privacyPolicyUrl }) {
        const QUrl url(link, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == QStringLiteral("https")) << link.toStdString();
    }
    EXPECT_TRUE(Config::app.documentationUrl.isEmpty());
    EXPECT_TRUE(Config::app.macUrl.isEmpty());
    EXPECT_EQ(Config::app.appIcon, QStringLiteral("ProIcon"));

    EXPECT_FALSE(Config::onboard.intro.tagline.isEmpty());
    ASSERT_EQ(Config::onboard.pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Config::Onboard::Page& page = Config::onboard.pages[i];
        EXPECT_EQ(page.imageName, QStringLiteral("onboard%1").arg(i + 1));
        EXPECT_FALSE(page.title.isEmpty());
        EXPECT_FALSE(page.subtitle.isEmpty());
    }
    Config::onboard.showOnboard();
    EXPECT_EQ(shown, 1);
    Config::onboard.didOnboard(); // keeps its do-nothing default

    EXPECT_EQ(Config::review, Config::Review {});
    EXPECT_EQ(Config::text, Config::Text {});
    EXPECT_FALSE(Config::updateFeed.feedUrl.has_value());
}
