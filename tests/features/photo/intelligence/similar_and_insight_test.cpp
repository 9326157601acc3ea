// Similar photos (score chips, the newest answer wins, the viewer list) and the duplicate insight (totals, the
// five most wasteful groups across sets, the way on to cleanup).
#include "features/photo/intelligence/photo_duplicate_insight_page.h"
#include "features/photo/intelligence/photo_similar_page.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/photo_shell_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "../photo_page_fixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace nas::test {
namespace {

// Each test gets a new fixture. open() returns only after the first answer is in, so lastTarget()
// can then read the request that answer belongs to.
class SimilarPageTest : public PhotoPageTest {
protected:
    // The id is copied out inside the library callback, so it stays usable after the callback has
    // ended. front() needs at least one photo in the test library.
    std::string firstId() {
        return library([](testserver::PhotoLibrary& l) { return l.items.front().id; });
    }
    // The wait uses EXPECT because ASSERT cannot be used in a function that returns a value. After
    // a timeout the page is still returned and the test goes on with it.
    PhotoSimilarPage* open(const std::string& id) {
        auto* page = host(new PhotoSimilarPage(context(), QString::fromStdString(id), QStringLiteral("IMG_0001.jpg")));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // Needs at least one similar request to have been made, since back() on an empty list is
    // undefined. Call it after open().
    std::string lastTarget() { return requestsMatching("/api/v1/photo/similar").back().target; }
};

TEST_F(SimilarPageTest, ChipsSetTheLowerBoundAndOnlyTheNewestAnswerIsShown) {
    const std::string id = firstId();
    PhotoSimilarPage* page = open(id);
    // Comparing the whole target also proves that no minScore is sent before a chip is chosen. The
    // later checks only search for the parameter.
    EXPECT_EQ(lastTarget(), "/api/v1/photo/similar?id=" + id + "&limit=100");
    page->findChild<QAbstractButton*>("minScore:0.7")->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_NE(lastTarget().find("minScore=0.7"), std::string::npos) << lastTarget();
    EXPECT_TRUE(page->findChild<QAbstractButton*>("minScore:0.7")->isChecked());

    // A slow answer for "any" is overtaken by 0.8: the 0.8 answer stays.
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .method = "GET", .latencyMs = 400, .times = 1});
    // The delay is good for one request, so the "any" request must reach the server first. The 30
    // ms spin gives it time to do so; the 0.8 request then finds the delay used up and overtakes
    // it.
    page->chooseMinScore(std::nullopt);
    spinFor(30ms);
    page->chooseMinScore(0.8);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // A copy of the results, so that a late answer replacing the page's list would show as a
    // difference. The 600 ms that follow are longer than the 400 ms delay, which gives the
    // overtaken answer time to arrive before the checks.
    const auto held = page->results();
    spinFor(600ms);
    EXPECT_EQ(page->minScore(), 0.8);
    EXPECT_EQ(page->results().size(), held.size());
    EXPECT_NE(lastTarget().find("minScore=0.8"), std::string::npos);
}

TEST_F(SimilarPageTest, ScoresAreLabelledAndATapOpensTheViewerOverAllResults) {
    // Only the first photo has a score; the other four leave the field out and must still be
    // listed and counted. Their takenAt values run from 5 to 9, so the 5 checked in the viewer
    // belongs to the first item.
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .method = "GET", .status = 200,
                    .body = R"({"items":[{"id":"1","path":"/a/1.jpg","takenAt":5,"score":0.912},{"id":"2","path":"/a/2.jpg","takenAt":6},
                                         {"id":"3","path":"/a/3.jpg","takenAt":7},{"id":"4","path":"/a/4.jpg","takenAt":8},{"id":"5","path":"/a/5.jpg","takenAt":9}]})"});
    PhotoSimilarPage* page = open("x");
    EXPECT_EQ(page->findChild<QLabel*>("similarFound")->text(), "5 found");
    auto* grid = page->findChild<ui::NasTileGrid*>("similarGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->index(0, 0).data(ui::kNasTileThumbRole).toString().contains("size=320"), true);
    // The signal is emitted directly, so no tile position has to be worked out. Rows count from
    // zero: 4 is the last of the five photos, and the viewer must open at that index with all five
    // in its list.
    emit grid->tapped(4);
    auto* viewer = window->findChild<PhotoViewerPage*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index(), 4);
    EXPECT_EQ(viewer->items().size(), 5u);
    EXPECT_EQ(viewer->items()[0].takenAt, 5);
}

