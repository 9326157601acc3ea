/*
 * Drives the sync page as a user would, from clicks on cards and dialogs to the files and records
 * that result on both sides. The page tests prepare the local folder and the server's state, open
 * the page and wait with spinUntil() for what they expect, since loads, runs and dialogs finish on
 * the event loop. Knobs on the test server delay, fail or replace its answers, which makes
 * short-lived states visible and lets a test dictate a sync plan. Where something must not happen,
 * a short fixed wait comes before the request count, as nothing signals an absence. The last test
 * needs no page and paints a single switch row.
 */
#include "features/sync/sync_auto_dialog.h"
#include "features/sync/sync_record_dialog.h"
#include "features/sync/sync_task_card.h"
#include "features/sync/sync_widgets.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "shell/app_nav_shell.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "support/language_switch.h"
#include "support/painted_text.h"
#include "support/server_words.h"
#include "sync_page_fixture.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace nas {
namespace {

using test::runTask;
using test::spinFor;
using test::spinUntil;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SyncPageFlows : public test::SyncPageTest {};

TEST_F(SyncPageFlows, ListsTheServersTasksAndFiltersThemBySearch) {
    // The two tasks differ in folder, device name and interval, so each search below can single
    // one out and the banner depends on the first alone.
    addTask({{"name", "photos"}, {"syncConfig", {{"intervalMinutes", 15}}}}, local.path("Photos"));
    addTask({{"name", "work"}, {"deviceName", "Desk"}, {"syncConfig", {{"intervalMinutes", 0}}}}, local.path("work"));
    openPage();
    EXPECT_EQ(page->navShell()->key(), "tasks");
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(textOf(card(0), "syncCardTitle"), "photos");
    EXPECT_EQ(textOf(page, "syncTaskCount"), tr("sync.taskCount", {{"count", 2}}));
    // Nothing has turned automatic sync on, and the photos task has an interval of 15, so both
    // conditions of the banner hold.
    EXPECT_TRUE(child(page, "syncAutoOffBanner"));
    EXPECT_GE(trayHost->refreshes, 1);

    page->searchController()->setText("PHOTOS");
    settle();
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_EQ(card(0)->task().name, "photos");

    // The only scheduled task is filtered out: the banner goes with it.
    page->searchController()->setText("desk");
    settle();
    ASSERT_EQ(page->cards().size(), 1);
    // The count follows the filter. The text is spelled out because one task takes the singular
    // form.
    EXPECT_EQ(textOf(page, "syncTaskCount"), "1 task");
    EXPECT_FALSE(child(page, "syncAutoOffBanner"));

    page->searchController()->setText("no such folder");
    settle();
    EXPECT_TRUE(page->cards().isEmpty());
    // A search without a match gets the same offer to create a task as an empty list.
    EXPECT_TRUE(child(page, "syncEmptyCreate"));
}

TEST_F(SyncPageFlows, AnswerItemsThatAreNotObjectsAreSkippedAndABadTaskFailsTheLoad) {
    // The answer replaces the server's own list. The bare 3 is passed over and the two objects
    // become cards.
    testserver::RouteKnob knob{.pathRegex = "/api/v1/sync/tasks", .method = "GET", .status = 200,
                               .body = R"({"items": [3, {"id": "a", "name": "one"}, {"id": "b", "name": "two"}]})"};
    server.addKnob(knob);
    openPage();
    EXPECT_EQ(page->cards().size(), 2);

    server.clearKnobs();
    // An interval that is a string is not skipped like the bare number: it fails the load as a
    // whole.
    knob.body = R"({"items": [{"id": "a", "syncConfig": {"intervalMinutes": "often"}}]})";
    server.addKnob(knob);
    page->reload();
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    settle();
    auto* error = page->findChild<ui::NasErrorState*>("syncError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_EQ(page->tasks().size(), 2u);  // kept, not shown

    // Has to come before the click on retry, or the load would meet the same bad answer. Nothing
    // was added with addTask(), so the server's own list has no tasks.
    server.clearKnobs();
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    settle();
    EXPECT_TRUE(page->cards().isEmpty());  // the real list is empty
}

TEST_F(SyncPageFlows, RunningATaskCopiesBothWaysWithLiveProgressOnTheCard) {
    local.write("up.txt", "from this computer");
    seedRemote("down.txt", "from the nas");
    addTask();
    openPage();
    // Holds the plan for 400 ms, so the running state lasts long enough to be looked at.
    testserver::RouteKnob slow{.pathRegex = "/api/v1/sync/plan", .method = "POST", .latencyMs = 400};
    server.addKnob(slow);

    click(child(card(), "syncRunButton"));
    ASSERT_TRUE(spinUntil([&] { return child(card(), "syncProgress") != nullptr; }));
    EXPECT_TRUE(child(card(), "syncCancelButton"));
    EXPECT_FALSE(child(card(), "syncRunButton"));
    // While the task runs it can be neither edited nor deleted, but its earlier runs can still be
    // read.
    EXPECT_FALSE(child(card(), "syncEditButton")->isEnabled());
    EXPECT_FALSE(child(card(), "syncDeleteButton")->isEnabled());
    EXPECT_TRUE(child(card(), "syncRecordsButton")->isEnabled());
    // While this computer runs the task, its chip says so, whatever the server's record said when it was read.
    EXPECT_EQ(child<SyncChip>(card(), "syncStatusChip")->text(), tr("sync.status.running"));

    ASSERT_TRUE(waitForSnack());
    // One file goes each way: up.txt exists only here and down.txt only on the server, so nothing
    // is deleted or skipped.
    EXPECT_EQ(snack(), tr("sync.run.ok", {{"up", 1}, {"down", 1}, {"del", 0}, {"skip", 0}}));
    EXPECT_EQ(local.read("down.txt"), "from the nas");
    EXPECT_EQ(remote("up.txt"), "from this computer");
    // The task's new record comes with a later load than the snack may wait for, so the card's own
    // lastRunAt is awaited. card() is checked first, as there may be no card while the list is
    // redrawn.
    ASSERT_TRUE(spinUntil([&] { return card() && card()->task().lastRunAt.has_value(); }));
    settle();
    EXPECT_FALSE(child(card(), "syncProgress"));
    EXPECT_TRUE(child(card(), "syncRunButton"));
    // With an empty time the sentence shrinks to the part in front of it, so the check does not
    // depend on the clock. It works as long as the time stands last in the sentence.
    EXPECT_TRUE(textOf(card(), "syncLastRun").startsWith(tr("sync.lastRunAt", {{"time", ""}})));
}

// A run the page did not start (the schedule, a folder watch) shows on the card as it happens, and the card reads
// the task's new record once it ends: no Refresh needed.
TEST_F(SyncPageFlows, ACardFollowsRunsItDidNotStart) {
    local.write("up.txt", "from this computer");
    const SyncTask task = addTask();
    openPage();
    ASSERT_EQ(textOf(card(), "syncLastRun"), tr("sync.neverRun"));
    // Keeps the run going for at least 300 ms, so that the card can be seen in its running state.
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .latencyMs = 300});
    // Counted after the page has opened, so that the comparison at the end sees just the loads the
    // run caused.
    const size_t loads = requestCount("GET", "/api/v1/sync/tasks");

