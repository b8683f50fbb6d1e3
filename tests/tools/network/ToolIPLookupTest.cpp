/*
 * Checks the IP lookup against a loopback server, and its static helpers without any request. A
 * lookup asks the echo service for the address, accepts it only in strict form, puts it into the
 * geolocation path and asks there; the stored result changes once both answers decode. Fixture
 * joins a server and a manager, and its lookup() waits for the future while checking the busy
 * flag. The tests then read the manager's result and the server's request log, whose length tells
 * how far a lookup got.
 */
#include "tools/network/ToolIPLookup.h"
#include "tools/network/ToolIPLookupManager.h"

#include "foundation/UserDefaults.h"
#include "foundation/net/UrlSession.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include <limits>

using namespace brindlet;
using testsupport::HttpAnswer;
using testsupport::LoopbackHttpServer;
using Manager = ToolIPLookupManager;

namespace {

// The body goes out as given under a JSON content type, even when it is HTML or plain text, so a
// failure case rests on the body and not on the header.
HttpAnswer json(const QByteArray& body, int status = 200)
{
    return HttpAnswer { status, { { "Content-Type", "application/json" } }, body };
}

// A complete answer with one key too many, "org", which decoding has to ignore. It also serves as
// the earlier result that failures must leave alone.
const QByteArray berlin = R"({"ip":"203.0.113.7","latitude":52.52,"longitude":13.405,"city":"Berlin",)"
                          R"("region":"Land Berlin","country_name":"Germany","org":"Example"})";

// The server is declared before the manager, so it exists when the manager asks for its addresses
// and is destroyed after it.
struct Fixture {
    LoopbackHttpServer server;
    Manager manager { [this] {
        // The geolocation address ends in a slash, because the looked-up address and "/json" are
        // appended to it.
        return Manager::Services { server.url(QStringLiteral("/echo")), server.url(QStringLiteral("/geo/")) };
    } };

    void lookup()
    {
        QFuture<void> done = manager.lookup();
        // The busy flag has to be up as soon as lookup() returns, before the event loop has
        // turned.
        EXPECT_TRUE(manager.isChecking());
        // An ASSERT leaves this helper but not the calling test, so the tests check the result for
        // themselves.
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.isFinished(); }));
        EXPECT_FALSE(manager.isChecking());
    }
};

} // namespace

TEST(ToolIPLookup, CatalogueEntryAndSettings)
{
    const ToolIPLookup tool;
    EXPECT_EQ(tool.name(), QStringLiteral("IP Lookup"));
    EXPECT_EQ(tool.description(), QStringLiteral("Public IP Geolocation"));
    EXPECT_EQ(tool.systemName(), QStringLiteral("pin"));
    EXPECT_EQ(tool.groups(), QList<ToolGroup> { ToolGroup::network() });

    QTemporaryDir folder;
    // A file of its own in an empty folder: no stored value hides the built-in services, and the
    // user's own settings stay untouched.
    plimsworth::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    const Manager::Services standard = Manager::services(defaults);
    EXPECT_EQ(standard.echo, QUrl(QString::fromLatin1(Manager::defaultEchoService)));
    EXPECT_EQ(standard.geolocation, QUrl(QString::fromLatin1(Manager::defaultGeolocationService)));
    EXPECT_EQ(standard.echo.scheme(), QStringLiteral("https"));
    // Without the final slash the appended address would run into the last part of the path.
    EXPECT_TRUE(standard.geolocation.path().endsWith(QLatin1Char('/')));
    // Written into the user defaults, where they can be changed.
    defaults.set(QStringLiteral("https://echo.example/"), QString::fromLatin1(Manager::echoServiceKey));
    EXPECT_EQ(Manager::services(defaults).echo, QUrl(QStringLiteral("https://echo.example/")));
    EXPECT_EQ(Manager::mapTiles(defaults), QString::fromLatin1(Manager::defaultMapTiles));
}

