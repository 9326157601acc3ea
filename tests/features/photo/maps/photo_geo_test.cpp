// The geotagging workbench against the stand-in: batches of 20 through 120 photos, apply with the exact body,
// references and map taps, the followed scan, confirming a moved point, GCJ-02 both ways and stale loads.
#include "../photo_page_fixture.h"
#include "features/photo/maps/gps_picker_dialog.h"
#include "features/photo/maps/photo_geo_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/map/nas_map_view.h"
#include "support/widest_parts.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace nas::test {
namespace {

// The one server listed is the current one and uses GCJ-02, which is what turns page->gcj() on. It
// is deliberately not the default, so the current flag alone has to decide.
constexpr const char* kGcjServers = R"({"items":[{"id":"amap","name":"B","url":"u","coordinate":"GCJ-02","maxLevel":18,"isDefault":false,"isCurrent":true}]})";

// Each test builds its page through open() or host() and then drives it by method calls as well as
// by its buttons. Since both routes end in server requests, the checks read the page's state and
// the recorded request bodies side by side.
class PhotoGeoTest : public PhotoPageTest {
protected:
    // Waits for the first load, which ends on success and on failure alike. EXPECT is used because
    // gtest's ASSERT macros need a void function, so after a timeout the page is still returned.
    // The short default interval keeps the scan tests quick.
    PhotoGeoPage* open(int pollMs = 40) {
        auto* page = host(new PhotoGeoPage(context(), nullptr, pollMs));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // An apply is followed by a reload, so both flags have to be down before the batch is read. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void settle(PhotoGeoPage* page) { ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->applying(); })); }
    // A label that is missing and one that is empty both give an empty string, so a check against
    // "" does not prove that the label exists.
    QString label(QWidget* page, const char* name) {
        auto* l = page->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QString();
    }
    // Keeps the batch's own order. Tests compare the result with selection() as a list, so the
    // order of the selection is checked too.
    QStringList batchIds(PhotoGeoPage* page) {
        QStringList ids;
        for (const auto& p : page->batch()) ids << p.id;
        return ids;
    }
    // Looks the dialog up at each call and gives null while none is open, which lets a test spin
    // on it until the dialog appears.
    GpsPickerDialog* pickerDialog() { return openDialog<GpsPickerDialog>(); }
};

// On a phone-wide window the workbench's column fits the window: nothing makes it scroll sideways. (The reference
// tiles are cards of a fixed size: a long place name there ends in an ellipsis by design.)
TEST_F(PhotoGeoTest, TheWorkbenchFitsAPhoneWidthInEitherLanguage) {
    for (const char* locale : {"en-US", "zh-CN"}) {
        // The language is loaded before the page is built, so the page lays itself out with that
        // language's texts from the start.
        runTask(I18n::instance().load(QLatin1String(locale)));
        auto* page = host(new PhotoGeoPage(context(), nullptr, 40), QSize(420, 800));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        QWidget* point = page->findChild<QWidget*>(QStringLiteral("geoPoint"));
        ASSERT_TRUE(point);
        QScrollArea* column = scrollAreaHolding(page, point);
        ASSERT_TRUE(column);
        // Qt lays widgets out through posted events; the scroll range means something only after
        // the event loop has run.
        spinFor(30ms);
        EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0)
            << locale << ": " << widestParts(column->widget(), column->viewport()->width()).join(QStringLiteral(", ")).toStdString();
        // Takes the hosted page down with the window, so the next language starts on a new one.
        // The page pointer must not be used after this.
        window.reset();
    }
    // I18n is a single shared instance, and other tests compare English texts, so the language is
    // put back.
    runTask(I18n::instance().load(QStringLiteral("en-US")));
}

TEST_F(PhotoGeoTest, SkipWalksThroughTheBatchesThenReloads) {
    PhotoGeoPage* page = open();
    ASSERT_EQ(page->pending().size(), 120u);
    const QStringList first = batchIds(page);
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(page->selection(), first) << "a new batch starts fully selected";
    EXPECT_EQ(label(page, "geoBatchHint"), "20 of 20 photos in this batch selected");
    // Five skips leave 100, 80, 60, 40 and then 20 pending, and each new batch must again be fully
    // selected.
    for (int i = 1; i <= 5; ++i) {
        page->skip();
        EXPECT_EQ(page->pending().size(), size_t(120 - 20 * i));
        EXPECT_EQ(page->selection(), batchIds(page));
    }
    EXPECT_NE(batchIds(page), first);
    // Opening the page has read the list already, so the check is for one read more than this
    // count, not for a total.
    const int reads = requestsTo("/api/v1/photo/geo/missing");
    page->skip();  // 20 left: read anew
    settle(page);
    EXPECT_EQ(requestsTo("/api/v1/photo/geo/missing"), reads + 1);
    // Skipping tags nothing, so the new read returns the same photos and the walk begins again at
    // the first batch.
    EXPECT_EQ(batchIds(page), first);
}

TEST_F(PhotoGeoTest, TheFirstReferenceIsThePointAndApplySendsTheSelection) {
    PhotoGeoPage* page = open();
    ASSERT_FALSE(page->references().empty());
    const auto& ref = page->references().front();
    ASSERT_TRUE(page->point());
    EXPECT_EQ(*page->point(), (LatLng{ref.latitude, ref.longitude}));
    auto* tile = page->findChild<QWidget*>("geoReference:" + ref.id);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->property("chosen").toBool());
    ASSERT_TRUE(page->map());
    EXPECT_NEAR(page->map()->camera().center.first, ref.latitude, 1e-9);
    EXPECT_EQ(page->map()->camera().zoom, 9);

