// The video server settings page with its task panel against the stand-in.
#include "features/video/settings/video_app_settings_page.h"
#include "features/video/settings/video_task_panel.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "video_catalogue_fixture.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Checks the settings form as plain data, then the page and its task panel against a test server
// that logs requests and can be told to fail, delay or replace answers. In the form tests, server
// JSON becomes a form and the form becomes the bodies to save. The page tests prepare the server,
// call `open()`, which waits for the form and the first task load, and then act through named
// widgets or run the page's tasks directly. The results are read from the widgets, the snack
// messages and the request log. Answers meant for the opening loads must be set before `open()`,
// and the log is cleared only after it.
TEST(VideoAppSettingsForm, MissingSectionsGiveTheDefaultsAndOddValuesAreKept) {
    VideoTmdbSettings tmdb;
    tmdb.minScore = 6;
    // A null section counts as a missing one, just like the absent "subtitle", so both fall back
    // to the defaults.
    const VideoAppSettingsForm empty = VideoAppSettingsForm::fromServer(tmdb, Json{{"transcode", nullptr}});
    EXPECT_FALSE(empty.preExtract);
    EXPECT_EQ(empty.defaultLang, "zh-CN");
    EXPECT_TRUE(empty.javUser.isEmpty() && empty.javPass.isEmpty() && empty.assrtToken.isEmpty() && empty.openSubtitlesKey.isEmpty());
    EXPECT_FALSE(empty.javConfigured || empty.assrtConfigured || empty.openSubConfigured);
    EXPECT_TRUE(empty.xunlei && empty.dailyEnable);
    EXPECT_EQ(empty.dailyHour, 4);
    EXPECT_EQ(empty.hwaccel, "auto");
    // The form keeps the score as text for its input field, so the number 6 arrives as "6.0".
    EXPECT_EQ(empty.minScore, "6.0");

    // Flags of the wrong type are tolerated and leave the default standing: 1 does not switch
    // preExtract on, and neither 0 nor the text "false" switches the other two off. The hour 31
    // and the language "eo" have the right type but unusual values.
    const Json odd{{"subtitle", {{"preExtract", 1}, {"xunlei", 0}, {"dailyEnable", "false"}, {"dailyHour", 31}, {"defaultLang", "eo"}}},
                   {"transcode", {{"hwaccel", "vaapi"}}}};
    const VideoAppSettingsForm kept = VideoAppSettingsForm::fromServer(tmdb, odd);
    EXPECT_FALSE(kept.preExtract) << "on only when exactly true";
    EXPECT_TRUE(kept.xunlei && kept.dailyEnable) << "off only when exactly false";
    // Goes from server to form and back, to show that saving does not rewrite values the form
    // would not pick itself.
    const Json body = kept.settingsBody();
    EXPECT_EQ(body["subtitle"]["dailyHour"], 31);
    EXPECT_EQ(body["subtitle"]["defaultLang"], "eo");
    EXPECT_EQ(body["transcode"]["hwaccel"], "vaapi");

    // Unlike the flags, a section that is no object or an hour given as text is an error, so a
    // malformed reply cannot pass for defaults that a later save would write back.
    for (const Json& bad : {Json{{"subtitle", "x"}}, Json{{"subtitle", {{"dailyHour", "4"}}}}, Json{{"transcode", 3}}})
        EXPECT_THROW(VideoAppSettingsForm::fromServer(tmdb, bad), RecordTypeError) << bad.dump();
}

TEST(VideoAppSettingsForm, TheMinimumScoreSavesSixForTextAndRefusesNonFiniteNumbers) {
    const struct {
        const char* typed;
        // An empty value means that the form refuses to build a body at all.
        std::optional<double> sent;
    } cases[] = {{"abc", 6.0}, {" 7.5 ", 7.5}, {"", 6.0}, {"-2", -2.0}, {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt},
                 {"-Infinity", std::nullopt}, {"1e999", std::nullopt}};
    for (const auto& c : cases) {
        VideoAppSettingsForm form;
        form.minScore = QString::fromLatin1(c.typed);
        // A language made only of spaces counts as empty and is sent as "zh-CN".
        form.language = QStringLiteral("  ");
        const auto body = form.tmdbBody();
        ASSERT_EQ(body.has_value(), c.sent.has_value()) << c.typed;
        if (!body) continue;
        EXPECT_DOUBLE_EQ(body->minScore, *c.sent) << c.typed;
        EXPECT_EQ(body->language, "zh-CN");
    }
}