TEST_F(SimilarPageTest, NoResultsAndFailuresKeepTheCount) {
    // This answer is limited to one use. open() takes it, and the load started by hand further
    // down gets the 500 instead.
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .method = "GET", .status = 200, .body = R"({"items":[]})", .times = 1});
    PhotoSimilarPage* page = open("x");
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>());
    EXPECT_EQ(page->findChild<QLabel*>("similarFound")->text(), "0 found");
    server.addKnob({.pathRegex = "/api/v1/photo/similar", .method = "GET", .status = 500, .body = R"({"message":"index gone"})"});
    // runTask() drives the load to its end, so the error state can be checked at once without a
    // further wait.
    runTask(page->_load());
    EXPECT_TRUE(page->findChild<ui::NasErrorState*>());
}

TEST_F(SimilarPageTest, TheShellFillsTheLinkThatTheViewerUses) {
    // The link is static and outlives a single test. It is emptied first so that a value left by
    // an earlier test cannot pass the check; only building the shell can fill it again.
    PhotoLinks::similarPage() = {};
    host(new PhotoShellPage(context(), settings.store));
    ASSERT_TRUE(PhotoLinks::similarPage());
    openPhotoSimilarPage(window.get(), *session, QString::fromStdString(firstId()), QStringLiteral("IMG.jpg"));
    PhotoSimilarPage* page = nullptr;
    // The predicate stores what it finds, so page is set once the wait succeeds. The ASSERT keeps
    // a null pointer from being used below.
    ASSERT_TRUE(spinUntil([&] { return (page = window->findChild<PhotoSimilarPage*>()) != nullptr; }));
    // Its own back button closes it: the page does not rely on Escape alone.
    QAbstractButton* back = nullptr;
    // Waits for the button to be both present and visible before the click, as the page may still
    // be coming up when it is first found.
    ASSERT_TRUE(spinUntil([&] { return (back = page->findChild<QAbstractButton*>(QStringLiteral("similarBack"))) && back->isVisible(); }));
    back->click();
    EXPECT_TRUE(spinUntil([&] {
        // Qt carries out deleteLater() through a posted event that a nested wait may leave in the
        // queue. Sending these events on each turn lets the closed page really go away, so that
        // findChild() can return null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChild<PhotoSimilarPage*>() == nullptr;
    }));
}

// Adds nothing to the base fixture; it gives the insight tests a suite name of their own.
class DuplicateInsightTest : public PhotoPageTest {};