    // A tap on the map moves the point (not the map); it survives the Apply and the reload after it.
    const QStringList batch = batchIds(page);
    // The batch starts fully selected, so a toggle takes this photo out and leaves 19 to send.
    page->toggle(batch[1]);
    page->tapMap({31.5, 121.5});
    EXPECT_EQ(*page->point(), (LatLng{31.5, 121.5}));
    EXPECT_EQ(label(page, "geoPoint"), "31.50000, 121.50000");
    runTask(page->apply());
    settle(page);
    // The expected ids keep the batch's order. JSON arrays compare element by element, so apply()
    // must send the selection in that order as well.
    QStringList sent = batch;
    sent.removeAt(1);
    Json ids = Json::array();
    for (const auto& id : sent) ids.push_back(id.toStdString());
    EXPECT_EQ(lastBody("/api/v1/photo/geo/set"), Json({{"ids", ids}, {"latitude", 31.5}, {"longitude", 121.5}}));
    EXPECT_TRUE(waitSnack("Place set on 19 photos"));
    EXPECT_EQ(*page->point(), (LatLng{31.5, 121.5}));
    // 120 pending less the 19 sent.
    EXPECT_EQ(page->pending().size(), 101u);
    EXPECT_EQ(page->pending().front().id, batch[1]) << "the one left out is still pending";

    // Picking a reference moves the point and the map.
    const auto other = page->references().back();
    page->pickReference(other);
    EXPECT_EQ(*page->point(), (LatLng{other.latitude, other.longitude}));
    // The page opened at zoom 9, so 10 shows that the pick itself moved the camera.
    EXPECT_EQ(page->map()->camera().zoom, 10);
}

// The wheel over the map while the person scrolls the page scrolls the page; the map zooms once it was clicked, or
// with Ctrl held.
TEST_F(PhotoGeoTest, TheWheelOverTheMapScrollsThePageUntilTheMapIsClicked) {
    PhotoGeoPage* page = open();
    // At this height the page is taller than its window. Without a scroll range the wheel would
    // have nothing to move and the test could not tell page from map.
    window->resize(900, 500);
    spinFor(30ms);
    ui::NasMapView* map = page->map();
    ASSERT_TRUE(map && map->isVisible());
    QScrollArea* column = nullptr;
    // Climbs from the map to the nearest scroll area around it, the one that should take a wheel
    // turn the map leaves alone.
    for (QWidget* up = map->parentWidget(); up && !column; up = up->parentWidget()) column = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(column);
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the page scrolls at this height";
    const double zoom = map->camera().zoom;
    // Sends one notch downwards (an angle delta of -120) at the middle of the map. sendEvent()
    // delivers at once, and Qt offers a wheel event that a widget ignores to its parents, so both
    // positions can be read as soon as this returns.
    const auto turn = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at = QRectF(map->rect()).center();
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &wheel);
    };
    const int before = column->verticalScrollBar()->value();
    turn(Qt::NoModifier);
    EXPECT_EQ(map->camera().zoom, zoom) << "the map zoomed while the page was scrolled";
    EXPECT_GT(column->verticalScrollBar()->value(), before) << "the page did not scroll";
    turn(Qt::ControlModifier);
    EXPECT_NE(map->camera().zoom, zoom);
    // Ctrl has already changed the zoom, so the last check needs this newer value to compare with.
    const double held = map->camera().zoom;
    const QPointF middle = QRectF(map->rect()).center();
    // Press and release fall on the same spot, which makes a click and not a drag. The release
    // lists no button as still held, as a real one would.
    QMouseEvent press(QEvent::MouseButtonPress, middle, map->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, map->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map, &release);
    turn(Qt::NoModifier);
    EXPECT_NE(map->camera().zoom, held) << "a clicked map takes the wheel";
}

