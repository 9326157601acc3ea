/*
 * Draws a map widget of tiles, lines and markers and turns mouse, wheel, keyboard and pinch input
 * into camera moves. After construction every change of centre or zoom goes through setCenter,
 * which limits the values, asks for tiles, requests a repaint, restarts the settle timer and emits
 * cameraChanged. Until that timer fires the view counts as moving and paints with cheaper
 * settings. No tiles are requested until the widget has been visible with a real size and has
 * announced itself ready.
 */
#include "nas_ui/map/nas_map_view.h"

#include "core/api_session.h"
#include "nas_ui/images/nas_image_loader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace nas::ui {
namespace {

constexpr int kFlingTickMs = 16;
// A release at 1000 px/s moves 16 pixels in the first tick and drops below the minimum speed after
// 34 ticks, about half a second.
constexpr double kFlingDecayPerTick = 0.9;
constexpr double kFlingMinSpeed = 30;     // px/s: slower releases just stop
constexpr qint64 kVelocityWindowMs = 80;  // the pointer's last moves that give the fling its speed
constexpr double kKeyPanPx = 80;

}  // namespace

NasMapView::NasMapView(Options options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      center_(options.center),
      zoom_(std::clamp(options.zoom, options.minZoom, options.maxZoom)),
      tiles_(options.loader ? options.loader : &sharedTileLoader(), [this] { update(); }) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Qt no longer clears the widget before painting, so paintEvent has to cover the whole
    // rectangle itself; its background fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    center_ = {std::clamp(center_.first, -mercator::kMaxLatitude, mercator::kMaxLatitude), mercator::wrapLongitude(center_.second)};
    fling_.setInterval(kFlingTickMs);
    connect(&fling_, &QTimer::timeout, this, &NasMapView::flingStep);
    settle_.setSingleShot(true);
    settle_.setInterval(250);
    // Runs 250 ms after the last camera change, as each change restarts the timer. Failures are
    // cleared before the tiles are refreshed, so the failed ones are asked for again in that same
    // refresh.
    connect(&settle_, &QTimer::timeout, this, [this] {
        moving_ = false;
        tiles_.settle();
        refreshTiles();
        update();  // smooth scaling again
    });
}

NasMapView::~NasMapView() = default;

// Serves the views that were given no loader of their own. It is created on first use and
// deliberately never destroyed, so it outlives any view, even during program exit. The session is
// read through a function, not captured as a value here.
NasImageLoader& NasMapView::sharedTileLoader() {
    static NasImageLoader* loader = new NasImageLoader(
        [] {
            const ApiSession& session = ApiSession::instance();
            return NasImageLoader::Session{QUrl(session.baseUrl()), session.authHeaders()};
        },
        NasImageLoader::Options{.cacheBytes = kTileCacheBytes, .baseCacheBytes = kTileCacheBytes});
    return *loader;
}

MapCamera NasMapView::camera() const { return MapCamera{center_, zoom_, QSizeF(size())}; }

// A running fling has to stop first, or its next tick would carry the map away from the requested
// place.
void NasMapView::moveTo(LatLng center, double zoom) {
    fling_.stop();
    setCenter(center, zoom, false);
}

void NasMapView::moveTo(LatLng center) { moveTo(center, zoom_); }

void NasMapView::setCenter(LatLng center, double zoom, bool byGesture) {
    // Checked before the limits are applied, because wrapLongitude would quietly turn a non-finite
    // longitude into 0 and the map would jump there.
    if (!std::isfinite(center.first) || !std::isfinite(center.second) || !std::isfinite(zoom)) return;
    const LatLng next{std::clamp(center.first, -mercator::kMaxLatitude, mercator::kMaxLatitude), mercator::wrapLongitude(center.second)};
    const double nextZoom = std::clamp(zoom, options_.minZoom, options_.maxZoom);
    // An unchanged camera emits nothing and leaves the settle timer alone. A slot that feeds the
    // reported camera straight back therefore ends here instead of looping.
    if (next == center_ && nextZoom == zoom_) return;
    center_ = next;
    zoom_ = nextZoom;
    moving_ = true;
    refreshTiles();
    update();
    settle_.start();
    // Emitted last, so that a slot reading the camera or moving the map again finds the new state
    // complete.
    emit cameraChanged(camera(), byGesture);
}