    // Starts the run on the engine, past the page. The engine and the task are passed as
    // parameters, not captured: parameters live in the coroutine's frame, while captures would be
    // gone with the temporary lambda at the first suspension.
    runDetached([](SyncEngine& engine, SyncTask t) -> QCoro::Task<void> { co_await engine.run(t); }(*engine, task));
    ASSERT_TRUE(spinUntil([&] { return child(card(), "syncProgress") != nullptr; }));
    EXPECT_EQ(child<SyncChip>(card(), "syncStatusChip")->text(), tr("sync.status.running"));
    ASSERT_TRUE(spinUntil([&] { return card() && card()->task().lastRunAt.has_value(); }));
    settle();
    EXPECT_TRUE(textOf(card(), "syncLastRun").startsWith(tr("sync.lastRunAt", {{"time", ""}})));
    EXPECT_EQ(child<SyncChip>(card(), "syncStatusChip")->text(), tr("sync.status.idle"));
    EXPECT_FALSE(child(card(), "syncProgress"));
    // The end of the run costs exactly one load, and that load shows no spinner in place of the
    // cards.
    EXPECT_EQ(requestCount("GET", "/api/v1/sync/tasks"), loads + 1);
    EXPECT_FALSE(page->findChild<ui::NasLoading*>());
}

// A run that fails because the server went away leaves the list on screen: the failure is told on the task's card
// and in a snack in the error style, never by an error page in place of the tasks.
TEST_F(SyncPageFlows, AFailedRunKeepsTheListAndTellsItOnTheCard) {
    local.write("a.txt", "a");
    addTask({{"name", "first"}});
    addTask({{"name", "second"}});
    openPage();
    ASSERT_EQ(page->cards().size(), 2);
    // Covers the list as well as the plan, so a reload after the run fails too. The error on the
    // card therefore cannot come from a freshly read list.
    server.addKnob({.pathRegex = "/api/v1/sync/(plan|tasks)", .dropConnection = true});

    click(child(card(0), "syncRunButton"));
    ASSERT_TRUE(waitForSnack());
    ASSERT_TRUE(idle());
    settle();
    EXPECT_TRUE(ui::NasSnackHost::of(page)->currentOptions().error);
    // With an empty reason the text is just the opening of the sentence, so any reason may follow.
    EXPECT_TRUE(snack().startsWith(tr("sync.run.failed", {{"error", ""}}))) << snack().toStdString();
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>("syncError"));
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(child<SyncChip>(card(0), "syncStatusChip")->text(), tr("sync.status.error"));
    ASSERT_TRUE(child(card(0), "syncLastError"));
    EXPECT_FALSE(textOf(card(0), "syncLastError").isEmpty());
    // The failure belongs to the task that ran; the other card shows none, although both tasks use
    // the same two folders.
    EXPECT_FALSE(child(card(1), "syncLastError"));
}

TEST_F(SyncPageFlows, CancelStopsTheRunningTask) {
    local.write("a.txt", "a");
    addTask();
    openPage();
    // The plan is held back, so the cancel arrives before any file has been sent, and a.txt must
    // be absent from the server at the end.
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .latencyMs = 400});
    click(child(card(), "syncRunButton"));
    ASSERT_TRUE(spinUntil([&] { return child(card(), "syncCancelButton") != nullptr; }));
    click(child(card(), "syncCancelButton"));
    ASSERT_TRUE(waitForSnack());
    // A cancelled run is told in the same sentence as a failed one, with the cancellation as its
    // reason.
    EXPECT_EQ(snack(), tr("sync.run.failed", {{"error", tr("sync.error.cancelled")}}));
    EXPECT_FALSE(remote("a.txt"));
}

// A run keeps its failure as a code (the report the server stores as the task's last error): the snack and the card
// word it in the language on screen, also after a switch, and never show the code or our debug text.
TEST_F(SyncPageFlows, AFailedRunIsToldInWordsThatFollowTheLanguage) {
    local.write("a.txt", "a");
    addTask();
    // Chosen before the page opens, so the page is built in Chinese and the later switch has texts
    // to change.
    test::useChinese();
    openPage();
    // The status says success but the body is not JSON, so the run fails on reading the answer and
    // not on the request.
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200, .body = "<html>proxy sign-in</html>"});
    click(child(card(), "syncRunButton"));
    ASSERT_TRUE(waitForSnack());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(spinUntil([&] { return child(card(), "syncLastError") != nullptr; }));
    // The server holds the bare kind of failure; the two checks below show that the screen has a
    // sentence instead. The map's first entry is the test's only task.
    EXPECT_EQ(server.state().slot<testserver::SyncBook>().tasks.begin()->second.task["lastError"], "FormatError");
    EXPECT_EQ(snack(), tr("sync.run.failed", {{"error", tr("error.badAnswer")}}));
    EXPECT_EQ(textOf(card(), "syncLastError"), tr("error.badAnswer"));
    // Shows that the check can find Chinese on this window, without which its empty result after
    // the switch would prove nothing.
    EXPECT_FALSE(test::chineseShown(window.get()).isEmpty());

    // No new run is started after this, so the snack and the card that are already up have to word
    // their stored reason again.
    test::switchToEnglish(settings.store);
    settle();
    EXPECT_EQ(snack(), "Sync failed: The server's answer could not be read.");
    EXPECT_EQ(textOf(card(), "syncLastError"), "The server's answer could not be read.");
    EXPECT_TRUE(test::chineseShown(window.get()).isEmpty()) << test::chineseShown(window.get()).join(" | ").toStdString();
}

