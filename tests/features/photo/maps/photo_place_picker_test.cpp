// The place picker: start without a place and with one, radius chips, the GCJ-02 map both ways, a failed or
// missing current server, and cancel.
#include "../photo_page_fixture.h"
#include "features/photo/maps/photo_place_picker.h"
#include "features/photo/shared/photo_links.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/map/nas_map_view.h"

#include <QAbstractButton>
#include <QLabel>

namespace nas::test {
namespace {

// The dialog opens first and learns the map's coordinate system afterwards, from the tile server
// answer. open() therefore waits for that read, and a test needing another answer has to set it
// before calling open().
class PhotoPlacePickerTest : public PhotoPageTest {
protected:
    // The wait is for exactly one tile server request, so a test that opens the dialog again must
    // clear the recorded requests first. The request is counted before its answer is handled; the
    // 50 ms leave time for that.
    std::unique_ptr<PlacePickerDialog> open(std::optional<PhotoSmartRulePlace> initial) {
        host(new QWidget, QSize(1000, 700));
        auto dialog = std::make_unique<PlacePickerDialog>(window.get(), context(), initial);
        dialog->show();
        EXPECT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/map/tile-servers") == 1; }));
        spinFor(50ms);
        return dialog;
    }
    static QStringList selectedChips(PlacePickerDialog* d) {
        QStringList out;
        for (auto* chip : d->findChildren<ui::NasChip*>())
            if (chip->isChecked()) out << chip->text();
        return out;
    }
    // A hidden label reads as empty whatever text it holds. isVisible() is true only inside a
    // shown window, which is why open() calls show().
    static QString coordinates(PlacePickerDialog* d) {
        auto* l = d->findChild<QLabel*>("placePickerCoordinates");
        return l->isVisible() ? l->text() : QString();
    }
    // The GCJ-02 server is current but neither first nor default, so a picker that chose by either
    // of those would convert nothing and fail the tests.
    void gcjCurrent() {
        server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 200,
                        .body = R"({"items":[{"id":"osm","name":"A","url":"u","coordinate":"WGS-84","maxLevel":18,"isDefault":true,"isCurrent":false},
                                   {"id":"amap","name":"B","url":"u","coordinate":"GCJ-02","maxLevel":18,"isDefault":false,"isCurrent":true}]})"});
    }
};

TEST_F(PhotoPlacePickerTest, WithoutAPlaceConfirmWaitsForATap) {
    auto d = open(std::nullopt);
    EXPECT_EQ(d->map()->camera().center, (LatLng{34.0, 108.0}));
    EXPECT_EQ(d->map()->camera().zoom, 4);
    EXPECT_TRUE(d->map()->markers().empty());
    EXPECT_EQ(coordinates(d.get()), "");
    EXPECT_EQ(selectedChips(d.get()), QStringList{"10km"});
    EXPECT_FALSE(d->findChild<QAbstractButton*>("placePickerConfirm")->isEnabled());
    EXPECT_FALSE(d->map()->tileLayer().urlTemplate.contains("server="));
    EXPECT_EQ(d->map()->tileLayer().maxNativeZoom, 19);
    // 1000 - 48 is 952, which the upper bound cuts to 640.
    EXPECT_EQ(d->map()->parentWidget()->width(), std::clamp(1000 - 48, 240, 640)) << "sized from the window";

    d->tapAt({22.5, 114.1});
    EXPECT_TRUE(d->findChild<QAbstractButton*>("placePickerConfirm")->isEnabled());
    EXPECT_EQ(coordinates(d.get()), "22.5000, 114.1000");
    // Changes the radius alone; the result below still has to hold the tapped place.
    d->findChild<QAbstractButton*>("placePickerRadius50")->click();
    EXPECT_EQ(selectedChips(d.get()), QStringList{"50km"});
    const auto place = d->result();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->latitude, 22.5);
    EXPECT_EQ(place->longitude, 114.1);
    EXPECT_EQ(place->radiusKm, 50.0);
}

