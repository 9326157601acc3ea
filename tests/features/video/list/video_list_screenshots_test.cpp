// Screenshots of the library grid with fan-art cards and in selection mode, and of its poster-size dialog and a
// card's "more" sheet, light and dark, wide (1280) and compact (560), into "<test program dir>/screenshots/video-list-*.png".
#include "features/video/list/video_list_view.h"
#include "features/video/list/video_scale_dialog.h"
#include "features/video/video_screenshot_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_action_sheet.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using VideoListScreenshots = VideoScreenshotTest;

// Renders the library grid for each look, once with fan-art cards and once in selection mode, and
// saves the pictures. Every round opens a new VideoListView in its own window, brings it into the
// wanted state, waits for the art and only then takes the shot. This helper waits for the last
// visible tile's thumbnail; its result is not checked, so a timeout still yields a picture,
// perhaps with art missing.
void postersIn(ui::NasTileGrid* grid) {
    spinUntil([&] {
        const auto [first, last] = grid->visibleRows();
        return last >= first && grid->thumbnailLoaded(last);
    });
}

TEST_F(VideoListScreenshots, FanartAndSelection) {
    for (const Look& look : kLooks) {
        for (const bool selecting : {false, true}) {
            auto* view = new VideoListView(*session,
                                           {.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true, .settings = &settings.store},
                                           nullptr, &images);
            auto window = hostPage(view, look.brightness, QSize(look.width, 800));
            // Needs more than three items because the taps below reach index 3.
            ASSERT_TRUE(spinUntil([&] { return !view->loading() && !view->loadingMore() && view->items().size() > 3; }));
            // The rounds share one settings store, where an earlier round may have left fan art
            // on; toggling without asking could switch it off again.
            if (!view->fanart()) view->toggleFanart();
            if (selecting) {
                // Selecting the first card starts the mode with it picked; the taps on 2 and 3
                // then bring the selection to three cards.
                runDetached(view->runCardAction(QStringLiteral("select"), view->items().at(0)));
                emit view->grid()->tapped(2);
                emit view->grid()->tapped(3);
            }
            postersIn(view->grid());
            saveScreenshot(*window, QStringLiteral("video-list-%1-%2").arg(selecting ? "selection" : "fanart", QLatin1String(look.name)));
            if (!selecting && look.width == 1280) {
                // Runs detached because the dialog has to stay open while the test waits for it
                // and takes its picture.
                runDetached(view->openScaleDialog());
                VideoScaleDialog* dialog = nullptr;
                ASSERT_TRUE(spinUntil([&] { return (dialog = window->findChild<VideoScaleDialog*>()) && dialog->isVisible(); }));
                saveScreenshot(*dialog, QStringLiteral("video-list-scale-dialog-%1").arg(QLatin1String(look.name)));
                // Closes the dialog before the sheet opens over the same window.
                dialog->reject();

                runDetached(view->openCardSheet(view->items().at(0)));
                ui::NasActionSheet* sheet = nullptr;
                ASSERT_TRUE(spinUntil([&] { return (sheet = window->findChild<ui::NasActionSheet*>()) && sheet->isVisible(); }));
                saveScreenshot(*sheet, QStringLiteral("video-list-card-sheet-%1").arg(QLatin1String(look.name)));
                sheet->reject();
            }
        }
    }
}

}  // namespace
}  // namespace nas::test
