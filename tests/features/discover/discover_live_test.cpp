// The discover area against the stand-in server: end-to-end flows and screenshots.
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_images.h"
#include "features/discover/detail/media_detail_page.h"
#include "features/discover/discover_openers.h"
#include "features/discover/pt/pt_site_dialogs.h"
#include "features/discover/rss/rss_tab.h"
#include "features/discover/discover_shell_view.h"
#include "features/discover/pt_results_sheet.h"
#include "nas_core/detached_task.h"
#include "nas_ui/images/nas_image_loader.h"
#include "shell/app_nav_shell.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/header/discover_chips.h"
#include "features/discover/settings/discover_settings_page.h"
#include "nas_core/api/json/json_parse.h"
#include "support/language_switch.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;

class DiscoverLiveTest : public SignedInPageTest {
protected:
    void SetUp() override {
        SignedInPageTest::SetUp();
        ApiSession* current = session.get();
        // The sources keep a plain pointer to the session and ask it anew on each call. That is
        // valid until the base TearDown, which is why TearDown clears them first.
        CompatApi::setClientSource([current] { return current->clientPtr(); });
        // The table belongs to the class and not to an object, so ids from an earlier test would
        // otherwise still be in it.
        CompatApi::resetIdTable();
        images = std::make_unique<ui::NasImageLoader>(
            [current] { return ui::NasImageLoader::Session{QUrl(current->baseUrl()), current->authHeaders()}; }, ui::NasImageLoader::Options{});
        setDiscoverImageSource([this, current] { return DiscoverImageSource{images.get(), current->baseUrl()}; });
        // Registered last, when the client and image sources it may lead to are in place.
        DiscoverController::registerInstance(std::make_unique<DiscoverController>(std::make_shared<DiscoverApiService>()), false);
    }
    void TearDown() override {
        // Undone in the opposite order to SetUp: first the controller, then the sources, then the
        // session they point to.
        DiscoverController::registerInstance(nullptr);
        setDiscoverImageSource({});
        CompatApi::setClientSource({});
        SignedInPageTest::TearDown();
    }
    // Looked up on each call because the screenshot tests register a new controller; a reference
    // kept across that would dangle.
    DiscoverController& controller() { return *DiscoverController::registered(); }
    // Lent to the image source as a plain pointer, so the loader must stay alive until TearDown
    // has cleared that source.
    std::unique_ptr<ui::NasImageLoader> images;
    // The server names sites by text, such as "17" or "site-1", while the app uses a number. This
    // finds the number for a raw id among the loaded sites, or nothing when the site is not in the
    // list, so loadSites() has to run first.
    std::optional<qint64> siteIdOf(const char* rawId) {
        for (const auto& row : controller().sites())
            if (row.value("_rawId", "") == rawId) return row["id"].get<qint64>();
        return std::nullopt;
    }
};

TEST_F(DiscoverLiveTest, SitesKeepTheirKindAndTheRightOneIsDeleted) {
    DiscoverApiService service;
    runTask(controller().loadSites());
    const auto beacon = siteIdOf("17"), team = siteIdOf("site-1");
    ASSERT_TRUE(beacon && team);
    // New credentials must leave the kind of site as it was, so both kinds are updated before the
    // list is read again.
    EXPECT_TRUE(runTask(service.updateSiteCredentials(*team, "new-token")).success);
    EXPECT_TRUE(runTask(service.updateSiteCredentials(*beacon, "other-token")).success);
    runTask(controller().loadSites());
    for (const auto& row : controller().sites()) {
        // "site-1" is the one mteam site; the others are expected to be nexusphp.
        const Json expected = row["_rawId"] == "site-1" ? Json("mteam") : Json("nexusphp");
        EXPECT_EQ(row["adapter_type"], expected) << row.dump();
    }
    EXPECT_TRUE(runTask(service.deleteSite(*beacon)).success);
    // Read again from the server, so that the checks see what was really deleted there and not
    // just a row dropped from the list.
    runTask(controller().loadSites());
    EXPECT_FALSE(siteIdOf("17"));
    EXPECT_TRUE(siteIdOf("site-1"));
}

TEST_F(DiscoverLiveTest, AFilmAndASeriesSharingAnIdAreFavouredApart) {
    // The server knows the series 5000 apart from the film 5000.
    EXPECT_TRUE(runTask(DiscoverApiService().favoriteToggle(5000, "tv", true)).success);
    EXPECT_TRUE(runTask(DiscoverApiService().favoriteToggle(5000, "movie", false)).success);
    // The same number is asked for under both types. A lookup by id alone would give one record
    // twice, which the types and the seasons below would show.
    const auto movie = runTask(DiscoverApiService().getMediaDetail(5000, "movie"));
    const auto tv = runTask(DiscoverApiService().getMediaDetail(5000, "tv"));
    ASSERT_TRUE(movie.success && tv.success);
    EXPECT_EQ(movie.value("media_type"), "movie");
    EXPECT_EQ(tv.value("media_type"), "tv");
    EXPECT_GT(tv.value("number_of_seasons").get<qint64>(), 0);
    EXPECT_EQ(tv.value("seasons")[0]["name"], "第 1 季");
}

