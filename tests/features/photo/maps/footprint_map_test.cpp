// The footprint map against the stand-in: tile server and tile layer, the debounced and de-duplicated viewport
// query, stale answers, the GCJ-02 display shift, failures, the journey overlay and the cluster sheet.
#include "features/photo/maps/cluster_sheet.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/footprint_viewport.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "../photo_page_fixture.h"
#include "support/text_contrast.h"
#include "support/server_words.h"
#include "nas_ui/feedback/nas_states.h"
#include "shell/full_window_route.h"

#include <QSignalSpy>
#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

namespace nas::test {
namespace {

// Runs the footprint map page against a local HTTP server and compares the requests it receives
// with what the page holds and shows. Special answers are scripted as knobs on the server, which
// have to be in place before the request they are meant for; one with `times` is used up, the
// others stay until cleared. Opening the page reads the tile servers and then asks for the first
// view, and later camera changes go through a delay and a key comparison before they become
// requests. Answers arrive through the event loop, so the tests spin until a state is reached, and
// spin for a fixed time where they prove that nothing happens.
constexpr const char* kBounds = "/api/v1/photo/map/bounds";

// Tests that count requests or script the next bounds answer start from openSettled(), while
// open() is for those that look at the page before its first markers are in.
class FootprintMapTest : public PhotoPageTest {
protected:
    // The delays are kept short so that waiting costs little. Tests that depend on one pass their
    // own, such as a third value of 20 for a quick retry after a failure.
    FootprintMapPage* open(FootprintDelays delays = {10, 60}) {
        auto* page = host(new FootprintMapPage(context(), true, nullptr, delays));
        // This waits only for the tile server step and the map widget. The first bounds query may
        // still be on its way, so markers can be empty when this returns.
        EXPECT_TRUE(spinUntil([&] { return !page->loading() && page->mapView(); }));
        return page;
    }
    FootprintMapPage* openSettled() {
        FootprintMapPage* page = open();
        // Waiting for the first answer keeps that query from using up a knob the test adds next,
        // and gives request counts a known start of 1.
        EXPECT_TRUE(spinUntil([&] { return requestsTo(kBounds) == 1 && !page->markers().empty(); }));
        return page;
    }
    // Needs at least one recorded bounds request, as it takes the last element of the list.
    QUrlQuery lastBoundsQuery() { return QUrlQuery(QUrl(QString::fromStdString(requestsMatching(kBounds).back().target)).query()); }
    // The fixed 800 x 600 size makes the bounds depend on centre and zoom alone, not on the size
    // of the test window.
    static ui::MapCamera cameraAt(LatLng center, double zoom) { return {center, zoom, QSizeF(800, 600)}; }
    QString labelText(QWidget* page, const char* name) { return page->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Presses the round journey switch as a person would and waits for its answer.
    void pressJourney(FootprintMapPage* page) {
        auto* toggle = page->findChild<ui::NasIconButton*>("footprintJourneyToggle");
        ASSERT_TRUE(toggle->isVisible()) << "the switch is on screen";
        ASSERT_TRUE(page->rect().contains(toggle->geometry()));
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        // An ASSERT here leaves only this helper, not the test that called it, so callers still
        // check the state they need.
        ASSERT_TRUE(spinUntil([&] { return !page->journeyLoading(); }));
    }
    // Has to be called before the page is opened, because the page reads the list while opening.
    // The answer has no `times`, so it stays in force.
    void tileServers(const std::string& body) { server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 200, .body = body}); }
};

TEST_F(FootprintMapTest, TheCurrentServerDrawsAndTheFirstViewIsAskedAtOnce) {
    FootprintMapPage* page = openSettled();
    ASSERT_TRUE(page->server());
    EXPECT_EQ(page->server()->id, "osm");
    EXPECT_FALSE(page->isGcj());
    const ui::MapTileLayer& layer = page->mapView()->tileLayer();
    // The placeholders z, x and y are left in the template for the map to fill in per tile; the
    // server id is already fixed in it.
    EXPECT_EQ(layer.urlTemplate, session->baseUrl() + "/api/v1/photo/map/tile?z={z}&x={x}&y={y}&server=osm");
    EXPECT_EQ(layer.maxNativeZoom, 18);
    EXPECT_EQ(layer.identity, "osm");
    // The tiles come from the session's own server, so each request has to carry the session's
    // token.
    EXPECT_TRUE(layer.headers.value("authorization").startsWith("Bearer "));

    const QUrlQuery q = lastBoundsQuery();
    EXPECT_EQ(q.queryItemValue("zoom").toDouble(), 5.0) << "the unrounded zoom";
    EXPECT_EQ(q.queryItemValue("limit"), "60");
    EXPECT_FALSE(page->clusters().empty());
    // A cluster holds at least its seed, so there can never be more clusters than markers.
    EXPECT_LE(page->clusters().size(), page->markers().size());
    // "places" counts the clusters after merging and "cells" the markers the server sent.
    EXPECT_EQ(labelText(page, "footprintSummary"),
              QStringLiteral("%1 places · %2 cells").arg(page->clusters().size()).arg(page->markers().size()));
    EXPECT_EQ(page->mapView()->markers().size(), page->clusters().size());
    // Tiles come through the proxy of the session's server.
    EXPECT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/map/tile") > 0; }));
}

TEST_F(FootprintMapTest, CameraChangesAreDebouncedAndTheSameViewIsNotAskedTwice) {
    // The longer delay of 150 gives the check right after the camera changes time to run before a
    // query could go out.
    FootprintMapPage* page = open({10, 150});
    ASSERT_TRUE(spinUntil([&] { return requestsTo(kBounds) == 1; }));
    // seq() counts the bounds queries started, so it is 1 after the opening one.
    ASSERT_TRUE(spinUntil([&] { return page->seq() == 1 && !page->markers().empty(); }));
    const auto paris = cameraAt({48.85, 2.35}, 6.5);
    // Both changes happen without returning to the event loop, so the second replaces the first
    // while the delay is still running.
    page->onMapChanged(cameraAt({40, 116}, 6));
    page->onMapChanged(paris);
    EXPECT_EQ(requestsTo(kBounds), 1) << "nothing goes out before the delay";
    ASSERT_TRUE(spinUntil([&] { return requestsTo(kBounds) == 2; }));
    // Twice the delay, long enough for a query for the first position to show up if it had not
    // been replaced.
    spinFor(300ms);
    EXPECT_EQ(requestsTo(kBounds), 2) << "only the last position of a movement is asked";
    const auto expected = footprint::normalisedBounds(paris.bounds());
    // Zoom 6.5 is past the step at 6, so the larger limit applies.
    EXPECT_EQ(lastBoundsQuery().queryItemValue("limit"), "150");
    EXPECT_NEAR(lastBoundsQuery().queryItemValue("minLng").toDouble(), expected.west, 1e-6);
    // The key is built from the normalised bounds, not from the raw ones of the camera.
    EXPECT_EQ(page->lastKey(), footprint::viewportKey(expected, 6.5));

    page->onMapChanged(paris);
    spinFor(300ms);
    EXPECT_EQ(requestsTo(kBounds), 2) << "the same key is not asked again";
    page->onMapChanged(cameraAt({30, 120}, 7));
    ASSERT_TRUE(spinUntil([&] { return requestsTo(kBounds) == 3; }));
    // Only the key of the last query is remembered, not a history. The view at 30, 120 replaced
    // it, so this one counts as new again.
    page->onMapChanged(paris);
    ASSERT_TRUE(spinUntil([&] { return requestsTo(kBounds) == 4; })) << "coming back after another view asks again";
}

TEST_F(FootprintMapTest, ASlowerOlderAnswerIsDropped) {
    FootprintMapPage* page = openSettled();
    // Slows down only the next bounds request by 700 ms. It sets no status or body, so the content
    // is still the server's own answer.
    server.addKnob({.pathRegex = kBounds, .method = "GET", .latencyMs = 700, .times = 1});
    const auto china = footprint::normalisedBounds(cameraAt({32, 112}, 5).bounds());
    const auto europe = footprint::normalisedBounds(cameraAt({48.85, 2.35}, 5).bounds());
    // The read for China must reach the server first, since the delay is spent on the first
    // request that matches. Calling fetchBounds directly skips the camera delay, which would
    // otherwise fold the two views into one query.
    auto slow = page->fetchBounds(china, 5);
    auto fast = page->fetchBounds(europe, 5);
    // Three queries have been started: the opening one and these two. A longitude below 30 can
    // only belong to the European view, as the other is centred on 112.
    ASSERT_TRUE(spinUntil([&] { return page->seq() == 3 && !page->markers().empty() && page->markers().front().longitude < 30; }));
    // Outlasts the 700 ms of the slow answer, so by the time of the loop below it has arrived and
    // had its chance to replace the markers.
    spinFor(1000ms);
    for (const auto& m : page->markers()) EXPECT_LT(m.longitude, 30) << "the answer for China came last and was dropped";
    // Dropping an outdated answer is not a failure and must not raise the error strip.
    EXPECT_FALSE(page->error());
}

TEST_F(FootprintMapTest, MarkersBeyondTheLimitAreIgnored) {
    FootprintMapPage* page = openSettled();
    std::string items;
    // Latitudes run from 10 to 44.5 in steps of half a degree, and ids and keys differ, so none of
    // the 70 could be left out as a duplicate. Every item but the first is preceded by a comma to
    // keep the JSON valid.
    for (int i = 0; i < 70; ++i)
        items += (i ? "," : "") + QStringLiteral(R"({"id":"m%1","path":"/p/%1.jpg","latitude":%2,"longitude":110,"takenAt":1600000000,"photoCount":1,
                                                  "geohash":"w","cellKey":"k%1","cellPrecision":4})").arg(i).arg(10 + i * 0.5).toStdString();
    server.addKnob({.pathRegex = kBounds, .method = "GET", .status = 200, .body = R"({"precision":4,"cells":70,"items":[)" + items + "]}", .times = 1});
    // Zoom 5.9 is chosen to stay below the step at 6: the limit asked for is 60, and the server
    // answers with 70 all the same.
    runTask(page->fetchBounds(footprint::normalisedBounds(cameraAt({20, 110}, 5.9).bounds()), 5.9));
    EXPECT_EQ(lastBoundsQuery().queryItemValue("limit"), "60");
    EXPECT_EQ(page->markers().size(), 60u);
}

