// A series: its seasons in order, the missing episodes, and an episode's detail page opened from it.
#include "features/video/detail/video_detail_page.h"
#include "features/video/series/video_series_detail_page.h"
#include "features/video/series/video_series_rules.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/surfaces/nas_card.h"
#include "player_page_fixture.h"
#include "shell/full_window_route.h"

#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

// The title repeats the id, so expected labels and orders can be read straight from the call. An
// empty season or number stands for an episode whose file told none.
VideoItem episode(const char* id, std::optional<qint64> season, std::optional<qint64> number) {
    VideoItem item;
    item.id = QString::fromUtf8(id);
    item.title = item.id;
    item.season = season;
    item.episode = number;
    return item;
}

TEST(VideoSeriesRules, SeasonsInOrderWithEpisodesByNumberAndGapsWrittenShort) {
    // The input is out of order on purpose. In season 1, "c" sorts as number 0, "e" as 3 and "a"
    // as 10; "a" gets there only because it has no season. In season 2, "d" with 1 comes before
    // "b" with 3.
    const auto seasons = videoSeasonsOf({episode("b", 2, 3), episode("a", std::nullopt, 10), episode("c", 1, std::nullopt),
                                         episode("d", 2, 1), episode("e", 1, 3)});
    ASSERT_EQ(seasons.size(), 2u);
    QStringList first, second;
    for (const auto& e : seasons.at(1)) first << e.id;
    for (const auto& e : seasons.at(2)) second << e.id;
    EXPECT_EQ(first, (QStringList{"c", "e", "a"})) << "no season counts as 1, no number as 0";
    EXPECT_EQ(second, (QStringList{"d", "b"}));
    EXPECT_EQ(videoEpisodeLabel(episode("x", std::nullopt, std::nullopt)), "S1E0 · x");

    auto gap = [](qint64 season, std::vector<qint64> numbers) {
        VideoSeasonGap g;
        g.season = season;
        g.episodes = LazyList<qint64>::of(numbers);
        return g;
    };
    // Four gaps go in and three come out: the summary stops after the third, so season 5 is left
    // out. An empty list gives an empty text.
    EXPECT_EQ(videoGapSummary({gap(2, {3, 4}), gap(3, {1}), gap(4, {2}), gap(5, {9})}), "S2E3,4 / S3E1 / S4E2");
    EXPECT_EQ(videoGapSummary({}), "");
    // The line for a single season uses the separator of the current language, whereas the summary
    // above joins its numbers with a plain comma.
    EXPECT_EQ(videoSeasonGapEpisodes(gap(2, {3, 4})), QStringLiteral("3") + nas::tr(QStringLiteral("common.listSeparator")) + QStringLiteral("4"));
}

class VideoSeriesDetailTest : public PlayerPageTest {
protected:
    // The member is built before SetUp runs, so the session is read inside the callback and not
    // while the fixture is being constructed.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
};

TEST_F(VideoSeriesDetailTest, ShowsTheSeasonsAndGapsAndReloadsAfterAnEpisode) {
    auto* page = new VideoSeriesDetailPage(environment(), QStringLiteral("Night Shift"), QStringLiteral("e13"), false, window.get(), &images);
    page->resize(window->size());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    ASSERT_TRUE(page->series());
    auto* missing = page->findChild<QLabel*>(QStringLiteral("videoSeriesMissing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->text().contains(QStringLiteral("S2E3,4"))) << missing->text().toStdString();
    // Seasons are kept in order of their number, so this is the first episode of the lowest
    // season. The same rules find the row and later identify the page that opened.
    const QString firstId = videoSeasonsOf(page->series()->items).begin()->second.front().id;
    auto* row = page->findChild<ui::NasCard*>("videoSeriesEpisode:" + firstId);
    ASSERT_NE(row, nullptr);
    // Taken before the click, so the page's first load of the series can't be mistaken for the
    // reload awaited below.
    const size_t loads = server.requests().size();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    VideoDetailPage* detail = nullptr;
    // The condition also stores the page it finds, so detail is set once the wait succeeds.
    ASSERT_TRUE(spinUntil([&] { return (detail = window->findChild<VideoDetailPage*>()) != nullptr; }));
    EXPECT_EQ(detail->item().id, firstId);
    // The series loads again while the episode's page is still open.
    ASSERT_TRUE(spinUntil([&] {
        // Looks only at requests made since the click, and also waits for loading to end, so that
        // the reload has been applied before the checks go on.
        for (size_t i = loads; i < server.requests().size(); ++i)
            if (server.requests()[i].target.find("/api/v1/video/series/items") == 0 && !page->loading()) return true;
        return false;
    }));
    // The reload rebuilds the series behind the episode's page and must not take that page down
    // with it.
    EXPECT_NE(window->findChild<VideoDetailPage*>(), nullptr);
    FullWindowRoute::closeRouteOf(detail);
}

// Two loads overlap and their answers come back in the wrong order. The page must keep what the
// later load brought, even though the earlier answer arrives last.
TEST_F(VideoSeriesDetailTest, AnOlderSlowerAnswerDoesNotReplaceANewerOne) {
    auto* page = new VideoSeriesDetailPage(environment(), QStringLiteral("Night Shift"), std::nullopt, true, window.get(), &images);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->series(); }));
    // The series has at least one episode, so the empty answer would change this count if it were
    // applied.
    const size_t shown = page->series()->items.size();
    // The first reload is held back and answers an empty series; the second answers at once with the real one.
    server.addKnob({.pathRegex = "^/api/v1/video/series/items$", .latencyMs = 400, .status = 200,
                    .body = R"({"name":"Night Shift","items":[],"missing":[]})", .times = 1});
    // Counts requests by the start of their target, because a query string may follow the path.
    const auto asks = [&] {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.target.rfind("/api/v1/video/series/items", 0) == 0) ++count;
        return count;
    };
    const size_t before = asks();
    // Not awaited, so this load is still waiting for its answer when the second one starts.
    runDetached(page->load());
    // The held-back answer must go to the first reload: start the second once the first has reached the server.
    ASSERT_TRUE(spinUntil([&] { return asks() > before; }));
    // The knob was good for one request and the first reload has used it up, so this load gets the
    // real series.
    runTask(page->load());
    EXPECT_EQ(page->series()->items.size(), shown);
    // Longer than the 400 ms the first answer is held back, so it has arrived by the time of the
    // last checks.
    spinFor(std::chrono::milliseconds(600));
    EXPECT_EQ(page->series()->items.size(), shown) << "the older answer came last and changed nothing";
    EXPECT_FALSE(page->loading());
}