TEST_F(PhotoGeoTest, ApplyIsDisabledWithoutASelectionAndAFailureKeepsIt) {
    PhotoGeoPage* page = open();
    // batchIds() returns a list of its own, so toggling cannot disturb the loop. The batch begins
    // fully selected, so one toggle each empties the selection.
    for (const auto& id : batchIds(page)) page->toggle(id);
    EXPECT_FALSE(page->findChild<QAbstractButton*>("geoApply")->isEnabled());
    // Calls apply() directly, past the disabled button: the method itself must refuse an empty
    // selection and send nothing.
    runTask(page->apply());
    EXPECT_EQ(requestsTo("/api/v1/photo/geo/set"), 0);

    page->toggle(page->batch().front().id);
    // Fails one POST only. The selection must outlive the failure, so that the person can try
    // again without choosing anew.
    server.addKnob({.pathRegex = "/api/v1/photo/geo/set", .method = "POST", .status = 500, .body = R"({"code":"X","message":"set broke"})", .times = 1});
    runTask(page->apply());
    EXPECT_TRUE(waitSnack(toldByServer(500, "set broke")));
    EXPECT_EQ(page->selection().size(), 1);
    EXPECT_FALSE(page->applying());
}

TEST_F(PhotoGeoTest, AFollowedScanPollsToTheCandidatesAndRejectReloads) {
    PhotoGeoPage* page = open();
    EXPECT_EQ(label(page, "geoVisionEmpty"), "No suggestions");
    // The task ends while the scan is still running; from here the polling timer carries it on,
    // which is why both flags are checked next.
    runTask(page->scanVision());
    EXPECT_TRUE(page->scanning());
    EXPECT_TRUE(page->polling());
    EXPECT_FALSE(page->findChild<QAbstractButton*>("geoScan")->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !page->scanning(); }, 15s));
    EXPECT_FALSE(page->polling());
    ASSERT_TRUE(page->vision());
    ASSERT_FALSE(page->vision()->items.empty());
    // One status read could be a single look; a second shows that the scan was followed.
    EXPECT_GE(requestsTo("/api/v1/photo/geo/vision/status"), 2);

    // A copy, because rejecting reloads the list this candidate comes from.
    const auto candidate = page->vision()->items.front();
    auto* tile = page->findChild<QWidget*>("geoCandidate:" + candidate.id);
    ASSERT_TRUE(tile);
    // Similarity is a fraction shown as a whole percentage: 0.876 gives "88%".
    EXPECT_EQ(tile->findChild<QLabel*>("geoSimilarity")->text(), QStringLiteral("%1%").arg(qRound64(candidate.similarity * 100)));
    // Only the file name of the anchor is shown: "/p/a.jpg" gives "a.jpg".
    EXPECT_EQ(tile->findChild<QLabel*>("geoAnchor")->text(), candidate.anchorPath.section('/', -1));
    runTask(page->rejectVision(candidate));
    EXPECT_EQ(lastBody("/api/v1/photo/geo/vision/reject"), Json({{"id", candidate.id.toStdString()}}));
    settle(page);
    for (const auto& c : page->vision()->items) EXPECT_NE(c.id, candidate.id);
}

TEST_F(PhotoGeoTest, AFailedCandidateReadAfterAScanFreesTheButton) {
    PhotoGeoPage* page = open();
    // Added after open(), so the opening load is not touched and the failure meets the read that
    // follows the scan.
    server.addKnob({.pathRegex = "/api/v1/photo/geo/vision/candidates", .method = "GET", .status = 500, .body = R"({"code":"X","message":"list broke"})"});
    runTask(page->scanVision());
    ASSERT_TRUE(spinUntil([&] { return !page->scanning(); }, 15s));
    EXPECT_TRUE(waitSnack(toldByServer(500, "list broke")));
    EXPECT_TRUE(page->findChild<QAbstractButton*>("geoScan")->isEnabled());
}