TEST_F(SyncPageFlows, EditOpensTheWizardWithThisDeviceAndASaveReloads) {
    const SyncTask task = addTask();
    openPage();
    // The baseline for the check that a wizard closed without saving causes no load.
    const size_t loads = requestCount("GET", "/api/v1/sync/tasks");
    click(child(card(), "syncEditButton"));
    ASSERT_TRUE(spinUntil([&] { return wizardCalls.size() == 1; }));
    // Editing hands the wizard the task itself along with this device's id and name.
    ASSERT_TRUE(wizardCalls[0].editing);
    EXPECT_EQ(wizardCalls[0].editing->id, task.id);
    EXPECT_EQ(wizardCalls[0].deviceId, "host-nas-pc");
    EXPECT_EQ(wizardCalls[0].deviceName, "NAS-PC");
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(requestCount("GET", "/api/v1/sync/tasks"), loads);  // closed without saving

    // From here on the wizard answers that it saved. The rename in the server's record plays the
    // part of that save, so seeing the new name proves that the page loaded the list again.
    wizardSaves = true;
    serverTask(task.id)["name"] = "renamed";
    click(child(page, "syncCreate"));
    ASSERT_TRUE(spinUntil([&] { return card() && card()->task().name == "renamed"; }));
    // The second call came from the create button, so it carries no task to edit.
    EXPECT_FALSE(wizardCalls[1].editing);
}

TEST_F(SyncPageFlows, DeleteAsksFirstAndReportsAFailure) {
    const SyncTask task = addTask();
    openPage();

    // The first of three rounds: the question is declined, then the server fails the deletion,
    // then it succeeds.
    click(child(card(), "syncDeleteButton"));
    ui::NasConfirmDialog* ask = confirmation();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.delete.body")));
    ask->cancelButton()->click();
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(requestCount("POST", "/api/v1/sync/tasks/delete"), 0u);

    // The question is confirmed this time, but the server answers 500. Its own words must reach
    // the snack and the card has to stay, because the task still exists.
    server.addKnob({.pathRegex = "/api/v1/sync/tasks/delete", .method = "POST", .status = 500,
                    .body = R"({"code": "internal", "message": "disk busy"})"});
    click(child(card(), "syncDeleteButton"));
    confirmation()->confirmButton()->click();
    ASSERT_TRUE(waitForSnack());
    EXPECT_EQ(snack(), toldByServer(500, "disk busy"));
    EXPECT_EQ(page->cards().size(), 1);

    server.clearKnobs();
    // With the knob gone the same steps succeed, and the task has to be missing from the page as
    // well as from the server.
    click(child(card(), "syncDeleteButton"));
    confirmation()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->cards().isEmpty() && !page->loading(); }));
    EXPECT_FALSE(server.state().slot<testserver::SyncBook>().tasks.count(task.id.toStdString()));
}

TEST_F(SyncPageFlows, ATaskOfAnotherDeviceRunsOnlyAfterAConfirmationNamingIt) {
    struct Case {
        const char* name;
        const char* deviceId;
        const char* deviceName;
        // The name the question must contain. For a device without a name that is its id, as in
        // otherSyncDevice().
        std::optional<QString> named;  // none: no question
    } cases[] = {
        {"this device", "host-nas-pc", "NAS-PC", std::nullopt},
        {"no device", "", "", std::nullopt},
        {"another device with a name", "host-laptop", "Laptop", QString("Laptop")},
        {"another device without a name", "host-laptop", "", QString("host-laptop")},
    };
    // Opened before any task exists. The loop hands its tasks straight to runTask(), so they need
    // not be in the list the page has loaded.
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // addTask() also marks the folder as chosen here, so the question about an unchosen folder
        // does not come up in place of the one about the device.
        SyncTask task = addTask();
        task.deviceId = c.deviceId;  // as the list would have it; the claim gives unowned tasks this device
        task.deviceName = c.deviceName;
        // Makes the counts below belong to this case alone.
        server.clearRequests();
        page->runTask(task);
        if (c.named) {
            ui::NasConfirmDialog* ask = confirmation();
            ASSERT_TRUE(ask);
            EXPECT_TRUE(dialogText(ask).contains(tr("sync.otherDevice.body", {{"device", *c.named}})));
            ask->cancelButton()->click();
            spinFor(std::chrono::milliseconds(100));
            // Declining ends it before the server is asked for a plan.
            EXPECT_EQ(requestCount("POST", "/api/v1/sync/plan"), 0u);
            page->runTask(task);
            confirmation()->confirmButton()->click();
        }
        // The report comes at the end of a run, so one report means one run. The engine can still
        // be finishing when it arrives, and the next case must not start until it is done.
        ASSERT_TRUE(spinUntil([&] { return requestCount("POST", "/api/v1/sync/report") == 1; }));
        ASSERT_TRUE(spinUntil([&] { return !engine->isRunning(task.id); }));
    }
}

