// The AI settings page against the stand-in: load and error views, the queue card, module switches and the full
// scan, busy gating, face tuning kept over re-reads, confirmations, and that older answers never replace newer ones.
#include "ai_settings_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "support/wrapped_label.h"
#include "support/server_words.h"

#include <QSlider>

namespace nas::test {
namespace {

// Drives the whole settings page and checks that what it shows follows the server while the user
// acts on it. A typical test serves or keeps a configuration, opens the page, clicks, waits for
// the snack or the recorded request, and then for the re-read that follows an action. Reading and
// writing the configuration share one path, so the helpers tell them apart by method. While an
// action runs the page holds back other actions and refreshes, so tests that chain clicks wait for
// busy to end in between.
const char* kConfigPath = "/api/v1/photo/ai/config";

// A settings answer with these queue jobs (JSON array text) and switches.
std::string settingsAnswer(const std::string& jobs, bool paused = false, bool gpu = false, bool ocr = true) {
    // The defaults show the similar module on, pet and GPU off, and tuning at 0.55, 3 and 4, the
    // values the tuning test starts from.
    Json config = {{"faceEnabled", true},      {"placeEnabled", true}, {"activityEnabled", true}, {"ocrEnabled", ocr},
                   {"similarEnabled", true},   {"petEnabled", false},  {"faceMinShowCount", 5},   {"gpuPrefer", gpu},
                   {"paused", paused},         {"tuning", {{"matchSim", 0.55}, {"minVotes", 3}, {"threads", 4}}}};
    // These percentages are kept apart from the jobs in the queue: the face header shows this 30
    // even when a job reports another figure.
    Json progress = {{"face", 30}, {"place", 0}, {"activity", 0}, {"ocr", 0}, {"clip", 0}, {"similarScan", 25}, {"similarCompare", 10}};
    // The paused state stands in both the configuration and the queue, so the two cannot disagree.
    // The jobs text must be valid JSON, as parsing throws otherwise.
    return Json{{"config", config}, {"progress", progress}, {"queue", {{"paused", paused}, {"jobs", Json::parse(jobs)}}}}.dump();
}

class PhotoAiSettingsTest : public AiSettingsPageTest {
protected:
    // Replaces reads only, and stays in force until the knobs are cleared; writes still reach the
    // server.
    void settingsAre(const std::string& body) {
        server.addKnob({.pathRegex = kConfigPath, .method = "GET", .status = 200, .body = body});
    }
    int configWrites() {
        int n = 0;
        for (const auto& r : requestsMatching(kConfigPath)) n += r.method == "POST";
        return n;
    }
    // Every request that is not a POST counts as a read: five requests with two writes give three
    // reads.
    int configReads() { return requestsTo(kConfigPath) - configWrites(); }
};

TEST_F(PhotoAiSettingsTest, TheQueueCardShowsEachJobAndTheAllDoneAndPausedStates) {
    settingsAre(settingsAnswer(R"([{"key":"face","label":"Faces","detail":"batch 3","status":"running","pending":4,"done":6,"total":10,"percent":60},
                                   {"key":"ocr","label":"Text","detail":"","status":"disabled","pending":0,"done":0,"total":0,"percent":40}])",
                               true));
    PhotoAiSettingsPage* page = open();
    QWidget* queue = find(page, "queueCard");
    ASSERT_TRUE(queue);
    const auto rows = queue->findChildren<QWidget*>("queueJob");
    ASSERT_EQ(rows.size(), 2);
    // The server's own label, "Faces", gives way to a name the page chooses by the job's key.
    EXPECT_EQ(text(rows[0], "jobLabel"), "Face recognition") << "named in the language on screen";
    EXPECT_EQ(text(rows[0], "jobStatus"), "Running");
    EXPECT_EQ(text(rows[0], "jobCount"), "6 / 10");
    EXPECT_EQ(text(rows[0], "jobDetail"), "batch 3");
    // The bar runs from 0 to 1, so 60 percent becomes 0.6.
    EXPECT_DOUBLE_EQ(find(rows[0], "jobBar")->property("value").toDouble(), 0.6);
    // A job with a total of zero shows a percentage and no count, and a disabled one shows 0%
    // although the server said 40.
    EXPECT_EQ(text(rows[1], "jobCount"), "0%");
    // An empty detail gets no label at all, not an empty one.
    EXPECT_FALSE(find(rows[1], "jobDetail"));
    EXPECT_FALSE(find(queue, "queueAllDone"));
    EXPECT_TRUE(find(queue, "queuePaused"));
    EXPECT_EQ(find<QAbstractButton>(queue, "queuePause")->text(), "Resume");
    // The face header counts the face job; the similar row has no job and so no suffix.
    EXPECT_EQ(text(page, "faceProgress"), "(6 / 10, 30%)");