TEST_F(DuplicateInsightTest, TheFiveMostWastefulGroupsAcrossSetsAndTheWayOn) {
    // Seven groups of different sizes over the three sets.
    auto group = [](const std::string& key, int wasted) {
        // Only the key and the wasted bytes differ between groups. The kind is "duplicate" even
        // for keys such as similar:1, and the empty path is what the check for zero thumbnail
        // requests relies on.
        return Json{{"key", key}, {"kind", "duplicate"}, {"count", 2}, {"bytesEach", 1}, {"wastedBytes", wasted}, {"keepId", "a"}, {"ids", {"a", "b"}},
                    {"items", {{{"id", "a"}, {"path", ""}, {"takenAt", 0}, {"size", 1}, {"absent", false}}}}};
    };
    const Json preview = {{"duplicate", {{"groups", {group("d1", 10), group("d2", 70)}}}},
                          {"nameDuplicate", {{"groups", {group("n1", 30), group("n2", 5)}}}},
                          {"similar", {{"groups", {group("similar:1", 60), group("similar:2", 20), group("similar:3", 40)}}}},
                          {"missingMd5", 3},
                          {"md5Candidates", 9}};
    server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 200, .body = preview.dump()});
    QStringList selected;
    auto* page = host(new PhotoDuplicateInsightPage(context(), [&](const QString& id) { selected << id; }));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_EQ(lastBody("/api/v1/photo/cleanup/preview"), Json::parse(R"({"limit":50,"includeSimilar":true})"));
    QStringList top;
    for (const auto* g : page->topGroups()) top << g->key;
    // Sorted by waste over all three sets the groups give 70, 60, 40, 30 and 20. The two left out
    // are d1 with 10 and n2 with 5.
    EXPECT_EQ(top, (QStringList{"d2", "similar:1", "similar:3", "n1", "similar:2"}));
    EXPECT_EQ(page->findChildren<QWidget*>("topGroup").size(), 5);
    EXPECT_EQ(page->findChild<QLabel*>("insightGroups")->text(), "7");
    EXPECT_EQ(page->findChild<QLabel*>("insightSimilar")->text(), "3");
    // The total takes in all seven groups, not just the five listed: 10 + 70 + 30 + 5 + 60 + 20 +
    // 40 = 235.
    EXPECT_EQ(page->wastedBytes(), 235);
    EXPECT_EQ(requestsTo("/api/v1/files/thumb"), 0) << "groups whose first photo has no path ask for no image";
    // Each row names its kind in the interface's language, not with the server's word for it.
    QStringList kinds;
    // Collects every label of a row except its title. The comparison with exactly five entries
    // therefore also fails if a row gains a second label or loses its kind.
    for (QWidget* row : page->findChildren<QWidget*>("topGroup"))
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->objectName() != QLatin1String("topGroupTitle")) kinds << label->text();
    EXPECT_EQ(kinds, QStringList(5, QStringLiteral("Identical copies")));
    page->findChild<QAbstractButton*>("goCleanup")->click();
    EXPECT_EQ(selected, QStringList{"cleanup"});
}

// A failed answer is told, never a page of zeros: without the totals the page is an error state with the server's
// words and a Retry that asks again; without the scan's state the figures show and the scan's panel says why.
TEST_F(DuplicateInsightTest, AFailedAnswerIsToldAndRetryAsksAgain) {
    struct Case {
        const char* name;
        bool totalsFail;
        bool scanFails;
    };
    for (const Case c : {Case{"totals", true, false}, Case{"scan state", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        // Failures set for one case would otherwise still be active in the next, so each pass
        // starts with none.
        server.clearKnobs();
        if (c.totalsFail)
            server.addKnob({.pathRegex = "/api/v1/photo/cleanup/preview", .method = "POST", .status = 500, .body = R"({"message":"totals offline"})"});
        if (c.scanFails)
            server.addKnob({.pathRegex = "/api/v1/photo/cleanup/phash/status", .method = "GET", .status = 500, .body = R"({"message":"scan offline"})"});
        auto* page = host(new PhotoDuplicateInsightPage(context(), {}));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        auto* error = page->findChild<ui::NasErrorState*>();
        // With only the scan state failing there is no error page and so no Retry to press; the
        // rest of the loop applies to failed totals only.
        if (!c.totalsFail) {
            EXPECT_FALSE(error);
            ASSERT_TRUE(page->findChild<QLabel*>("insightScanState"));
            EXPECT_TRUE(page->findChild<QLabel*>("insightScanState")->text().contains(QStringLiteral("scan offline")));
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().contains(QStringLiteral("totals offline"))) << error->message().toStdString();
        EXPECT_FALSE(page->findChild<QLabel*>("insightGroups")) << "zeros shown for totals that failed";
        // The failures are lifted before the click, so the retry gets the test server's normal
        // answers.
        server.clearKnobs();
        error->retryButton()->click();
        // Waiting for the figures as well as for loading() keeps an early false, read before the
        // retry has begun, from ending the wait too soon.
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->findChild<QLabel*>("insightGroups"); }));
        EXPECT_FALSE(page->error());
        // In the "both" case the scan state had failed as well, so "Idle" there shows that Retry
        // asks for it again along with the totals.
        EXPECT_EQ(page->findChild<QLabel*>("insightScanState")->text(), "Idle");
    }
}

}  // namespace
}  // namespace nas::test