TEST_F(SyncPageFlows, AFolderNotChosenHereRunsOnlyAfterTheUserConfirmsItOnce) {
    test::LocalTree elsewhere;
    elsewhere.write("private.txt", "not for the server");
    // The last argument leaves the folder out of SyncLocalFolders, so the task's record is the one
    // place that names it.
    const SyncTask task = addTask(Json::object(), elsewhere.root(), false);  // the server named this folder
    openPage();
    click(child(card(), "syncRunButton"));
    ui::NasConfirmDialog* ask = confirmation();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.folderConfirm.body", {{"name", "docs"}, {"folder", elsewhere.root()}})));
    // Declining counts as a failed run whose reason names the folder, so the user sees why nothing
    // happened.
    ask->cancelButton()->click();
    ASSERT_TRUE(waitForSnack());
    EXPECT_EQ(snack(), tr("sync.run.failed", {{"error", tr("sync.folderNotChosen", {{"folder", elsewhere.root()}})}}));
    EXPECT_EQ(requestCount("POST", "/api/v1/sync/plan"), 0u);  // not even listed
    // The run button comes back only when the declined run has ended.
    ASSERT_TRUE(idle());

    click(child(card(), "syncRunButton"));
    confirmation()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return remote("private.txt").has_value(); }));
    ASSERT_TRUE(idle());
    // The confirmation has stored the folder among the chosen ones, which is what spares the next
    // run the question.
    EXPECT_TRUE(SyncLocalFolders(settings.store).contains(elsewhere.root()));
    // Chosen once: the next run asks nothing.
    server.clearRequests();
    page->runTask(task);
    // A run waiting for an answer would send no report, so the report itself shows that nothing
    // was asked. The loop below allows for earlier dialogs that are hidden but still children of
    // the window.
    ASSERT_TRUE(spinUntil([&] { return requestCount("POST", "/api/v1/sync/report") == 1; }));
    for (const auto* dialog : window->findChildren<ui::NasConfirmDialog*>()) EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SyncPageFlows, AHeldMassDeletionRunsOnceAfterTheUserConfirmsCountAndFolder) {
    for (int i = 0; i < 20; ++i) local.write(QString("f%1.txt").arg(i), "x");
    addTask();
    Json actions = Json::array();
    // The plan deletes every file the folder holds, 20 of 20. The knob has no limit on its uses,
    // so each request for a plan gets this same answer.
    for (int i = 0; i < 20; ++i) actions.push_back({{"kind", "deleteLocal"}, {"path", "f" + std::to_string(i) + ".txt"}});
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200,
                    .body = Json{{"actions", actions}, {"stats", {{"bytes", 0}}}}.dump()});
    openPage();

    // The same sentence explains the hold in the dialog and becomes the reason of the failed run
    // when the user declines.
    const QString message = tr("sync.massDelete.local", {{"count", 20}});
    const QString question = tr("sync.massDelete.confirmBody", {{"count", 20}, {"folder", local.root()}});
    click(child(card(), "syncRunButton"));
    ui::NasConfirmDialog* ask = confirmation();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(dialogText(ask).contains(message));
    EXPECT_TRUE(dialogText(ask).contains(question));
    EXPECT_EQ(ask->confirmButton()->text(), tr("sync.massDelete.confirm", {{"count", 20}}));
    ask->cancelButton()->click();
    ASSERT_TRUE(waitForSnack());
    EXPECT_EQ(snack(), tr("sync.run.failed", {{"error", message}}));
    // The hold comes before the first deletion, so declining leaves the files in place.
    EXPECT_TRUE(local.exists("f0.txt"));
    ASSERT_TRUE(idle());

    click(child(card(), "syncRunButton"));
    confirmation()->confirmButton()->click();
    // f19.txt is the last file of the plan, so its absence is the sign that the deletions have got
    // to the end.
    ASSERT_TRUE(spinUntil([&] { return !local.exists("f19.txt"); }));
    // Held twice, then the confirmed run is recorded as a success that deleted the 20 files (its snack waits behind
    // the first one).
    ASSERT_TRUE(idle());
    const auto& runs = server.state().slot<testserver::SyncBook>().tasks[card()->task().id.toStdString()].runs;
    // The declined click left one record and the confirmed click two: the attempt that was held
    // and the run after the answer. New records are added at the end, so runs[1] is the second
    // hold and back() is the run that deleted.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1]["status"], "failed");
    EXPECT_EQ(runs.back()["status"], "done");
    EXPECT_EQ(runs.back()["deletedLocal"], 20);
    EXPECT_FALSE(local.exists("f0.txt"));
    // The files are moved to the trash, not erased, and all 20 are found there.
    EXPECT_EQ(test::takeFromTrash(local.root() + "/"), 20);
}