    // Resume sends the opposite of what is shown; the re-read brings the new queue.
    server.clearKnobs();
    // From here the reads say not paused and no jobs, which is what the page must pick up after
    // the click.
    settingsAre(settingsAnswer("[]"));
    click(queue, "queuePause");
    ASSERT_TRUE(waitSnack("Resume"));
    EXPECT_EQ(lastBody("/api/v1/photo/ai/queue/pause"), (Json{{"paused", false}}));
    // Searched from the page and not from the old card, which the re-read may have replaced.
    ASSERT_TRUE(spinUntil([&] { return find(page, "queueAllDone") != nullptr; }));
    EXPECT_TRUE(find(page, "queueCard")->findChildren<QWidget*>("queueJob").isEmpty());
    EXPECT_EQ(find<QAbstractButton>(page, "queuePause")->text(), "Pause");
    // Without a face job the count falls to 0 / 0, while the progress figure stays.
    EXPECT_EQ(text(page, "faceProgress"), "(0 / 0, 30%)");
}

// On a phone the page's opening hint wraps instead of ending in an ellipsis.
TEST_F(PhotoAiSettingsTest, TheHintWrapsOnAPhone) {
    PhotoAiSettingsPage* page = open(QSize(420, 1600));
    EXPECT_TRUE(wrapsOntoSeveralLines(find<QLabel>(page, "aiSettingsHint")));
}

TEST_F(PhotoAiSettingsTest, AFailedLoadKeepsTheErrorViewUntilRetryEvenWhileReReadsSucceed) {
    // Only the first read fails, so both refreshes below get good answers.
    server.addKnob({.pathRegex = kConfigPath, .method = "GET", .status = 500, .body = R"({"message":"analysis offline"})", .times = 1});
    auto* page = host(new PhotoAiSettingsPage(context()));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    // A background re-read must not swap the error view for the cards; only the retry button may
    // do that.
    runTask(page->_refresh());
    runTask(page->_refresh());
    EXPECT_TRUE(page->findChild<ui::NasErrorState*>());
    EXPECT_FALSE(find(page, "queueCard"));
    page->findChild<ui::NasErrorState*>()->findChild<QAbstractButton*>()->click();
    ASSERT_TRUE(spinUntil([&] { return find(page, "queueCard") != nullptr; }));
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>());
    // After the retry the page polls every five seconds.
    EXPECT_EQ(page->pollTimer()->interval(), std::chrono::milliseconds(5000));
}

// The refresh button pressed while the server fails says why; the cards read before stay.
TEST_F(PhotoAiSettingsTest, ARefreshAskedForWhileTheServerFailsSaysWhyAndKeepsTheCards) {
    PhotoAiSettingsPage* page = open();
    ASSERT_TRUE(find(page, "queueCard"));
    // No use limit here: each read from now on fails, so the cards can only be those read before.
    server.addKnob({.pathRegex = kConfigPath, .method = "GET", .status = 500, .body = R"({"message":"analysis offline"})"});
    click(page, "queueRefresh");
    // A refresh the user asked for reports its failure.
    EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("analysis offline")); })) << snack().toStdString();
    EXPECT_TRUE(find(page, "queueCard")) << "the cards went";
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>());
}

