// Screenshots of the collections page with its edit dialog, a collection's page, and the duplicates page's
// performer exclusion dialog, light and dark, wide (1280) and compact (560), into
// "<test program dir>/screenshots/video-*.png".
#include "features/video/collections/video_collection_detail_page.h"
#include "features/video/collections/video_collections_page.h"
#include "features/video/duplicates/video_actor_exclude_dialog.h"
#include "features/video/video_screenshot_fixture.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

class VideoCollectionScreenshots : public VideoScreenshotTest {
protected:
    static QString named(const char* what, const Look& look) { return QStringLiteral("video-%1-%2").arg(QLatin1String(what), QLatin1String(look.name)); }
    template <class Dialog>
    static Dialog* visible(QWidget& window) {
        Dialog* open = nullptr;
        // A closed dialog may still be a child of the window, so only visible ones count. If none
        // shows up in time the result is null, which the caller has to check.
        spinUntil([&] {
            for (auto* d : window.findChildren<Dialog*>())
                if (d->isVisible()) open = d;
            return open != nullptr;
        });
        return open;
    }
};

TEST_F(VideoCollectionScreenshots, CollectionsACollectionAndTheEditDialog) {
    // Two more collections beside col-1, so the list picture has several rows. They are made once,
    // before the loop, and all looks share them.
    for (const char* name : {"Rainy evenings", "Heist nights"}) {
        VideoCollectionUpsertBody body;
        body.name = QString::fromLatin1(name);
        body.kind = QStringLiteral("custom");
        runTask(session->client().videoCollectionUpsert(body));
    }
    VideoCollection weekend;
    for (const VideoCollection& c : runTask(session->client().videoCollectionList()).items)
        if (c.id == QLatin1String("col-1")) weekend = c;
    for (const Look& look : kLooks) {
        auto* page = new VideoCollectionsPage(*session, nullptr, &images);
        auto window = hostPage(page, look.brightness, QSize(look.width, 600));
        spinUntil([&] { return !page->loading(); });
        // The end of loading does not mean that the last frame is painted, hence the short extra
        // wait.
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*window, named("collections-list", look));

        // The upsert task ends only when its dialog is answered, so awaiting it here would block
        // before the picture could be taken.
        runDetached(page->upsert(weekend));
        ui::NasTitledDialog* dialog = visible<ui::NasTitledDialog>(*window);
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(*dialog, named("collection-edit-dialog", look));
        // Cancelling ends the waiting task without saving, so the next look finds the same
        // collection.
        dialog->reject();

        auto* items = new VideoCollectionDetailPage(*session, weekend, {}, false, nullptr, &images);
        auto itemsWindow = hostPage(items, look.brightness, QSize(look.width, 800));
        // An item list without its pictures would make a poor screenshot, so the first tile's
        // thumbnail is waited for too. The grid is tested for null first, as the page may not have
        // one yet.
        spinUntil([&] { return !items->loading() && items->grid() && items->grid()->thumbnailLoaded(0); });
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*itemsWindow, named("collection-page", look));
    }
}

TEST_F(VideoCollectionScreenshots, ThePerformerExclusionDialog) {
    for (const Look& look : kLooks) {
        // The dialog needs a parent window but no page behind it, so an empty widget is hosted.
        auto window = hostPage(new QWidget, look.brightness, QSize(look.width, 720));
        auto* dialog = new ActorExcludeDialog(*session, {{"Momo Amanattou", "Momo Amanattou"}, {"k-ola", "Ola Brandt"}}, window.get());
        // Closing then deletes the dialog, so the pointer must not be used after the reject below.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        ASSERT_NE(dialog, nullptr);
        spinUntil([&] { return !dialog->loading(); });
        spinFor(std::chrono::milliseconds(100));
        saveScreenshot(*dialog, named("actor-exclude-dialog", look));
        dialog->reject();
    }
}

}  // namespace
}  // namespace nas::test