// A plan that deletes many files on both sides asks once and names both; the one confirmation runs both.
TEST_F(SyncPageFlows, AHeldDeletionOnBothSidesNamesBothInOneConfirmation) {
    // The plan takes 15 of the 30 local files and all 30 on the server. That leaves l15.txt to
    // l29.txt, which no action names.
    Json actions = Json::array();
    for (int i = 0; i < 30; ++i) local.write(QString("l%1.txt").arg(i), "here");
    for (int i = 0; i < 15; ++i) actions.push_back({{"kind", "deleteLocal"}, {"path", "l" + std::to_string(i) + ".txt"}});
    for (int i = 0; i < 30; ++i) {
        seedRemote("r" + std::to_string(i) + ".txt", "there");
        actions.push_back({{"kind", "deleteRemote"}, {"path", "r" + std::to_string(i) + ".txt"}});
    }
    addTask();
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200,
                    .body = Json{{"actions", actions}, {"stats", {{"bytes", 0}}}}.dump()});
    openPage();

    click(child(card(), "syncRunButton"));
    ui::NasConfirmDialog* ask = confirmation();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.massDelete.both", {{"local", 15}, {"localTotal", 30}, {"remote", 30}, {"remoteTotal", 45}})));
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.massDelete.confirmBodyBoth", {{"local", 15}, {"folder", local.root()}, {"remote", 30},
                                                                               {"remoteFolder", QStringLiteral("NAS: ") + kRemoteDir}})));
    // The button counts both sides together: 15 here and 30 on the server make 45.
    EXPECT_EQ(ask->confirmButton()->text(), tr("sync.massDelete.confirm", {{"count", 45}}));
    // The files themselves are named, the first of each side and how many more.
    for (const char* name : {"l0.txt", "l7.txt", "r0.txt", "r7.txt"}) EXPECT_TRUE(dialogText(ask).contains(name)) << name;
    // Eight names are listed for each side, numbers 0 to 7. The rest is only counted: 15 - 8 = 7
    // more here and 30 - 8 = 22 more on the server.
    EXPECT_FALSE(dialogText(ask).contains("l8.txt"));
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.files.more", {{"count", 7}})));
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.files.more", {{"count", 22}})));
    ask->confirmButton()->click();
    // Waits for the last file of each side, so one click has to have carried out both halves.
    ASSERT_TRUE(spinUntil([&] { return !remote("r29.txt").has_value() && !local.exists("l14.txt"); }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(local.exists("l15.txt"));
    // Only the 15 local deletions pass through this computer's trash.
    EXPECT_EQ(test::takeFromTrash(local.root() + "/"), 15);
}

// A file edited here whose server copy was deleted is kept and named; the user deletes it here too or keeps it (it
// is uploaded again). Only the delete button deletes.
TEST_F(SyncPageFlows, AnEditMeetingAServerDeleteIsTheUsersToDecide) {
    const SyncTask task = addTask();
    openPage();
    // Each round uses a file name of its own, so what the first one leaves behind cannot answer
    // the checks of the second.
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "kept");
        const QString name = deleteIt ? "deleted-draft.txt" : "kept-draft.txt";
        local.write(name, "first draft", 1650000000000);
        // A completed run puts the file on both sides. Only after that can its absence on the
        // server mean that it was deleted there.
        runTask(engine->run(task));
        ASSERT_TRUE(remote(name.toStdString()));
        tree().remove(std::string(kRemoteDir) + "/" + name.toStdString());
        // The later modification time and the different length mark the file as edited since that
        // run.
        local.write(name, "second draft, edited", 1650000100000);
        // A server that sees the delete and not the edit.
        server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200,
                        .body = Json{{"actions", Json::array({{{"kind", "deleteLocal"}, {"path", name.toStdString()}}})}}.dump(), .times = 1});

        // The run above was made on the engine directly, so the card may not have its run button
        // back yet; cardButton() waits for it.
        click(cardButton("syncRunButton"));
        ui::NasConfirmDialog* ask = confirmation();
        ASSERT_TRUE(ask);
        EXPECT_TRUE(dialogText(ask).contains(tr("sync.edited.body")));
        EXPECT_TRUE(dialogText(ask).contains(name));
        // The button that deletes carries the count, and the cancel button is the one that keeps
        // the file. Dismissing the question therefore deletes nothing.
        EXPECT_EQ(ask->confirmButton()->text(), tr("sync.edited.delete.one", {{"count", 1}}));
        EXPECT_EQ(ask->cancelButton()->text(), tr("sync.edited.keep"));
        // While the question is open the edited file is untouched.
        EXPECT_EQ(local.read(name), "second draft, edited");
        (deleteIt ? ask->confirmButton() : ask->cancelButton())->click();
        // Both comparisons turn with the choice: a kept file must be present here and on the
        // server again, a deleted one must be gone from both. The dictated plan is used up after
        // one answer, so the upload of a kept file is planned by the server itself.
        ASSERT_TRUE(spinUntil([&] { return remote(name.toStdString()).has_value() != deleteIt && local.exists(name) != deleteIt; }));
        ASSERT_TRUE(idle());
        // A deleted draft is found in the trash once; a kept one never went there.
        EXPECT_EQ(test::takeFromTrash(local.path(name)), deleteIt ? 1 : 0);
        server.clearKnobs();
    }
}

// Many edited files whose server copies were deleted, which the user chose to delete by name: they are deleted, not
// held once more as a large deletion (the next run would ask about them again, and again).
TEST_F(SyncPageFlows, EditedFilesTheUserChoseToDeleteAreNotHeldAgain) {
    const SyncTask task = addTask();
    openPage();
    // Twelve files, all of them in the folder, so deleting them empties it. The plans in this test
    // are the server's own.
    const QStringList names = test::numberedFiles("draft", 0, 12);
    for (const QString& name : names) local.write(name, "first draft", 1650000000000);
    // Puts the drafts on both sides, so that the removals below count as deletions made on the
    // server.
    runTask(engine->run(task));
    for (const QString& name : names) {
        tree().remove(std::string(kRemoteDir) + "/" + name.toStdString());
        local.write(name, "second draft, edited", 1650000100000);
    }
    click(cardButton("syncRunButton"));
    ui::NasConfirmDialog* ask = confirmation();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.edited.body")));
    ask->confirmButton()->click();
    // The dialog is confirmed once and no other question is answered. If the files were held
    // again, they would stay and this wait would run out.
    ASSERT_TRUE(spinUntil([&] { return !local.exists(names.front()) && !local.exists(names.back()); }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(test::takeFromTrash(local.root() + "/"), 12);
}

TEST_F(SyncPageFlows, RecordsDialogShowsTheRunsAndRetriesAFailedLoad) {
    local.write("a.txt", "a");
    const SyncTask task = addTask();
    openPage();
    // A real run that uploads a.txt, so the history has one record without an error.
    runTask(engine->run(task));
    server.state().slot<testserver::SyncBook>().tasks[task.id.toStdString()].runs.push_back(
        Json{{"status", "partial"}, {"finishedAt", 0}, {"deletedLocal", 3}, {"deletedRemote", 2}, {"bytes", 10}, {"error", "two files locked"}});

    click(child(card(), "syncRecordsButton"));
    SyncRecordDialog* dialog = nullptr;
    // The dialog exists before its records do, so the wait also covers its load.
    ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<SyncRecordDialog*>()) && !dialog->loading(); }));
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    const QList<QWidget*> rows = dialog->findChildren<QWidget*>("syncRunRow");
    // The record added last is on top although its finish time is 0, so the rows follow the order
    // of the records and not their times.
    ASSERT_EQ(rows.size(), 2);
    // Deletions on both sides are added up: 3 here and 2 on the server.
    EXPECT_TRUE(textOf(rows[0], "syncRunTitle").contains(tr("sync.stat.delete") + " 5"));
    EXPECT_EQ(textOf(rows[0], "syncRunError"), afterSentence(tr("error.serverDeclined"), tr("error.serverSaid", {{"words", "two files locked"}})));
    EXPECT_EQ(child<ui::NasIconView>(rows[0], "syncRunIcon")->icon(), ui::NasIcon::warning);
    EXPECT_TRUE(textOf(rows[1], "syncRunTitle").startsWith(tr("sync.stat.upload") + " 1"));
    // A run without an error gets no error line at all, not an empty one.
    EXPECT_FALSE(child(rows[1], "syncRunError"));
    // The list that replaced the spinner has the dialog's room: each title and time is shown whole.
    for (QWidget* row : rows)
        for (const char* name : {"syncRunTitle", "syncRunSubtitle"}) {
            auto* label = child<QLabel>(row, name);
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name << ": " << label->text().toStdString();
        }

    // The reload fails with the server's own words, which the dialog shows in place of its list
    // together with a retry button.
    server.addKnob({.pathRegex = "/api/v1/sync/runs", .method = "GET", .status = 503, .body = R"({"code": "busy", "message": "later"})"});
    dialog->reload();
    ASSERT_TRUE(spinUntil([&] { return dialog->error().has_value(); }));
    settle();
    auto* error = dialog->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), toldByServer(503, "later"));
    EXPECT_EQ(error->retryButton()->text(), tr("common.retry"));
    // Lets the retry through to the server's real records.
    server.clearKnobs();
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !dialog->loading() && !dialog->error(); }));
    click(child(dialog, "syncRecordClose"));
    // The closed dialog has to be gone from the page, not merely hidden, as findChild() would
    // still find a hidden one.
    ASSERT_TRUE(spinUntil([&] { return !page->findChild<SyncRecordDialog*>(); }));
}

