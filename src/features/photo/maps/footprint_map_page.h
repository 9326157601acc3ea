#pragma once

#include "core/live_text.h"
#include "features/photo/maps/footprint_clusters.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_ui/map/map_camera.h"
#include "nas_ui/map/map_layers.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace nas {

namespace ui {
class NasImageLoader;
class NasImageTicket;
class NasIconButton;
class NasMapView;
class NasSpinner;
}  // namespace ui

// How long the marker query waits after camera changes.
struct FootprintDelays {
    int firstMs = 80;   // the first viewport query after the map shows
    int laterMs = 500;  // after the last camera change
    int retryMs = 4000;  // a failed viewport query is asked again after this, until it succeeds
};

// The world map of the user's geotagged photos: the server's markers of the visible area, merged into clusters
// with thumbnails, an optional overlay of journey lines, and a sheet of a cluster's photos on a tap.
class FootprintMapPage : public QWidget {
    Q_OBJECT
public:
    using Delays = FootprintDelays;
    FootprintMapPage(PhotoContext context, bool embedded, QWidget* parent = nullptr, Delays delays = {});
    ~FootprintMapPage() override;

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<PhotoMapTileServer>& server() const { return _server; }
    const std::vector<PhotoMapMarker>& markers() const { return _markers; }
    const std::vector<FootprintCluster>& clusters() const { return _clusters; }
    const std::optional<PhotoMapJourneyResponse>& journey() const { return _journey; }
    bool showJourney() const { return _showJourney; }
    bool journeyLoading() const { return _journeyLoading; }
    double zoom() const { return _zoom; }
    int tier() const { return _tier; }
    int seq() const { return _seq; }
    const QString& lastKey() const { return _lastKey; }
    ui::NasMapView* mapView() const { return _map; }

    bool isGcj() const;
    LatLng mapPoint(double latitude, double longitude) const;
    QString thumbUrl(const QString& path, int size = 320) const;
    std::vector<ui::MapPolyline> journeyLines() const;

    void onMapChanged(const ui::MapCamera& camera);
    QCoro::Task<void> fetchBounds(ui::MapBounds bounds, double zoom);
    QCoro::Task<void> toggleJourney();
    QCoro::Task<void> openCluster(FootprintCluster cluster);

signals:
    // The sheet of a tapped cluster is open (for tests and screenshots).
    void clusterSheetOpened(QWidget* sheet);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> _bootstrap();
    void _recluster();
    void showMap();
    void refreshMarkers();
    void refreshOverlays();
    void placeOverlays();
    QImage thumbFor(const QString& url);

    PhotoContext _context;
    Delays _delays;
    bool _loading = true;
    bool _firstMove = true;
    LiveText _error;
    std::vector<PhotoMapTileServer> _servers;
    std::optional<PhotoMapTileServer> _server;
    std::vector<PhotoMapMarker> _markers;
    std::vector<FootprintCluster> _clusters;
    std::optional<PhotoMapJourneyResponse> _journey;
    bool _showJourney = false;
    bool _journeyLoading = false;
    double _zoom = 5;
    int _tier = 0;
    QTimer _debounce;
    int _seq = 0;
    QString _lastKey;
    // The viewport whose query failed, asked again on a timer so that the failure goes once the server is back;
    // only while the map is shown (a retry due while it was hidden is made when it shows again).
    QTimer _retry;
    bool _retryWhenShown = false;
    ui::MapBounds _failedBounds;
    double _failedZoom = 0;

    std::unique_ptr<ui::NasImageLoader> _ownTileLoader;
    QHash<QString, QImage> _thumbs;
    QHash<QString, std::shared_ptr<ui::NasImageTicket>> _thumbLoads;

    QWidget* _loadingView = nullptr;
    ui::NasMapView* _map = nullptr;
    ui::NasIconButton* _journeyButton = nullptr;
    ui::NasSpinner* _journeySpinner = nullptr;
    QLabel* _journeySummary = nullptr;
    QLabel* _errorStrip = nullptr;
    QLabel* _summary = nullptr;
};

}  // namespace nas
