// The smart page against the stand-in: its four reads, people arriving page by page, scene and activity lists
// with the confident-only filter and the viewer, the back action, and answers that arrive too late to apply.
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/photo_shell_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "shell/shell_back.h"
#include "testserver/data/photo_face_data.h"
#include "testserver/routes/photo_ai_state.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas::test {
namespace {

// The same key is used to install the scope on the window, to fetch its back handler and to read
// its depth. They must agree, or the back tests would look at a different scope.
const QString kPhoto = QStringLiteral("photo");

// The helpers that touch the server's state take its mutex themselves, so none of them may be
// called with that mutex already held.
class SmartPageTest : public PhotoPageTest {
protected:
    // The page is hosted before the window has its scope, so the page is told to look the scope up
    // once it is installed. The return waits for the first load, and tests that want to see a load
    // under way must host the page themselves.
    PhotoSmartPage* open(const QString& view) {
        auto* page = host(new PhotoSmartPage(context(), settings.store, true, view));
        ShellBackScope::install(window.get(), kPhoto);
        page->backScope()->resolveScope();
        settle(page);
        return page;
    }
    // Waits on loadsRunning() and not on loading(), which already turns false after the first page
    // of people while later pages are still on their way.
    static void settle(PhotoSmartPage* page) { ASSERT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; })); }
    void addPeople(int count) {
        std::lock_guard lock(server.state().mutex);
        testserver::addManyPeople(server.state(), count);
    }
    int serverClusters() {
        std::lock_guard lock(server.state().mutex);
        return int(testserver::photo_ai::photoAi(server.state()).clusters.size());
    }
    // Keeps the order of the photos, so comparing two of these lists also compares their order.
    static QStringList photoIds(const std::vector<PhotoSmartPage::PhotoRef>& photos) {
        QStringList ids;
        for (const auto& p : photos) ids << p.id;
        return ids;
    }
};

TEST_F(SmartPageTest, EveryViewMakesTheSameFourReadsAndShowsItsOwnGrid) {
    struct Case {
        QString view;
        const char* gridName;
    };
    // A view name the page does not know, here "anything", gets the grid of people, the same as
    // "faces".
    for (const Case& c : {Case{"scenes", "smartCoverGrid"}, Case{"activities", "smartCoverGrid"}, Case{"faces", "smartFaceGrid"},
                          Case{"anything", "smartFaceGrid"}}) {
        // The requests of the earlier pages are dropped, so each count of 1 below belongs to the
        // page opened in this pass.
        server.clearRequests();
        PhotoSmartPage* page = open(c.view);
        EXPECT_EQ(requestsTo("/api/v1/photo/scene-tags/summary"), 1) << c.view.toStdString();
        EXPECT_EQ(requestsTo("/api/v1/photo/activities/summary"), 1);
        EXPECT_EQ(requestsTo("/api/v1/photo/faces/clusters"), 1);
        EXPECT_EQ(requestsTo("/api/v1/photo/smart-rules"), 1);
        EXPECT_FALSE(page->sceneLabels().empty());
        EXPECT_FALSE(page->activityLabels().empty());
        EXPECT_EQ(int(page->clusters().size()), serverClusters());
        EXPECT_TRUE(page->findChild<QWidget*>(c.gridName)) << c.view.toStdString();
        EXPECT_FALSE(page->backScope()->isActive());
    }
}

TEST_F(SmartPageTest, TheShellBuildsOnePageForEachViewId) {
    PhotoShellPage* shell = host(new PhotoShellPage(context(), settings.store));
    // The menu id and the page's view name are the same in four of the pairs; only "smartRules"
    // becomes "rules".
    for (const auto& [id, view] : {std::pair{"faces", "faces"}, std::pair{"scenes", "scenes"}, std::pair{"activities", "activities"},
                                   std::pair{"smartRules", "rules"}, std::pair{"search", "search"}}) {
        // The test owns the widget it gets from the shell, and the unique_ptr deletes it at the
        // end of each pass.
        std::unique_ptr<QWidget> page(shell->_content(id));
        auto* smart = qobject_cast<PhotoSmartPage*>(page.get());
        ASSERT_TRUE(smart) << id;
        EXPECT_EQ(smart->view(), view);
    }
}

