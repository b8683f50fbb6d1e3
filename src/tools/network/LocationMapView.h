#pragma once

#include <QWidget>

#include <optional>

namespace brindlet {

class WebSurface;

// A map of a coordinate region (centre and span in degrees) that can be panned and zoomed: a
// Leaflet page of our own, served from the "map" resource folder over its own scheme. Tiles come
// from the address template `tiles` ("{z}", "{x}", "{y}"); without network the map is blank but
// works. It never asks for the user's location. Without the web engine it stays empty.
class LocationMapView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* scheme = "brindlet-map";

    explicit LocationMapView(const QString& tiles, QWidget* parent = nullptr);

    // Centres the map on the region; the user's panning and zooming is not written back.
    void showRegion(double latitude, double longitude, double latitudeDelta, double longitudeDelta);
    bool isLoaded() const { return m_loaded; }
    // The map's web view and its surface (null without the web engine).
    QWidget* webView() const { return m_webView; }
    WebSurface* surface() const { return m_surface; }

private:
    void apply();

    WebSurface* m_surface = nullptr;
    QWidget* m_webView = nullptr;
    QString m_tiles;
    bool m_loaded = false;
    struct Region {
        double latitude;
        double longitude;
        double latitudeDelta;
        double longitudeDelta;
    };
    std::optional<Region> m_region;
};

} // namespace brindlet