class VideoAppSettingsPageTest : public VideoCataloguePageTest {
protected:
    // Null until `open()` has run, so a test must call that before it touches the page.
    VideoAppSettingsPage* page = nullptr;

    // The default poll interval of a minute keeps timer ticks from adding requests to a test that
    // counts them. The assertion inside ends only this helper: a test goes on after a failed
    // opening.
    void open(std::chrono::milliseconds poll = std::chrono::milliseconds(60000)) {
        page = host(new VideoAppSettingsPage(*session, nullptr, poll));
        // The page's own task load goes on after its form is shown: a test's knobs and cleared log are for its own
        // asks, not for that one arriving late.
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->panel()->tasksLoading(); }));
    }
    // Looks the field up by object name each time, since a reload may have rebuilt the form. Gives
    // null while no form is shown.
    QLineEdit* field(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Sends real key presses, so the field reacts as it does to a user. Selecting everything first
    // makes the text replace the old content; an empty text presses no key and so leaves the field
    // as it was.
    void type(const char* name, const QString& text) {
        QLineEdit* edit = field(name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Sets no limit on uses, so later polls get this same list too. The pattern ends in `$` and so
    // leaves longer task paths alone.
    void setTasks(const Json& items) {
        server.addKnob({.pathRegex = "^/api/v1/tasks$", .status = 200, .body = Json{{"items", items}}.dump()});
    }
};

TEST_F(VideoAppSettingsPageTest, StoredSecretsAreMaskedAndSentBackWithWhatWasTyped) {
    editLibrary([](testserver::VideoLibrary& lib) {
        lib.settings["subtitle"]["javUser"] = "viewer";
        lib.settings["subtitle"]["javPass"] = "stored-pass";
        lib.settings["subtitle"]["assrtToken"] = "assrt-token-1";
        lib.tmdb["apiKey"] = "tmdb-key-123";
        lib.tmdb["configured"] = true;
        // Stored empty to show that the save below fills in "zh-CN".
        lib.tmdb["language"] = "";
    });
    open();
    for (const char* secret : {"videoTmdbKey", "videoSubJavPass", "videoSubAssrt", "videoSubOpenSub"})
        EXPECT_EQ(field(secret)->echoMode(), QLineEdit::Password) << secret;
    EXPECT_EQ(field("videoSubJavPass")->text(), "stored-pass");
    EXPECT_EQ(window->findChild<QLabel*>("videoTmdbStatus")->text(), tr(QStringLiteral("video.scrape.configured")));
    EXPECT_FALSE(window->findChild<QLabel*>("videoEffectiveTempDir")->text().isEmpty());
    type("videoTmdbMinScore", QStringLiteral("7.5"));
    type("videoSubJavUser", QStringLiteral("  viewer2 "));
    type("videoTempDir", QStringLiteral(" /srv/tmp "));
    window->findChildren<ui::NasButton*>("videoSettingsSave").front()->click();
    ASSERT_TRUE(snackShows(tr(QStringLiteral("video.scrape.saved"))));
    // The saved message can appear before the reload that follows it is done, so both states are
    // waited for.
    ASSERT_TRUE(spinUntil([&] { return !page->saving() && !page->loading(); }));
    const Json tmdb = bodiesTo("/api/v1/video/tmdb/settings").back();
    // Compares the whole body, so an extra or missing key fails as well. The key nobody touched is
    // sent again in full, not left out or masked.
    EXPECT_EQ(tmdb, (Json{{"apiKey", "tmdb-key-123"}, {"language", "zh-CN"}, {"writeSidecar", false}, {"minScore", 7.5}}));
    const Json settings = bodiesTo("/api/v1/video/settings").back();
    EXPECT_EQ(settings["subtitle"]["javPass"], "stored-pass");
    EXPECT_EQ(settings["subtitle"]["javUser"], "viewer2");
    EXPECT_EQ(settings["subtitle"]["assrtToken"], "assrt-token-1");
    // A secret that was never set goes out as an empty string, not as a missing key.
    EXPECT_EQ(settings["subtitle"]["openSubtitlesKey"], "");
    EXPECT_EQ(settings["transcode"]["tempDir"], "/srv/tmp");
    EXPECT_EQ(settings["transcode"]["hwaccel"], "none") << "an acceleration outside the list is sent back unchanged";
}

TEST_F(VideoAppSettingsPageTest, ANonFiniteScoreIsRefusedAndFailedSavesStopWhereTheyFail) {
    open();
    type("videoTmdbMinScore", QStringLiteral("nan"));
    // `runTask` returns once the save is over, so the checks after it need no waiting.
    runTask(page->_saveServer());
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.scrape.minScoreInvalid"))));
    EXPECT_TRUE(bodiesTo("/api/v1/video/tmdb/settings").empty());

    type("videoTmdbMinScore", QStringLiteral("abc"));
    // Fails only once, so that the next save gets past this step and reaches the video settings.
    server.addKnob({.pathRegex = "^/api/v1/video/tmdb/settings$", .method = "POST", .status = 500,
                    .body = R"({"code":"internal","message":"tmdb store offline"})", .times = 1});
    runTask(page->_saveServer());
    EXPECT_TRUE(snackShows(toldByServer(500, "tmdb store offline")));
    EXPECT_TRUE(bodiesTo("/api/v1/video/settings").empty()) << "a failed scraping save sends no video settings";

    // Counted before the failing save, because opening the page has already asked for the
    // libraries.
    const size_t loads = requestsTo("/api/v1/video/libraries").size();
    server.addKnob({.pathRegex = "^/api/v1/video/settings$", .method = "PUT", .status = 500,
                    .body = R"({"code":"internal","message":"settings locked"})", .times = 1});
    runTask(page->_saveServer());
    EXPECT_TRUE(snackShows(toldByServer(500, "settings locked")));
    EXPECT_EQ(bodiesTo("/api/v1/video/tmdb/settings").back()["minScore"], 6.0) << "text that is no number saves 6";
    EXPECT_EQ(requestsTo("/api/v1/video/libraries").size(), loads) << "nothing is reloaded after a failure";
    EXPECT_EQ(field("videoTmdbMinScore")->text(), "abc") << "what was typed stays";
    EXPECT_FALSE(page->saving());
}

TEST_F(VideoAppSettingsPageTest, WronglyTypedSettingsFailTheLoadWithARetry) {
    // An hour given as text makes reading the form throw. The bad reply is served once, so the
    // retry gets the real settings.
    server.addKnob({.pathRegex = "^/api/v1/video/settings$", .method = "GET", .status = 200, .body = R"({"subtitle":{"dailyHour":"four"}})", .times = 1});
    // Works for a failed load too, since it waits for loading to end and not for the form to
    // appear.
    open();
    auto* failed = window->findChild<ui::NasErrorState*>("videoAppSettingsError");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->retryButton()->text(), tr(QStringLiteral("common.retry")));
    failed->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_NE(field("videoTmdbKey"), nullptr);
}

TEST_F(VideoAppSettingsPageTest, SubtitleSourceResultsAndAutomaticSubtitlesFollowTheServer) {
    open();
    // Three entries give two rows: the bare string is skipped. The second entry lacks an id, a
    // message and a latency, so it shows the xunlei source, an empty message and 0 ms.
    server.addKnob({.pathRegex = "^/api/v1/video/subtitle/test-sources$", .status = 200,
                    .body = R"({"sources":[{"id":"assrt","ok":true,"message":"fine","latencyMs":12},{"ok":false},"skip me"]})", .times = 1});
    runTask(page->_testSubtitleSources());
    ASSERT_TRUE(page->subResults());
    const auto rows = window->findChildren<QWidget*>("videoSubResult");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel*>("text")->text(), QStringLiteral("fine · 12 ms"));
    EXPECT_EQ(rows[1]->findChild<QLabel*>("source")->text(), tr(QStringLiteral("video.sub.src.xunlei")));
    EXPECT_EQ(rows[1]->findChild<QLabel*>("text")->text(), QStringLiteral(" · 0 ms"));

    auto* toggle = window->findChild<QWidget*>("videoSubLibrary:lib-movie")->findChild<ui::NasSwitch*>();
    ASSERT_FALSE(toggle->isChecked());
    // Typed but never saved, so that the reload after the switch can be seen to replace it.
    type("videoTmdbKey", QStringLiteral("edited-not-saved"));
    toggle->click();
    EXPECT_FALSE(toggle->isChecked()) << "the switch waits for the server";
    ASSERT_TRUE(spinUntil([&] { return !bodiesTo("/api/v1/video/libraries/flags").empty() && !page->loading(); }));
    EXPECT_EQ(bodiesTo("/api/v1/video/libraries/flags").back(), (Json{{"id", "lib-movie"}, {"autoSubtitle", true}}));
    // Looks the row up again on each pass: the reload may replace the widgets, and the earlier
    // `toggle` pointer must not be used after it.
    ASSERT_TRUE(spinUntil([&] {
        auto* row = window->findChild<QWidget*>("videoSubLibrary:lib-movie");
        return row && row->findChild<ui::NasSwitch*>()->isChecked();
    }));
    EXPECT_TRUE(field("videoTmdbKey")->text().isEmpty()) << "the reload shows the stored key again";
    EXPECT_EQ(window->findChildren<QWidget*>("videoSubResult").size(), 2) << "results stay until the next test";
}