TEST_F(SmartPageTest, SceneTilesCarryTheGateCountAndProgress) {
    PhotoSmartPage* page = open("scenes");
    auto* grid = page->findChild<ui::NasTileGrid*>("smartCoverGrid");
    ASSERT_TRUE(grid);
    // The cast is unchecked and relies on the cover grid being given a SmartTileModel. Rows are
    // expected in the order of sceneLabels(), as the loop compares them by index.
    auto* model = static_cast<SmartTileModel*>(grid->model());
    ASSERT_EQ(model->rowCount(), int(page->sceneLabels().size()));
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto& label = page->sceneLabels()[size_t(row)];
        const SmartTile& tile = model->tileAt(row);
        EXPECT_EQ(tile.title, label.label);
        EXPECT_EQ(tile.subtitle, QStringLiteral("%1 of %2 confident").arg(label.confident).arg(label.count));
        // The progress is optional, so its presence must be asserted before it is read. With 3
        // confident photos out of 4 the subtitle would be "3 of 4 confident" and the bar 0.75.
        ASSERT_TRUE(tile.progress);
        EXPECT_DOUBLE_EQ(*tile.progress, double(label.confident) / double(label.count));
        EXPECT_TRUE(tile.thumbUrl.contains("size=400")) << tile.thumbUrl.toStdString();
    }
}

TEST_F(SmartPageTest, ALabelWithoutPhotosOrCoverShowsThePlaceholderAndNoBar) {
    server.addKnob({.pathRegex = "/api/v1/photo/scene-tags/summary", .method = "GET", .status = 200,
                    .body = R"({"items":[{"label":"Empty","count":0,"confident":0,"ambiguous":0},
                                         {"label":"Half","count":4,"confident":3,"ambiguous":1,"coverPath":"/p/a.jpg"}]})"});
    PhotoSmartPage* page = open("scenes");
    auto* model = static_cast<SmartTileModel*>(page->findChild<ui::NasTileGrid*>("smartCoverGrid")->model());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->tileAt(0).subtitle, "0 of 0 confident");
    // With a count of 0 the share would be 0 divided by 0, which is not a number, so the tile must
    // have no progress at all instead of an empty bar. The second label gives 3 / 4 = 0.75.
    EXPECT_FALSE(model->tileAt(0).progress);
    EXPECT_TRUE(model->tileAt(0).thumbUrl.isEmpty());
    EXPECT_DOUBLE_EQ(*model->tileAt(1).progress, 0.75);
}

TEST_F(SmartPageTest, ConfidentOnlyFiltersTheGridAndTheViewerList) {
    PhotoSmartPage* page = open("scenes");
    const QString label = page->sceneLabels().front().label;
    runTask(page->_openLabel(label));
    ASSERT_EQ(page->openLabel(), label);
    EXPECT_TRUE(page->backScope()->isActive());
    ASSERT_FALSE(page->photoList().empty());
    qsizetype confident = 0;
    // Iterating the map yields its values, the gates, and each comparison adds 0 or 1.
    for (const QString& gate : page->gates()) confident += gate == "confident";
    ASSERT_GT(confident, 0);
    // At least one photo has to be ambiguous, or the filter would have nothing to remove and the
    // checks below would pass without it.
    ASSERT_LT(confident, page->gates().size()) << "the stand-in's scene mixes confident and ambiguous photos";
    EXPECT_EQ(page->findChild<QLabel*>("gateCount")->text(), QStringLiteral("%1 of %2 confident").arg(confident).arg(page->gates().size()));

    page->findChild<QAbstractButton*>("confidentOnly")->click();
    ASSERT_TRUE(page->confidentOnly());
    const auto shown = page->shownPhotos();
    EXPECT_EQ(qsizetype(shown.size()), confident);
    // value() gives an empty string for an id the map does not hold, so a shown photo without any
    // gate fails here too.
    for (const auto& photo : shown) EXPECT_EQ(page->gates().value(photo.id), "confident");

    // The index counts within the filtered list. Opening its last photo and comparing every id
    // shows that the viewer gets the filtered list and not the full one.
    page->openShownPhoto(int(shown.size()) - 1);
    auto* viewer = window->findChild<PhotoViewerPage*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index(), int(shown.size()) - 1);
    ASSERT_EQ(viewer->items().size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(viewer->items()[i].id, shown[i].id);
        EXPECT_EQ(viewer->items()[i].takenAt, 0);
        EXPECT_FALSE(viewer->items()[i].isVideo());
    }
}