TEST_F(SyncPageFlows, TheRecordsListKeepsItsPlaceOverALanguageSwitch) {
    const SyncTask task = addTask();
    for (int i = 0; i < 30; ++i) {
        Json run{{"status", "success"}, {"finishedAt", 1733800000 + i * 60}, {"uploaded", i}};
        // Every fourth record, from 0 to 28, also has an error line, so the rows are not all of
        // one height.
        if (i % 4 == 0) run.update(Json{{"status", "partial"}, {"error", "one file locked"}});
        server.state().slot<testserver::SyncBook>().tasks[task.id.toStdString()].runs.push_back(run);
    }
    test::useChinese();
    openPage();
    click(child(card(), "syncRecordsButton"));
    SyncRecordDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<SyncRecordDialog*>()) && !dialog->loading(); }));
    settle();
    auto* list = dialog->findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    // Makes sure that the list is long enough to scroll; in a short one any position would be
    // kept.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 200);
    const int place = list->verticalScrollBar()->maximum() / 2;
    list->verticalScrollBar()->setValue(place);
    ASSERT_FALSE(test::chineseShown(dialog).isEmpty()) << "the check sees Chinese when it is there";

    test::switchToEnglish(settings.store);
    settle();
    EXPECT_TRUE(test::chineseShown(dialog).isEmpty()) << test::chineseShown(dialog).join(" | ").toStdString();
    // The scroll area is looked up again each time, because the language switch may have replaced
    // the one in `list`. The position can be restored on a later layout pass, hence the wait.
    EXPECT_TRUE(spinUntil([&] { return dialog->findChild<QScrollArea*>()->verticalScrollBar()->value() == place; }))
        << dialog->findChild<QScrollArea*>()->verticalScrollBar()->value() << " of " << dialog->findChild<QScrollArea*>()->verticalScrollBar()->maximum();
}

TEST_F(SyncPageFlows, AutoSyncDialogSavesBothSettingsAndTheSystemStart) {
    addTask({{"syncConfig", {{"intervalMinutes", 15}}}});
    openPage();
    ASSERT_TRUE(child(page, "syncAutoOffBanner"));
    // Dialogs closed earlier may still be children of the page, so the visible one is picked and
    // not the first one found.
    const auto openDialog = [&] {
        click(child(page, "syncAutoButton"));
        SyncAutoDialog* dialog = nullptr;
        spinUntil([&] {
            for (auto* d : page->findChildren<SyncAutoDialog*>())
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    };

    SyncAutoDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->intervalBox()->count(), 5);
    // With nothing stored yet, the dialog proposes 30 minutes.
    EXPECT_EQ(dialog->intervalBox()->currentData().toLongLong(), 30);
    dialog->autoSwitch()->click();
    dialog->reject();  // cancel: nothing stored
    spinFor(std::chrono::milliseconds(50));
    // The key has no value at all, which is more than being false: cancelling wrote nothing.
    EXPECT_FALSE(settings.store.getBool("sync.auto").has_value());

    dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->autoSwitch()->click();
    dialog->autoStartSwitch()->click();
    dialog->intervalBox()->setCurrentIndex(2);
    // Setting the index from code does not emit activated(), which Qt sends for a choice made by
    // the user, so the test emits it. Index 2 is the 60 minutes that the scheduler reports below.
    emit dialog->intervalBox()->activated(2);
    click(child(dialog, "syncAutoSave"));
    // The switch for the system start is saved asynchronously, so its effect is awaited before the
    // other settings are read.
    ASSERT_TRUE(spinUntil([&] { return autoStartStore->enabled(); }));
    EXPECT_EQ(settings.store.getBool("sync.auto"), true);
    EXPECT_EQ(scheduler->intervalMin(), 60);
    EXPECT_TRUE(scheduler->isStarted());
    // With automatic sync on, the banner loses its reason although the task still has an interval.
    ASSERT_TRUE(spinUntil([&] { return !child(page, "syncAutoOffBanner"); }));

    // From here on the store refuses changes. The save has to tell this in a snack, as the dialog
    // alone would not show it.
    autoStartStore->setFailing(true);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->autoStartSwitch()->click();
    click(child(dialog, "syncAutoSave"));
    ASSERT_TRUE(waitForSnack());
    EXPECT_EQ(snack(), tr("sync.autostart.failed"));
}

TEST_F(SyncPageFlows, CheckNowRunsOnePassThatRunsNoTaskWhileAutoSyncIsOff) {
    local.write("a.txt", "a");
    // The task has an interval and has never run, so the switch for automatic sync is what keeps
    // the pass from running it.
    addTask({{"syncConfig", {{"intervalMinutes", 15}}}});
    openPage();
    click(child(page, "syncAutoButton"));
    SyncAutoDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<SyncAutoDialog*>()) != nullptr; }));
    // Connected before the click, so that the end of the pass cannot be missed.
    QSignalSpy checked(dialog, &SyncAutoDialog::checkFinished);
    // Drops the requests made while the page opened; the ones counted below come from the pass.
    server.clearRequests();
    click(child(dialog, "syncAutoRunCheck"));
    ASSERT_TRUE(spinUntil([&] { return checked.count() == 1; }));
    EXPECT_GE(requestCount("GET", "/api/v1/sync/tasks"), 1u);  // the pass reloaded the list
    EXPECT_EQ(requestCount("POST", "/api/v1/sync/plan"), 0u);
    EXPECT_EQ(snack(), tr("sync.auto.checkNow"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SyncPageFlows, ThePageRunsTheSchedulerWhileOpenAndStopsItUnlessAutoSyncIsOn) {
    for (const bool autoSync : {false, true}) {
        SCOPED_TRACE(autoSync);
        runTask(settings.store.setBool("sync.auto", autoSync));
        // The scheduler is shared by both rounds, and the second would otherwise find it in the
        // state the first one left. Stopping it shows that the page is what starts it.
        scheduler->stop();
        openPage();
        EXPECT_TRUE(scheduler->isStarted());
        window.reset();  // closes the page
        // Closing the page stops the scheduler only when automatic sync is off; when it is on, the
        // scheduler goes on without a page.
        EXPECT_EQ(scheduler->isStarted(), autoSync);
    }
}

TEST_F(SyncPageFlows, TasksWithoutADeviceAreClaimedForThisOneAndTheListReloads) {
    // The empty device id overrides the one that addTask() fills in.
    const SyncTask legacy = addTask({{"deviceId", ""}});
    openPage();
    // The first load shows the unowned task; once it has been claimed, a second load brings its
    // new owner.
    ASSERT_TRUE(spinUntil([&] { return requestCount("GET", "/api/v1/sync/tasks") == 2 && !page->loading(); }));
    EXPECT_EQ(page->tasks().at(0).deviceId, "host-nas-pc");
    for (const auto& r : server.requests()) {
        if (r.target == "/api/v1/sync/device/claimLegacy") {
            EXPECT_EQ(parseJson(r.body), (Json{{"deviceId", "host-nas-pc"}}));
        }
    }

    // Nothing left to claim: no further load.
    window.reset();
    server.clearRequests();
    openPage();
    spinFor(std::chrono::milliseconds(200));
    // The claim is sent each time the page opens, but one that finds nothing to claim does not
    // cause a second load.
    EXPECT_EQ(requestCount("POST", "/api/v1/sync/device/claimLegacy"), 1u);
    EXPECT_EQ(requestCount("GET", "/api/v1/sync/tasks"), 1u);
}

TEST_F(SyncPageFlows, HelpShowsOneParagraphPerLineAndTasksComeBack) {
    addTask();
    openPage();
    page->navShell()->select("help");
    QWidget* help = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (help = child(page, "syncHelpView")) != nullptr; }));
    QStringList texts;
    for (const QLabel* label : help->findChildren<QLabel*>()) texts << label->text();
    // The title comes first, then one label for each line of the body. split() keeps empty parts,
    // so a blank line gets a label too.
    EXPECT_EQ(texts, QStringList{tr("sync.help.title")} + tr("sync.help.body").split('\n'));
    EXPECT_TRUE(texts.contains(QString()));  // the blank line stays a paragraph

    page->navShell()->select("tasks");
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 1; }));
}

