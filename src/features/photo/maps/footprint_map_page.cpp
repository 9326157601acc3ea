/*
 * Draws photo places as clustered markers on a map, with a journey line and status texts laid over
 * it. The constructor starts _bootstrap, which reads the tile servers and then calls showMap
 * whether or not that worked. From then on camera changes reach onMapChanged, which regroups at
 * once when the tier changes and asks the server through a debounce timer. fetchBounds stores the
 * answer in _markers; _recluster derives _clusters from it and refreshes markers and overlays. The
 * page may be gone after an await, so the coroutines check a QPointer before they touch it again.
 */
#include "features/photo/maps/footprint_map_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/maps/cluster_marker.h"
#include "features/photo/maps/cluster_sheet.h"
#include "features/photo/maps/footprint_viewport.h"
#include "features/photo/maps/map_page_parts.h"
#include "features/photo/maps/map_tile_servers.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace nas {
namespace {

// The texts over the map sit on a dark box of their own: the tiles under them may be of any colour.
const QString kOverMapBox = QStringLiteral("background: rgba(0,0,0,150); color: white; font-size: 12px; padding: 4px 8px; border-radius: 6px;");

QLabel* overlayLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    ui::usePlainText(label);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

}  // namespace

FootprintMapPage::FootprintMapPage(PhotoContext context, bool /*embedded: the page is the same either way*/, QWidget* parent, Delays delays)
    : QWidget(parent), _context(context), _delays(delays) {
    setObjectName(QStringLiteral("footprintMapPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _loadingView = new ui::NasLoading;
    layout->addWidget(_loadingView);
    _debounce.setSingleShot(true);
    _retry.setSingleShot(true);
    _retry.setInterval(_delays.retryMs);
    connect(&_retry, &QTimer::timeout, this, [this] {
        // A map out of sight waits to be shown again before it asks.
        if (!isVisible()) {
            _retryWhenShown = true;
            return;
        }
        // The failed read emptied _lastKey, so the same view passes the duplicate check in
        // fetchBounds.
        fetchBounds(_failedBounds, _failedZoom);
    });
    _bootstrap();
}

void FootprintMapPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // exchange clears the flag before the read starts, so one missed retry leads to one read, not
    // to one on each later show.
    if (std::exchange(_retryWhenShown, false)) fetchBounds(_failedBounds, _failedZoom);
}

// Child widgets left to the QWidget destructor are deleted after the members of this page are
// gone; deleting _map here lets go of the markers while the page is still whole.
FootprintMapPage::~FootprintMapPage() {
    _debounce.stop();
    _retry.stop();
    delete _map;  // its markers call back into this page
}

QCoro::Task<void> FootprintMapPage::_bootstrap() {
    QPointer<FootprintMapPage> self(this);
    _loading = true;
    _error.reset();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoMapTileServerList list = co_await client->photoMapTileServers();
        if (!self) co_return;
        _servers = std::move(list.items);
        _server = map_tiles::lastCurrentOrFirst(_servers);
    } catch (...) {
        if (!self) co_return;
        // A failed list does not stop the page: showMap still runs with the _server held so far,
        // and the error strip shows the text until a bounds read succeeds.
        _error = std::current_exception();
    }
    _loading = false;
    showMap();
}