TEST_F(PhotoAiSettingsTest, TheMasterSwitchSendsTheFourBaseModulesAndScansOnlyWhenTurnedOn) {
    PhotoAiSettingsPage* page = open();
    // The stand-in starts with text recognition off: three of four on shows the master switch off.
    auto* master = find<ui::NasSwitch>(page, "masterSwitch");
    ASSERT_TRUE(master);
    EXPECT_FALSE(master->isChecked());
    master->click();
    ASSERT_TRUE(waitSnack("Scan queued"));
    // Exactly the four base modules; the pet, similar and GPU settings are not part of the master
    // switch.
    const Json on = {{"faceEnabled", true}, {"placeEnabled", true}, {"activityEnabled", true}, {"ocrEnabled", true}};
    EXPECT_EQ(lastBody(kConfigPath), on);
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/scan"), 1);
    // The next click needs an idle page, since actions are held back while one is running.
    ASSERT_TRUE(spinUntil([&] { return find<ui::NasSwitch>(page, "masterSwitch")->isChecked() && !page->busy(); }));

    // The scan is still queued: starting again joins it.
    click(page, "startAll");
    ASSERT_TRUE(waitSnack("A scan is already queued"));
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));

    find<ui::NasSwitch>(page, "masterSwitch")->click();
    ASSERT_TRUE(spinUntil([&] { return !find<ui::NasSwitch>(page, "masterSwitch")->isChecked(); }));
    // The switch turns at once; the configuration reaches the server when its request does.
    const Json off = {{"faceEnabled", false}, {"placeEnabled", false}, {"activityEnabled", false}, {"ocrEnabled", false}};
    EXPECT_TRUE(spinUntil([&] { return lastBody(kConfigPath) == off; })) << lastBody(kConfigPath).dump();
    // One scan request came from switching on and one from the start button; switching off added
    // none.
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/scan"), 2);
}

TEST_F(PhotoAiSettingsTest, SwitchesAndTheAutoHideChoiceSendOnlyTheirKeyAndShowTheServersValueAfterARefusal) {
    PhotoAiSettingsPage* page = open();
    struct Case {
        const char* control;
        Json body;
    };
    // Each click turns the switch to the opposite of its starting value, so similar, which starts
    // on, sends false.
    for (const Case& c : {Case{"gpuSwitch", {{"gpuPrefer", true}}}, Case{"petSwitch", {{"petEnabled", true}}},
                          Case{"similarSwitch", {{"similarEnabled", false}}}}) {
        find<ui::NasSwitch>(page, c.control)->click();
        // The whole body is compared, so a second key sent along would fail the test.
        ASSERT_TRUE(spinUntil([&] { return lastBody(kConfigPath) == c.body; })) << c.control;
    }
    auto* hide = find<ui::NasDropdown>(page, "autoHide");
    // The entry is found by its value and not its position; the data has to be looked up as a
    // 64-bit integer.
    emit hide->activated(hide->findData(QVariant(qint64(0))));
    ASSERT_TRUE(spinUntil([&] { return lastBody(kConfigPath) == Json{{"faceMinShowCount", 0}}; }));
    ASSERT_TRUE(spinUntil([&] { return find<ui::NasDropdown>(page, "autoHide")->currentText() == "Show everyone"; }));
    // The GPU choice made earlier has lived through the later writes and re-reads.
    EXPECT_TRUE(find<ui::NasSwitch>(page, "gpuSwitch")->isChecked());

    // Refused: the snack shows why and the switch goes back to what the server holds.
    server.addKnob({.pathRegex = kConfigPath, .method = "POST", .status = 400, .body = R"({"message":"gpu busy"})"});
    // The GPU setting is on, so this click asks for off; after the refusal the switch has to
    // return to on.
    find<ui::NasSwitch>(page, "gpuSwitch")->click();
    ASSERT_TRUE(waitSnack(toldByServer(400, "gpu busy")));
    ASSERT_TRUE(spinUntil([&] { return find<ui::NasSwitch>(page, "gpuSwitch")->isChecked(); }));
}

