// The map of a coordinate region: the application calls showRegion() with the centre and the
// span in degrees, and setTiles() with the tile address template. Every interaction is allowed;
// the page never asks for the user's location.
(function () {
  const map = L.map('map', { zoomControl: true, attributionControl: true, worldCopyJump: true });
  let tiles = null;

  window.setTiles = function (template, attribution) {
    if (tiles) {
      tiles.remove();
    }
    tiles = L.tileLayer(template, { maxZoom: 19, attribution: attribution });
    tiles.addTo(map);
  };

  window.showRegion = function (latitude, longitude, latitudeDelta, longitudeDelta) {
    const south = latitude - latitudeDelta / 2;
    const north = latitude + latitudeDelta / 2;
    const west = longitude - longitudeDelta / 2;
    const east = longitude + longitudeDelta / 2;
    map.fitBounds([[south, west], [north, east]], { animate: false });
    document.body.dataset.region = [latitude, longitude].join(',');
  };

  window.showRegion(0, 0, 0.2, 0.2);
  document.body.dataset.ready = 'true';
})();