TEST_F(SyncPageFlows, SwitchingTheLanguageRereadsThePageAndTheOpenDialogKeepingWhatTheUserDid) {
    // Eight cards are more than the list can show at once, so there is a position to keep.
    for (int i = 0; i < 8; ++i)
        addTask({{"name", QString("task %1").arg(i).toStdString()}, {"syncConfig", {{"intervalMinutes", 15}}}}, local.path(QString("f%1").arg(i)));
    test::useChinese();
    openPage();
    // Every task has the remote folder /home/ann/sync, so this search matches all eight while
    // still leaving a text in the field to check after the switch.
    page->searchController()->setText("sync");
    settle();
    ASSERT_EQ(page->cards().size(), 8);
    auto* list = child<QScrollArea>(page, "syncTaskList");
    ASSERT_TRUE(list);
    // Without this much room the list could not be scrolled to 120.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 120);
    list->verticalScrollBar()->setValue(120);
    click(child(page, "syncAutoButton"));
    SyncAutoDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = page->findChild<SyncAutoDialog*>()) && dialog->isVisible(); }));
    dialog->autoSwitch()->click();
    dialog->intervalBox()->setCurrentIndex(3);
    // The signal is emitted by hand, as a choice set from code does not send it. Index 3 is the
    // 180 minutes expected after the switch.
    emit dialog->intervalBox()->activated(3);
    ASSERT_FALSE(test::chineseShown(window.get()).isEmpty()) << "the check sees Chinese when it is there";

    test::switchToEnglish(settings.store);
    settle();
    EXPECT_TRUE(test::chineseShown(window.get()).isEmpty()) << test::chineseShown(window.get()).join(" | ").toStdString();
    EXPECT_TRUE(test::chineseShown(dialog).isEmpty()) << test::chineseShown(dialog).join(" | ").toStdString();
    // The field and the list are looked up again after the switch and not taken from earlier
    // pointers, as they may be new widgets.
    EXPECT_EQ(child<ui::NasSearchField>(page, "syncSearch")->editor()->text(), "sync");
    EXPECT_EQ(page->cards().size(), 8);
    EXPECT_EQ(textOf(page, "syncTaskCount"), tr("sync.taskCount", {{"count", 8}}));
    EXPECT_EQ(child<QScrollArea>(page, "syncTaskList")->verticalScrollBar()->value(), 120);
    // The dialog's unsaved choices stay and are what a save stores.
    EXPECT_TRUE(dialog->autoSwitch()->isChecked());
    EXPECT_EQ(dialog->intervalBox()->currentData().toLongLong(), 180);
    EXPECT_EQ(dialog->intervalBox()->count(), 5);
    // Saving stores the choices made before the switch, which shows that they were kept as values
    // and not only as texts on screen.
    click(child(dialog, "syncAutoSave"));
    ASSERT_TRUE(spinUntil([&] { return settings.store.getBool("sync.auto") == true; }));
    EXPECT_EQ(scheduler->intervalMin(), 180);
}

TEST_F(SyncPageFlows, TheHelpPageFollowsTheLanguage) {
    test::useChinese();
    openPage();
    page->navShell()->select("help");
    QWidget* help = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (help = child(page, "syncHelpView")) != nullptr; }));
    test::switchToEnglish(settings.store);
    settle();
    // A view replaced by the switch may still be waiting for deleteLater(). Until that is carried
    // out, child() could return the old one with its Chinese texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texts;
    for (const QLabel* label : child(page, "syncHelpView")->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, QStringList{tr("sync.help.title")} + tr("sync.help.body").split('\n'));
}