TEST_F(FootprintMapTest, AGcjServerShiftsMarkersButNotTheQuery) {
    // The default server and the current one differ here, so the test also shows that the current
    // one decides.
    tileServers(R"({"items":[{"id":"osm","name":"A","url":"u","coordinate":"WGS-84","maxLevel":18,"isDefault":true,"isCurrent":false},
                            {"id":"amap","name":"B","url":"u","coordinate":"GCJ-02","maxLevel":17,"isDefault":false,"isCurrent":true}]})");
    FootprintMapPage* page = openSettled();
    ASSERT_TRUE(page->isGcj());
    EXPECT_EQ(page->mapView()->tileLayer().maxNativeZoom, 17);
    const auto& clusters = page->clusters();
    const auto& drawn = page->mapView()->markers();
    // The drawn markers are compared with the clusters by index below, so both lists must have the
    // same length.
    ASSERT_EQ(drawn.size(), clusters.size());
    bool shifted = false;
    for (size_t i = 0; i < clusters.size(); ++i) {
        const auto& seed = clusters[i].marker;
        // Exact equality holds because both sides put the same seed through the same conversion.
        EXPECT_EQ(drawn[i].at, wgsToGcj(seed.latitude, seed.longitude));
        // Points outside China are not moved by the conversion. At least one seed has to differ,
        // or the comparison above would pass without any shift at all.
        shifted |= drawn[i].at != LatLng{seed.latitude, seed.longitude};
    }
    EXPECT_TRUE(shifted);
    // The query uses the camera's bounds as they are, without converting them between datums,
    // although the markers are drawn shifted.
    const auto expected = footprint::normalisedBounds(page->mapView()->camera().bounds());
    EXPECT_NEAR(lastBoundsQuery().queryItemValue("minLat").toDouble(), expected.south, 1e-4);
}