// The delta moves the centre, not the content: a positive x shows what lies further east. Callers
// that follow a pointer pass its movement negated.
void NasMapView::panBy(QPointF screenDelta, bool byGesture) {
    const QPointF world = mercator::worldPixel(center_.first, center_.second, zoom_) + screenDelta;
    setCenter(mercator::latLngAt(world, zoom_), zoom_, byGesture);
}

// Keeps the place under `screen` where it is. Its unit position does not depend on zoom, so it is
// scaled to the new world and the centre is set back by the same screen offset. In a view 400 wide
// centred on longitude 0, x 300 at zoom 2 is world pixel 612; at zoom 3 that is 1224, and the
// centre becomes 1124.
void NasMapView::zoomAbout(QPointF screen, double zoom, bool byGesture) {
    // The limit must apply before the centre is worked out. Left to setCenter alone, a zoom past
    // the limit would shift the map, with a centre computed for another zoom.
    zoom = std::clamp(zoom, options_.minZoom, options_.maxZoom);
    const MapCamera before = camera();
    const QPointF unit = (before.topLeftWorld() + screen) / mercator::worldSize(zoom_);
    const QPointF centreOffset = screen - QPointF(width() / 2.0, height() / 2.0);
    const QPointF world = unit * mercator::worldSize(zoom) - centreOffset;
    setCenter(mercator::latLngAt(world, zoom), zoom, byGesture);
}

void NasMapView::setTileLayer(MapTileLayer layer) {
    tiles_.setLayer(std::move(layer));
    refreshTiles();
    update();
}

void NasMapView::setMarkers(std::vector<MapMarker> markers) {
    markers_ = std::move(markers);
    markerUnits_.clear();
    markerUnits_.reserve(markers_.size());
    largestMarker_ = {};
    for (const auto& m : markers_) {
        // A point that cannot be drawn goes far outside the world, where no view looks.
        markerUnits_.push_back(mercator::isDrawable(m.at.first, m.at.second) ? mercator::worldPixel(m.at.first, m.at.second, 0) / mercator::kTileSize
                                                                            : QPointF(-1e9, -1e9));
        // Width and height grow separately, so this may be a size that no single marker has. It is
        // the margin markersInView needs.
        largestMarker_ = largestMarker_.expandedTo(m.size);
    }
    grid_.rebuild(markerUnits_);
    update();
}

void NasMapView::setPolylines(std::vector<MapPolyline> lines) {
    lines_ = std::move(lines);
    shapes_.clear();
    // One shape per line in the same order: paintLines pairs the two lists by index.
    for (const auto& line : lines_) shapes_.push_back(std::make_unique<MapLineShape>(line.points));
    update();
}

// Finds candidates only. The grid knows points, not sizes, so the view is widened by half the
// largest marker on each side: with one 40 pixels wide, a point 15 pixels beyond the edge is still
// found. Callers must test the real boxes, as whole cells come back.
std::vector<int> NasMapView::markersInView(const MapCamera& camera) const {
    if (markers_.empty()) return {};
    const double size = mercator::worldSize(camera.zoom);
    const QPointF topLeft = camera.topLeftWorld();
    const QRectF unit(QPointF(topLeft.x() - largestMarker_.width() / 2, topLeft.y() - largestMarker_.height() / 2) / size,
                      QSizeF(camera.viewport.width() + largestMarker_.width(), camera.viewport.height() + largestMarker_.height()) / size);
    std::vector<int> out;
    // Drawable markers have x in 0..1; the negative x given to the others in setMarkers filters
    // them out, whatever cell they landed in.
    for (int index : grid_.query(unit))
        if (markerUnits_[size_t(index)].x() >= 0) out.push_back(index);
    return out;
}

// Tests the copy nearest the centre, so a marker that a very wide view repeats still counts once.
int NasMapView::visibleMarkerCount() const {
    const MapCamera cam = camera();
    const QRectF view(QPointF(0, 0), cam.viewport);
    int count = 0;
    for (int index : markersInView(cam)) {
        const auto& m = markers_[size_t(index)];
        const QPointF p = cam.toScreen(m.at);
        if (view.intersects(QRectF(p - QPointF(m.size.width() / 2, m.size.height() / 2), m.size))) ++count;
    }
    return count;
}

