#include "foundation/Config.h"

#include <gtest/gtest.h>

TEST(Config, TheUpdateFeedStartsWithoutAnAddressAndCanBeSet)
{
    EXPECT_FALSE(plimsworth::Config::updateFeed.feedUrl.has_value());
    plimsworth::Config::updateFeed.feedUrl = QUrl(QStringLiteral("https://example.com/appcast.xml"));
    EXPECT_EQ(plimsworth::Config::updateFeed.feedUrl->host(), QStringLiteral("example.com"));
}
