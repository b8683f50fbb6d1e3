/*
 * Covers an update feed from XML text to the list of entries the manager holds. The parser tests
 * call the parser directly and check which items it accepts, how it reads dates and when a
 * document counts as a feed. The manager tests fetch over HTTP from a loopback server and look at
 * the cast once the future has finished. Their common rule is that the cast is replaced only by a
 * complete, valid feed: after any failure shown here the earlier entries are still there.
 */
#include "foundation/net/UpdateFeed.h"
#include "foundation/Config.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTimeZone>

using plimsworth::UpdateFeed;

namespace {

// Left-out time parts mean midnight, so utc(2024, 3, 1, 8) is 08:00:00 on 1 March.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Five items, of which two must be dropped: one has no pubDate, the other has a date in ISO form.
// The rest carry traps of their own, such as a second version in the enclosure, white space around
// the text, an entity and a CDATA section.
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
    // The second entry shows the zone being applied: 10:00 at +0200 is 08:00 UTC.
    const QList<UpdateFeed::Cast::Item> expected = {
        // The channel's own title does not leak into the first item; the enclosure's
        // attribute is not the version.
        { "Version 1.0", utc(2024, 1, 1, 12), "1.0", "" },
        // An item without title or version enters with empty texts.
        { "", utc(2024, 3, 1, 8), "", "" },
        // Pieces of one element are joined without the white space at their seams; an entity
        // does not split the text.
        { "Fixes & morefor you", utc(2024, 3, 2), "1.2", "" },
    };
    EXPECT_EQ(parser.items, expected);
}