int NasMapView::markerAt(QPointF screen) const {
    const MapCamera cam = camera();
    std::vector<int> candidates = markersInView(cam);
    const double size = mercator::worldSize(cam.zoom);
    // Markers are painted in ascending order, so the search runs backwards to hit the topmost
    // first. One without onTap is passed over and lets the tap reach a marker below it, or the
    // map.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const auto& m = markers_[size_t(*it)];
        if (!m.onTap) continue;
        const QPointF p = cam.toScreen(m.at);
        for (int copy = -1; copy <= 1; ++copy) {
            const QRectF box(p + QPointF(copy * size - m.size.width() / 2, -m.size.height() / 2), m.size);
            if (box.contains(screen)) return *it;
        }
    }
    return -1;
}

void NasMapView::refreshTiles() {
    // Setters and moves may come before the widget is ready; they change the state, and the first
    // refresh after that uses the final camera.
    if (!readySent_) return;
    tiles_.want(tiles_.visible(camera()));
}

// The order is the stacking: background, tiles, lines, then markers on top. Where no tile is held
// yet the background stays visible.
void NasMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), options_.background);
    paintTiles(painter);
    // Lines are smoothed once the view rests; stroking them smoothed on every frame of a move costs too much.
    painter.setRenderHint(QPainter::Antialiasing, !moving_);
    paintLines(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMarkers(painter);
}

// Tile rectangles are rounded down on both edges, and QRect's second corner is inclusive, hence
// the −1 there: a tile from 10.4 to 266.4 fills pixels 10 to 265 and its neighbour starts at 266.
void NasMapView::paintTiles(QPainter& painter) {
    // Scaled tiles are smoothed once the view rests; while it moves the fast scaling keeps frames short.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !moving_ && std::abs(zoom_ - std::round(zoom_)) > 1e-6);
    for (const auto& t : tiles_.visible(camera())) {
        const QImage image = tiles_.image(t.z, t.x, t.y);
        // Whole pixels on both edges, so that neighbouring tiles leave no hairline between them.
        const QRect target(QPoint(int(std::floor(t.screen.left())), int(std::floor(t.screen.top()))),
                           QPoint(int(std::floor(t.screen.right())) - 1, int(std::floor(t.screen.bottom())) - 1));
        if (!image.isNull()) {
            painter.drawImage(target, image);
            continue;
        }
        // Until the tile arrives, the matching part of a coarser one is stretched over its place.
        QImage parent;
        QRectF source;
        if (tiles_.ancestor(t.z, t.x, t.y, parent, source)) painter.drawImage(target, parent, source);
    }
}