// Runs once, from _bootstrap. refreshOverlays and placeOverlays take a non-null _map to mean that
// the overlay widgets exist too, so all of them have to be created before control leaves this
// method.
void FootprintMapPage::showMap() {
    delete _loadingView;
    _loadingView = nullptr;
    ui::NasMapView::Options options;
    options.center = map_tiles::kDefaultCenter;
    options.zoom = 5;
    options.minZoom = 2;
    options.maxZoom = 18;
    options.loader = map_tiles::tileLoaderFor(*_context.session, _ownTileLoader);
    _map = new ui::NasMapView(options, this);
    _map->setObjectName(QStringLiteral("footprintMap"));
    _map->setTileLayer(map_tiles::proxyLayer(*_context.session, _server));
    layout()->addWidget(_map);
    connect(_map, &ui::NasMapView::ready, this, [this](const ui::MapCamera& camera) { onMapChanged(camera); });
    connect(_map, &ui::NasMapView::cameraChanged, this, [this](const ui::MapCamera& camera, bool) { onMapChanged(camera); });

    _journeyButton = new ui::NasIconButton(ui::NasIcon::timeline, {.box = 40, .iconSize = 22, .radius = 20}, QString(), [this] { toggleJourney(); }, this);
    ui::keepToolTip(_journeyButton, ui::translated("photo.map.journey"));
    _journeyButton->setObjectName(QStringLiteral("footprintJourneyToggle"));
    _journeyButton->setAutoFillBackground(true);
    _journeyButton->show();  // made after the page is on screen
    _journeySpinner = new ui::NasSpinner(18, 2.5, this);
    _journeySpinner->hide();
    _journeySummary = overlayLabel(this, "footprintJourneySummary");
    _journeySummary->setStyleSheet(kOverMapBox);
    _errorStrip = overlayLabel(this, "footprintError");
    ui::followSchemeSheet(_errorStrip, [](const ui::NasTheme& theme) {
        return QStringLiteral("background: %1; color: %2; padding: 8px 12px;").arg(theme.colors.errorFill().name(QColor::HexArgb), theme.colors.onError.name());
    });
    _errorStrip->setWordWrap(true);
    _summary = overlayLabel(this, "footprintSummary");
    _summary->setStyleSheet(kOverMapBox);
    refreshOverlays();
    // The overlay texts are translated when they are set, so a language change has to set them
    // again.
    ui::onLanguageChange(this, [this] { refreshOverlays(); });
}

bool FootprintMapPage::isGcj() const { return map_tiles::drawsGcj(_server); }

// Markers and journey points both pass through here, so they get the same conversion for the
// current tile server and line up with each other.
LatLng FootprintMapPage::mapPoint(double latitude, double longitude) const { return map_tiles::toDisplay({latitude, longitude}, isGcj()); }

QString FootprintMapPage::thumbUrl(const QString& path, int size) const { return _context.media().thumbnail(path, size); }

void FootprintMapPage::onMapChanged(const ui::MapCamera& camera) {
    const ui::MapBounds bounds = camera.bounds();
    const double zoom = camera.zoom;
    const int tier = footprint::zoomTier(zoom);
    // _zoom has to be current before _recluster, which measures distances with it. Going from 6.8
    // to 7.1 changes the tier from 1 to 2 and regroups the markers in hand at once; 5.2 to 6.8
    // stays in tier 1 and waits for the server's answer.
    if (zoom != _zoom) _zoom = zoom;
    if (tier != _tier) {
        _tier = tier;
        _recluster();
    }
    _debounce.stop();
    _retry.stop();  // the new view is asked for instead
    _retryWhenShown = false;
    _debounce.setInterval(_firstMove ? _delays.firstMs : _delays.laterMs);
    _firstMove = false;
    // Each move connects a new lambda with its own bounds and zoom. Without the disconnect the
    // earlier ones would fire too, and old views would be asked for.
    _debounce.disconnect(this);
    connect(&_debounce, &QTimer::timeout, this, [this, bounds, zoom] { fetchBounds(bounds, zoom); });
    _debounce.start();
}

QCoro::Task<void> FootprintMapPage::fetchBounds(ui::MapBounds raw, double zoom) {
    // The server takes longitudes inside −180..180 and latitudes the map can show.
    const ui::MapBounds bounds = footprint::normalisedBounds(raw);
    const QString key = footprint::viewportKey(bounds, zoom);
    // The key is stored before the await, so a repeat of the same view is dropped while its read
    // still runs as well as after it succeeded.
    if (key == _lastKey) co_return;
    _lastKey = key;
    // Only the latest read may change the page: if read 5 starts while 4 is under way, _seq is 5
    // and 4 is ignored, whether it answers late or fails.
    const int mine = ++_seq;
    QPointer<FootprintMapPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const int limit = footprint::markerLimit(zoom);
    try {
        PhotoMapBoundsResponse answer = co_await client->photoMapBounds(bounds.south, bounds.west, bounds.north, bounds.east, zoom, limit);
        if (!self || _seq != mine) co_return;
        if (int(answer.items.size()) > limit) answer.items.resize(size_t(limit));
        _markers = std::move(answer.items);
        _error.reset();
        _retry.stop();
        _retryWhenShown = false;
        _recluster();
    } catch (...) {
        if (!self || _seq != mine) co_return;
        _error = std::current_exception();
        // The same view may be asked again (the server may come back while the map stands still).
        _lastKey.clear();
        // fetchBounds normalises what it is given, so the raw bounds are kept. The timer is single
        // shot and each failure arms it anew; until a read succeeds, the markers of the last good
        // answer stay on the map.
        _failedBounds = raw;
        _failedZoom = zoom;
        _retry.start();
        refreshOverlays();
    }
}