TEST_F(SmartPageTest, PhotosWithoutAGateLeaveNothingUnderConfidentOnlyUntilBack) {
    server.addKnob({.pathRegex = "/api/v1/photo/scene-tags", .method = "GET", .status = 200,
                    .body = R"({"label":"x","items":[{"id":"1","path":"/a.jpg","takenAt":0,"score":0.5},{"id":"2","path":"/b.jpg","takenAt":0,"score":0.5}]})"});
    PhotoSmartPage* page = open("scenes");
    runTask(page->_openLabel(QStringLiteral("x")));
    // Photos whose answer has no gate still get an entry in the map. They count towards the total
    // but not as confident, hence "0 of 2".
    EXPECT_EQ(page->gates().size(), 2);
    EXPECT_EQ(page->findChild<QLabel*>("gateCount")->text(), "0 of 2 confident");
    page->setConfidentOnly(true);
    EXPECT_TRUE(page->shownPhotos().empty());
    EXPECT_TRUE(page->findChild<QLabel*>("smartNoPhotos"));
    EXPECT_FALSE(page->findChild<QWidget*>("confidentOnly")) << "no header row over an empty list";

    // Fetches the page's registered back action and calls it as the shell would. It has to reset
    // the filter as well as the label, since the switch is hidden while the list is empty.
    ShellBack::handlerFor(kPhoto)();
    EXPECT_FALSE(page->openLabel());
    EXPECT_FALSE(page->confidentOnly());
    EXPECT_TRUE(page->gates().isEmpty());
    // The page may give up its place in the scope a little later than the grid returns, so the
    // depth is waited for.
    EXPECT_TRUE(spinUntil([] { return ShellBack::depth(kPhoto) == 0; })) << "with the grid shown the page leaves back to the shell";
}

TEST_F(SmartPageTest, AnActivityOpensItsPhotosAndAFailedReadKeepsTheLabelOpen) {
    PhotoSmartPage* page = open("activities");
    ASSERT_FALSE(page->activityLabels().empty());
    const QString label = page->activityLabels().front().label;
    runTask(page->_openActivity(label));
    EXPECT_EQ(page->openLabel(), label);
    // At most 60 photos are expected: an activity with 75 would show 60, one with 12 all of them.
    EXPECT_EQ(int(page->photoList().size()), std::min<int>(60, int(page->activityLabels().front().count)));
    EXPECT_TRUE(page->gates().isEmpty());
    EXPECT_FALSE(page->findChild<QWidget*>("confidentOnly"));

    // Going back first clears the list of the successful read, so that the empty list below
    // belongs to the failed one.
    page->_backToGrid();
    server.addKnob({.pathRegex = "/api/v1/photo/activities", .method = "GET", .status = 500, .body = R"({"message":"boom"})"});
    runTask(page->_openActivity(label));
    EXPECT_EQ(page->openLabel(), label);
    EXPECT_TRUE(page->photoList().empty());
    EXPECT_TRUE(waitSnack("Could not load: " + toldByServer(500, "boom"))) << snack().toStdString();
}

TEST_F(SmartPageTest, ASlowListDoesNotLandOnANewerOneOrAfterBack) {
    PhotoSmartPage* page = open("scenes");
    ASSERT_GE(page->sceneLabels().size(), 2u);
    const QString first = page->sceneLabels()[0].label, second = page->sceneLabels()[1].label;
    // The delay serves one request, so the first label must ask before the second. The 30 ms spin
    // sees to that, and the second list then arrives while the first is still held.
    server.addKnob({.pathRegex = "/api/v1/photo/scene-tags", .method = "GET", .latencyMs = 400, .times = 1});
    auto slow = page->_openLabel(first);
    spinFor(30ms);
    runTask(page->_openLabel(second));
    const QStringList secondIds = photoIds(page->photoList());
    ASSERT_FALSE(secondIds.isEmpty());
    // Runs the delayed task to its end, so its answer has come in before the list is compared with
    // the copy of ids taken above.
    runTask(std::move(slow));
    EXPECT_EQ(page->openLabel(), second);
    EXPECT_EQ(photoIds(page->photoList()), secondIds) << "the older answer is dropped";

    auto late = page->_openLabel(first);
    spinFor(30ms);
    page->_backToGrid();
    runTask(std::move(late));
    EXPECT_FALSE(page->openLabel());
    EXPECT_TRUE(page->photoList().empty());
    EXPECT_FALSE(page->backScope()->isActive());
}