void NasMapView::paintLines(QPainter& painter) {
    const MapCamera cam = camera();
    const double size = mercator::worldSize(zoom_);
    const QPointF topLeft = cam.topLeftWorld();
    // The simplified shape changes only at whole levels, while its points are scaled by the real
    // zoom, so lines stay aligned with the tiles between levels.
    const int level = int(std::floor(zoom_));
    // One more copy on each side catches lines that sit just past a world edge but whose stroke
    // reaches into the view.
    const int firstCopy = int(std::floor(topLeft.x() / size)) - 1;
    const int lastCopy = int(std::floor((topLeft.x() + width()) / size)) + 1;
    const QRectF view(rect());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto& points = shapes_[i]->atZoom(level);
        if (points.size() < 2) continue;
        const MapPolyline& line = lines_[i];
        // How far outside the view a line can lie and still show: a width of 4 with a border of 1
        // gives 2 + 1 + 2 = 5 pixels, the last 2 being slack.
        const double reach = line.width / 2 + line.borderWidth + 2;
        const QRectF near = view.adjusted(-reach, -reach, reach, reach);
        for (int copy = firstCopy; copy <= lastCopy; ++copy) {
            // Only the runs of segments that reach the view are stroked: a long line mostly off screen costs
            // little more than its visible part.
            std::vector<QPolygonF> runs;
            QPolygonF run;
            QPointF previous;
            for (size_t k = 0; k < points.size(); ++k) {
                const QPointF p = QPointF(points[k].x() * size + copy * size, points[k].y() * size) - topLeft;
                if (k > 0) {
                    // A horizontal or vertical segment has a rectangle without area, which QRectF
                    // never reports as intersecting; half a pixel on each side prevents that.
                    // Testing the bounding rectangle may keep a diagonal that misses the view,
                    // which only costs a little extra stroking.
                    const QRectF segment = QRectF(previous, p).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
                    if (segment.intersects(near) || near.contains(p)) {
                        // A run starts with the point before, so that the line enters from outside
                        // the view instead of beginning at its first visible point.
                        if (run.isEmpty()) run << previous;
                        run << p;
                    } else if (!run.isEmpty()) {
                        runs.push_back(std::move(run));
                        // Assigned anew because a moved-from polygon should not be relied on to be
                        // empty.
                        run = QPolygonF();
                    }
                }
                previous = p;
            }
            if (!run.isEmpty()) runs.push_back(std::move(run));
            // The border is a wider stroke underneath: width 4 and border 1 give 6. All runs get
            // theirs before any run is coloured, so one run's border cannot cover another's line.
            if (line.borderWidth > 0) {
                painter.setPen(QPen(line.borderColor, line.width + 2 * line.borderWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                for (const auto& r : runs) painter.drawPolyline(r);
            }
            painter.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const auto& r : runs) painter.drawPolyline(r);
        }
    }
}

void NasMapView::paintMarkers(QPainter& painter) {
    const MapCamera cam = camera();
    const double size = mercator::worldSize(zoom_);
    const QRectF view(QPointF(0, 0), cam.viewport);
    for (int index : markersInView(cam)) {
        const auto& m = markers_[size_t(index)];
        const QPointF p = cam.toScreen(m.at);
        // toScreen gives the copy nearest the centre; the neighbours one world to either side are
        // tried as well. markerAt goes through the same boxes, and the two must stay alike for
        // taps to match what is painted.
        for (int copy = -1; copy <= 1; ++copy) {
            const QRectF box(p + QPointF(copy * size - m.size.width() / 2, -m.size.height() / 2), m.size);
            if (!box.intersects(view)) continue;
            // A marker's own paint function may change pen, brush or transform; restoring keeps
            // that from reaching the next marker.
            painter.save();
            if (m.paint) {
                m.paint(painter, box);
            } else {
                painter.setPen(QPen(Qt::white, 2));
                painter.setBrush(palette().color(QPalette::Highlight));
                // Drawn 2 pixels inside the box, so the 2-pixel outline stays within it.
                painter.drawEllipse(box.adjusted(2, 2, -2, -2));
            }
            painter.restore();
        }
    }
}

void NasMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only schedules the start, so the first resize returns on the next line. Later ones report a
    // change even with centre and zoom untouched, as the view size is part of the camera.
    maybeReady();
    if (!readySent_) return;
    refreshTiles();
    emit cameraChanged(camera(), false);
}

void NasMapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    maybeReady();
    if (!readySent_) return;
    // Shown again: the tiles that could not be loaded are asked again (the server may be back).
    tiles_.settle();
    refreshTiles();
}

// The start waits for the event loop, so ready is emitted after the current show or resize has
// been handled and not from inside it.
void NasMapView::maybeReady() {
    if (readySent_ || !isVisible() || width() <= 0 || height() <= 0) return;
    QTimer::singleShot(0, this, [this] {
        // Both a resize and a show may have queued this before it ran; the flag lets one through.
        // The widget may also have been hidden again meanwhile, in which case a later show tries
        // anew.
        if (readySent_ || !isVisible()) return;
        // Set before refreshTiles, which does nothing without it.
        readySent_ = true;
        refreshTiles();
        update();
        emit ready(camera());
    });
}

void NasMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Pressing catches a map that is still gliding.
    fling_.stop();
    pressed_ = true;
    dragging_ = false;
    pressAt_ = lastAt_ = event->position();
    samples_.assign(1, {qint64(event->timestamp()), event->position()});
}