TEST(UpdateFeedParser, AnItemKeepsItsOwnLinkButNotTheChannels)
{
    UpdateFeed::RSSParser parser;
    // The channel's link comes before the first item and B has none, so B would show a link
    // carried over from either the channel or item A.
    EXPECT_TRUE(parser.parse(R"(<rss><channel><link>https://example.com/</link>
        <item><title>A</title><link> https://example.com/releases/2.0 </link>
          <pubDate>Mon, 01 Jan 2024 00:00:00 +0000</pubDate></item>
        <item><title>B</title><pubDate>Mon, 01 Jan 2024 00:00:00 +0000</pubDate></item>
        </channel></rss>)"));
    ASSERT_EQ(parser.items.size(), 2);
    EXPECT_EQ(parser.items[0].link, QStringLiteral("https://example.com/releases/2.0"));
    EXPECT_EQ(parser.items[1].link, QString());
}

TEST(UpdateFeedParser, DateTable)
{
    struct Case {
        const char* text;
        // No value means that the text must be rejected, not read as some default date.
        std::optional<QDateTime> expected;
    };
    // The offset is subtracted to reach UTC: 01:00 at -0530 gives 06:30. Weekday and month match
    // in any letter case and the day may have one digit. Rejected are a missing weekday, missing
    // seconds or zone, days that do not exist, hour 24, an offset with 90 minutes, and trailing
    // text.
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
        // The table holds UTF-8 bytes, and the row with the umlaut reaches the parser as intended
        // only when decoded as such.
        EXPECT_EQ(UpdateFeed::RSSParser::parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(UpdateFeedParser, OnlyWholeRssDocumentsCountAsFeeds)
{
    struct Case {
        const char* name;
        QByteArray document;
        bool isFeed;
        // Items found before an error stay in the parser: the truncated document gives one item
        // although parse() returns false. A caller must therefore check the result before using
        // the list.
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

namespace {

// Each title also serves as the version. Texts are inserted without escaping, so they must not
// contain XML markup. The sparkle prefix is not declared here, unlike in the fixture above, so
// tests that use this also rely on the parser accepting an undeclared prefix.
QByteArray feedOf(const QList<std::pair<const char*, const char*>>& items)
{
    QByteArray document = "<rss version=\"2.0\"><channel><title>Releases</title>";
    for (const auto& [title, date] : items) {
        document += QByteArray("<item><title>") + title + "</title><pubDate>" + date
            + "</pubDate><sparkle:shortVersionString>" + title + "</sparkle:shortVersionString></item>";
    }
    return document + "</channel></rss>";
}

QStringList titles(const UpdateFeed::Cast& cast)
{
    QStringList result;
    for (const auto& item : cast.items) {
        result.append(item.title);
    }
    return result;
}

class UpdateFeedManagerTest : public ::testing::Test {
protected:
    // The address is global configuration and outlives the fixture. Without the reset it would
    // leak into the next test, and the one that expects no address would depend on the order of
    // the tests.
    void TearDown() override { plimsworth::Config::updateFeed.feedUrl.reset(); }

    void fetch()
    {
        const QFuture<void> done = manager.fetch();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.isFinished(); }));
    }

    testsupport::LoopbackHttpServer server;
    UpdateFeed::Manager manager;
};

} // namespace

TEST_F(UpdateFeedManagerTest, WithoutAnAddressNothingIsFetchedAndTheCastStays)
{
    // A filled cast is needed here, since an empty one could not show whether it was kept or
    // cleared.
    manager.cast.items = { { "Kept", utc(2024, 1, 1), "1.0", "" } };
    fetch();
    EXPECT_EQ(titles(manager.cast), QStringList { "Kept" });
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateFeedManagerTest, EntriesAreKeptNewestFirstWithTiesInDocumentOrder)
{
    // The answer is deliberately unsorted. 1.1a and 1.1b share a date, so the sort must be stable
    // to keep them in this order.
    server.route("/appcast.xml",
        testsupport::HttpAnswer { 200, { { "Content-Type", "application/rss+xml" } },
            feedOf({ { "1.0", "Mon, 01 Jan 2024 00:00:00 +0000" }, { "1.2", "Fri, 01 Mar 2024 00:00:00 +0000" },
                { "1.1a", "Thu, 01 Feb 2024 00:00:00 +0000" }, { "1.1b", "Thu, 01 Feb 2024 00:00:00 +0000" } }) });
    plimsworth::Config::updateFeed.feedUrl = server.url("/appcast.xml");
    fetch();
    EXPECT_EQ(titles(manager.cast), (QStringList { "1.2", "1.1a", "1.1b", "1.0" }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(manager.cast.items.first().version, "1.2");
    EXPECT_EQ(manager.cast.items.first().date, utc(2024, 3, 1));
}

TEST_F(UpdateFeedManagerTest, FailuresAndAnswersThatAreNoFeedKeepTheKnownEntries)
{
    server.route(
        "/appcast.xml", testsupport::HttpAnswer { 200, {}, feedOf({ { "1.0", "Mon, 01 Jan 2024 00:00:00 +0000" } }) });
    plimsworth::Config::updateFeed.feedUrl = server.url("/appcast.xml");
    fetch();
    ASSERT_EQ(titles(manager.cast), QStringList { "1.0" });

    // Port 0 lets the system pick a free port. Once the probe is closed nobody listens there, so a
    // connection to it should be refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(probe.serverPort()));
    probe.close();

    // Its only entry is 2.0, so a wrongly accepted answer shows up as a changed title.
    const QByteArray newer = feedOf({ { "2.0", "Mon, 01 Apr 2024 00:00:00 +0000" } });
    struct Case {
        const char* name;
        testsupport::HttpAnswer answer;
    };
    // The 500 answer carries a valid empty feed, which would clear the list if the status were
    // ignored. The oversized one is padded inside an XML comment: it stays well-formed, so size is
    // the only reason to refuse it.
    const Case cases[] = {
        { "404 page", { 404, { { "Content-Type", "text/html" } }, "<html><body>Not Found</body></html>" } },
        { "500 with a feed body", { 500, {}, feedOf({}) } },
        { "html page", { 200, { { "Content-Type", "text/html" } }, "<html><body>Maintenance</body></html>" } },
        { "empty body", { 200, {}, "" } },
        { "feed cut after a whole item", { 200, {}, newer.left(newer.indexOf("</channel>")) } },
        { "feed larger than the limit",
            { 200, {},
                newer.left(newer.indexOf("</channel>")) + "<!--" + QByteArray(UpdateFeed::Manager::maximumFeedSize, ' ')
                    + "--></channel></rss>" } },
    };
    // The same manager serves every round, so the 1.0 entry has to survive all the failures in a
    // row.
    for (const Case& c : cases) {
        server.route("/appcast.xml", c.answer);
        fetch();
        EXPECT_EQ(titles(manager.cast), QStringList { "1.0" }) << c.name;
    }
    plimsworth::Config::updateFeed.feedUrl = closed;
    fetch();
    EXPECT_EQ(titles(manager.cast), QStringList { "1.0" }) << "transport error";

    // A feed without items is a real answer: the list empties.
    plimsworth::Config::updateFeed.feedUrl = server.url("/appcast.xml");
    server.route("/appcast.xml", testsupport::HttpAnswer { 200, {}, feedOf({}) });
    fetch();
    EXPECT_TRUE(manager.cast.items.isEmpty());
}