void FootprintMapPage::_recluster() {
    if (_markers.empty()) {
        if (!_clusters.empty()) _clusters.clear();
    } else {
        _clusters = footprint::recluster(_markers, _zoom, _tier);
    }
    // Both calls read _clusters, so they come after it is rebuilt, also when it is now empty.
    refreshMarkers();
    refreshOverlays();
}

// Called while a marker is painted, so it does not wait: it returns the cached image, or a null
// one while the load runs, and the callback asks the map to repaint. Whatever the loader delivers
// is cached, a null image too, so a URL that has been answered is not loaded again.
QImage FootprintMapPage::thumbFor(const QString& url) {
    if (const auto found = _thumbs.constFind(url); found != _thumbs.constEnd()) return *found;
    if (_thumbLoads.contains(url)) return {};
    QPointer<FootprintMapPage> self(this);
    _thumbLoads.insert(url, nullptr);
    auto ticket = _context.loader().load(QUrl(url), _context.authHeaders(), 200, [self, url](const QImage& image) {
        if (!self) return;
        self->_thumbLoads.remove(url);
        self->_thumbs.insert(url, image);
        if (self->_map) self->_map->update();
    });
    if (ticket) _thumbLoads[url] = std::move(ticket);
    return _thumbs.value(url);
}

void FootprintMapPage::refreshMarkers() {
    if (!_map) return;
    const double diameter = footprint::markerDiameterForTier(_tier);
    const int thumbSize = _zoom >= 6 ? 200 : 120;
    const auto& colors = ui::nasTheme(this).colors;
    std::vector<ui::MapMarker> markers;
    markers.reserve(_clusters.size());
    QPointer<FootprintMapPage> self(this);
    for (const FootprintCluster& cluster : _clusters) {
        const QString url = cluster.marker.path.isEmpty() ? QString() : thumbUrl(cluster.marker.path, thumbSize);
        footprint::ClusterMarkerLook look{cluster.photoCount, diameter, !url.isEmpty(), {}, cluster.marker.takenAt, colors.surface, colors.primary, colors.onPrimary};
        ui::MapMarker marker;
        marker.at = mapPoint(cluster.marker.latitude, cluster.marker.longitude);
        marker.size = QSizeF(diameter, diameter);
        // Each closure owns a copy of look and fills in the thumbnail at paint time, so a picture
        // is asked for when its marker is first painted, and it shows up later without setting the
        // markers again.
        marker.paint = [self, look, url](QPainter& painter, const QRectF& box) mutable {
            if (self && !url.isEmpty()) look.thumb = self->thumbFor(url);
            footprint::paintClusterMarker(painter, box, look);
        };
        // The cluster is captured by value, as _clusters may be replaced before the tap comes.
        marker.onTap = [self, cluster] {
            if (self) self->openCluster(cluster);
        };
        markers.push_back(std::move(marker));
    }
    _map->setMarkers(std::move(markers));
}

std::vector<ui::MapPolyline> FootprintMapPage::journeyLines() const {
    std::vector<ui::MapPolyline> lines;
    if (!_journey) return lines;
    QColor stroke = ui::nasTheme(this).colors.primary;
    stroke.setAlphaF(0.75f);
    for (const auto& segment : _journey->segments) {
        // A line needs two points; a segment with one or none draws nothing.
        if (segment.points.size() < 2) continue;
        ui::MapPolyline line{{}, 2.5, stroke, 1, QColor(0, 0, 0, int(0.26 * 255))};
        for (const auto& p : segment.points) line.points.push_back(mapPoint(p.latitude, p.longitude));
        lines.push_back(std::move(line));
    }
    return lines;
}

