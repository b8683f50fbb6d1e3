/*
 * Runs the map and the lookup page with a real web engine but no outside network: tiles point at a
 * loopback port and the services at a local server. Regions are sent into the map and read back
 * from an attribute that its page sets. The lookup page is driven by mouse clicks, then polled
 * until its progress indicator goes, and its rows are read by title.
 */
#include "tools/network/LocationMapView.h"
#include "tools/network/ToolIPLookupManager.h"
#include "tools/network/ToolIPLookupView.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"
#include "support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace brindlet;
using testsupport::evaluate;
using testsupport::waitUntil;

// The page comes from our own scheme and works without network (the tiles stay blank); each
// region shown re-centres it.
TEST(LocationMapView, ShowsRegionsOffline)
{
    LocationMapView view(QStringLiteral("https://127.0.0.1:9/{z}/{x}/{y}.png"));
    view.resize(600, 300);
    view.showRegion(52.52, 13.405, 0.2, 0.2); // before the page is in: applied once it is
    view.show();
    // The long limit leaves room for the web engine to start.
    ASSERT_TRUE(waitUntil([&] { return view.isLoaded(); }, 30000));
    // Asks the page anew at every call, so waitUntil can poll it; showRegion() returns before the
    // page has necessarily moved.
    const auto region = [&] { return evaluate(view.surface(), QStringLiteral("document.body.dataset.region")); };
    ASSERT_TRUE(waitUntil([&] { return region().toString() == QStringLiteral("52.52,13.405"); }));
    EXPECT_TRUE(evaluate(view.surface(),
        QStringLiteral("typeof L === 'object' && document.querySelectorAll("
                       "'.leaflet-tile-pane').length === 1"))
                    .toBool());

    view.showRegion(0, -0.5, 0.2, 0.2);
    EXPECT_TRUE(waitUntil([&] { return region().toString() == QStringLiteral("0,-0.5"); }));
}

// The page against a local service: the button gives way to the progress indicator while the
// lookup runs, the rows fill in, a coordinate of 0 shows "0", and a failure keeps them.
TEST(ToolIPLookupView, LookupFillsTheRows)
{
    testsupport::LoopbackHttpServer server;
    server.route("/echo", { 200, {}, R"({"ip":"2001:db8::5"})" });
    // The route contains the echoed address, so the rows fill only if that address was passed on.
    server.route("/geo/2001:db8::5/json",
        { 200, {},
            R"({"ip":"2001:db8::5","latitude":0,"longitude":-0.1278,"city":"Greenwich","region":"England",)"
            R"("country_name":"United Kingdom"})" });
    ToolIPLookupManager manager([&server] {
        return ToolIPLookupManager::Services { server.url(QStringLiteral("/echo")),
            server.url(QStringLiteral("/geo/")) };
    });
    ToolIPLookupView page(manager, QStringLiteral("https://127.0.0.1:9/{z}/{x}/{y}.png"));
    page.resize(700, 900);
    page.show();
    // Before the first lookup the coordinates are empty too, not "0".
    for (const char* title : { "IP", "City", "Region", "Country", "Latitude", "Longitude" }) {
        EXPECT_EQ(page.value(QString::fromLatin1(title)), QString()) << title;
    }

    QTest::mouseClick(page.lookupButton(), Qt::LeftButton);
    // Checked right after the click, with no wait, so the switch has to happen within the click.
    // This also keeps the wait below from ending before the lookup has begun.
    EXPECT_TRUE(page.showsProgress());
    EXPECT_TRUE(page.lookupButton()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !page.showsProgress(); }));
    EXPECT_FALSE(page.lookupButton()->isHidden());
    EXPECT_EQ(page.value(QStringLiteral("IP")), QStringLiteral("2001:db8::5"));
    EXPECT_EQ(page.value(QStringLiteral("City")), QStringLiteral("Greenwich"));
    EXPECT_EQ(page.value(QStringLiteral("Region")), QStringLiteral("England"));
    EXPECT_EQ(page.value(QStringLiteral("Country")), QStringLiteral("United Kingdom"));
    EXPECT_EQ(page.value(QStringLiteral("Latitude")), QStringLiteral("0"));
    EXPECT_EQ(page.value(QStringLiteral("Longitude")), QStringLiteral("-0.1278"));

    // Only the echo answer changes; the lookup fails at its first step and the old rows stay.
    server.route("/echo", { 503, {}, "busy" });
    QTest::mouseClick(page.lookupButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.showsProgress(); }));
    EXPECT_EQ(page.value(QStringLiteral("City")), QStringLiteral("Greenwich"));
}