TEST_F(VideoAppSettingsPageTest, TheTaskPanelSumsUpEachLibrarysTasks) {
    // Adds a library whose id is the text "12", to be matched by a task that names it with the
    // number 12.
    editLibrary([](testserver::VideoLibrary& lib) {
        testserver::VideoLibrary::Json twelve = lib.libraries[0];
        twelve["id"] = "12";
        twelve["name"] = "Twelve";
        lib.libraries.push_back(twelve);
    });
    // Payloads come as an object or as JSON text, and both are read. Of the five tasks four are
    // kept: the photo task is dropped, while the one for an unknown library still counts in
    // `tasks()`.
    setTasks(Json::array({
        {{"type", "video.scan"}, {"state", "running"}, {"progress", 45}, {"done_count", 9}, {"total_count", 20}, {"payload", {{"libraryId", "lib-movie"}}}},
        {{"type", "video.scrape"}, {"state", "running"}, {"progress", 0}, {"payload", {{"libraryId", "lib-movie"}}}},
        {{"type", "video.subtitle.fetch"}, {"state", "failed"}, {"payload", R"({"libraryId":12})"}, {"error", "no source"}},
        {{"type", "video.scan"}, {"state", "running"}, {"payload", {{"libraryId", "lib-gone"}}}},
        {{"type", "photo.scan"}, {"state", "running"}, {"payload", {{"libraryId", "lib-tv"}}}},
    }));
    open();
    ASSERT_TRUE(spinUntil([&] { return page->panel()->tasks().size() == 4; }));
    QWidget* movies = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (movies = window->findChild<QWidget*>("videoTaskRow:lib-movie")) != nullptr; }));
    QWidget* scan = movies->findChild<QWidget*>("videoTaskLine:scan");
    EXPECT_EQ(scan->findChild<QLabel*>("status")->text(), tr(QStringLiteral("video.task.state.running")) + QStringLiteral(" 9/20"));
    // The bar counts in tenths of a percent, so a progress of 45 becomes 450.
    EXPECT_EQ(scan->findChild<QProgressBar*>("bar")->value(), 450);
    // A maximum of 0 is how QProgressBar shows work of unknown length; a running task at progress
    // 0 gets this form.
    EXPECT_EQ(movies->findChild<QWidget*>("videoTaskLine:scrape")->findChild<QProgressBar*>("bar")->maximum(), 0) << "a moving bar";
    auto* twelve = window->findChild<QWidget*>("videoTaskRow:12");
    ASSERT_NE(twelve, nullptr);
    // Without done and total counts, the line shows how many tasks failed, here one.
    EXPECT_EQ(twelve->findChild<QWidget*>("videoTaskLine:subtitle")->findChild<QLabel*>("status")->text(),
              tr(QStringLiteral("video.task.state.failed")) + QStringLiteral(" 1"));
    EXPECT_EQ(window->findChild<QWidget*>("videoTaskRow:lib-tv"), nullptr);
    ASSERT_TRUE(spinUntil([&] { return window->findChild<QLabel*>("videoStatsCounts") != nullptr; }));
    // Read only after the counts label exists, which shows that the statistics have arrived.
    const Json& stats = *page->panel()->stats();
    EXPECT_EQ(window->findChild<QLabel*>("videoStatsCounts")->text(),
              QString::number(stats["scraped"].get<qint64>()) + " / " + QString::number(stats["total"].get<qint64>()));
    EXPECT_EQ(window->findChildren<QWidget*>("videoStatsLibrary").size(), 4) << "the first four libraries";
}