TEST_F(SmartPageTest, PeopleArrivePageByPageAndAnOlderLoadIsDropped) {
    // People come in pages of 1000, so 2500 more make at least three pages and leave a second page
    // on its way when the first is shown.
    addPeople(2500);
    const int total = serverClusters();
    // The first load's pages are held back (the first two requests); a newer load overtakes its second page.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/clusters", .method = "GET", .latencyMs = 300, .times = 2});
    // open() would wait for every page, and this test has to step in after the first one.
    auto* page = host(new PhotoSmartPage(context(), settings.store, true, QStringLiteral("faces")));
    ASSERT_TRUE(spinUntil([&] { return page->clusters().size() >= 1000; }));
    EXPECT_FALSE(page->loading()) << "the first page ends the spinner";
    EXPECT_EQ(page->faceModel()->rowCount(), 1000);
    EXPECT_TRUE(page->findChild<QWidget*>("smartFaceGrid"));
    // Started while the older load still waits for its second page. The settle() that follows
    // waits for both loads, so a late page would have had its chance to be appended.
    runTask(page->_load());
    settle(page);
    EXPECT_EQ(int(page->clusters().size()), total);
    // An older page let through would push the row count above the total, by up to 1000 rows.
    EXPECT_EQ(page->faceModel()->rowCount(), total) << "no page of the older load was appended";
    EXPECT_EQ(page->findChild<QLabel*>("clusterCount")->text(), QStringLiteral("%1 people").arg(total));
}

TEST_F(SmartPageTest, FaceTilesLoadTheirCropsFromTheServer) {
    PhotoSmartPage* page = open("faces");
    auto* grid = page->findChild<ui::NasTileGrid*>("smartFaceGrid");
    ASSERT_TRUE(grid);
    // Thumbnails are fetched after the page's own loads have ended, so the first tile needs a wait
    // of its own before the requests are looked at.
    ASSERT_TRUE(spinUntil([&] { return grid->thumbnailLoaded(0); }));
    const auto asked = requestsMatching("/api/v1/photo/face/image");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().target.find("&size=200"), std::string::npos);
}

TEST_F(SmartPageTest, AFailedLoadShowsItsTextAndKeepsThePagesAlreadyShown) {
    server.addKnob({.pathRegex = "/api/v1/photo/smart-rules", .method = "GET", .status = 500, .body = R"({"message":"rules down"})"});
    PhotoSmartPage* page = open("faces");
    // The error is optional; asserting it first makes the dereferences below valid.
    ASSERT_TRUE(page->error());
    EXPECT_EQ(page->findChild<QLabel*>("smartError")->text(), *page->error());
    EXPECT_TRUE(page->error()->contains("rules down")) << page->error()->toStdString();
    // The rules are only one of the reads, so their failure must not throw away the people who
    // were already loaded.
    EXPECT_EQ(int(page->clusters().size()), serverClusters()) << "cluster pages appended before the failure stay";
}

TEST_F(SmartPageTest, EmptyViewsSayWhatIsMissing) {
    struct Case {
        QString view;
        const char* route;
        const char* text;
    };
    for (const Case& c : {Case{"scenes", "/api/v1/photo/scene-tags/summary", "No scenes recognised yet"},
                          Case{"activities", "/api/v1/photo/activities/summary", "No activities recognised yet"},
                          Case{"faces", "/api/v1/photo/faces/clusters", "No people recognised yet"}}) {
        // Only the route of the current case answers with an empty list. The others go back to
        // their normal data, so the text must come from the opened view's own list.
        server.clearKnobs();
        server.addKnob({.pathRegex = c.route, .method = "GET", .status = 200, .body = R"({"items":[]})"});
        PhotoSmartPage* page = open(c.view);
        auto* empty = page->findChild<QLabel*>("smartEmpty");
        ASSERT_TRUE(empty) << c.view.toStdString();
        EXPECT_EQ(empty->text(), c.text);
        EXPECT_FALSE(page->findChild<QLabel*>("clusterCount"));
    }
}

}  // namespace
}  // namespace nas::test