TEST(ToolIPLookup, SuccessfulLookupsAskBothServicesInTurn)
{
    struct Case {
        QByteArray echo;
        QByteArray expectedPath;
        QByteArray geo;
        Manager::IpGeo result;
    };
    const Case cases[] = {
        { R"({"ip":"203.0.113.7"})", "/geo/203.0.113.7/json", berlin,
            { "203.0.113.7", 52.52, 13.405, "Berlin", "Land Berlin", "Germany" } },
        // Extra keys are ignored; an IPv6 address goes into the path unchanged.
        { R"({"ip":"2001:db8::1","asn":64500})", "/geo/2001:db8::1/json",
            R"({"ip":"2001:db8::1","latitude":-33,"longitude":0,"city":"","region":"NSW","country_name":"Australia"})",
            { "2001:db8::1", -33, 0, "", "NSW", "Australia" } },
        // An error status whose body decodes is still a result.
        { R"({"ip":"198.51.100.1"})", "/geo/198.51.100.1/json",
            R"({"ip":"198.51.100.1","latitude":0,"longitude":0,"city":"x","region":"y","country_name":"z"})",
            { "198.51.100.1", 0, 0, "x", "y", "z" } },
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so the request log starts empty and entries 0 and 1 belong
        // to this lookup.
        Fixture f;
        f.server.route("/echo", json(c.echo));
        // The handler answers what no route takes, here the geolocation request. The 429 goes with
        // all three cases: the status does not matter as long as the body decodes.
        f.server.setHandler([&](const testsupport::HttpExchange&) { return json(c.geo, 429); });
        f.lookup();
        EXPECT_EQ(f.manager.ipGeo(), c.result) << c.echo.constData();
        EXPECT_TRUE(f.manager.hasResult());
        // The entries are read by index below, so the count has to be right first.
        ASSERT_EQ(f.server.requests().size(), 2);
        // The manager adds the query itself; the route is matched on the path "/echo" alone.
        EXPECT_EQ(f.server.requests()[0].target, QByteArray("/echo?format=json"));
        EXPECT_EQ(f.server.requests()[0].method, QByteArray("GET"));
        EXPECT_EQ(f.server.requests()[1].target, c.expectedPath);
        EXPECT_EQ(f.server.requests()[1].method, QByteArray("GET"));
    }
}

TEST(ToolIPLookup, FailuresKeepThePreviousResult)
{
    struct Case {
        const char* why;
        HttpAnswer echo;
        QByteArray geo;
        // 1 means that the echo answer was refused and geolocation never asked; 2 means that
        // geolocation was asked and its answer refused.
        int requests; // how many reached the server
    };
    const Case cases[] = {
        { "geolocation without region", json(R"({"ip":"203.0.113.9"})"),
            R"({"ip":"203.0.113.9","latitude":1,"longitude":2,"city":"a","country_name":"c"})", 2 },
        { "latitude in quotes", json(R"({"ip":"203.0.113.9"})"),
            R"({"ip":"203.0.113.9","latitude":"1","longitude":2,"city":"a","region":"b","country_name":"c"})", 2 },
        { "city null", json(R"({"ip":"203.0.113.9"})"),
            R"({"ip":"203.0.113.9","latitude":1,"longitude":2,"city":null,"region":"b","country_name":"c"})", 2 },
        { "not JSON", json(R"({"ip":"203.0.113.9"})"), "<html>busy</html>", 2 },
        { "echo ip is a number", json(R"({"ip":203})"), berlin, 1 },
        { "echo ip is no address", json(R"({"ip":"../../admin"})"), berlin, 1 },
        { "echo ip with a path", json(R"({"ip":"203.0.113.9/x"})"), berlin, 1 },
        { "echo ip with a leading space", json(R"({"ip":" 203.0.113.9"})"), berlin, 1 },
        { "echo ip with a line break", json(R"({"ip":"203.0.113.9\n"})"), berlin, 1 },
        { "echo error page", json("Too many requests", 503), berlin, 1 },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.server.route("/echo", json(R"({"ip":"203.0.113.7"})"));
        f.server.setHandler([](const testsupport::HttpExchange&) { return json(berlin); });
        // A good lookup first, which leaves a result to keep and two requests in the log.
        f.lookup();
        ASSERT_TRUE(f.manager.hasResult());
        const Manager::IpGeo before = f.manager.ipGeo();

        // Replaces the answer on the same server, so the second lookup runs on a manager that
        // already holds a result.
        f.server.route("/echo", c.echo);
        f.server.setHandler([&](const testsupport::HttpExchange&) { return json(c.geo); });
        f.lookup();
        EXPECT_EQ(f.manager.ipGeo(), before) << c.why;
        EXPECT_TRUE(f.manager.hasResult()) << c.why;
        // The log runs on over both lookups: a refused echo answer ends at 3, a refused
        // geolocation answer at 4. For the echo cases this count is the real proof, since the
        // geolocation answer there would give the same Berlin values again.
        EXPECT_EQ(f.server.requests().size(), 2 + c.requests) << c.why;
    }
}

