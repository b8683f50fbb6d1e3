/*
 * Shows a coordinate region by publishing a fixed HTML page under a custom scheme and driving it
 * with script calls. Loading is asynchronous, so the last requested region is kept in a member and
 * sent at once if the page is ready, or else when it reports a successful load. On that load the
 * tile template goes first, then the region. When no web surface can be made, a blank widget takes
 * its place and no script is run.
 */
#include "tools/network/LocationMapView.h"

#include "editors/web/LocalSchemeHandler.h"
#include "editors/web/WebEngine.h"
#include "editors/web/WebSurface.h"
#include "foundation/JavaScriptLiteral.h"

#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

namespace {

// The scheme must be known before the application object exists.
const bool schemeRegistered = [] {
    LocalSchemeHandler::registerScheme(LocationMapView::scheme);
    return true;
}();

// The page: Leaflet and our script from the "map" folder; images from anywhere over HTTPS (the
// tiles), nothing else from outside.
const QString document = QStringLiteral(R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy"
      content="default-src 'self'; img-src 'self' https: data:; style-src 'self' 'unsafe-inline'; script-src 'self'">
<link rel="stylesheet" href="leaflet.css">
<style>
  html, body, #map { margin: 0; padding: 0; width: 100%; height: 100%; }
  body { background: #dddddd; }
</style>
</head>
<body>
<div id="map"></div>
<script src="leaflet.js"></script>
<script src="map.js"></script>
</body>
</html>
)");

// Seventeen significant digits let the page read back the same double: 0.2 goes out as
// 0.20000000000000001. NaN and infinity become 0, because Qt would write them as "nan" and "inf",
// which are not script numbers.
QString number(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', 17) : QStringLiteral("0");
}

} // namespace

LocationMapView::LocationMapView(const QString& tiles, QWidget* parent)
    : QWidget(parent)
    , m_surface(WebEngine::shared().makeSurface(WebPageSettings(), this))
    , m_tiles(tiles)
{
    (void)schemeRegistered;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Returning here leaves m_loaded false, which keeps apply() away from the null surface.
    if (m_surface == nullptr) {
        m_webView = new QWidget(this);
        layout->addWidget(m_webView);
        return;
    }
    m_webView = m_surface->widget();
    layout->addWidget(m_webView);
    setFocusProxy(m_webView);
    // Connected before load() is called below, so the end of the load can't be missed.
    connect(m_surface, &WebSurface::loadFinished, this, [this](bool ok) {
        m_loaded = ok;
        if (ok) {
            const QString attribution = m_tiles.contains(QLatin1String("openstreetmap.org"))
                ? QStringLiteral("&copy; OpenStreetMap contributors")
                : QString();
            // The two-argument arg() fills both places in one pass, so a "%2" inside the tile
            // address would stay as it is.
            m_surface->runJavaScript(QStringLiteral("setTiles(%1, %2);")
                                         .arg(plimsworth::javaScriptStringLiteral(m_tiles),
                                             plimsworth::javaScriptStringLiteral(attribution)));
            apply();
        }
    });
    LocalSchemeHandler* handler = LocalSchemeHandler::installed(scheme, QStringLiteral("map"));
    m_surface->load(handler->publish(QStringLiteral("map"), document));
}

void LocationMapView::showRegion(double latitude, double longitude, double latitudeDelta, double longitudeDelta)
{
    // Stored even while the page is still loading; a later call replaces it, so only the latest
    // region is sent once the load ends.
    m_region = Region { latitude, longitude, latitudeDelta, longitudeDelta };
    apply();
}

void LocationMapView::apply()
{
    if (!m_loaded || !m_region) {
        return;
    }
    // Numbers only: nothing from the answer reaches the page as text.
    m_surface->runJavaScript(QStringLiteral("showRegion(%1, %2, %3, %4);")
                                 .arg(number(m_region->latitude), number(m_region->longitude),
                                     number(m_region->latitudeDelta), number(m_region->longitudeDelta)));
}

} // namespace brindlet
