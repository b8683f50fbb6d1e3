#include "foundation/net/UpdateFeed.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using plimsworth::UpdateFeed;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="https://example.com/xml-namespaces/appcast">
  <channel>
    <title>Brindlet Changelog</title>
    <item>
      <title>Version 1.0</title>
      <pubDate>Mon, 01 Jan 2024 12:00:00 +0000</pubDate>
      <sparkle:shortVersionString>1.0</sparkle:shortVersionString>
      <enclosure url="https://example.com/1.0.zip" sparkle:shortVersionString="9.9"/>
    </item>
    <item>
      <pubDate>Fri, 01 Mar 2024 10:00:00 +0200</pubDate>
    </item>
    <item>
      <title>No date</title>
      <sparkle:shortVersionString>0.9</sparkle:shortVersionString>
    </item>
    <item>
      <title>Wrong date form</title>
      <pubDate>2024-03-01</pubDate>
    </item>
    <item>
      <title>Fixes &amp; more <![CDATA[ for you ]]></title>
      <pubDate>
        Sat, 02 Mar 2024 00:00:00 GMT
      </pubDate>
      <sparkle:shortVersionString> 1.2 </sparkle:shortVersionString>
    </item>
  </channel>
</rss>
)";

} // namespace

TEST(UpdateFeedParser, ReadsCompleteItemsInDocumentOrder)
{
    UpdateFeed::RSSParser parser;
    EXPECT_TRUE(parser.parse(feed));
    const QList<UpdateFeed::Cast::Item> expected = {
        // The channel's own title does not leak into the first item; the enclosure's
        // attribute is not the version.
        { "Version 1.0", utc(2024, 1, 1, 12), "1.0" },
        // An item without title or version enters with empty texts.
        { "", utc(2024, 3, 1, 8), "" },
        // Pieces of one element are joined without the white space at their seams; an entity
        // does not split the text.
        { "Fixes & morefor you", utc(2024, 3, 2), "1.2" },
    };
    EXPECT_EQ(parser.items, expected);
}

TEST(UpdateFeedParser, DateTable)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        { "Mon, 01 Jan 2024 00:00:00 +0000", utc(2024, 1, 1) },
        { "Fri, 01 Mar 2024 10:00:00 +0200", utc(2024, 3, 1, 8) },
        { "Fri, 01 Mar 2024 01:00:00 -0530", utc(2024, 3, 1, 6, 30) },
        { "Fri, 01 Mar 2024 10:00:00 GMT", utc(2024, 3, 1, 10) },
        { "Fri, 1 Mar 2024 10:00:00 UTC", utc(2024, 3, 1, 10) },
        { "fri, 01 MAR 2024 10:00:00 +0000", utc(2024, 3, 1, 10) },
        { "Thu, 29 Feb 2024 23:59:59 +0000", utc(2024, 2, 29, 23, 59, 59) },
        { "2024-03-01", std::nullopt },
        { "", std::nullopt },
        { "01 Mar 2024 10:00:00 +0000", std::nullopt },
        { "Fri, 01 Mar 2024 10:00 +0000", std::nullopt },
        { "Fri, 01 Mar 2024 10:00:00", std::nullopt },
        { "Fri, 01 Mär 2024 10:00:00 +0000", std::nullopt },
        { "Fri, 30 Feb 2024 10:00:00 +0000", std::nullopt },
        { "Fri, 01 Mar 2024 24:00:00 +0000", std::nullopt },
        { "Fri, 01 Mar 2024 10:00:00 +0290", std::nullopt },
        { "Fri, 01 Mar 2024 10:00:00 +0000 extra", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateFeed::RSSParser::parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(UpdateFeedParser, OnlyWholeRssDocumentsCountAsFeeds)
{
    struct Case {
        const char* name;
        QByteArray document;
        bool isFeed;
        qsizetype items;
    };
    const QByteArray item = "<item><title>A</title><pubDate>Mon, 01 Jan 2024 00:00:00 +0000</pubDate></item>";
    const Case cases[] = {
        { "empty feed", "<rss><channel></channel></rss>", true, 0 },
        { "html page", "<html><body><h1>Not Found</h1></body></html>", false, 0 },
        { "empty body", "", false, 0 },
        { "not xml", "{\"items\": []}", false, 0 },
        { "truncated after an item", "<rss><channel>" + item + "<item><title>B", false, 1 },
    };
    for (const Case& c : cases) {
        UpdateFeed::RSSParser parser;
        EXPECT_EQ(parser.parse(c.document), c.isFeed) << c.name;
        EXPECT_EQ(parser.items.size(), c.items) << c.name;
    }
}
