// Screenshots of the folder pages (PNG files beside the test program, under screenshots/).
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_media_browser_page.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/settings_store.h"
#include "nas_ui/grid/nas_tile_grid.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using VideoFoldersScreenshots = VideoFoldersTest;

// Ends each file name with the theme, so the light and dark passes don't overwrite each other.
QString suffix(ui::NasBrightness brightness) { return brightness == ui::NasBrightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light"); }

// Takes every layout in both themes. Each shot gets a new page in a new window, while the settings
// store is shared, so every choice that affects the picture is written again for each shot.
TEST_F(VideoFoldersScreenshots, ImageLibraryGridWaterfallAndFolders) {
    const QString lib = QString::fromLatin1(testserver::kVideoPictureLibraryId);
    struct Shot {
        const char* name;
        bool waterfall;
        bool folderMode;
        QSize size;
    };
    const Shot shots[] = {
        {"video-image-library-folders", false, true, {1280, 820}},
        {"video-image-library-grid", false, false, {1280, 820}},
        {"video-image-library-waterfall", true, false, {1280, 820}},
        {"video-image-library-compact", false, true, {500, 820}},
    };
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // Written before the page is built, since it starts from the stored choices. The empty
            // folder path puts it at the root.
            runTask(settings.store.setBool(QStringLiteral("video.image.") + lib + QStringLiteral(".waterfall"), shot.waterfall));
            runTask(settings.store.setBool(QStringLiteral("video.image.") + lib + QStringLiteral(".folderMode"), shot.folderMode));
            runTask(settings.store.setString(QStringLiteral("video.image.") + lib + QStringLiteral(".folderPath"), QString()));
            auto* page = host(new VideoImageLibraryPage(*session, settings.store, lib, QStringLiteral("Pictures"), true, nullptr, &images),
                              shot.size, brightness);
            ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->foldersLoading() && !page->items().empty(); }));
            ASSERT_TRUE(spinUntil([&] {
                auto* canvas = page->canvas();
                // The count above zero is needed: before any thumbnail is held, 0 settled equals 0
                // held and the picture would be taken too early.
                return canvas->heldThumbnails() > 0 && canvas->settledThumbnails() == canvas->heldThumbnails();
            }, std::chrono::seconds(30)));
            saveScreenshot(*window, QLatin1String(shot.name) + suffix(brightness));
        }
    }
}

// Walks the browser into a folder of lib-img in both themes, then shows the viewer once, in the
// default light theme.
TEST_F(VideoFoldersScreenshots, MediaBrowserAndViewer) {
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        auto* browser = host(new VideoMediaBrowserPage(*session, nullptr, &images), QSize(1200, 760), brightness);
        ASSERT_TRUE(spinUntil([&] { return !browser->librariesLoading() && !browser->loading(); }));
        browser->selectLibrary(QStringLiteral("lib-img"));
        // The chosen library is checked together with the loading flag, so the wait can't end on
        // the listing of the library shown before.
        ASSERT_TRUE(spinUntil([&] { return !browser->loading() && browser->selectedLibrary() == QStringLiteral("lib-img"); }));
        const auto trips = std::find_if(browser->entries().begin(), browser->entries().end(), [](const VideoBrowseItem& e) { return e.name == "trips"; });
        ASSERT_NE(trips, browser->entries().end());
        browser->_enter(*trips);
        ASSERT_TRUE(spinUntil([&] { return !browser->loading() && browser->path() == "trips"; }));
        // Thumbnails get a fixed time here; nothing checks that they have all arrived.
        spinFor(std::chrono::milliseconds(800));
        saveScreenshot(*window, QStringLiteral("video-media-browser") + suffix(brightness));
    }
    VideoListOptions options;
    // Asks for images only, so the viewer is given no videos.
    options.mediaType = QStringLiteral("image");
    const auto pictures = runTask(session->client().videoList(QString::fromLatin1(testserver::kVideoPictureLibraryId), 5, options));
    auto* viewer = host(new VideoMediaViewerPage(*session, pictures.items, 2, nullptr, &images), QSize(1280, 800));
    // Waits for the picture itself, with a longer limit than the default, so the shot isn't of an
    // empty viewer.
    ASSERT_TRUE(spinUntil([&] { return viewer->currentShown(); }, std::chrono::seconds(30)));
    saveScreenshot(*window, QStringLiteral("video-media-viewer"));
}

}  // namespace
}  // namespace nas::test
