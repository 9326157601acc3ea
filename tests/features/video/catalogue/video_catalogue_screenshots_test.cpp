// Screenshots of the performer pages, rankings, the video server settings and the library management, light and
// dark, wide (1280) and compact (560), into "<test program dir>/screenshots/video-*.png".
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/jp/video_jp_filter_button.h"
#include "features/video/jp/video_jp_rank_page.h"
#include "features/video/settings/video_app_settings_page.h"
#include "features/video/settings/video_library_dialog.h"
#include "features/video/settings/video_library_settings_page.h"
#include "features/video/settings/video_library_switches.h"
#include "features/video/settings/video_task_panel.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "video_catalogue_fixture.h"
#include "features/video/video_screenshot_fixture.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Hosts each page in a window of its own and saves pictures of it, or of a dialog it opened, once
// the page reports that its loading has ended. Both tests run their whole sequence once per entry
// of kLooks, and the look supplies the brightness, the width and the last part of the picture's
// name. Server state and stored settings belong to the fixture, so what one pass changes is still
// there in the next. The checks cover only whether pages load and dialogs appear; what the
// pictures show is not compared with anything.
class VideoCatalogueScreenshots : public VideoCataloguePageTest {
protected:
    // A fixture member outlives the windows that the test bodies create locally, so a page never
    // holds a loader that is already gone. The session is given as a function that reads the
    // address and headers when called.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};

    using Look = VideoScreenshotLook;
    static constexpr const auto& kLooks = kVideoScreenshotLooks;

    // The look's name goes last, so the same page in two looks gives two files: "rankings" becomes
    // "video-rankings-" plus the look's name.
    static QString named(const char* what, const Look& look) { return QStringLiteral("video-%1-%2").arg(QLatin1String(what), QLatin1String(look.name)); }
    // Waits for the picture of the last visible row only. The wait's result is dropped: a grid
    // with no visible rows (last < first) or a slow picture costs up to five seconds, and the
    // screenshot is taken all the same.
    static void picturesIn(ui::NasTileGrid* grid) {
        if (!grid) return;
        spinUntil([&] {
            const auto [first, last] = grid->visibleRows();
            return last >= first && grid->thumbnailLoaded(last);
        }, std::chrono::seconds(5));
    }
    // Looks the dialog up again on every turn of the wait, so one that is created late by a
    // detached task is still found.
    template <class Dialog>
    Dialog* shown(QWidget* window) {
        Dialog* dialog = nullptr;
        spinUntil([&] { return (dialog = window->findChild<Dialog*>()) != nullptr && dialog->isVisible(); });
        return dialog;
    }
};

TEST_F(VideoCatalogueScreenshots, PerformerPages) {
    for (const Look& look : kLooks) {
        for (const bool fanart : {false, true}) {
            // The settings are loaded before the page is built, so that it finds the fanart switch
            // in the store from the start.
            settings.loadFrom(fanart ? R"({"guide.seen.v1":true,"video.jp.lib-jp.fanart":true})" : R"({"guide.seen.v1":true})");
            auto* page = new VideoJpActorPage(*session, settings.store, true, QStringLiteral("lib-jp"));
            page->setImageLoader(&images);
            // This local window hides the fixture's member of the same name. It ends with each
            // pass, so every picture starts from a fresh page.
            auto window = hostPage(page, look.brightness, QSize(look.width, 800));
            ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
            picturesIn(window->findChild<ui::NasTileGrid*>("videoJpActorGrid"));
            saveScreenshot(*window, named(fanart ? "performers-fanart" : "performers", look));
            // The facet sheet, detail and movie pictures are taken only in the pass without
            // fanart.
            if (fanart) continue;
            // Detached, because the sheet has to stay open while the test photographs it and then
            // rejects it.
            runDetached(window->findChild<VideoJpFilterButton*>()->_openSheet());
            auto* sheet = shown<VideoJpFilterSheet>(window.get());
            ASSERT_NE(sheet, nullptr);
            saveScreenshot(*sheet, named("performer-facets", look));
            sheet->reject();
            const auto& all = page->list().actors();
            const auto big = std::find_if(all.begin(), all.end(), [](const Json& a) { return jpStr(a, "name") == QString::fromUtf8(testserver::VideoLibrary::kBigPerformer); });
            runTask(page->_openActor(*big));
            picturesIn(window->findChild<ui::NasTileGrid*>("videoJpWorksGrid"));
            saveScreenshot(*window, named("performer-detail", look));
            page->_closeActor();
            page->setShowMovies(true);
            // A fixed pause: the movies view is given 600 ms to settle, with no condition checked.
            spinFor(std::chrono::milliseconds(600));
            saveScreenshot(*window, named("performer-movies", look));
        }
        // A pinned page goes straight to one performer, so the wait below is for the selection and
        // its works, not for the list.
        auto* pinned = new VideoJpActorPage(*session, settings.store, false, QStringLiteral("lib-jp"), QStringLiteral("Nanami Kumodango"));
        pinned->setImageLoader(&images);
        auto window = hostPage(pinned, look.brightness, QSize(look.width, 800));
        ASSERT_TRUE(spinUntil([&] { return pinned->selected() && !pinned->worksLoading(); }));
        picturesIn(window->findChild<ui::NasTileGrid*>("videoJpWorksGrid"));
        saveScreenshot(*window, named("performer-pinned", look));
    }
}

