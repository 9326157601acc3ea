// The map view: projection, which tiles a camera asks for and at what level, the repeating world, tile identity,
// where the tile headers go, failed tiles, marker culling and hit order, and a click against a drag.
#include "support/run_task.h"
#include "ui_fixture.h"

#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/map/nas_map_view.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

using namespace nas::ui;
using nas::LatLng;
using namespace std::chrono_literals;

namespace {

// A tile server on loopback that records each tile path with its Authorization header. Tiles whose path holds
// "fail" answer 500.
class TileServer {
public:
    TileServer() {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const std::string png = bytes.toStdString();
        server_.Get(R"(/(\w+)/(\d+)/(\d+)/(\d+)\.png)", [this, png](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({req.path, req.get_header_value("Authorization")});
            }
            if (req.matches[1] == "slow") std::this_thread::sleep_for(300ms);
            if (req.matches[1] == "fail") {
                res.status = 500;
                return;
            }
            res.set_content(png, "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TileServer() {
        server_.stop();
        thread_.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    std::vector<std::pair<std::string, std::string>> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    int count(const std::string& prefix) {
        int n = 0;
        for (const auto& [path, auth] : seen())
            if (path.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> seen_;
};

bool near(LatLng a, LatLng b, double eps = 1e-6) { return std::abs(a.first - b.first) < eps && std::abs(a.second - b.second) < eps; }

class MapViewTest : public ::testing::Test {
protected:
    TileServer tiles;
    NasImageLoader loader{[this] { return NasImageLoader::Session{QUrl(tiles.base()), {{"Authorization", "Bearer session-token"}}}; },
                          NasImageLoader::Options{.cacheBytes = NasMapView::kTileCacheBytes, .baseCacheBytes = NasMapView::kTileCacheBytes}};
    test::StyledWindow window{"aurora", NasBrightness::light, {512, 512}};

    NasMapView* makeView(LatLng center, double zoom, const QString& kind = "ok", int maxNative = 19) {
        auto* view = window.add(new NasMapView({.center = center, .zoom = zoom, .minZoom = 0, .maxZoom = 18, .loader = &loader}));
        window.column->setContentsMargins(0, 0, 0, 0);
        view->setTileLayer({tiles.base() + "/" + kind + "/{z}/{x}/{y}.png", {}, maxNative, kind});
        QSignalSpy ready(view, &NasMapView::ready);
        window.show();
        EXPECT_TRUE(ready.count() == 1 || ready.wait(5000));
        return view;
    }
    static std::set<std::tuple<int, int, int>> tileSet(const std::vector<MapTilePlacement>& placed) {
        std::set<std::tuple<int, int, int>> out;
        for (const auto& t : placed) out.insert({t.z, t.x, t.y});
        return out;
    }
    void click(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
};

TEST(MapProjection, RoundTripsAndKnownPixels) {
    struct Case {
        double lat, lng, zoom;
    };
    for (const Case c : {Case{0, 0, 0}, Case{34.0, 108.0, 5}, Case{-33.86, 151.2, 7.3}, Case{85.0, -179.99, 2}, Case{-60.5, 179.5, 12.75}}) {
        const QPointF px = mercator::worldPixel(c.lat, c.lng, c.zoom);
        EXPECT_TRUE(near(mercator::latLngAt(px, c.zoom), {c.lat, c.lng}, 1e-7)) << c.lat << "," << c.lng << "@" << c.zoom;
    }
    EXPECT_EQ(mercator::worldPixel(0, 0, 0), QPointF(128, 128));
    EXPECT_EQ(mercator::worldPixel(0, -180, 1).x(), 0.0);
    // The world repeats sideways: a longitude past the edge comes back inside.
    EXPECT_NEAR(mercator::latLngAt({512 + 64, 256}, 1).second, -180 + 45, 1e-9);
    EXPECT_NEAR(mercator::wrapLongitude(190), -170, 1e-9);
    EXPECT_NEAR(mercator::wrapLongitude(-540), -180, 1e-9);
}

TEST(MapProjection, CameraBoundsAndScreenPositions) {
    const MapCamera cam{{0, 0}, 1, QSizeF(512, 512)};
    const MapBounds b = cam.bounds();
    EXPECT_NEAR(b.west, -180, 1e-9);
    EXPECT_NEAR(b.east, 180, 1e-9);
    EXPECT_NEAR(b.north, mercator::kMaxLatitude, 1e-6);
    EXPECT_NEAR(b.south, -mercator::kMaxLatitude, 1e-6);
    EXPECT_EQ(cam.toScreen({0, 0}), QPointF(256, 256));
    EXPECT_TRUE(near(cam.toLatLng({256, 256}), {0, 0}));

    // Across the antimeridian the bounds run past 180 and a point just west of it sits to the right.
    const MapCamera edge{{0, 179}, 4, QSizeF(800, 400)};
    EXPECT_GT(edge.bounds().east, 180);
    EXPECT_GT(edge.toScreen({0, -179}).x(), 400);
}

TEST(MapLines, SimplifyKeepsEndsAndDropsPointsNearTheLine) {
    const std::vector<QPointF> line{{0, 0}, {1, 0.1}, {2, -0.1}, {3, 5}, {4, 0}};
    const auto simplified = simplifyLine(line, 0.5);
    EXPECT_EQ(simplified, (std::vector<QPointF>{{0, 0}, {2, -0.1}, {3, 5}, {4, 0}}));
    EXPECT_EQ(simplifyLine(line, 100), (std::vector<QPointF>{{0, 0}, {4, 0}}));
    // Points that cannot be drawn are left out of a line.
    const MapLineShape shape({{0, 0}, {NAN, 3}, {91, 0}, {10, 10}});
    EXPECT_EQ(shape.full().size(), 2u);
}

TEST_F(MapViewTest, TilesOfAKnownCameraAtWholeAndFractionalZoom) {
    MapTiles set(&loader, {});
    set.setLayer({"http://127.0.0.1:1/{z}/{x}/{y}", {}, 19, "a"});
    EXPECT_EQ(tileSet(set.visible({{0, 0}, 1, QSizeF(512, 512)})),
              (std::set<std::tuple<int, int, int>>{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}));
    // Between levels the lower level is drawn scaled up.
    const auto fractional = set.visible({{0, 0}, 1.5, QSizeF(512, 512)});
    ASSERT_FALSE(fractional.empty());
    EXPECT_EQ(fractional.front().z, 1);
    EXPECT_NEAR(fractional.front().screen.width(), 256 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(set.urlOf(3, 5, 2), QUrl("http://127.0.0.1:1/3/5/2"));

    // Beyond the deepest native level the tiles of that level are scaled up.
    set.setLayer({"http://127.0.0.1:1/{z}/{x}/{y}", {}, 3, "a"});
    const auto over = set.visible({{10, 20}, 5, QSizeF(512, 512)});
    ASSERT_FALSE(over.empty());
    for (const auto& t : over) EXPECT_EQ(t.z, 3);
    EXPECT_DOUBLE_EQ(over.front().screen.width(), 1024);
    EXPECT_LE(over.size(), 4u);
}

TEST_F(MapViewTest, TheWorldRepeatsSidewaysButNotUpOrDown) {
    MapTiles set(&loader, {});
    set.setLayer({"http://127.0.0.1:1/{z}/{x}/{y}", {}, 19, "a"});
    // At zoom 1 a 1400-px view sees the two columns of the world more than once, and nothing above or below it.
    for (const auto& t : set.visible({{0, 0}, 1, QSizeF(1400, 900)})) {
        EXPECT_TRUE(t.x == 0 || t.x == 1);
        EXPECT_TRUE(t.y == 0 || t.y == 1);
    }
    const auto edge = tileSet(set.visible({{0, 179.9}, 3, QSizeF(512, 256)}));
    EXPECT_TRUE(edge.count({3, 7, 3}) && edge.count({3, 0, 3})) << "both sides of the antimeridian";
}

TEST_F(MapViewTest, PanningAcrossTheAntimeridianKeepsTheCentreInRange) {
    NasMapView* view = makeView({0, 170}, 3);
    QSignalSpy changed(view, &NasMapView::cameraChanged);
    for (int i = 0; i < 8; ++i) QTest::keyClick(view, Qt::Key_Right);
    const double lng = view->camera().center.second;
    EXPECT_GE(lng, -180);
    EXPECT_LE(lng, 180);
    EXPECT_LT(lng, 0) << "went past 180 and came back from the west";
    ASSERT_EQ(changed.count(), 8);
    EXPECT_TRUE(changed.last().at(1).toBool()) << "a key press is a gesture";
    view->moveTo({200, 20}, 40);
    EXPECT_NEAR(view->camera().center.first, mercator::kMaxLatitude, 1e-6);
    EXPECT_EQ(view->camera().zoom, 18);
}

TEST_F(MapViewTest, LoadsTheVisibleTilesAndCancelsThoseScrolledAway) {
    NasMapView* view = makeView({0, 0}, 2, "slow");
    const auto wanted = view->tiles().visible(view->camera());
    EXPECT_EQ(view->tiles().requested(), int(wanted.size()));
    EXPECT_LE(wanted.size(), 9u);
    // Far away before they arrive: the first set is dropped.
    view->moveTo({60, 100}, 9);
    EXPECT_GE(view->tiles().cancelled(), 1);
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0; }, 10s));
    for (const auto& t : view->tiles().visible(view->camera())) EXPECT_FALSE(view->tiles().image(t.z, t.x, t.y).isNull());
    // Tiles already held are not asked again.
    const int before = view->tiles().requested();
    view->moveTo({60, 100}, 9.4);
    EXPECT_EQ(view->tiles().requested(), before);
}

TEST_F(MapViewTest, ANewIdentityDropsTheOldTiles) {
    NasMapView* view = makeView({0, 0}, 3, "slow");
    ASSERT_GT(view->tiles().inFlight(), 0);
    const int cancelled = view->tiles().cancelled();
    view->setTileLayer({tiles.base() + "/ok/{z}/{x}/{y}.png", {}, 19, "other"});
    EXPECT_GT(view->tiles().cancelled(), cancelled);
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0; }, 10s));
    EXPECT_GT(tiles.count("/ok/"), 0);
}

TEST_F(MapViewTest, HeadersGoOnlyToTheSessionsServer) {
    TileServer elsewhere;
    NasMapView* view = makeView({0, 0}, 1);
    view->setTileLayer({tiles.base() + "/ok/{z}/{x}/{y}.png", {{"authorization", "Bearer layer-token"}}, 19, "own"});
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0 && tiles.count("/ok/") > 0; }, 10s));
    for (const auto& [path, auth] : tiles.seen()) EXPECT_THAT(auth, ::testing::StartsWith("Bearer ")) << path;

    view->setTileLayer({elsewhere.base() + "/ok/{z}/{x}/{y}.png", {{"authorization", "Bearer layer-token"}}, 19, "foreign"});
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0 && elsewhere.count("/ok/") > 0; }, 10s));
    for (const auto& [path, auth] : elsewhere.seen()) EXPECT_EQ(auth, "") << path;
}