TEST_F(DiscoverLiveTest, FailedCookieSaveAndSlowBrowse) {
    // Fails the route that stores the cookie and no other, so a save of several settings has to
    // report the failure of one part.
    server.addKnob({.pathRegex = "/api/v1/discover/douban/settings", .method = "POST", .status = 500,
                    .body = R"({"code":"INTERNAL","message":"cookie store unavailable"})"});
    const auto saved = runTask(controller().saveDiscoverSettings(Json{{"language", "en"}, {"douban_cookie", "dbcl2=secret"}}));
    EXPECT_FALSE(saved.success);
    EXPECT_TRUE(saved.message.contains("cookie store unavailable")) << saved.message.toStdString();
    // The message may quote the server but must not repeat the cookie that was sent.
    EXPECT_FALSE(saved.message.contains("secret"));
    server.clearKnobs();

    // The delay keeps the first load open long enough for the switch of type to fall into it.
    server.addKnob({.pathRegex = "/api/v1/discover/catalog", .method = "GET", .latencyMs = 150});
    // Started without waiting, or the load would be over before the type changes.
    runDetached(controller().loadBrowse(true));
    controller().setMediaType("tv");  // a reset asked during the load
    EXPECT_TRUE(spinUntil([&] { return !controller().loading() && !controller().items().empty(); }));
    EXPECT_TRUE(spinUntil([&] { return !controller().loading(); }));
    // Film rows from the load that was overtaken must not be mixed in. The 40 rows are two pages
    // of 20, which is why the page counter stands at 2.
    for (const auto& row : controller().items()) EXPECT_EQ(row["media_type"], "tv");
    EXPECT_EQ(controller().items().size(), 40u);
    EXPECT_EQ(controller().page(), 2);
}

TEST_F(DiscoverLiveTest, Screenshots) {
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const QString suffix = brightness == ui::NasBrightness::light ? "light" : "dark";
        // A new controller for each brightness, so the dark pictures do not start from the filters
        // and results the light run left behind.
        DiscoverController::registerInstance(std::make_unique<DiscoverController>(std::make_shared<DiscoverApiService>()), true);
        auto* view = new DiscoverShellView();
        auto window = hostPage(view, brightness);
        // Waits for both pages of the first reload, 40 rows, so that the grid is full in the
        // picture.
        ASSERT_TRUE(spinUntil([&] { return controller().items().size() >= 40 && !controller().loading(); }));
        spinFor(std::chrono::milliseconds(600));  // posters
        saveScreenshot(*window, "discover_browse_wide_" + suffix);
        window->resize(420, 800);
        spinFor(std::chrono::milliseconds(300));
        saveScreenshot(*window, "discover_browse_compact_" + suffix);
        window->resize(1200, 800);

        controller().openCatalog("top_rated");
        // Not loading is not enough: it is also true before the load starts, so the rows are
        // waited for too.
        ASSERT_TRUE(spinUntil([&] { return !controller().catalogLoading() && !controller().catalogItems().empty(); }));
        spinFor(std::chrono::milliseconds(400));
        saveScreenshot(*window, "discover_catalogue_" + suffix);
        // Back to the browse list, or the keyword picture would be taken with a catalogue still
        // open.
        controller().closeCatalog();

        runTask(controller().searchMediaKeyword("zzzz-nothing-matches"));
        spinFor(std::chrono::milliseconds(100));
        saveScreenshot(*window, "discover_keyword_empty_" + suffix);
        controller().clearMediaSearch();

        // Taken from the browse list, which the first wait of this turn made sure is not empty.
        const qint64 id = controller().items()[0]["id"];
        auto* tab = window->findChild<DiscoverTab*>();
        ASSERT_NE(tab, nullptr);
        runTask(_showPtResults(tab, controller(), id));
        auto* sheet = window->findChild<PtResultsSheet*>();
        ASSERT_NE(sheet, nullptr);
        spinFor(std::chrono::milliseconds(100));
        saveScreenshot(*sheet, "discover_pt_results_" + suffix);
        // The submitted state can be shown only when the server had results for this title;
        // otherwise the picture is left out.
        if (!controller().ptResults().empty()) {
            sheet->submitRow(0);
            EXPECT_TRUE(spinUntil([&] { return sheet->statusLabel()->isVisible(); }));
            saveScreenshot(*sheet, "discover_pt_submitted_" + suffix);
        }
        // Emptied while the sheet is open, which turns it to its empty state without another
        // search.
        controller().ptResults.set(Json::array());
        spinFor(std::chrono::milliseconds(50));
        saveScreenshot(*sheet, "discover_pt_empty_" + suffix);
        sheet->close();

        // The answer takes 2000 ms and the picture is taken after 150, so the page is still
        // loading in it.
        server.addKnob({.pathRegex = "/api/v1/discover/settings", .method = "GET", .latencyMs = 2000});
        static_cast<DiscoverShellView*>(view)->nav()->select("settings");
        spinFor(std::chrono::milliseconds(150));
        saveScreenshot(*window, "discover_settings_loading_" + suffix);
        server.clearKnobs();
        spinFor(std::chrono::milliseconds(100));
        // The page goes while its controller is still registered; the next turn replaces that
        // controller.
        window.reset();
        spinFor(std::chrono::milliseconds(50));
    }
}