TEST_F(FootprintMapTest, FailuresShowTheStripAndKeepTheMap) {
    server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 500,
                    .body = R"({"code":"INTERNAL","message":"tile list broke"})"});
    FootprintMapPage* page = open({10, 60, 50});
    // The error at this point comes from the tile server list, which open() has waited for.
    ASSERT_TRUE(page->error());
    EXPECT_FALSE(page->server());
    const ui::MapTileLayer& layer = page->mapView()->tileLayer();
    // Without a server the template names none, the native zoom goes up to 19 and the layer has
    // the identity "default", so the map still has a layer to draw.
    EXPECT_FALSE(layer.urlTemplate.contains("server="));
    EXPECT_EQ(layer.maxNativeZoom, 19);
    EXPECT_EQ(layer.identity, "default");
    auto* strip = page->findChild<QLabel*>("footprintError");
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->text().startsWith("Map failed to load: ")) << strip->text().toStdString();
    EXPECT_TRUE(strip->text().contains("tile list broke"));
    // A later good answer clears it; a failing one brings it back and keeps the markers.
    ASSERT_TRUE(spinUntil([&] { return !page->markers().empty() && !page->error(); }));
    // Remembered so that the failing query below can be shown to leave the old markers in place.
    const size_t held = page->markers().size();
    // Has no `times`, so retries fail as well and the strip cannot vanish before it has been
    // checked.
    server.addKnob({.pathRegex = kBounds, .method = "GET", .status = 500, .body = R"({"code":"INTERNAL","message":"bounds broke"})"});
    // A view far from the current one gives a new key; with the old key no query would go out and
    // nothing could fail.
    page->onMapChanged(cameraAt({20, 20}, 8));
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    EXPECT_EQ(page->markers().size(), held);
    EXPECT_TRUE(page->findChild<QLabel*>("footprintError")->isVisible());
    // Once the server answers again the strip goes, though the map was not moved.
    server.clearKnobs();
    EXPECT_TRUE(spinUntil([&] { return !page->error().has_value(); }));
    EXPECT_FALSE(page->findChild<QLabel*>("footprintError")->isVisible());
}