TEST_F(PhotoGeoTest, ConfirmSendsTheMovedPointAndCancelSendsNothing) {
    PhotoGeoPage* page = open();
    runTask(page->scanVision());
    ASSERT_TRUE(spinUntil([&] { return !page->scanning() && page->vision() && !page->vision()->items.empty(); }, 15s));
    const auto candidate = page->vision()->items.front();

    // The task cannot finish until the dialog is answered, so it is kept here while the event loop
    // spins.
    auto cancelled = page->confirmVision(candidate);
    ASSERT_TRUE(spinUntil([&] { return pickerDialog() != nullptr; }));
    pickerDialog()->reject();
    // Leaves time for a wrongly sent request to arrive; a count of zero taken at once would prove
    // little.
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/geo/vision/apply"), 0);

    auto confirmed = page->confirmVision(candidate);
    ASSERT_TRUE(spinUntil([&] { return pickerDialog() != nullptr; }));
    GpsPickerDialog* dialog = pickerDialog();
    EXPECT_EQ(dialog->findChild<QLabel*>("gpsPickerPoint")->text(), QString::number(candidate.latitude, 'f', 5) + ", " + QString::number(candidate.longitude, 'f', 5));
    EXPECT_EQ(dialog->map()->camera().zoom, 13);
    // A point away from the candidate's own, so the body shows which of the two was sent.
    dialog->tapAt({10.25, 20.5});
    dialog->findChild<QAbstractButton*>("gpsPickerOk")->click();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/geo/vision/apply") == 1; }));
    EXPECT_EQ(lastBody("/api/v1/photo/geo/vision/apply"), Json({{"id", candidate.id.toStdString()}, {"latitude", 10.25}, {"longitude", 20.5}}));
    settle(page);
}

TEST_F(PhotoGeoTest, OnAGcjMapPointsAreDrawnShiftedAndTapsShiftedBack) {
    // Has to be in place before open(), since the page reads the tile servers as part of its load.
    server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 200, .body = kGcjServers});
    PhotoGeoPage* page = open();
    ASSERT_TRUE(page->gcj());
    const LatLng point = *page->point();
    // The chosen point's marker is the last in the list. It is drawn shifted, while point() itself
    // stays in WGS-84.
    EXPECT_EQ(page->map()->markers().back().at, wgsToGcj(point.first, point.second));
    EXPECT_EQ(page->map()->camera().center.first, wgsToGcj(point.first, point.second).first);

    const LatLng shown{30.0, 120.0};
    page->tapMap(shown);
    // The tap arrives in the map's GCJ-02 and is converted before it is stored, so apply() can
    // send the point without converting it.
    EXPECT_EQ(*page->point(), gcjToWgs(30.0, 120.0));
    runTask(page->apply());
    settle(page);
    const Json body = lastBody("/api/v1/photo/geo/set");
    EXPECT_EQ(body["latitude"].get<double>(), gcjToWgs(30.0, 120.0).first) << "what is sent stays WGS-84";

    // The point dialog works the same way.
    GpsPickerDialog dialog(window.get(), context(), {30.2741, 120.1551}, true);
    EXPECT_EQ(dialog.map()->markers().front().at, wgsToGcj(30.2741, 120.1551));
    dialog.tapAt({31.0, 121.0});
    EXPECT_EQ(dialog.point(), gcjToWgs(31.0, 121.0));
}

TEST_F(PhotoGeoTest, ATileServerFailureFailsTheLoad) {
    // Fails once, so the retry below gets a good answer.
    server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 500, .body = R"({"code":"X","message":"tiles broke"})", .times = 1});
    PhotoGeoPage* page = open();
    ASSERT_TRUE(page->error());
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->message().contains("tiles broke"));
    state->retryButton()->click();
    settle(page);
    EXPECT_FALSE(page->error());
}

TEST_F(PhotoGeoTest, AStaleLoadDoesNotBringBackATaggedBatch) {
    PhotoGeoPage* page = open();
    const QStringList first = batchIds(page);
    // A slow load is on its way when the batch is tagged; its answer must not land after the newer one.
    server.addKnob({.pathRegex = "/api/v1/photo/geo/missing", .method = "GET", .latencyMs = 800, .times = 1});
    // Takes the single delayed answer. The 50 ms after it let the request leave first; otherwise
    // the reload after apply() could be the one slowed down.
    auto slow = page->load();
    spinFor(50ms);
    runTask(page->apply());
    settle(page);
    // Together with the 50 ms above this is well past the 800 ms delay, so the old answer has come
    // in before the batch is checked.
    spinFor(1200ms);
    EXPECT_FALSE(page->loading());
    for (const auto& id : first) EXPECT_FALSE(batchIds(page).contains(id)) << id.toStdString();
}

}  // namespace
}  // namespace nas::test
