#include "tools/network/LocationMapView.h"

#include "support/TestSupport.h"
#include "support/WebTestSupport.h"

#include <gtest/gtest.h>

#include <QWebEnginePage>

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
    ASSERT_TRUE(waitUntil([&] { return view.isLoaded(); }, 30000));
    const auto region = [&] { return evaluate(view.page(), QStringLiteral("document.body.dataset.region")); };
    ASSERT_TRUE(waitUntil([&] { return region().toString() == QStringLiteral("52.52,13.405"); }));
    EXPECT_TRUE(evaluate(view.page(),
        QStringLiteral("typeof L === 'object' && document.querySelectorAll("
                       "'.leaflet-tile-pane').length === 1"))
                    .toBool());

    view.showRegion(0, -0.5, 0.2, 0.2);
    EXPECT_TRUE(waitUntil([&] { return region().toString() == QStringLiteral("0,-0.5"); }));
}