TEST_F(PhotoPlacePickerTest, AnInitialPlaceOpensOnItWithItsRadius) {
    // The radius given, the one result() must return, and the chips shown as chosen. No radius
    // falls back to 10 km, while 3 km has no chip, so none is checked, yet the value is kept.
    struct Case {
        std::optional<double> radius;
        double expected;
        QStringList chips;
    };
    for (const Case& c : {Case{50, 50, {"50km"}}, Case{std::nullopt, 10, {"10km"}}, Case{3, 3, {}}}) {
        auto d = open(PhotoSmartRulePlace{30.5, 114.3, c.radius});
        EXPECT_EQ(d->map()->camera().zoom, 9);
        EXPECT_EQ(d->map()->camera().center, (LatLng{30.5, 114.3}));
        ASSERT_EQ(d->map()->markers().size(), 1u);
        EXPECT_EQ(coordinates(d.get()), "30.5000, 114.3000");
        EXPECT_EQ(selectedChips(d.get()), c.chips);
        const auto place = d->result();
        ASSERT_TRUE(place);
        EXPECT_EQ(place->latitude, 30.5);
        EXPECT_EQ(place->radiusKm, c.expected);
        // The dialog is a child of the window and is also owned by this pointer. It has to go
        // first, or the window would delete it and the pointer would delete it again.
        d.reset();
        window.reset();
        // open() waits for a count of exactly one, which a request left from the previous case
        // would spoil.
        server.clearRequests();
    }
}

TEST_F(PhotoPlacePickerTest, AGcjMapShiftsTheMarkerAndTapsComeBackAsWgs) {
    gcjCurrent();
    auto d = open(PhotoSmartRulePlace{30.5, 114.3, 50});
    // The flag turns only once the server list has been handled, and the marker is shifted from
    // then on.
    ASSERT_TRUE(spinUntil([&] { return d->gcj(); }));
    EXPECT_EQ(d->map()->markers().front().at, wgsToGcj(30.5, 114.3));
    EXPECT_EQ(coordinates(d.get()), "30.5000, 114.3000") << "the digits stay WGS-84";
    // Compared exactly: the given place is kept as it is and not taken back from the shifted
    // marker, which could change its last digits.
    EXPECT_EQ(d->result()->latitude, 30.5) << "confirming at once returns the place as given";
    d->tapAt({31.0, 121.0});
    const auto place = d->result();
    EXPECT_EQ(LatLng(place->latitude, place->longitude), gcjToWgs(31.0, 121.0));
}

TEST_F(PhotoPlacePickerTest, NoCurrentServerOrAFailedReadConvertsNothing) {
    server.addKnob({.pathRegex = "/api/v1/photo/map/tile-servers", .method = "GET", .status = 500, .body = R"({"code":"X","message":"no"})"});
    auto d = open(std::nullopt);
    // With no known coordinate system the tap is taken as it comes, so 31.0 must return unchanged.
    d->tapAt({31.0, 121.0});
    EXPECT_FALSE(d->gcj());
    EXPECT_EQ(d->result()->latitude, 31.0);
}

TEST_F(PhotoPlacePickerTest, TheLinkOpensThePickerAndCancelReturnsNothing) {
    host(new QWidget);
    // Fills the shared slot that showPhotoPlacePicker() goes through. The function captures this
    // test, so the slot is emptied at the end, before the test object is gone.
    PhotoLinks::placePicker() = [this](QWidget* w, std::optional<PhotoSmartRulePlace> p) { return pickPhotoPlace(w, context(), std::move(p)); };
    // The outer optional tells whether the dialog has answered, the inner one whether it gave a
    // place. A cancel is an answer without a place.
    std::optional<std::optional<PhotoSmartRulePlace>> answer;
    // The coroutine uses what the lambda captured by reference, so the lambda must live until both
    // of its runs have finished.
    auto task = [&]() -> QCoro::Task<void> { answer = co_await showPhotoPlacePicker(window.get(), PhotoSmartRulePlace{1, 2, 5}); };
    auto running = task();
    ASSERT_TRUE(spinUntil([&] { return openDialog<PlacePickerDialog>() != nullptr; }));
    openDialog<PlacePickerDialog>()->findChild<QAbstractButton*>("placePickerCancel")->click();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    answer.reset();
    auto again = task();
    ASSERT_TRUE(spinUntil([&] { return openDialog<PlacePickerDialog>() != nullptr; }));
    // Confirmed without a tap: the place passed in is enough, and its radius of 5 km comes back.
    openDialog<PlacePickerDialog>()->findChild<QAbstractButton*>("placePickerConfirm")->click();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->radiusKm, 5.0);
    PhotoLinks::placePicker() = {};
}

}  // namespace
}  // namespace nas::test