TEST_F(MapViewTest, AFailedTileStaysGreyAndIsAskedAgainOncePerSettledView) {
    NasMapView* view = makeView({0, 0}, 1, "fail");
    view->setSettleDelay(50);
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0; }, 10s));
    const int first = tiles.count("/fail/");
    EXPECT_EQ(first, 4);
    EXPECT_TRUE(view->tiles().failed(1, 0, 0));
    // Moving a little inside the same tiles asks nothing while the view moves...
    view->moveTo({1, 1}, 1);
    view->moveTo({2, 2}, 1);
    EXPECT_EQ(tiles.count("/fail/"), first);
    // ...and once it has settled, each failed tile gets one more try.
    ASSERT_TRUE(nas::test::spinUntil([&] { return tiles.count("/fail/") == 2 * first && view->tiles().inFlight() == 0; }, 10s));
    nas::test::spinFor(200ms);
    EXPECT_EQ(tiles.count("/fail/"), 2 * first);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0xE5, 0xE5, 0xE5)) << "the light grey background shows";
}

TEST_F(MapViewTest, ALoadingTileShowsItsParentScaled) {
    NasMapView* view = makeView({0, 0}, 1);
    ASSERT_TRUE(nas::test::spinUntil([&] { return view->tiles().inFlight() == 0; }, 10s));
    // Tile 2/3/1 is the lower-right quarter of 1/1/0, and 3/7/3 an eighth of it, two levels up.
    QImage parent;
    QRectF source;
    ASSERT_TRUE(view->tiles().ancestor(2, 3, 1, parent, source));
    EXPECT_EQ(source, QRectF(128, 128, 128, 128));
    ASSERT_TRUE(view->tiles().ancestor(3, 7, 3, parent, source));
    EXPECT_EQ(source, QRectF(192, 192, 64, 64));
    EXPECT_FALSE(view->tiles().ancestor(1, 0, 0, parent, source)) << "level 0 was never loaded";
}