// The failed view is asked again only while the map is on screen: a map left for another page waits, and asks
// once it is shown again.
TEST_F(FootprintMapTest, AFailedViewIsAskedAgainOnlyWhileTheMapIsShown) {
    // Added before the page opens, so that the very first view fails and there are no earlier
    // markers.
    server.addKnob({.pathRegex = kBounds, .method = "GET", .status = 500, .body = R"({"code":"INTERNAL","message":"bounds broke"})"});
    FootprintMapPage* page = open({10, 60, 20});
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    page->hide();
    // Counted after hiding, so retries made while the map was still visible are not held against
    // it.
    const int asked = requestsTo(kBounds);
    // Many retry intervals while hidden: nothing is asked.
    QTest::qWait(300);
    // qWait keeps the event loop running, so a retry timer of 20 ms would have had about 15
    // chances to fire.
    EXPECT_EQ(requestsTo(kBounds), asked);
    server.clearKnobs();
    page->show();
    EXPECT_TRUE(spinUntil([&] { return !page->error().has_value(); }));
    // Showing the page was the only trigger, as the camera has not moved: the error went away
    // through a new request.
    EXPECT_GT(requestsTo(kBounds), asked);
}

TEST_F(FootprintMapTest, JourneyOverlayOnOffEmptyAndFailed) {
    FootprintMapPage* page = openSettled();
    auto* toggle = page->findChild<ui::NasIconButton*>("footprintJourneyToggle");
    // Taken before the first press, so the colour can be compared again once the switch is back
    // off.
    const QColor off = toggle->effectiveIconColor();
    pressJourney(page);
    ASSERT_TRUE(page->journey());
    EXPECT_TRUE(page->showJourney());
    EXPECT_EQ(toggle->effectiveIconColor(), ui::nasTheme(page).colors.primary) << "the switch shows it is on";
    EXPECT_NE(toggle->effectiveIconColor(), off);
    EXPECT_FALSE(page->journeyLoading());
    size_t drawable = 0;
    // Adds 1 for each segment with two or more points, since a single point makes no line.
    for (const auto& s : page->journey()->segments) drawable += s.points.size() >= 2;
    EXPECT_EQ(page->mapView()->polylineCount(), int(drawable));
    // Without this the comparison above would also pass with no lines and no segments.
    EXPECT_GT(drawable, 0u);
    auto* summary = page->findChild<QLabel*>("footprintJourneySummary");
    EXPECT_TRUE(summary->isVisible());
    EXPECT_TRUE(summary->text().endsWith(" km"));
    // It reads over whatever the tiles under it show, in the light scheme as in the dark: it has a box of its own.
    EXPECT_GE(inkContrastIn(page->grab().toImage(), summary->geometry()), 4.5);
    EXPECT_GE(summary->font().pixelSize(), 12);
    EXPECT_EQ(requestsMatching("/api/v1/photo/map/journey").back().target, "/api/v1/photo/map/journey?gapHours=12&maxPoints=600");

    // The second press hides the lines and the summary again.
    pressJourney(page);
    EXPECT_FALSE(page->showJourney());
    EXPECT_EQ(toggle->effectiveIconColor(), off);
    EXPECT_EQ(page->mapView()->polylineCount(), 0);
    EXPECT_FALSE(summary->isVisible());

    // Added while the overlay is off. Switching it on reads the journey anew, so the next press
    // receives this empty answer instead of showing the earlier track.
    server.addKnob({.pathRegex = "/api/v1/photo/map/journey", .method = "GET", .status = 200,
                    .body = R"({"segments":[],"points":0,"distanceKm":0,"days":0})", .times = 1});
    pressJourney(page);
    EXPECT_TRUE(waitSnack("No journey yet: photos need places and times"));
    // An empty journey still counts as switched on. That decides what the next press does.
    EXPECT_TRUE(page->showJourney());
    EXPECT_EQ(page->mapView()->polylineCount(), 0);
    EXPECT_FALSE(summary->isVisible());

    // Switches the overlay off first; otherwise the press after the knob would turn it off and
    // send no request.
    pressJourney(page);
    server.addKnob({.pathRegex = "/api/v1/photo/map/journey", .method = "GET", .status = 500, .body = R"({"code":"X","message":"no track"})", .times = 1});
    pressJourney(page);
    EXPECT_TRUE(waitSnack("Could not load the journey: " + toldByServer(500, "no track")));
    EXPECT_TRUE(page->showJourney()) << "the overlay stays on";
}

