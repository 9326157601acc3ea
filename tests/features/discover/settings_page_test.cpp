// The discover settings form over a scripted server: the first load fills it, a save sends both maps and says
// "saved" only when both went through, the checks show their lines and a failed scan shows its failure.
#include "nas_core/detached_task.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_shell_view.h"
#include "features/discover/settings/discover_settings_page.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;

// Runs the settings tab in a shown window against a fake client that both answers requests and
// records them. SetUp scripts the routes before it builds the tab, because the tab starts its
// first load without being asked. It then waits for that load, so each test begins with a filled
// form. The tests change fields or replace a route, run one of the page's tasks, and compare the
// visible texts with the bodies recorded by the server.
class SettingsPageTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the window with its tab goes before the
    // controller, and the controller before the fake.
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    std::unique_ptr<QWidget> window;
    SettingsTab* tab = nullptr;
    DiscoverSettingsPage* page = nullptr;
    ui::NasSnackHost* snacks = nullptr;

    void SetUp() override {
        answerTypedRoutes(*fake.server);
        fake.server->on("GET /api/v1/pt/sites", Json::parse(R"({"items": [{"id": "17", "name": "Beacon"}, {"id": "site-x", "name": "Lantern"}]})"));
        // One film folder, one series folder and one mixed folder. The mixed one counts for both
        // kinds, so each folder list gets two of these three besides its default entry.
        fake.server->on("POST /api/v1/video/source/list", Json::parse(R"({"items": [
            {"id": 1, "path": "/media/films", "mediaType": "movie", "libraryName": "Films"},
            {"id": 2, "path": "/media/all", "mediaType": "mixed", "libraryName": "All"},
            {"id": 3, "path": "/media/series", "mediaType": "tv", "libraryName": "Series"}]})"));
        fake.server->on("GET /api/v1/discover/settings", settingsAnswer(), 40);
        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        snacks = ui::NasSnackHost::install(window.get());
        tab = new SettingsTab(controller, window.get());
        tab->resize(900, 900);
        window->show();
        // Has to come before the wait below, which lets the load go on.
        EXPECT_FALSE(tab->loadedShown()) << "a spinner until the first load is done";
        // A fatal failure in SetUp keeps the test body from running, so the tests may use page
        // without a null check.
        ASSERT_TRUE(spinUntil([&] { return tab->loadedShown(); }));
        page = tab->findChild<DiscoverSettingsPage*>();
        ASSERT_NE(page, nullptr);
    }
};

TEST_F(SettingsPageTest, FirstLoadFillsTheForm) {
    EXPECT_EQ(page->field("apiUrl")->text(), "http://127.0.0.1:9/tmdb");
    EXPECT_EQ(page->field("token")->text(), "") << "the stored token is never shown";
    EXPECT_EQ(page->field("token")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->scanSlider()->value(), 60);
    EXPECT_EQ(page->folderChoice(true)->count(), 3) << "default, the film library and the mixed one";
    EXPECT_EQ(page->folderChoice(false)->count(), 3);
    EXPECT_EQ(page->folderChoice(true)->currentData().toString(), "/media/films");
}

TEST_F(SettingsPageTest, SaveSaysSavedOnlyWhenBothSavesSucceed) {
    // The field is in GiB and the request in bytes: 2.5 × 1073741824 = 2684354560.
    page->field("maxSize")->setText("2.5");
    // Mixes a full-width comma with a double space. Both separate words, and the double space must
    // not yield an empty keyword.
    page->field("excluded")->setText("CAM，TS  HDTC");
    ASSERT_TRUE(runTask(page->save()));
    EXPECT_EQ(snacks->currentText(), dtr("discover_saved"));
    const Json filter = fake.server->callsTo("POST /api/v1/pt/download/settings").back().body;
    EXPECT_EQ(filter["maxSizeBytes"], 2684354560LL);
    EXPECT_EQ(filter["excludedKeywords"], Json({"CAM", "TS", "HDTC"}));
    EXPECT_FALSE(fake.server->callsTo("POST /api/v1/discover/settings").back().body.contains("apiKey")) << "an empty token field keeps the stored one";

    // Clears the success message, so the text awaited next can only come from the second save.
    snacks->dismissCurrent();
    // Only one of the two saves is made to fail, which is enough for the whole save to return
    // false.
    fake.server->fail("POST /api/v1/pt/download/settings", 500, "disk full");
    EXPECT_FALSE(runTask(page->save()));
    EXPECT_TRUE(spinUntil([&] { return snacks->currentText() == dtr("discover_save_failed"); }));
}

TEST_F(SettingsPageTest, ChecksAndScan) {
    fake.server->on("POST /api/v1/discover/settings/test", Json{{"ok", true}, {"elapsedMs", 120}, {"elapsed_ms", 120}});
    runTask(page->runTest());
    EXPECT_EQ(page->testLine()->text(), dtr("discover_settings_token_test_ok") + " · 120 ms");

    // When the check itself fails, the site line tells of it and the cookie line falls back to a
    // dash, as nothing is known about the cookie.
    fake.server->fail("POST /api/v1/discover/douban/test", 502, "unreachable");
    runTask(page->runDoubanTest());
    EXPECT_EQ(page->doubanSiteLine()->text(), dtr("discover_douban_test_fail"));
    EXPECT_EQ(page->doubanCookieLine()->text(), "-");

    auto* scan = page->findChild<QAbstractButton*>("settingsScan");
    ASSERT_NE(scan, nullptr);
    fake.server->on("POST /api/v1/pt/favorites/scan", [](const DiscoverCall&) {
        return DiscoverAnswer{503, Json{{"code", "failed"}, {"message", "scanner busy"}}, 100};
    });
    // Started detached because runTask would return only after the scan, too late to see the
    // button in its running state.
    runDetached(page->runScan());
    EXPECT_FALSE(scan->isEnabled());  // running: disabled and saying so
    EXPECT_EQ(scan->text(), dtr("discover_scanning"));
    ASSERT_TRUE(spinUntil([&] { return scan->isEnabled(); }));
    EXPECT_EQ(scan->text(), dtr("discover_scan_now"));
    // Waited for separately, since the button may be enabled again before the message is on show.
    EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(toldByServer(503, "scanner busy")); })) << snacks->currentText().toStdString();
    EXPECT_FALSE(fake.server->callsTo("GET /api/v1/pt/downloads").empty()) << "the lists reload whatever the outcome";
}

}  // namespace
}  // namespace nas::test