TEST_F(MapViewTest, MarkersAreCulledHitTopmostFirstAndBadPointsSkipped) {
    NasMapView* view = makeView({0, 0}, 4);
    std::vector<int> taps;
    std::vector<MapMarker> markers;
    for (int i = 0; i < 3; ++i) markers.push_back({{0, 0}, {40, 40}, {}, [&taps, i] { taps.push_back(i); }});
    markers.push_back({{0, 100}, {40, 40}, {}, [&taps] { taps.push_back(3); }});   // far off screen
    markers.push_back({{NAN, 0}, {40, 40}, {}, [&taps] { taps.push_back(4); }});   // not drawable
    markers.push_back({{95, 10}, {40, 40}, {}, [&taps] { taps.push_back(5); }});   // latitude out of range
    view->setMarkers(std::move(markers));
    EXPECT_EQ(view->visibleMarkerCount(), 3);

    QSignalSpy tapped(view, &NasMapView::tapped);
    click(view, {256, 256});
    EXPECT_EQ(taps, std::vector<int>{2}) << "the last drawn is on top";
    EXPECT_EQ(tapped.count(), 0);

    click(view, {40, 40});
    ASSERT_EQ(tapped.count(), 1);
    const auto at = tapped.first().at(0).value<nas::LatLng>();
    EXPECT_TRUE(near(at, view->camera().toLatLng({40, 40})));
    EXPECT_GT(at.first, 0);
    EXPECT_LT(at.second, 0);
}

