#pragma once

#include "nas_ui/map/map_camera.h"
#include "nas_ui/map/map_layers.h"
#include "nas_ui/map/map_tiles.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace nas::ui {

class NasImageLoader;

// A slippy map: Web Mercator tiles at a real-valued zoom, painted markers and polylines, drag with fling, wheel
// and double-click zoom about the pointer, touchpad pinch, and the + / − and arrow keys. The world repeats
// sideways; the camera never rotates.
class NasMapView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        LatLng center{0.0, 0.0};
        double zoom = 2;
        double minZoom = 2;
        double maxZoom = 18;
        QColor background{0xE5, 0xE5, 0xE5};
        // Null: the process-wide tile loader bound to the signed-in session.
        NasImageLoader* loader = nullptr;
    };

    explicit NasMapView(Options options, QWidget* parent = nullptr);
    ~NasMapView() override;

    // The process-wide loader of map tiles: its own byte-capped cache, apart from the thumbnails'.
    static NasImageLoader& sharedTileLoader();
    static constexpr qint64 kTileCacheBytes = 64LL * 1024 * 1024;

    MapCamera camera() const;
    void moveTo(LatLng center, double zoom);
    void moveTo(LatLng center);

    void setTileLayer(MapTileLayer layer);
    const MapTileLayer& tileLayer() const { return tiles_.layer(); }
    // Markers are drawn in order, the last on top; a tap goes to the topmost one under the pointer.
    void setMarkers(std::vector<MapMarker> markers);
    const std::vector<MapMarker>& markers() const { return markers_; }
    void setPolylines(std::vector<MapPolyline> lines);
    int polylineCount() const { return int(lines_.size()); }

    // The markers drawn in the current view (after culling), and the tiles of the view.
    int visibleMarkerCount() const;
    const MapTiles& tiles() const { return tiles_; }
    // Index of the topmost marker at a screen point, or −1.
    int markerAt(QPointF screen) const;
    // Whether a released drag still carries the map on.
    bool flinging() const { return fling_.isActive(); }
    // The delay after the last camera change before failed tiles get another try.
    void setSettleDelay(int ms) { settle_.setInterval(ms); }

signals:
    void cameraChanged(const nas::ui::MapCamera& camera, bool byGesture);
    // Once, the first time the view is on screen with a size.
    void ready(const nas::ui::MapCamera& camera);
    // A click that did not drag and did not hit a marker.
    void tapped(nas::LatLng point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setCenter(LatLng center, double zoom, bool byGesture);
    void panBy(QPointF screenDelta, bool byGesture);
    void zoomAbout(QPointF screen, double zoom, bool byGesture);
    void refreshTiles();
    void paintTiles(QPainter& painter);
    void paintLines(QPainter& painter);
    void paintMarkers(QPainter& painter);
    std::vector<int> markersInView(const MapCamera& camera) const;
    void flingStep();
    void maybeReady();

    Options options_;
    LatLng center_;
    double zoom_;
    MapTiles tiles_;
    std::vector<MapMarker> markers_;
    std::vector<QPointF> markerUnits_;
    QSizeF largestMarker_;
    MapMarkerGrid grid_;
    std::vector<MapPolyline> lines_;
    std::vector<std::unique_ptr<MapLineShape>> shapes_;

    bool readySent_ = false;
    bool moving_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
    QPointF lastAt_;
    std::vector<std::pair<qint64, QPointF>> samples_;
    QPointF velocity_;
    QTimer fling_;
    QTimer settle_;
};

}  // namespace nas::ui