TEST_F(VideoAppSettingsPageTest, ThePollKeepsOneRequestInFlightAndStopsWhileHidden) {
    // Only a delay is set, far longer than the 40 ms tick, so many ticks fall within each request.
    server.addKnob({.pathRegex = "^/api/v1/tasks$", .latencyMs = 300});
    open(std::chrono::milliseconds(40));
    server.clearRequests();
    // In 1300 ms there is time for about four or five requests of 300 ms one after another; a
    // request on each tick would make more than thirty.
    spinFor(std::chrono::milliseconds(1300));
    const size_t polled = requestsTo("/api/v1/tasks").size();
    // Needed beside the upper bound, which a poll that never ran would also meet.
    EXPECT_GE(polled, 1u);
    EXPECT_LE(polled, 6u) << "a tick while a poll runs is skipped";

    window->hide();
    // A load under way finishes, with the round a skipped tick asked for (so every request has reached the server).
    ASSERT_TRUE(spinUntil([&] { return !page->panel()->poll()->isPolling() && !page->panel()->tasksLoading(); }));
    const size_t hidden = requestsTo("/api/v1/tasks").size();
    // Covers some seventeen ticks and more than two slow answers, so a poll that still ran would
    // show in the log.
    spinFor(std::chrono::milliseconds(700));
    EXPECT_EQ(requestsTo("/api/v1/tasks").size(), hidden) << "no polling while the page is not shown";
}