TEST_F(MapViewTest, ADragMovesTheMapAndIsNoTap) {
    NasMapView* view = makeView({0, 0}, 4);
    QSignalSpy tapped(view, &NasMapView::tapped);
    QSignalSpy changed(view, &NasMapView::cameraChanged);
    QTest::mousePress(view, Qt::LeftButton, {}, {200, 200});
    for (int x = 210; x <= 300; x += 10) QTest::mouseMove(view, {x, 200});
    const double lngAfterDrag = view->camera().center.second;
    QTest::mouseRelease(view, Qt::LeftButton, {}, {300, 200}, 500);
    EXPECT_EQ(tapped.count(), 0);
    ASSERT_GE(changed.count(), 1);
    EXPECT_TRUE(changed.first().at(1).toBool());
    EXPECT_LT(lngAfterDrag, 0) << "dragging right shows what lies west";
    // The release came long after the last move, so no fling follows.
    EXPECT_FALSE(view->flinging());
    nas::test::spinFor(100ms);
    EXPECT_EQ(view->camera().center.second, lngAfterDrag);

    // Letting go while still moving flings the map on.
    QTest::mousePress(view, Qt::LeftButton, {}, {200, 200});
    for (int x = 210; x <= 300; x += 10) QTest::mouseMove(view, {x, 200}, 5);
    const double lngAtRelease = view->camera().center.second;
    QTest::mouseRelease(view, Qt::LeftButton, {}, {300, 200}, 5);
    EXPECT_TRUE(view->flinging());
    EXPECT_TRUE(nas::test::spinUntil([&] { return view->camera().center.second < lngAtRelease - 1e-3; }));
    // It slows by ticks, not by the clock: however late the ticks come on a busy machine, it stops after as many
    // (some forty; the limit only ends a fling that never stops).
    EXPECT_TRUE(nas::test::spinUntil([&] { return !view->flinging(); }, 60s)) << "the fling comes to rest";
    const double settled = view->camera().center.second;
    nas::test::spinFor(100ms);
    EXPECT_EQ(view->camera().center.second, settled) << "nothing moves the map once it rests";

    // A wheel notch zooms about the pointer: the point under it stays put.
    const LatLng under = view->camera().toLatLng({100, 120});
    QWheelEvent wheel(QPointF(100, 120), view->mapToGlobal(QPointF(100, 120)), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_DOUBLE_EQ(view->camera().zoom, 4.5);
    EXPECT_TRUE(near(view->camera().toLatLng({100, 120}), under, 1e-6));
}

}  // namespace