TEST_F(PhotoAiSettingsTest, WhileAnActionRunsButtonsAreOffPauseDoesNothingAndRefreshesWait) {
    PhotoAiSettingsPage* page = open();
    // The delay keeps the action running while the buttons, the pause press and the refresh are
    // tried.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/purge", .method = "POST", .latencyMs = 600, .status = 200,
                    .body = R"({"ok":true,"count":3,"message":"purged 3"})", .times = 1});
    click(page, "maintenance:photo.ai.purge");
    ASSERT_TRUE(spinUntil([&] { return page->busy(); }));
    for (const char* name : {"startAll", "reset:place", "reset:similar", "backfillRun", "tuningSave", "maintenance:photo.ai.rescanMissing"})
        EXPECT_FALSE(find<QWidget>(page, name)->isEnabled()) << name;
    // Taken during the action, so that the re-read which follows it can be told from one that
    // should have waited.
    const int reads = configReads();
    // Unlike the buttons above, the press itself is tried here: it must send nothing while the
    // page is busy.
    find<QAbstractButton>(page, "queuePause")->click();
    // Returns without asking the server, because a running action does its own re-read at the end.
    runTask(page->_refresh());
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/queue/pause"), 0);
    EXPECT_EQ(configReads(), reads);
    ASSERT_TRUE(waitSnack("purged 3"));
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_TRUE(find<QWidget>(page, "tuningSave")->isEnabled());
    EXPECT_EQ(configReads(), reads + 1);  // the action's own re-read
    // The re-read must not replace the action's message.
    EXPECT_EQ(snack(), "purged 3");
}

TEST_F(PhotoAiSettingsTest, TuningEditsSurviveReReadsAndSaveSendsThemTogether) {
    settingsAre(settingsAnswer("[]"));
    PhotoAiSettingsPage* page = open();
    EXPECT_EQ(text(page, "matchSimValue"), "0.55");
    EXPECT_EQ(text(page, "minVotesValue"), "3");
    find<QSlider>(page, "matchSimSlider")->setValue(8);  // 0.30 + 8 steps of 0.05
    find<QSlider>(page, "minVotesSlider")->setValue(6);
    auto* threads = find<ui::NasDropdown>(page, "threads");
    emit threads->activated(threads->findData(QVariant(qint64(8))));
    EXPECT_EQ(text(page, "matchSimValue"), "0.70");
    // Each of these reads brings 0.55, 3 and 4 again, and the unsaved edits must win over them.
    for (int i = 0; i < 3; ++i) runTask(page->_refresh());
    EXPECT_DOUBLE_EQ(page->matchSim(), 0.70);
    EXPECT_EQ(page->minVotes(), 6);
    EXPECT_EQ(page->threads(), 8);
    EXPECT_EQ(find<QSlider>(page, "matchSimSlider")->value(), 8);

    // The canned answer is removed so that the reads after the save show the server's own state.
    server.clearKnobs();
    click(page, "tuningSave");
    ASSERT_TRUE(waitSnack("Saved"));
    // All three values go in one request and are compared exactly, so the slider's step must come
    // out as 0.70 without rounding drift.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/tuning"), (Json{{"matchSim", 0.70}, {"minVotes", 6}, {"threads", 8}}));
    // Also looks at the server's state, to see that the values were taken over and not only sent.
    ai([](auto& state) {
        EXPECT_DOUBLE_EQ(state.matchSim, 0.70);
        EXPECT_EQ(state.threads, 8);
    });
}