void NasMapView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF at = event->position();
    // Small movements stay a tap. Until the threshold is passed lastAt_ keeps the press position,
    // so the first drag step makes up the whole distance and the grabbed place returns under the
    // pointer.
    if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    panBy(lastAt_ - at, true);
    lastAt_ = at;
    const qint64 now = qint64(event->timestamp());
    samples_.push_back({now, at});
    // The newest sample has age 0 and survives, so the list is not empty after a move.
    std::erase_if(samples_, [now](const auto& s) { return now - s.first > kVelocityWindowMs; });
}

void NasMapView::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double click also goes to the base class, since the double-click
    // handler does not set pressed_.
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    if (!dragging_) {
        const int hit = markerAt(event->position());
        if (hit >= 0) {
            const auto onTap = markers_[size_t(hit)].onTap;  // the tap may replace the markers
            onTap();
        } else {
            emit tapped(camera().toLatLng(event->position()));
        }
        return;
    }
    dragging_ = false;
    // Event times, not the wall clock: a pause before letting go means no fling.
    const qint64 now = qint64(event->timestamp());
    if (samples_.size() < 2 || now - samples_.back().first > kVelocityWindowMs) return;
    const auto& first = samples_.front();
    // Speed is taken between the oldest and newest sample kept: 40 pixels in 50 ms give 800 px/s.
    // At least 1 ms is assumed, so equal timestamps do not divide by zero.
    const double seconds = std::max<qint64>(1, samples_.back().first - first.first) / 1000.0;
    velocity_ = (samples_.back().second - first.second) / seconds;
    if (std::hypot(velocity_.x(), velocity_.y()) >= kFlingMinSpeed) fling_.start();
}

void NasMapView::flingStep() {
    // The velocity is the pointer's, and the centre moves against it. Each step assumes the
    // nominal tick length, so late timer ticks slow the glide instead of making it jump.
    panBy(-velocity_ * (kFlingTickMs / 1000.0), true);
    velocity_ *= kFlingDecayPerTick;
    if (std::hypot(velocity_.x(), velocity_.y()) < kFlingMinSpeed) fling_.stop();
}

void NasMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Rounding first lands on a whole level, where tiles need no scaling up to the layer's native
    // zoom: 3.4 goes to 4, 3.6 to 5.
    zoomAbout(event->position(), std::round(zoom_) + 1, true);
}

void NasMapView::wheelEvent(QWheelEvent* event) {
    // One ordinary wheel notch reports 120 and so zooms by half a level. Pixel deltas count only
    // when there is no vertical angle; a purely horizontal scroll changes nothing and leaves a
    // fling running.
    const double steps = event->angleDelta().y() != 0 ? event->angleDelta().y() / 120.0 : event->pixelDelta().y() / 120.0;
    if (steps == 0) return;
    fling_.stop();
    zoomAbout(event->position(), zoom_ + steps * 0.5, true);
    event->accept();
}

void NasMapView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
        case Qt::Key_Plus:
        // Equal shares its key with plus on many keyboards, so zooming in there works without
        // Shift.
        case Qt::Key_Equal: zoomAbout(middle, std::round(zoom_) + 1, true); break;
        case Qt::Key_Minus: zoomAbout(middle, std::round(zoom_) - 1, true); break;
        case Qt::Key_Left: panBy({-kKeyPanPx, 0}, true); break;
        case Qt::Key_Right: panBy({kKeyPanPx, 0}, true); break;
        case Qt::Key_Up: panBy({0, -kKeyPanPx}, true); break;
        case Qt::Key_Down: panBy({0, kKeyPanPx}, true); break;
        // Other keys go to the base class, which lets a parent widget handle them.
        default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

bool NasMapView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            fling_.stop();
            // The gesture value is a relative change of scale, and zoom is its base-2 logarithm:
            // 0.1 adds about 0.14 of a level, 1 doubles the scale and adds a whole one.
            zoomAbout(gesture->position(), zoom_ + std::log2(1 + gesture->value()), true);
            return true;
        }
    }
    // The base class dispatches to the mouse, key, paint and show handlers above, so whatever is
    // not a pinch has to reach it.
    return QWidget::event(event);
}

}  // namespace nas::ui

#include "moc_nas_map_view.cpp"