QCoro::Task<void> FootprintMapPage::toggleJourney() {
    if (_showJourney) {
        // Switching off only hides the journey; _journey is kept. Switching on reads it anew, and
        // an earlier result stays on the map until an answer replaces it, also when the read
        // fails.
        _showJourney = false;
        refreshOverlays();
        co_return;
    }
    _showJourney = true;
    _journeyLoading = true;
    refreshOverlays();
    QPointer<FootprintMapPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoMapJourneyResponse answer = co_await client->photoMapJourney();
        if (!self) co_return;
        _journey = std::move(answer);
        _journeyLoading = false;
        if (_journey->points == 0) ui::NasSnack::show(this, ui::translated(QStringLiteral("photo.map.journeyEmpty")));
    } catch (...) {
        if (!self) co_return;
        _journeyLoading = false;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("photo.map.journeyFailed"), std::current_exception()));
    }
    refreshOverlays();
}

void FootprintMapPage::refreshOverlays() {
    if (!_map) return;
    _map->setPolylines(_showJourney ? journeyLines() : std::vector<ui::MapPolyline>{});
    const auto& colors = ui::nasTheme(this).colors;
    _journeyButton->setIconColor(_showJourney ? std::optional<QColor>(colors.primary) : std::nullopt);
    _journeySpinner->setVisible(_journeyLoading);
    // An empty journey gets no summary; toggleJourney reports it in a snack instead.
    const bool summary = _showJourney && _journey && _journey->points > 0;
    _journeySummary->setVisible(summary);
    if (summary)
        _journeySummary->setText(nas::tr(QStringLiteral("photo.map.journeySummary"), {{QStringLiteral("points"), countedText(QStringLiteral("count.photos"), _journey->points)},
                                                                                  {QStringLiteral("days"), countedText(QStringLiteral("count.days"), _journey->days)},
                                                                                  {QStringLiteral("km"), map_parts::kilometres(_journey->distanceKm)}}));
    _errorStrip->setVisible(_error.has_value());
    if (_error) _errorStrip->setText(nas::tr(QStringLiteral("photo.mapLoadFailed"), {{QStringLiteral("error"), *_error}}));
    _summary->setText(nas::tr(QStringLiteral("photo.footprintSummary"),
                         {{QStringLiteral("places"), countedText(QStringLiteral("count.places"), qint64(_clusters.size()))},
                          {QStringLiteral("cells"), countedText(QStringLiteral("count.cells"), qint64(_markers.size()))}}));
    _summary->show();
    placeOverlays();
}

void FootprintMapPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

void FootprintMapPage::placeOverlays() {
    if (!_map) return;
    const int margin = 12;
    _journeyButton->move(width() - margin - _journeyButton->width(), margin);
    _journeySpinner->move(width() - margin - 11 - _journeySpinner->width() / 2, margin + _journeyButton->height() + 8);
    _summary->adjustSize();
    _summary->move(margin, margin);
    // The wrapped text gets the height it needs at this width, but never less than the size hint.
    const int stripHeight = _errorStrip->isVisible() ? _errorStrip->heightForWidth(width()) : 0;
    _errorStrip->setGeometry(0, height() - std::max(stripHeight, _errorStrip->sizeHint().height()), width(), std::max(stripHeight, _errorStrip->sizeHint().height()));
    _journeySummary->adjustSize();
    // Reads the strip's height, so the strip must have its geometry by now. With a 40 px strip the
    // summary ends 52 px above the bottom edge, without one 12 px.
    const int above = _errorStrip->isVisible() ? _errorStrip->height() : 0;
    _journeySummary->move(width() - margin - _journeySummary->width(), height() - above - margin - _journeySummary->height());
    for (QWidget* w : std::initializer_list<QWidget*>{_journeyButton, _journeySpinner, _journeySummary, _errorStrip, _summary}) w->raise();
}

// cluster is taken by value: the coroutine outlives the tap handler's call, and _clusters may
// change during the await.
QCoro::Task<void> FootprintMapPage::openCluster(FootprintCluster cluster) {
    QPointer<FootprintMapPage> self(this);
    QString name;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoMapPlaceResponse place = co_await client->photoMapPlace(cluster.marker.geohash, cluster.marker.latitude, cluster.marker.longitude);
        name = place.name;
    } catch (...) {
        // The sheet opens untitled.
    }
    if (!self) co_return;
    // Reached with or without a name; an empty one makes the sheet use its fallback title.
    ClusterSheet* sheet = openClusterSheet(this, _context, {cluster.keys, cluster.precision, cluster.photoCount, name});
    emit clusterSheetOpened(sheet);
}

}  // namespace nas

#include "moc_footprint_map_page.cpp"