TEST_F(FootprintMapTest, TheClusterSheetPagesMergesAndOpensTheViewer) {
    FootprintMapPage* page = openSettled();
    // A copy, so the keys compared below stay valid even if the page clusters again while the
    // sheet is open.
    FootprintCluster cluster = page->clusters().front();
    // The first page is a stand-in answer with a cursor; the next comes from the server, repeating one photo.
    server.addKnob({.pathRegex = "/api/v1/photo/map/cells", .method = "GET", .status = 200,
                    .body = R"({"total":3,"items":[{"id":"p1","path":"/a/1.jpg","takenAt":1500000000},{"id":"old","path":"/a/o.jpg","takenAt":1400000000}],
                               "nextCursor":"1"})",
                    .times = 1});
    // Has to exist before openCluster() runs, since the sheet is only handed over through this
    // signal.
    QSignalSpy opened(page, &FootprintMapPage::clusterSheetOpened);
    runTask(page->openCluster(cluster));
    ASSERT_EQ(opened.count(), 1);
    auto* sheet = qobject_cast<ClusterSheet*>(opened.first().at(0).value<QWidget*>());
    ASSERT_TRUE(sheet);
    // openCluster() can finish before the sheet has its first page, so the read is waited for
    // separately.
    ASSERT_TRUE(spinUntil([&] { return !sheet->loading(); }));
    EXPECT_EQ(sheet->photos().size(), 2u);
    EXPECT_EQ(sheet->cursor(), "1");
    EXPECT_EQ(sheet->findChild<QLabel*>("clusterSheetTitle")->text().isEmpty(), false);
    auto target = requestsMatching("/api/v1/photo/map/cells").back().target;
    // The keys are joined with commas and then percent-encoded, so k1 and k2 travel as "k1%2Ck2".
    EXPECT_NE(target.find("keys=" + QUrl::toPercentEncoding(cluster.keys.join(",")).toStdString()), std::string::npos) << target;

    // Both calls are made before the event loop can deliver an answer, so the second meets a read
    // that is still running. The total of 2 requests below is the first page and this one.
    auto more = sheet->load(true);
    auto again = sheet->load(true);  // the button is disabled while a read runs: nothing more goes out
    ASSERT_TRUE(spinUntil([&] { return !sheet->loading(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/map/cells"), 2);
    QStringList ids;
    // Starting at the largest value lets the first photo pass; after that each photo may be no
    // newer than the one before.
    qint64 last = std::numeric_limits<qint64>::max();
    for (const auto& p : sheet->photos()) {
        EXPECT_LE(p.takenAt, last);
        last = p.takenAt;
        EXPECT_FALSE(ids.contains(p.id)) << "kept once by id";
        ids << p.id;
    }
    // "old" came with the first page, yet it ends up last: the pages are merged by time and not
    // just appended.
    EXPECT_EQ(sheet->photos().back().id, "old");
    // The range begins with the oldest photo, whose time 1400000000 falls in May 2014.
    EXPECT_TRUE(sheet->rangeText().startsWith("2014 - ")) << sheet->rangeText().toStdString();

    sheet->openViewer(0);
    auto* viewer = window->findChild<PhotoViewerPage*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->items().size(), sheet->photos().size());
    EXPECT_EQ(viewer->items().front().mediaKind, "image");
    // Closing the viewer's route has to bring the sheet back, with its photos still loaded.
    FullWindowRoute::closeRouteOf(viewer);
    EXPECT_TRUE(spinUntil([&] { return sheet->isVisible(); }));

    // A further page that adds nothing new ends the paging, so a server that repeats itself cannot loop.
    server.addKnob({.pathRegex = "/api/v1/photo/map/cells", .method = "GET", .status = 200,
                    .body = R"({"total":9,"items":[{"id":"one","path":"/a/1.jpg","takenAt":1500000000}],"nextCursor":"1"})", .times = 1});
    // Without `true` the sheet starts over: the photos of the earlier pages are replaced by this
    // single one.
    runTask(sheet->load());
    ASSERT_EQ(sheet->cursor(), "1");
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>("clusterSheetMore")->isVisible());
    // The cursor changes from "1" to "2" but the photo is the same. The paging must therefore end
    // because nothing new came, not because a cursor was repeated.
    server.addKnob({.pathRegex = "/api/v1/photo/map/cells", .method = "GET", .status = 200,
                    .body = R"({"total":9,"items":[{"id":"one","path":"/a/1.jpg","takenAt":1500000000}],"nextCursor":"2"})", .times = 1});
    runTask(sheet->load(true));
    EXPECT_EQ(sheet->photos().size(), 1u);
    // The cursor is dropped although the answer offered one and the total of 9 was not reached,
    // and this also hides the button.
    EXPECT_FALSE(sheet->cursor());
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>("clusterSheetMore")->isVisible());
}