TEST_F(VideoAppSettingsPageTest, TaskLoadsNeverOverlapAndTheNewestStateArrives) {
    open();
    const Json older{{"items", Json::array({{{"type", "video.scan"}, {"state", "pending"}, {"payload", {{"libraryId", "lib-movie"}}}}})}};
    const Json newer{{"items", Json::array({{{"type", "video.scan"}, {"state", "done"}, {"payload", {{"libraryId", "lib-movie"}}}}})}};
    // The old state is served first and slowly, the new one second and at once. Were the two loads
    // to overlap, the new state would arrive first and then be overwritten by the old one.
    server.addKnob({.pathRegex = "^/api/v1/tasks$", .latencyMs = 400, .status = 200, .body = older.dump(), .times = 1});
    server.addKnob({.pathRegex = "^/api/v1/tasks$", .status = 200, .body = newer.dump(), .times = 1});
    server.clearRequests();
    // Each state shown, with how many asks the stand-in had seen when it came: no clock decides what overlaps.
    std::vector<std::pair<QString, size_t>> shown;
    // Declared after `shown` and so destroyed before it, which cuts the connection while the list
    // still exists; the panel lives on and may signal later.
    const QObject watching;
    QObject::connect(page->panel(), &VideoTaskPanel::changed, &watching, [&] {
        const auto& tasks = page->panel()->tasks();
        // The signal can fire more than once for the same state, so only a change of state is
        // noted.
        if (tasks.size() == 1 && (shown.empty() || shown.back().first != tasks[0].state))
            shown.emplace_back(tasks[0].state, requestsTo("/api/v1/tasks").size());
    });
    // Started without waiting, so that it is still under way when the second load is asked for.
    runDetached(page->panel()->_loadTasks());
    ASSERT_TRUE(page->panel()->tasksLoading());
    runTask(page->panel()->_loadTasks());  // asked while the first is under way
    ASSERT_TRUE(spinUntil([&] { return !page->panel()->tasksLoading(); }));
    EXPECT_EQ(requestsTo("/api/v1/tasks").size(), 2u);
    // "pending" has to appear when one request had been seen; a count of 2 there would mean that
    // the second was sent before the first was answered.
    const std::vector<std::pair<QString, size_t>> expected{{QStringLiteral("pending"), 1u}, {QStringLiteral("done"), 2u}};
    EXPECT_EQ(shown, expected) << "a load asked for meanwhile waits for the one under way, and the newest state arrives last";
    ASSERT_EQ(page->panel()->tasks().size(), 1u);
    EXPECT_EQ(page->panel()->tasks()[0].state, "done");
}

