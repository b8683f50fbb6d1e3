/*
 * Runs update checks against a loopback server and compares the results handed to the presenting
 * callback. For each check a test sets the server's answer, starts the check through the service's
 * controller and waits for the callback to add to a list held by the fixture. The last two tests
 * need no server: one drives a bare controller without a delegate, the other calls the version
 * comparison directly on lists of items.
 */
#include "app/UpdateService.h"

#include "foundation/Config.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using brindlet::UpdateCheckResult;
using brindlet::UpdateService;
using Kind = UpdateCheckResult::Kind;
using Item = plimsworth::UpdateFeed::Cast::Item;

namespace {

// Writes a feed with one item per version and link pair, in the given order. Each item is dated a
// day after the one before, so the last is the most recently published: for 1.10.0 then 1.9.0, the
// dates are 1 and 2 January, and a choice by date would wrongly pick 1.9.0. An empty link leaves
// the element out altogether.
QByteArray appcast(const QList<std::pair<QByteArray, QByteArray>>& releases)
{
    QByteArray document = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="https://example.com/xml-namespaces/appcast"><channel>
<title>Brindlet</title><link>https://example.com/brindlet</link>)";
    int day = 1;
    for (const auto& [version, link] : releases) {
        document += "<item><title>Version " + version + "</title>";
        if (!link.isEmpty()) {
            document += "<link>" + link + "</link>";
        }
        document += "<pubDate>Mon, " + QByteArray::number(day++).rightJustified(2, '0')
            + " Jan 2024 00:00:00 +0000</pubDate><sparkle:shortVersionString>" + version
            + "</sparkle:shortVersionString><enclosure url=\"https://example.com/" + version + ".tar.gz\"/></item>";
    }
    return document + "</channel></rss>";
}

class UpdateServiceTest : public ::testing::Test {
protected:
    // The callback writes to the fixture's list, so a service must not outlive the fixture; the
    // tests keep theirs in local variables.
    std::unique_ptr<UpdateService> makeService(const QString& address, const QString& version = "1.4.0")
    {
        return std::make_unique<UpdateService>(
            address, version, [this](const UpdateCheckResult& result) { presented.append(result); });
    }
    // Presses "Check for Updates" and waits for the result.
    UpdateCheckResult check(UpdateService& service)
    {
        // Counted before the press, so that a result left by an earlier check does not end the
        // wait.
        const qsizetype before = presented.size();
        service.controller().checkForUpdates();
        EXPECT_TRUE(testsupport::waitUntil([&] { return presented.size() > before; }));
        // A timeout is recorded as a failure but does not stop the test, and last() may not be
        // called on an empty list.
        return presented.isEmpty() ? UpdateCheckResult {} : presented.last();
    }

    testsupport::LoopbackHttpServer server;
    QList<UpdateCheckResult> presented;
};

} // namespace

TEST_F(UpdateServiceTest, ComparesTheNewestReleaseOfTheLoopbackAppcastWithTheRunningVersion)
{
    struct Case {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> releases;
        Kind kind;
        QString latest;
        QString page;
    };
    // The running version is 1.4.0 throughout. An older newest release is still named in the
    // result: with 1.2.9 and 0.9 on offer the answer is up to date, latest 1.2.9. A link that is
    // refused empties the page but leaves the update available.
    const Case cases[] = {
        { "newer release", { { "1.3.0", "https://example.com/r/1.3.0" }, { "1.5.0", "https://example.com/r/1.5.0" } },
            Kind::updateAvailable, "1.5.0", "https://example.com/r/1.5.0" },
        { "same version", { { "1.4.0", "https://example.com/r/1.4.0" } }, Kind::upToDate, "1.4.0", "" },
        { "older only", { { "1.2.9", "" }, { "0.9", "" } }, Kind::upToDate, "1.2.9", "" },
        // Versions compare as numbers, not as text, and not by publication date.
        { "1.10 after 1.9", { { "1.10.0", "https://example.com/r/1.10" }, { "1.9.0", "https://example.com/r/1.9" } },
            Kind::updateAvailable, "1.10.0", "https://example.com/r/1.10" },
        { "newer without a link", { { "2.0", "" } }, Kind::updateAvailable, "2.0", "" },
        // The page goes to the browser: only web addresses are offered.
        { "newer with a file link", { { "2.0", "file:///etc/passwd" } }, Kind::updateAvailable, "2.0", "" },
        { "newer with a script link", { { "2.0", "javascript:alert(1)" } }, Kind::updateAvailable, "2.0", "" },
        { "no release with a version", { { "", "" } }, Kind::failed, "", "" },
    };
    // One service serves all the cases, so each also shows that nothing of the previous feed is
    // carried over.
    auto service = makeService(server.url("/appcast.xml").toString());
    for (const Case& c : cases) {
        server.route("/appcast.xml", testsupport::HttpAnswer { 200, {}, appcast(c.releases) });
        const UpdateCheckResult result = check(*service);
        EXPECT_EQ(result.kind, c.kind) << c.name;
        EXPECT_EQ(result.currentVersion, QStringLiteral("1.4.0")) << c.name;
        EXPECT_EQ(result.latestVersion, c.latest) << c.name;
        EXPECT_EQ(result.releasePage.toString(), c.page) << c.name;
    }
    // Every check fetched the feed anew, exactly once.
    EXPECT_EQ(server.count("/appcast.xml"), qsizetype(std::size(cases)));
}