TEST_F(FootprintMapTest, AFailedLaterPageShowsTheErrorAndRetryReadsTheFirstAgain) {
    FootprintMapPage* page = openSettled();
    server.addKnob({.pathRegex = "/api/v1/photo/map/cells", .method = "GET", .status = 200,
                    .body = R"({"total":2,"items":[{"id":"x1","path":"/a/1.jpg","takenAt":1500000000}],"nextCursor":"1"})", .times = 1});
    QSignalSpy opened(page, &FootprintMapPage::clusterSheetOpened);
    runTask(page->openCluster(page->clusters().front()));
    auto* sheet = qobject_cast<ClusterSheet*>(opened.first().at(0).value<QWidget*>());
    ASSERT_TRUE(spinUntil([&] { return !sheet->loading(); }));
    // Added only after the first page has been read, or that page would have used up the failure.
    server.addKnob({.pathRegex = "/api/v1/photo/map/cells", .method = "GET", .status = 500, .body = R"({"code":"X","message":"page broke"})", .times = 1});
    runTask(sheet->load(true));
    ASSERT_TRUE(sheet->error());
    auto* state = sheet->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(sheet->photos().size(), 1u) << "what was loaded stays";
    state->retryButton()->click();
    // The error is still set right after the click, so both conditions are needed to wait for the
    // end of the new read.
    ASSERT_TRUE(spinUntil([&] { return !sheet->loading() && !sheet->error(); }));
    // A request without a cursor is one for the first page, so the retry does not repeat the page
    // that failed.
    EXPECT_EQ(requestsMatching("/api/v1/photo/map/cells").back().target.find("cursor="), std::string::npos);
}

}  // namespace
}  // namespace nas::test