TEST(ToolIPLookup, RefusedConnectionEndsTheBusyState)
{
    QTcpServer closed;
    // The system picks a free port. Once it is closed again, a connection is refused at once
    // instead of running into a timeout.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now
    Manager manager([port] {
        const QUrl base(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        return Manager::Services { base, base };
    });
    // This future belongs to the first lookup. The second call gets another one that is already
    // finished, so waiting on that would not wait for the work.
    QFuture<void> done = manager.lookup();
    EXPECT_TRUE(manager.isChecking());
    // A second press while busy starts nothing.
    EXPECT_TRUE(manager.lookup().isFinished());
    ASSERT_TRUE(testsupport::waitUntil([&] { return done.isFinished(); }));
    EXPECT_FALSE(manager.isChecking());
    EXPECT_FALSE(manager.hasResult());
    // A failed first lookup leaves the default values; hasResult() is what tells them from a real
    // place at 0, 0.
    EXPECT_EQ(manager.ipGeo(), Manager::IpGeo {});
}

TEST(ToolIPLookup, OnlyAnExactAddressIsAnAddress)
{
    // IPv4 needs four decimal parts; IPv6 may be shortened, written out, in upper case or carry an
    // IPv4 tail.
    for (const char* address :
        { "203.0.113.7", "0.0.0.0", "2001:db8::1", "2001:DB8:0:0:0:0:0:1", "::1", "::ffff:192.0.2.1" }) {
        EXPECT_TRUE(Manager::isAddress(QString::fromLatin1(address))) << address;
    }
    for (const char* text :
        { "", " 203.0.113.7", "203.0.113.7 ", "203.0.113.7\n", "\t::1", "127.1", "1", "203.0.113.256", "203.0.113.7.1",
            "010.0.0.1", "1.2.3.04", "00.0.0.0", "fe80::1%eth0", "2001:db8::1/64", "[::1]", "example.org", "abc" }) {
        EXPECT_FALSE(Manager::isAddress(QString::fromLatin1(text))) << text;
    }
}

// The address goes in as one path segment: '/', '?', '#' and '%' are percent-encoded so they
// cannot end it, while the colons of IPv6 stay. Whether the text is an address is not checked here
// but by isAddress().
TEST(ToolIPLookup, GeolocationAddress)
{
    const QUrl base(QStringLiteral("https://geo.example/v1/"));
    struct Case {
        const char* ip;
        std::optional<QByteArray> url;
    };
    const Case cases[] = {
        { "203.0.113.7", "https://geo.example/v1/203.0.113.7/json" },
        { "2001:db8::1", "https://geo.example/v1/2001:db8::1/json" },
        { "fe80::1%eth0", "https://geo.example/v1/fe80::1%25eth0/json" },
        { "a/b?c#d", "https://geo.example/v1/a%2Fb%3Fc%23d/json" },
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = Manager::geolocationUrl(base, QString::fromLatin1(c.ip));
        // Compares the encoded bytes, since a decoded form could hide whether "%2F" or "/" was
        // sent.
        EXPECT_EQ(url ? std::optional<QByteArray>(url->toEncoded()) : std::nullopt, c.url) << c.ip;
    }
    EXPECT_EQ(Manager::geolocationUrl(QUrl(QStringLiteral("not a base")), QStringLiteral("203.0.113.7")), std::nullopt);
}

// Without a result the text is empty, so an unknown place does not look like 0. Otherwise it is
// the shortest text that reads back as the same double: 0.1 + 0.2 needs 17 digits. Negative zero
// loses its sign, and the exponent form is used for 1e-05 but not yet for 0.0001.
TEST(ToolIPLookup, CoordinateTexts)
{
    struct Case {
        double value;
        bool hasResult;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, false, "" },
        { 37.7749, false, "" },
        { 0.0, true, "0" },
        { -0.0, true, "0" },
        { 37.7749, true, "37.7749" },
        { -122.4194, true, "-122.4194" },
        { 1e-05, true, "1e-05" },
        { 0.0001, true, "0.0001" },
        { 180, true, "180" },
        { 0.1 + 0.2, true, "0.30000000000000004" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Manager::coordinateText(c.value, c.hasResult), QString::fromLatin1(c.text)) << c.value;
    }
}