TEST_F(VideoCatalogueScreenshots, RankingsSettingsAndLibraries) {
    // Three tasks in three states fill the task panel: one running at 9 of 20, which is 45
    // percent, one pending whose payload is a JSON string instead of an object, and one failed
    // with an error text.
    server.addKnob({.pathRegex = "^/api/v1/tasks$", .status = 200,
                    .body = R"({"items":[{"type":"video.scan","state":"running","progress":45,"done_count":9,"total_count":20,"payload":{"libraryId":"lib-movie"}},
                                         {"type":"video.scrape.batch","state":"pending","payload":"{\"libraryId\":\"lib-movie\"}"},
                                         {"type":"video.subtitle.fetch","state":"failed","error":"no source","payload":{"libraryId":"lib-tv"}}]})"});
    for (const Look& look : kLooks) {
        {
            auto* page = new VideoJpRankPage(*session);
            auto window = hostPage(page, look.brightness, QSize(look.width, 800));
            ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
            spinFor(std::chrono::milliseconds(300));
            saveScreenshot(*window, named("rankings", look));
        }
        {
            auto* page = new VideoAppSettingsPage(*session, nullptr, std::chrono::milliseconds(60000));
            auto window = hostPage(page, look.brightness, QSize(look.width, 1400));
            // Stats and tasks arrive apart from the page's own load, so all three are awaited
            // before the picture.
            ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->panel()->stats() && !page->panel()->tasks().empty(); }));
            runTask(page->_testSubtitleSources());
            saveScreenshot(*window, named("server-settings", look));
        }
        {
            // The library stays in the server between looks, so the size check keeps it from being
            // added again: with four libraries the first pass makes five and later passes add
            // nothing. It must be there before the page below loads its list.
            editLibrary([](testserver::VideoLibrary& lib) {
                if (lib.libraries.size() < 5)
                    lib.libraries.push_back({{"id", "lib-shares"}, {"name", "Shares"}, {"path", "/media"}, {"items", 12}, {"createdAt", 1700000400},
                                             {"libType", "mixed"},
                                             {"sources", {{{"id", "s1"}, {"connType", "smb"}, {"path", "/media/a"}, {"host", "127.0.0.9"}, {"share", "media"}},
                                                          {{"id", "s2"}, {"connType", "local"}, {"path", "/video/more"}}}}});
            });
            auto* page = new VideoLibrarySettingsPage(*session, [] {});
            auto window = hostPage(page, look.brightness, QSize(look.width, 800));
            ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
            saveScreenshot(*window, named("libraries", look));
            runDetached(page->_flags(page->libraries().front()));
            auto* switches = shown<VideoLibrarySwitchesDialog>(window.get());
            ASSERT_NE(switches, nullptr);
            saveScreenshot(*switches, named("library-switches", look));
            switches->reject();
            // Lets the switches dialog go away, by deletion or by hiding, before the next dialog
            // opens over the same window.
            spinUntil([&] { return !window->findChild<VideoLibrarySwitchesDialog*>() || !window->findChild<VideoLibrarySwitchesDialog*>()->isVisible(); });
            for (const char* kind : {"local", "smb"}) {
                // The callback finishes at once without a value, so nothing further opens from it
                // while the picture is taken.
                auto* editor = new VideoLibraryDialog(window.get(), std::nullopt, [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
                editor->setName(QStringLiteral("Weekend films"));
                editor->addSource();
                editor->setConnType(1, QLatin1String(kind));
                editor->open();
                spinFor(std::chrono::milliseconds(100));
                // The first letter is enough to tell the two kinds apart: 'l' is "local",
                // otherwise it is "smb".
                saveScreenshot(*editor, named(kind[0] == 'l' ? "library-editor-local" : "library-editor-smb", look));
                editor->reject();
            }
        }
    }
}

}  // namespace
}  // namespace nas::test