// The settings tab as the window holds it: a language switch keeps what the user typed and chose but did not save
// (the tab is not made again and nothing is read again), and at 420 px the form fits without scrolling sideways.
TEST_F(DiscoverLiveTest, SettingsKeepUnsavedEditsOverALanguageSwitchAndFitANarrowWindow) {
    useChinese();
    auto* view = new DiscoverShellView();
    auto window = hostPage(view, ui::NasBrightness::light, QSize(420, 800));
    view->nav()->select("settings");
    SettingsTab* tab = nullptr;
    // The tab is made after the selection, so the lookup is repeated and its result kept for the
    // rest of the test.
    ASSERT_TRUE(spinUntil([&] { return (tab = window->findChild<SettingsTab*>()) && tab->loadedShown(); }));
    spinFor(std::chrono::milliseconds(100));
    // The first check says that the form could shrink to the visible width, the second that it
    // did; a wider content would bring the sideways scroll bar.
    const auto fitsTheWidth = [](DiscoverSettingsPage* form) {
        QScrollArea* scroll = form->scrollArea();
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    };
    // Checked in Chinese here and again in English at the end, since the texts differ in length.
    fitsTheWidth(tab->form());

    DiscoverSettingsPage* form = tab->form();
    form->field("maxSize")->setText("3.5");
    form->field("language")->setText("en-GB");
    form->field("language")->setFocus();
    // Inside the five characters of "en-GB": a field filled again by setText() would put the
    // cursor at the end, at 5.
    form->field("language")->setCursorPosition(2);
    form->scanSlider()->setValue(120);
    for (auto* pill : form->findChildren<DiscoverPill*>())
        if (pill->label() == dtr("discover_quality_4k")) pill->click();
    // Makes sure that the click on the chip reached the state; otherwise there would be no choice
    // to keep.
    ASSERT_EQ(tab->state().values().quality, "4k");
    spinFor(std::chrono::milliseconds(50));
    // Set after a pause for the layout, since a scroll bar cuts a value down to the range it has
    // at that moment.
    form->scrollArea()->verticalScrollBar()->setValue(300);
    const auto settingsReads = [&] {
        int n = 0;
        // rfind with position 0 matches the start of the target, so the path counts with or
        // without a query behind it.
        for (const auto& r : server.requests()) n += r.method == "GET" && r.target.rfind("/api/v1/discover/settings", 0) == 0;
        return n;
    };
    const int readsBefore = settingsReads();

    switchToEnglish(settings.store);
    spinFor(std::chrono::milliseconds(100));
    // The same pointer shows that the tab was kept and not made again with equal content.
    EXPECT_EQ(window->findChild<SettingsTab*>(), tab) << "the tab stays";
    // Asked for again because the tab may hold another form after the switch; the old pointer is
    // not used any more.
    form = tab->form();
    EXPECT_TRUE(chineseShown(window.get()).isEmpty()) << chineseShown(window.get()).join(" | ").toStdString();
    EXPECT_EQ(settingsReads(), readsBefore) << "the form is not filled again from the server";
    EXPECT_EQ(form->field("maxSize")->text(), "3.5");
    EXPECT_EQ(form->field("language")->text(), "en-GB");
    EXPECT_EQ(form->field("language")->cursorPosition(), 2);
    EXPECT_EQ(form->scanSlider()->value(), 120);
    // Waited for, since the position can be restored only once the new layout is tall enough for
    // it.
    EXPECT_TRUE(spinUntil([&] { return form->scrollArea()->verticalScrollBar()->value() == 300; })) << form->scrollArea()->verticalScrollBar()->value();
    bool fourK = false;
    // dtr() gives the English label by now, so the chip is found by its new text and must still be
    // selected.
    for (auto* pill : form->findChildren<DiscoverPill*>()) fourK |= pill->label() == dtr("discover_quality_4k") && pill->isSelected();
    EXPECT_TRUE(fourK);
    fitsTheWidth(form);

    // What a save sends is what the user left.
    ASSERT_TRUE(runTask(form->save()));
    // The loop keeps the body of the last matching request. When none was sent, the value stays
    // null and the comparisons below fail.
    Json filter;
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.target.rfind("/api/v1/pt/download/settings", 0) == 0) filter = parseJson(r.body);
    EXPECT_EQ(filter["quality"], "4k");
    // The position of the slider is sent as it is: 120 set above arrives as 120 minutes.
    EXPECT_EQ(filter["scanIntervalMin"], 120);
    window.reset();
    spinFor(std::chrono::milliseconds(50));
}

