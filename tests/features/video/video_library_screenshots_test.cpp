// Screenshots of the video library pages, light and dark, wide (1280) and compact (560), into
// "<test program dir>/screenshots/video-*.png".
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_list_view.h"
#include "features/video/pages/video_favorites_page.h"
#include "features/video/pages/video_history_page.h"
#include "features/video/series/video_series_detail_page.h"
#include "features/video/smart/video_smart_albums_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "features/video/video_screenshot_fixture.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Shows the library pages with the fixture's data and saves one picture for each look. Every test
// follows the same path: create the page, put it into a window of the look's size, run the event
// loop until the page reports its data, then save. Where pictures or late parts arrive after
// loading, a further wait comes before the picture.
class VideoLibraryScreenshots : public VideoScreenshotTest {
protected:
    // Waits for the thumbnail of the last visible row as a sign that the posters are in. While the
    // grid has no visible rows, last is below first and the wait goes on, so no invalid row is
    // asked for.
    static void postersIn(ui::NasTileGrid* grid) {
        spinUntil([&] {
            const auto [first, last] = grid->visibleRows();
            return last >= first && grid->thumbnailLoaded(last);
        });
    }
};

TEST_F(VideoLibraryScreenshots, LibraryGridAndFilterSheet) {
    for (const Look& look : kLooks) {
        auto* view = new VideoListView(*session, {.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true}, nullptr, &images);
        auto window = hostPage(view, look.brightness, QSize(look.width, 800));
        // Both conditions matter, because a view that is not loading may also be one that has no
        // items yet.
        ASSERT_TRUE(spinUntil([&] { return !view->loading() && !view->items().empty(); }));
        postersIn(view->grid());
        saveScreenshot(*window, QStringLiteral("video-library-%1").arg(QLatin1String(look.name)));
        runDetached(view->openFilterSheet());
        VideoFilterSheet* sheet = nullptr;
        // The sheet is looked up again on each turn, since it may not exist at first, and is kept
        // in the variable for the lines below.
        ASSERT_TRUE(spinUntil([&] { return (sheet = window->findChild<VideoFilterSheet*>()) && sheet->isVisible(); }));
        // Leaves 40 pixels beside the sheet but never exceeds 720: 520 wide in the compact look,
        // 720 in the wide one.
        sheet->resize(std::min(look.width - 40, 720), 640);
        saveScreenshot(*sheet, QStringLiteral("video-filter-sheet-%1").arg(QLatin1String(look.name)));
        sheet->reject();
    }
}

TEST_F(VideoLibraryScreenshots, DetailPageEmbeddedAndAsARoute) {
    const VideoItem film = runTask(session->client().videoItem(QStringLiteral("e2")));
    for (const Look& look : kLooks) {
        // The same film is drawn in both forms, so the two pictures can be compared directly.
        for (const bool embedded : {true, false}) {
            auto* page = new VideoDetailPage(env(), film, embedded, nullptr, &images);
            auto window = hostPage(page, look.brightness, QSize(look.width, 900));
            // Backdrop, performers and episodes arrive separately, so the wait covers all three.
            // Its result is not asserted: if one stays away, the picture is still taken after the
            // wait runs out.
            spinUntil([&] { return !page->backdrop().isNull() && !page->actorInfo().isEmpty() && page->episodes().size() > 1; });
            saveScreenshot(*window, QStringLiteral("video-detail-%1-%2").arg(embedded ? "embedded" : "route", QLatin1String(look.name)));
        }
    }
}

TEST_F(VideoLibraryScreenshots, SeriesHistoryAndFavourites) {
    for (const Look& look : kLooks) {
        auto* series = new VideoSeriesDetailPage(env(), QStringLiteral("Night Shift"), QStringLiteral("e13"), false, nullptr, &images);
        auto window = hostPage(series, look.brightness, QSize(look.width, 800));
        spinUntil([&] { return !series->loading(); });
        // Loading ends before everything is drawn, so a short extra wait follows.
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*window, QStringLiteral("video-series-%1").arg(QLatin1String(look.name)));

        auto* history = new VideoHistoryPage(*session);
        // The window variable is used again for the next page, so the picture of the previous page
        // has to be saved before this line.
        window = hostPage(history, look.brightness, QSize(look.width, 800));
        spinUntil([&] { return !history->loading(); });
        saveScreenshot(*window, QStringLiteral("video-history-%1").arg(QLatin1String(look.name)));

        auto* favorites = new VideoFavoritesPage(*session);
        window = hostPage(favorites, look.brightness, QSize(look.width, 800));
        spinUntil([&] { return !favorites->loading(); });
        saveScreenshot(*window, QStringLiteral("video-favorites-%1").arg(QLatin1String(look.name)));
    }
}


TEST_F(VideoLibraryScreenshots, SmartAlbumsAndAnAlbum) {
    for (const Look& look : kLooks) {
        auto* albums = new VideoSmartAlbumsPage(*session);
        auto window = hostPage(albums, look.brightness, QSize(look.width, 800));
        // Asserted here, so a page that never finishes loading fails the test instead of leaving a
        // picture of the loading state.
        ASSERT_TRUE(spinUntil([&] { return !albums->loading(); }));
        saveScreenshot(*window, QStringLiteral("video-smart-albums-%1").arg(QLatin1String(look.name)));

        // The album is opened directly by its key and title, without a click on the page before
        // it.
        auto* album = new VideoSmartAlbumItemsPage(*session, QStringLiteral("unwatched"), QStringLiteral("Unwatched"), false);
        window = hostPage(album, look.brightness, QSize(look.width, 800));
        ASSERT_TRUE(spinUntil([&] { return !album->loading(); }));
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*window, QStringLiteral("video-smart-album-%1").arg(QLatin1String(look.name)));
    }
}

}  // namespace
}  // namespace nas::test