TEST_F(VideoSeriesDetailTest, EachSeasonTellsOnlyItsFirstGap) {
    // One real episode in season 1; two gap records for it and one for a season without episodes.
    VideoItem pilot = runTask(session->client().videoSeriesItems(QStringLiteral("Night Shift"))).items.at(0);
    pilot.season = 1;
    Json answer = Json::parse(R"({"name":"Night Shift","missing":[{"season":1,"episodes":[3,4]},{"season":1,"episodes":[9]},{"season":5,"episodes":[2]}]})");
    answer["items"] = Json::array({pilot.toJson()});
    server.addKnob({.pathRegex = "^/api/v1/video/series/items$", .status = 200, .body = answer.dump()});
    auto* page = new VideoSeriesDetailPage(environment(), QStringLiteral("Night Shift"), std::nullopt, true, window.get(), &images);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->series(); }));
    auto* gap = page->findChild<QLabel*>(QStringLiteral("videoSeasonGap:1"));
    ASSERT_NE(gap, nullptr);
    EXPECT_TRUE(gap->text().contains(QStringLiteral("3") + tr(QStringLiteral("common.listSeparator")) + QStringLiteral("4"))) << gap->text().toStdString();
    // The second record for season 1 holds only episode 9, so a 9 in this line would mean that the
    // records had been merged.
    EXPECT_FALSE(gap->text().contains(QStringLiteral("9")));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("videoSeasonGap:5")), nullptr) << "a season without episodes has no line";
    // The summary at the top lists all three records, including the second one of season 1 and the
    // one for season 5, which has no line of its own.
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("videoSeriesMissing"))->text().contains(QStringLiteral("S1E3,4 / S1E9 / S5E2")));
}

// One page goes through both states: the first answer is an error, and the next load brings a
// series without episodes. The knob for the error lasts for one request, so it can't affect the
// second load.
TEST_F(VideoSeriesDetailTest, AFailureOffersARetryAndNoEpisodesSaySo) {
    server.addKnob({.pathRegex = "^/api/v1/video/series/items$", .status = 500, .body = R"({"error":"scan running"})", .times = 1});
    auto* page = new VideoSeriesDetailPage(environment(), QStringLiteral("Night Shift"), std::nullopt, true, window.get(), &images);
    page->show();
    // Waiting for the error as well as the end of loading makes sure that the failed answer has
    // been taken in before its widget is looked up.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->error(); }));
    auto* failed = page->findChild<ui::NasErrorState*>(QStringLiteral("videoPageError"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->retryButton()->text(), tr(QStringLiteral("common.retry")));
    server.addKnob({.pathRegex = "^/api/v1/video/series/items$", .status = 200, .body = R"({"name":"Night Shift","items":[],"missing":[]})", .times = 1});
    // Calls load() directly, so the button's presence and label are covered above but not a click
    // on it.
    runTask(page->load());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("videoPageEmpty")), nullptr);
}

}  // namespace
}  // namespace nas::test
