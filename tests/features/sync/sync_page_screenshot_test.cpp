/*
 * Builds a sync page full of detail and saves pictures of it, of the run records and of the
 * automatic-sync dialog, once per brightness. The server's records are prepared before the page
 * opens and reads them; then a slow upload holds a run in its transfer while the pictures are
 * taken. The test asserts only that each state was reached before its picture.
 */
#include "features/sync/sync_auto_dialog.h"
#include "features/sync/sync_record_dialog.h"
#include "features/sync/sync_task_card.h"
#include "sync_page_fixture.h"

namespace nas {
namespace {

using test::runTask;
using test::spinUntil;

class SyncPageScreens : public test::SyncPageTest, public ::testing::WithParamInterface<ui::NasBrightness> {
protected:
    // Keeps the pictures of the two brightness runs apart, as both use the same base names.
    QString suffix() const { return GetParam() == ui::NasBrightness::dark ? "dark" : "light"; }
};

TEST_P(SyncPageScreens, RunningTaskAndRunRecords) {
    for (int i = 0; i < 6; ++i) local.write(QString("photo-%1.jpg").arg(i), QByteArray(2000 * (i + 1), 'x'));
    seedRemote("notes/readme.txt", "hello");
    const SyncTask photos = addTask({{"name", "Camera roll"}, {"syncConfig", {{"realtime", true}, {"intervalMinutes", 30}, {"conflictStrategy", "prefer_newer"}}},
                                     {"exclude", {"*.tmp", "Thumbs.db"}}, {"include", {"*.jpg", "*.heic"}}});
    const SyncTask unnamed = addTask({{"deviceName", "Studio laptop"}, {"deviceId", "host-studio"}, {"mode", "upload_only"},
             {"syncConfig", {{"intervalMinutes", 0}, {"deleteExtra", false}}}},
            local.path("music"));
    serverTask(unnamed.id)["name"] = "";  // titled by its device
    SyncTask failing = addTask({{"name", "Documents"}, {"mode", "download_only"}}, local.path("docs"));
    // Written straight into the server's record, and before openPage(), so that the first load
    // brings it to the card.
    serverTask(failing.id)["status"] = "error";
    serverTask(failing.id)["lastError"] = "The local folder does not exist";
    serverTask(failing.id)["lastRunAt"] = 1733900000;
    auto& history = server.state().slot<testserver::SyncBook>().tasks[photos.id.toStdString()].runs;
    history.push_back(Json{{"status", "failed"}, {"finishedAt", 1733800000}, {"failed", 1}, {"error", "The local folder does not exist"}});
    history.push_back(Json{{"status", "partial"}, {"finishedAt", 1733850000}, {"uploaded", 12}, {"downloaded", 3}, {"deletedLocal", 1},
                           {"deletedRemote", 2}, {"conflicts", 1}, {"failed", 2}, {"bytes", 73400320},
                           {"error", "IMG_0042.heic: permission denied; IMG_0043.heic: permission denied"}});
    // Brings the six photos to the server, so that the file written next is what the pictured run
    // has to upload. Its report also adds a record after the two prepared ones.
    runTask(engine->run(photos));
    local.write("photo-new.jpg", QByteArray(5000, 'y'));

    openPage(GetParam());
    // Added after the first run, which would otherwise be slowed too. Each chunk now takes two
    // seconds, long enough to catch the transfer.
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 2000});
    // The first listed task is `photos`, the one whose progress the wait below asks for.
    page->runTask(page->tasks().front());
    // The engine can be ahead of the drawing, so both its phase and the card's progress widget are
    // awaited.
    ASSERT_TRUE(spinUntil([&] {
        const auto progress = engine->progressOf(photos.id);
        return progress && progress->phase == "transferring" && card() && card()->findChild<QWidget*>("syncProgress");
    }));
    saveScreenshot(*window, "sync_page_running_" + suffix());

    page->openRecords(photos);
    SyncRecordDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<SyncRecordDialog*>()) && !dialog->loading(); }));
    saveScreenshot(*dialog, "sync_records_" + suffix());
    dialog->reject();

    page->openAutoSync();
    SyncAutoDialog* autoDialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (autoDialog = page->findChild<SyncAutoDialog*>()) != nullptr; }));
    saveScreenshot(*autoDialog, "sync_auto_dialog_" + suffix());
    autoDialog->reject();
    // The run may still be held by the slow chunk; cancelling it lets the fixture's TearDown()
    // reach an idle page sooner.
    engine->cancel(photos.id);
}

INSTANTIATE_TEST_SUITE_P(Brightness, SyncPageScreens, ::testing::Values(ui::NasBrightness::light, ui::NasBrightness::dark));

}  // namespace
}  // namespace nas