// A poll that fails stays quiet; the refresh button pressed while the server fails says why, and the rows stay.
TEST_F(VideoAppSettingsPageTest, ARefreshAskedForWhileTheServerFailsSaysWhyAndKeepsTheTasks) {
    setTasks(Json::array({{{"type", "video.scan"}, {"state", "running"}, {"payload", {{"libraryId", "lib-movie"}}}}}));
    open();
    ASSERT_TRUE(spinUntil([&] { return window->findChild<QWidget*>("videoTaskRow:lib-movie") != nullptr; }));
    // Drops the list set above, so that the failure is what answers from here on.
    server.clearKnobs();
    server.addKnob({.pathRegex = "^/api/v1/tasks$", .status = 500, .body = R"({"message":"task board offline"})"});
    runTask(page->panel()->_loadTasks());
    // Gives a message that comes late time to appear, or its absence would prove nothing.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(snacks->currentText().contains(QStringLiteral("task board offline"))) << "a poll's failure is told";
    auto* refresh = window->findChild<QAbstractButton*>("videoTaskRefresh");
    ASSERT_TRUE(refresh);
    // Goes through the button because only a load asked for by the user reports its failure; the
    // direct call above stays quiet.
    refresh->click();
    EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(QStringLiteral("task board offline")); }))
        << snacks->currentText().toStdString();
    EXPECT_NE(window->findChild<QWidget*>("videoTaskRow:lib-movie"), nullptr) << "the rows went";
}

TEST_F(VideoAppSettingsPageTest, ARecountWithoutStatisticsAsksSixTimesThenLoadsTheTasks) {
    // A successful reply that holds no statistics, so the recount sees no error, only nothing to
    // show yet.
    server.addKnob({.pathRegex = "^/api/v1/video/scrape/progress$", .status = 200, .body = R"({"days":7})"});
    open();
    page->panel()->setRecountWait(std::chrono::milliseconds(5));
    // `open()` does not wait for the statistics. Their first request must be in the log before it
    // is cleared, or it would be counted with the six below.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/scrape/progress").size() == 1; }));
    server.clearRequests();
    runTask(page->panel()->_recountStats());
    EXPECT_EQ(requestsTo("/api/v1/video/scrape/progress/refresh").size(), 1u);
    EXPECT_EQ(requestsTo("/api/v1/video/scrape/progress").size(), 6u);
    EXPECT_GE(requestsTo("/api/v1/tasks").size(), 1u);
    EXPECT_FALSE(page->panel()->recounting());
    EXPECT_NE(window->findChild<QWidget*>("videoStatsRecount"), nullptr);
}

// Statistics the server fails to give are told, at opening and after a recount that never got them; the card stays.
TEST_F(VideoAppSettingsPageTest, StatisticsThatFailAreToldAtOpeningAndAfterARecount) {
    // Set without a limit, so the load at opening and each ask of the recount fail alike.
    server.addKnob({.pathRegex = "^/api/v1/video/scrape/progress$", .status = 500, .body = R"({"message":"statistics offline"})"});
    open();
    EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(QStringLiteral("statistics offline")); })) << snacks->currentText().toStdString();
    // The same text is expected again after the recount, so the first message has to be gone or it
    // would satisfy that check.
    snacks->dismissCurrent();
    ASSERT_FALSE(snacks->isShowing());
    page->panel()->setRecountWait(std::chrono::milliseconds(5));
    runTask(page->panel()->_recountStats());
    EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(QStringLiteral("statistics offline")); })) << "a recount without statistics said nothing";
    EXPECT_FALSE(page->panel()->recounting());
    EXPECT_NE(window->findChild<QWidget*>("videoStatsRecount"), nullptr);
}

}  // namespace
}  // namespace nas::test
