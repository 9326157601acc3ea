// Screenshots of the albums in the light and the dark theme, into "<test program dir>/screenshots": the album
// list, an album's page, the album dialog and the album picker.
#include "features/photo/library/albums/photo_album_detail_page.h"
#include "features/photo/library/photo_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "photo_albums_fixture.h"

namespace nas::test {
namespace {

// Walks the album views once per theme and saves a picture of each. A fresh page goes into a
// window of the wanted brightness, and each view is then opened, photographed and left again
// before the next one opens. The dialogs run as detached coroutines because each waits for an
// answer, so the test itself finds the dialog, takes its picture and rejects it.
const std::pair<const char*, ui::NasBrightness> kThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

class PhotoAlbumScreenshots : public PhotoAlbumsTest {};

TEST_F(PhotoAlbumScreenshots, ListPageDialogAndPickerInBothThemes) {
    for (const auto& [theme, brightness] : kThemes) {
        const QString t = QLatin1String(theme);
        auto* page = host(new PhotoPage(context(), settings.store, {.view = PhotoPageView::album}), QSize(1100, 720), brightness);
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(600ms);
        saveScreenshot(*window, "photo-album-pane-" + t);

        // The dialog of an album with a cover, a description and rules.
        PhotoAlbum album = page->albums().front();
        PhotoAlbumRule scene, days;
        scene.kind = Json("scene");
        scene.value = QStringLiteral("beach");
        days.kind = Json("date");
        days.from = QDate(2024, 3, 5).startOfDay().toSecsSinceEpoch();
        // One second before midnight on 8 March, so the range covers 5, 6 and 7 March in full.
        days.to = QDate(2024, 3, 8).startOfDay().toSecsSinceEpoch() - 1;
        album.rules = {scene, days};
        // Puts the same two rules on the server's album, so that it agrees with the edited copy
        // handed to the dialog.
        photoState([&](testserver::photo::PhotoState& s) { s.albums[0].rules = Json::array({{{"kind", "scene"}, {"value", "beach"}}, {{"kind", "date"}, {"from", *days.from}, {"to", *days.to}}}); });
        runDetached(page->_editAlbum(album));
        auto* dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(spinUntil([&] { return !dialog->loadingFacets(); }));
        saveWithDialog(dialog, "photo-album-dialog-" + t);
        dialog->reject();
        spinFor(30ms);

        // Captures nothing and takes its arguments by value: they live in the coroutine's own
        // frame and stay valid while the picker is open.
        const auto pick = [](QWidget* over, std::vector<PhotoAlbum> albums) -> QCoro::Task<void> { co_await showAlbumPicker(over, std::move(albums)); };
        runDetached(pick(window.get(), page->albums()));
        auto* picker = waitDialog(QStringLiteral("albumPicker"));
        ASSERT_TRUE(picker);
        saveWithDialog(picker, "photo-album-picker-" + t);
        picker->reject();
        spinFor(30ms);

        runDetached(page->_openAlbum(page->albums().front()));
        PhotoAlbumDetailPage* detail = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (detail = window->findChild<PhotoAlbumDetailPage*>()) != nullptr && !detail->loading(); }));
        // Waits only for the rows on view, as the picture shows no others.
        spinUntil([&] {
            const auto [first, last] = detail->grid()->visibleRows();
            for (int row = first; row <= last; ++row)
                if (!detail->grid()->thumbnailLoaded(row)) return false;
            return true;
        });
        spinFor(150ms);
        saveScreenshot(*window, "photo-album-detail-" + t);
        window.reset();
        spinFor(30ms);
    }
}

}  // namespace
}  // namespace nas::test