TEST_F(PhotoAiSettingsTest, ResetAllAsksFirstWhilePurgeAndKindResetsSendAtOnce) {
    PhotoAiSettingsPage* page = open();
    click(page, "maintenance:photo.ai.resetAll");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->cancelButton()->click();
    // A cancelled question leaves nothing to wait for, so a short fixed time is allowed for a
    // wrong request to appear.
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/faces/reset"), 0);
    EXPECT_FALSE(page->busy());

    click(page, "maintenance:photo.ai.resetAll");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    ASSERT_TRUE(waitSnack("face analysis reset"));
    // Still one in all, which shows that the cancelled round added none.
    EXPECT_EQ(requestsTo("/api/v1/photo/faces/reset"), 1);
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));

    click(page, "reset:activity");
    // No question is answered in between: the request must follow the click directly.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/ai/reset") == 1; }));
    EXPECT_EQ(lastBody("/api/v1/photo/ai/reset"), (Json{{"kind", "activity"}}));
    EXPECT_FALSE(confirmDialog());
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    // An answer without a message shows the action's label.
    server.addKnob({.pathRegex = "/api/v1/photo/ai/reset", .method = "POST", .status = 200, .body = R"({"ok":true,"count":0})"});
    click(page, "reset:similar");
    // With no message in the answer, the snack falls back to the label of the button.
    ASSERT_TRUE(waitSnack("Reset"));
    EXPECT_EQ(lastBody("/api/v1/photo/ai/reset"), (Json{{"kind", "similar"}}));
}

TEST_F(PhotoAiSettingsTest, TheBackfillResultShowsForFiveSecondsAlsoAfterThePageIsGone) {
    PhotoAiSettingsPage* page = open();
    // The answer takes 300 ms, long enough for the page to be deleted while the request is open.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/backfill", .method = "POST", .latencyMs = 300, .status = 200,
                    .body = R"({"photos":300,"faces":41,"facesTooSmall":2,"remaining":77,"skipped":0})", .times = 1});
    click(page, "backfillRun");
    EXPECT_TRUE(page->busy());
    // The user leaves the page before the answer comes.
    page->setParent(nullptr);
    // From here the waiting action may not touch the page any more, yet its result still has to
    // reach the user through the window's snack host.
    delete page;
    ASSERT_TRUE(waitSnack("Searched 300 photos, found 41 faces, 77 left"));
    // The page can no longer lead to the snack host, so another widget of the window is used to
    // find it.
    ui::NasSnackHost* snackHost = ui::NasSnackHost::of(window->findChild<QWidget*>());
    EXPECT_EQ(snackHost->currentDuration(), std::chrono::milliseconds(5000));
    EXPECT_EQ(lastBody("/api/v1/photo/faces/backfill"), (Json{{"limit", 300}}));
}

TEST_F(PhotoAiSettingsTest, AnOlderReReadNeverReplacesANewerOne) {
    PhotoAiSettingsPage* page = open();
    EXPECT_FALSE(find<ui::NasSwitch>(page, "gpuSwitch")->isChecked());
    // The first re-read is slow and carries an older state; the second one answers at once.
    server.addKnob({.pathRegex = kConfigPath, .method = "GET", .latencyMs = 700, .status = 200,
                    .body = settingsAnswer("[]", false, true), .times = 1});
    bool slowDone = false;
    // The captures live in the lambda object, not in the coroutine, so the lambda must stay alive
    // until the task has ended; here it is a local that outlasts the wait below.
    auto slow = [&]() -> QCoro::Task<void> {
        co_await page->_refresh();
        slowDone = true;
    };
    auto slowTask = slow();
    // Opening made one read and the slow refresh the second. Waiting for it ensures that the slow
    // one uses up the single canned answer and the next refresh gets the current state.
    ASSERT_TRUE(spinUntil([&] { return configReads() >= 2; }));
    runTask(page->_refresh());
    // The check means something only after the late answer, with the GPU on, has come in.
    ASSERT_TRUE(spinUntil([&] { return slowDone; }));
    EXPECT_FALSE(find<ui::NasSwitch>(page, "gpuSwitch")->isChecked());
}

}  // namespace
}  // namespace nas::test