// Every tab, the detail page and the dialogs against the stand-in, light and dark, wide and compact.
TEST_F(DiscoverLiveTest, TabScreenshots) {
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const QString suffix = brightness == ui::NasBrightness::light ? "light" : "dark";
        DiscoverController::registerInstance(std::make_unique<DiscoverController>(std::make_shared<DiscoverApiService>()), true);
        auto* view = new DiscoverShellView();
        auto window = hostPage(view, brightness);
        auto* shell = static_cast<DiscoverShellView*>(view);
        // One page of 20 rows is enough here, as the browse list is not what these pictures show.
        ASSERT_TRUE(spinUntil([&] { return controller().items().size() >= 20 && !controller().loading(); }));

        shell->nav()->select("pt");
        // The token dialog below takes the first site, so the list must not be empty.
        ASSERT_TRUE(spinUntil([&] { return !controller().sites().empty(); }));
        // Waits for the search to end, so the tab is pictured with its results.
        runTask(controller().runSearch(QString("Harbor")));
        spinFor(std::chrono::milliseconds(300));
        saveScreenshot(*window, "discover_pt_tab_wide_" + suffix);
        window->resize(420, 800);
        spinFor(std::chrono::milliseconds(200));
        saveScreenshot(*window, "discover_pt_tab_compact_" + suffix);
        window->resize(1200, 800);
        auto* addSite = new AddSiteDialog(controller(), window.get());
        // Shown without blocking, so the test goes on to take the picture and close the dialog
        // itself.
        addSite->show();
        spinFor(std::chrono::milliseconds(100));
        saveScreenshot(*addSite, "discover_add_site_dialog_" + suffix);
        addSite->close();
        auto* token = new SetTokenDialog(controller(), controller().sites()[0], window.get());
        token->show();
        spinFor(std::chrono::milliseconds(50));
        saveScreenshot(*token, "discover_token_dialog_" + suffix);
        token->close();

        shell->nav()->select("tasks");
        // A fixed time for the tab to load and draw; the settings tab further down has a state to
        // wait for instead.
        spinFor(std::chrono::milliseconds(400));
        saveScreenshot(*window, "discover_tasks_tab_" + suffix);
        shell->nav()->select("rss");
        spinFor(std::chrono::milliseconds(400));
        saveScreenshot(*window, "discover_rss_tab_" + suffix);
        auto* addFeed = new AddFeedDialog(controller(), window.get());
        addFeed->show();
        spinFor(std::chrono::milliseconds(50));
        saveScreenshot(*addFeed, "discover_add_feed_dialog_" + suffix);
        addFeed->close();
        shell->nav()->select("settings");
        ASSERT_TRUE(spinUntil([&] {
            // Looked up on each turn, as the tab need not exist right after the selection.
            auto* tab = window->findChild<SettingsTab*>();
            return tab && tab->loadedShown();
        }));
        spinFor(std::chrono::milliseconds(200));
        saveScreenshot(*window, "discover_settings_tab_" + suffix);

        // A series' detail page over the window.
        const Json series{{"id", 5000}, {"media_type", "tv"}, {"title", ""}};
        // The page gets the row that a list would hand over and loads the rest from the server,
        // which the wait below covers.
        auto* page = new MediaDetailPage(controller(), "tv", 5000, series);
        auto detail = hostPage(page, brightness);
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(std::chrono::milliseconds(400));
        saveScreenshot(*detail, "discover_detail_wide_" + suffix);
        detail->resize(420, 800);
        spinFor(std::chrono::milliseconds(200));
        saveScreenshot(*detail, "discover_detail_compact_" + suffix);
        // Both windows are closed before the next turn registers a new controller, since their
        // pages were built on the present one.
        detail.reset();
        window.reset();
        spinFor(std::chrono::milliseconds(50));
    }
}

}  // namespace
}  // namespace nas::test
