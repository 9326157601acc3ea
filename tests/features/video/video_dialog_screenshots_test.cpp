// Screenshots of the detail page's dialogs, the TMDB match, the collection dialogs and the duplicates page with its
// deletion progress, light and dark, wide (1280) and compact (560), into "<test program dir>/screenshots/video-*.png".
#include "features/video/collections/video_collection_picker.h"
#include "features/video/collections/video_collections_page.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_scrape_dialogs.h"
#include "features/video/duplicates/video_delete_progress_dialog.h"
#include "features/video/duplicates/video_duplicates_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "features/video/video_screenshot_fixture.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Opens each dialog the way a user would reach it, photographs it and closes it again, once for
// every look. A test puts the page into a window of the look's size, starts the dialog as a
// detached task, waits in openDialog until it is visible, saves the picture and rejects the dialog
// before the next one is opened. The match and progress dialogs are built directly, because the
// tests need to drive them themselves.
class VideoDialogScreenshots : public VideoScreenshotTest {
protected:
    // Runs the event loop until a dialog with this object name is visible. Hidden ones are passed
    // over, because a dialog rejected earlier may still be a child of the window. If the wait runs
    // out the result is null, which the callers assert before using it.
    static ui::NasTitledDialog* openDialog(QWidget& window, const char* name) {
        ui::NasTitledDialog* open = nullptr;
        spinUntil([&] {
            for (auto* d : window.findChildren<ui::NasTitledDialog*>(QString::fromLatin1(name)))
                if (d->isVisible()) open = d;
            return open != nullptr;
        });
        return open;
    }
    // Puts the look's name at the end, so the pictures of one dialog do not overwrite each other.
    static QString named(const char* what, const Look& look) { return QStringLiteral("video-%1-%2").arg(QLatin1String(what), QLatin1String(look.name)); }
};

TEST_F(VideoDialogScreenshots, DetailDialogsAndTheTmdbMatch) {
    // The film is fetched once and shared by all looks, so the pictures differ only in brightness
    // and size.
    const VideoItem film = runTask(session->client().videoItem(QStringLiteral("m1")));
    for (const Look& look : kLooks) {
        auto* page = new VideoDetailPage(env(), film, true, nullptr, &images);
        auto window = hostPage(page, look.brightness, QSize(look.width, 800));
        // The task is detached because the test has to go on, find the dialog and close it while
        // the task is still open.
        runDetached(page->openTranscode());
        ui::NasTitledDialog* dialog = openDialog(*window, "videoTranscodeDialog");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(*dialog, named("transcode-dialog", look));
        // The dialog is closed before the next one opens, so that only one lies over the page.
        dialog->reject();

        runDetached(page->openProgressDialog());
        dialog = openDialog(*window, "videoProgressDialog");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(*dialog, named("progress-dialog", look));
        dialog->reject();

        // This dialog is created here so that its search can be run to the end. The short wait
        // after it leaves time for what arrives later to be drawn.
        auto* match = new VideoTmdbMatchDialog(*session, film, window.get());
        match->show();
        runTask(match->search());
        spinFor(std::chrono::milliseconds(200));
        saveScreenshot(*match, named("tmdb-dialog", look));
        match->reject();
    }
}

TEST_F(VideoDialogScreenshots, CollectionsMergeAndAddTo) {
    VideoCollectionUpsertBody second;
    second.name = QStringLiteral("Rainy evenings");
    second.kind = QStringLiteral("custom");
    second.description = QStringLiteral("Slow films for slow nights");
    // Saved once before the loop, so every look shows the same collections and the merge below has
    // a first collection to start from.
    runTask(session->client().videoCollectionUpsert(second));
    for (const Look& look : kLooks) {
        auto* page = new VideoCollectionsPage(*session, nullptr, &images);
        auto window = hostPage(page, look.brightness, QSize(look.width, 600));
        spinUntil([&] { return !page->loading(); });
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*window, named("collections", look));

        // front() needs a loaded, non-empty list, so this has to come after the wait for loading
        // to end.
        runDetached(page->merge(page->collections().front()));
        ui::NasTitledDialog* dialog = openDialog(*window, "collectionMergeDialog");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(*dialog, named("merge-dialog", look));
        dialog->reject();

        runDetached(showAddToCollectionDialog(window.get(), *session, {QStringLiteral("m3")}));
        dialog = openDialog(*window, "videoCollectionPicker");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(*dialog, named("add-to-collection", look));
        dialog->reject();
    }
}

TEST_F(VideoDialogScreenshots, DuplicatesWithTheDeletionProgress) {
    for (const Look& look : kLooks) {
        auto* page = new VideoDuplicatesPage(*session, settings.store, nullptr, &images);
        auto window = hostPage(page, look.brightness, QSize(look.width, 900));
        // Both conditions are needed: a page that is not loading may still have no result to
        // select from.
        spinUntil([&] { return !page->loading() && page->result().has_value(); });
        // Marks the default choice, so the picture shows the page with copies selected.
        page->autoSelect();
        spinFor(std::chrono::milliseconds(200));
        saveScreenshot(*window, named("duplicates", look));
        // The progress is a fixed state given by hand, so this test deletes nothing and the
        // picture is the same each time.
        auto* progress = new VideoDeleteProgressDialog({3, 10, QStringLiteral("running")}, window.get());
        // open() returns at once, so the picture can be taken while the dialog is showing.
        progress->open();
        saveScreenshot(*progress, named("delete-progress", look));
        progress->finish();
    }
}

}  // namespace
}  // namespace nas::test
