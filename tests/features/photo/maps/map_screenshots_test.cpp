// Screenshots of the map pages in the light and the dark theme, into "<test program dir>/screenshots": the
// footprint map with clusters and journey lines (also compact), its cluster sheet, the journey player, the
// geotagging workbench, its point dialog and the place picker.
#include "../photo_page_fixture.h"
#include "features/photo/maps/cluster_sheet.h"
#include "features/photo/maps/footprint_map_page.h"
#include "features/photo/maps/gps_picker_dialog.h"
#include "features/photo/maps/photo_geo_page.h"
#include "features/photo/maps/photo_journey_page.h"
#include "features/photo/maps/photo_place_picker.h"
#include "nas_ui/map/nas_map_view.h"
#include "testserver/data/photo_geo_dense.h"

#include <QSignalSpy>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace nas::test {
namespace {

// Hosts each map page in a window, brings it into a state worth seeing and saves a PNG of it, once
// per theme. The images are not compared with anything: a run fails only when a page does not
// reach its state or a file cannot be written. Both tests go through the same steps of hosting a
// page, waiting for its data and handing it to shoot(), which waits for the tiles and writes the
// file. The theme's name becomes part of the file name, so the light and dark pictures do not
// overwrite each other.
const std::pair<const char*, ui::NasBrightness> kThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

class MapScreenshots : public PhotoPageTest {
protected:
    void SetUp() override {
        PhotoPageTest::SetUp();
        // Replaces the server's library with the dense one before a page is opened, so that the
        // maps have many places to show. The comma expression makes the assignment and then
        // returns 0, which spares the callback from returning the library.
        library([](testserver::PhotoLibrary& l) { return (l = testserver::denseGeoLibrary(1500), 0); });
    }
    // Waits for the map's tiles of the current view, then saves the window (with `dialog` drawn where it lies).
    void shoot(const QString& name, ui::NasMapView* map = nullptr, QWidget* dialog = nullptr) {
        // The result is ignored on purpose: if tiles take longer than 5 seconds the picture is
        // taken without them. Pages without a map to wait for pass null.
        if (map) spinUntil([&] { return map->tiles().inFlight() == 0; }, 5s);
        spinFor(250ms);
        QImage image = window->grab().toImage();
        if (dialog) {
            QPainter painter(&image);
            // A dialog is a window of its own and is missing from the grab of the main one, so it
            // is painted in. The difference of the two positions gives its place: a window at 100,
            // 100 and a dialog at 300, 250 put it at 200, 150.
            painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
        }
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        // Creates missing parent directories too and succeeds if the directory already exists.
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }
};

TEST_F(MapScreenshots, FootprintMapSheetAndJourney) {
    for (const auto& [theme, brightness] : kThemes) {
        for (const QSize size : {QSize(1200, 800), QSize(420, 800)}) {
            auto* page = host(new FootprintMapPage(context(), true, nullptr, {10, 60}), size, brightness);
            ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->markers().empty(); }));
            // Finishes only once the journey has been read, so its lines are in the picture.
            runTask(page->toggleJourney());
            const bool compact = size.width() < 600;
            // Gives names such as "photo_footprint_light" and "photo_footprint_light_compact".
            shoot(QStringLiteral("photo_footprint_%1%2").arg(theme, compact ? "_compact" : ""), page->mapView());
            // The sheet is taken only at the wide size; its file name has no size in it, so a
            // second one would overwrite the first.
            if (compact) continue;
            QSignalSpy opened(page, &FootprintMapPage::clusterSheetOpened);
            runTask(page->openCluster(page->clusters().front()));
            auto* sheet = qobject_cast<ClusterSheet*>(opened.first().at(0).value<QWidget*>());
            ASSERT_TRUE(spinUntil([&] { return !sheet->loading(); }));
            // Gives the sheet time to settle before it is grabbed.
            spinFor(400ms);
            shoot(QStringLiteral("photo_cluster_sheet_%1").arg(theme), nullptr, sheet);
            sheet->close();
        }
        auto* journey = host(new PhotoJourneyPage(context()), QSize(1000, 900), brightness);
        ASSERT_TRUE(spinUntil([&] { return !journey->loading(); }));
        journey->step(1);
        shoot(QStringLiteral("photo_journey_%1").arg(theme));
    }
}

TEST_F(MapScreenshots, WorkbenchPointDialogAndPlacePicker) {
    for (const auto& [theme, brightness] : kThemes) {
        auto* page = host(new PhotoGeoPage(context(), nullptr, 40), QSize(1100, 1300), brightness);
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        runTask(page->scanVision());
        // A visual scan runs on after scanVision() returns, so its end is waited for with a longer
        // limit.
        ASSERT_TRUE(spinUntil([&] { return !page->scanning(); }, 15s));
        // Needs at least three photos in the batch, which the dense library provides.
        page->toggle(page->batch()[2].id);
        shoot(QStringLiteral("photo_geo_workbench_%1").arg(theme), page->map());

        auto* dialog = new GpsPickerDialog(window.get(), context(), {30.2741, 120.1551}, false);
        dialog->show();
        shoot(QStringLiteral("photo_geo_point_dialog_%1").arg(theme), dialog->map(), dialog);
        dialog->reject();

        auto* picker = new PlacePickerDialog(window.get(), context(), PhotoSmartRulePlace{30.5, 114.3, 50});
        picker->show();
        shoot(QStringLiteral("photo_place_picker_%1").arg(theme), picker->map(), picker);
        picker->reject();
        // Lets the event loop finish closing the dialogs before the next theme is hosted.
        spinFor(50ms);
    }
}

}  // namespace
}  // namespace nas::test