TEST_F(UpdateServiceTest, AFeedThatCannotBeReadIsReportedAsAFailureNotAsUpToDate)
{
    auto service = makeService(server.url("/appcast.xml").toString());
    server.route("/appcast.xml", testsupport::HttpAnswer { 200, {}, appcast({ { "9.0", "https://example.com/9" } }) });
    // A good answer comes first, so that the service has seen a release it could wrongly report
    // again when the later checks fail.
    ASSERT_EQ(check(*service).kind, Kind::updateAvailable);

    // The 500 answer carries a well-formed feed, so the status alone must make it fail; the two
    // 200 answers fail on their bodies, one being a web page and the other empty.
    const testsupport::HttpAnswer answers[] = {
        { 404, {}, "not found" },
        { 500, {}, appcast({ { "9.0", "" } }) },
        { 200, { { "Content-Type", "text/html" } }, "<html><body>Maintenance</body></html>" },
        { 200, {}, "" },
    };
    for (const testsupport::HttpAnswer& answer : answers) {
        server.route("/appcast.xml", answer);
        const UpdateCheckResult result = check(*service);
        EXPECT_EQ(result.kind, Kind::failed) << answer.status << " " << answer.body.left(20).toStdString();
        EXPECT_TRUE(result.latestVersion.isEmpty()) << "an earlier check's releases are not reused";
    }

    // Port 0 lets the system pick a free port. Once the probe is closed nothing listens there, and
    // the connection is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(probe.serverPort());
    probe.close();
    auto unreachable = makeService(closed);
    EXPECT_EQ(check(*unreachable).kind, Kind::failed);
}

TEST_F(UpdateServiceTest, WithoutAFeedAddressNothingIsRequested)
{
    // Blank text and text that is no address count as no feed, which is a different answer from a
    // feed that fails.
    for (const QString& address : { QString(), QStringLiteral("   "), QStringLiteral("not an address") }) {
        auto service = makeService(address);
        EXPECT_EQ(check(*service).kind, Kind::notConfigured) << address.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateServiceTest, TheServiceMakesOneStartedControllerAndAnswersTheFeedAddressOfTheBuild)
{
    const QString address = server.url("/appcast.xml").toString();
    auto service = makeService(address);
    brindlet::UpdateController* controller = &service->controller();
    EXPECT_TRUE(controller->isStarted()) << "making the service starts the updater";
    EXPECT_EQ(&service->controller(), controller) << "two presses, one controller";
    EXPECT_EQ(service->feedURLString(), address);
    // Clearing the shared setting after the service is made must not change the address it holds.
    plimsworth::Config::updateFeed.feedUrl.reset();
    EXPECT_EQ(service->feedURLString(), address) << "independent of the shared configuration";

    // A press while a check runs is ignored: one request, one answer.
    server.route("/appcast.xml", testsupport::HttpAnswer { 200, {}, appcast({ { "1.0", "" } }) });
    // No event is processed between the two presses, so the second one finds the first check still
    // running.
    controller->checkForUpdates();
    controller->checkForUpdates();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !controller->isChecking(); }));
    // Gives a second answer, had one been queued, the chance to arrive before the count.
    testsupport::drainMainQueue();
    EXPECT_EQ(presented.size(), 1);
    EXPECT_EQ(server.count("/appcast.xml"), 1);

    // The application's service is made by its first use only.
    EXPECT_FALSE(UpdateService::sharedExists());
}

TEST(UpdateController, AControllerThatWasNotStartedDoesNotCheck)
{
    int presented = 0;
    brindlet::UpdateController controller(nullptr, "1.0", [&presented](const UpdateCheckResult&) { ++presented; });
    controller.checkForUpdates();
    // An answer might be queued rather than given at once, so zero counts only after the queue is
    // empty.
    testsupport::drainMainQueue();
    EXPECT_EQ(presented, 0);
    controller.startUpdater();
    controller.checkForUpdates();
    // Read without draining the queue: with no address to fetch, the answer comes within the call
    // itself.
    EXPECT_EQ(presented, 1) << "no delegate: no address";
}

TEST(UpdateCheckResult, EvaluateTable)
{
    // All items share one date, so only version and order in the list can decide.
    const QDateTime date = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* name;
        QList<Item> items;
        QString current;
        Kind kind;
        QString latest;
    };
    // 2.0 and 2.0.0 compare as equal, and the expected text 2.0 shows that the earlier item is
    // kept. The version is reported trimmed, " 3.1 " as 3.1.
    const Case cases[] = {
        { "empty", {}, "1.0", Kind::failed, "" },
        { "first of equal versions wins", { { "a", date, "2.0", "https://example.com/a" }, { "b", date, "2.0.0", "" } },
            "1.0", Kind::updateAvailable, "2.0" },
        { "patch level", { { "", date, "1.0.1", "" } }, "1.0.0", Kind::updateAvailable, "1.0.1" },
        { "running a newer build", { { "", date, "1.0", "" } }, "1.1", Kind::upToDate, "1.0" },
        { "spaces around the version", { { "", date, " 3.1 ", "" } }, "3.0", Kind::updateAvailable, "3.1" },
    };
    for (const Case& c : cases) {
        const UpdateCheckResult result = UpdateCheckResult::evaluate(c.items, c.current);
        EXPECT_EQ(result.kind, c.kind) << c.name;
        EXPECT_EQ(result.latestVersion, c.latest) << c.name;
    }
}