// The header's form follows the room the tasks view has beside the area's navigation, not the window's width; the
// one-line form does not keep the window from getting narrower.
TEST_F(SyncPageFlows, TheHeaderFollowsTheTasksViewsOwnWidth) {
    openPage(ui::NasBrightness::light, QSize(1000, 700));
    QWidget* view = child(page, "syncTasksView");
    ASSERT_TRUE(view);
    EXPECT_GE(view->width(), SyncPage::kWideWidth);
    EXPECT_TRUE(page->isWide());
    EXPECT_TRUE(qobject_cast<SyncActionButton*>(child(page, "syncCreate")));
    // The layout's minimum width must stay below the threshold. Otherwise the window could not
    // become narrow enough for the header to change its form.
    EXPECT_LT(window->minimumSizeHint().width(), SyncPage::kWideWidth);

    // Wide enough a window for the one-line header by itself, but not beside the navigation.
    window->resize(SyncPage::kWideWidth + 40, 700);
    // The button keeps its object name and changes its class with the form of the header, so it is
    // looked up anew on every try.
    ASSERT_TRUE(spinUntil([&] { return !page->isWide() && qobject_cast<ui::NasIconButton*>(child(page, "syncCreate")); }));
    EXPECT_LT(view->width(), SyncPage::kWideWidth);
    EXPECT_TRUE(child(page, "syncSearch"));

    // Checks the way back: the header has to return to one line when there is room again.
    window->resize(1000, 700);
    ASSERT_TRUE(spinUntil([&] { return page->isWide() && qobject_cast<SyncActionButton*>(child(page, "syncCreate")); }));
}

// A 420 px window in both languages: the automatic-sync hint wraps inside the banner, the action at its right end
// stays whole and opens the automatic-sync dialog, and the banner ends above the task count.
TEST_F(SyncPageFlows, AutoOffBannerWrapsInANarrowWindowInBothLanguages) {
    addTask({{"syncConfig", {{"intervalMinutes", 15}}}});
    for (const char* locale : {"en-US", "zh-CN"}) {
        SCOPED_TRACE(locale);
        // Loaded before the page opens, so that the banner is laid out in this language from the
        // start.
        runTask(I18n::instance().load(QLatin1String(locale)));
        openPage(ui::NasBrightness::light, QSize(420, 800));
        QWidget* banner = child(page, "syncAutoOffBanner");
        QWidget* count = child(page, "syncTaskCount");
        ASSERT_TRUE(banner && count);
        const auto labelSaying = [&](const QString& text) -> QLabel* {
            for (QLabel* label : banner->findChildren<QLabel*>())
                if (label->text() == text) return label;
            return nullptr;
        };
        QLabel* hint = labelSaying(tr("sync.auto.offHint"));
        QLabel* action = labelSaying(tr("sync.auto.enable"));
        ASSERT_TRUE(hint && action);

        // Brings widgets with different parents into the window's coordinates, so that their
        // rectangles can be compared.
        const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
        const QRect strip = inWindow(banner), hintBox = inWindow(hint), actionBox = inWindow(action);
        // QRect::right() is the last column inside the rectangle, so the limit is the width less
        // one.
        EXPECT_LE(strip.right(), window->width() - 1);
        EXPECT_TRUE(strip.contains(hintBox)) << "hint leaves the banner";
        EXPECT_TRUE(strip.contains(actionBox)) << "action leaves the banner";
        EXPECT_FALSE(hintBox.intersects(actionBox));
        // The whole hint is shown on as many lines as it needs; the action is not cut.
        EXPECT_TRUE(hint->wordWrap());
        // A condition for the test itself: in a language whose hint fitted on one line, the checks
        // on wrapping would say nothing.
        EXPECT_GT(hint->fontMetrics().horizontalAdvance(hint->text()), hint->width()) << "the hint fits one line: nothing to wrap";
        // A wrapping label grows to its lines on a later layout pass.
        EXPECT_TRUE(spinUntil([&] { return hint->height() >= hint->heightForWidth(hint->width()); }))
            << hint->height() << " px for " << hint->heightForWidth(hint->width());
        EXPECT_GE(action->width(), action->fontMetrics().horizontalAdvance(action->text()));
        EXPECT_LE(strip.bottom(), inWindow(count).top());

        // The action is a label and has no click() of its own, so a real mouse press and release
        // is sent to its centre.
        QTest::mouseClick(action, Qt::LeftButton);
        SyncAutoDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            for (auto* d : page->findChildren<SyncAutoDialog*>())
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        }));
        dialog->reject();
        // Lets the page's requests finish before the window is closed, and the next language
        // starts with a new page.
        idle();
        window.reset();
    }
}

// A switch row's title and subtitle wrap in the room its switch leaves (the automatic-sync dialog in a phone-wide
// window): a narrow row is taller, and no line is cut at the switch.
TEST(SyncToggleRowTest, ItsTextsWrapInTheRoomTheSwitchLeaves) {
    SyncToggleRow row(QStringLiteral("Start with the system"), QStringLiteral("Open the client in the background when you sign in"), false);
    EXPECT_GT(row.heightForWidth(300), row.heightForWidth(600));
    // The row gets the height it asks for at 300 px, so a line that is missing or cut is not due
    // to a lack of height.
    row.resize(300, row.heightForWidth(300));
    // Painting into a recorder gives the lines as they were drawn, after wrapping, which the row's
    // own texts would not show.
    test::PaintedTextRecorder painted(row.size());
    row.render(&painted);
    QFont small = row.font();
    // The subtitle is measured in a 12 px font; the title, the first recorded text, is left out of
    // the loop by mid(1).
    small.setPixelSize(12);
    ASSERT_GE(painted.texts().size(), 3) << painted.texts().join(u'|').toStdString();  // the title, and the subtitle on two lines
    // Each line must fit into the 300 - 58 = 242 px left beside the switch. The space at which a
    // line was broken is trimmed first, as it takes no visible room.
    for (const QString& line : painted.texts().mid(1)) EXPECT_LE(QFontMetrics(small).horizontalAdvance(line.trimmed()), 300 - 58) << line.toStdString();
}

}  // namespace
}  // namespace nas
