// The library grid's compact rows: what a card draws and its actions need comes back as it arrived; the rest is left
// for the detail page to ask again (the view asks for the whole item before opening it).
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/list/video_grid_rows.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Checks that VideoGridRows hands back what the cards need and drops the rest, and that a detail
// page opened from such a trimmed row still shows the whole item. The plain tests append items to
// a VideoGridRows and read them back by row, so the items sent also serve as the expected values.
// The fixture test runs the same idea through VideoListView, the session's client and
// VideoDetailRouter, whose single shared instance has to be reset afterwards. The item built here
// is filled in on purpose with an overview and a cast, which must not come back.
VideoItem drawnItem() {
    VideoItem item;
    item.id = QStringLiteral("row-1");
    item.libraryId = QStringLiteral("lib-a");
    item.mediaType = QStringLiteral("video");
    item.path = QStringLiteral("/films/row-1.mkv");
    item.title = QStringLiteral("Lantern Bay");
    item.fileTitle = QStringLiteral("row-1.mkv");
    item.durationMs = 5'400'000;
    item.width = 3840;
    item.height = 2160;
    item.videoCodec = QStringLiteral("hevc");
    item.size = 4'000'000'000LL;
    item.series = QStringLiteral("Harbour Tales");
    item.year = 2011;
    item.score = 8.15;
    item.code = QStringLiteral("LB-001");
    item.rankWeekly = 3;
    item.genres = LazyList<QString>::of({QStringLiteral("Drama"), QStringLiteral("Comedy")});
    item.overview = QStringLiteral("A long story that the grid does not keep.");
    item.actors = LazyList<QString>::of({QStringLiteral("Orla Quenby")});
    item.watched = true;
    item.hasArt = true;
    item.favorite = item.is4k = item.hdr10 = item.dolbyAtmos = item.hasSubtitle = item.chineseSub = true;
    return item;
}

// All cases go into one VideoGridRows in table order, so case i is row i and a value leaking from
// a neighbouring row would show up as a mismatch.
TEST(VideoGridRows, KeepsWhatCardsDrawAndActionsNeed) {
    struct Case {
        const char* name;
        VideoItem item;
    };
    // With the title cleared, the file title becomes the shown one and has to come back as
    // "row-1.mkv"; the scraped case has both and gets an empty file title back.
    VideoItem fileTitled = drawnItem();
    fileTitled.title.clear();
    // The one case whose path must survive. Resetting the code also puts an absent optional next
    // to rows where it is present.
    VideoItem picture = drawnItem();
    picture.mediaType = QStringLiteral("image");
    picture.code.reset();
    // Leaves nearly everything at its default, so absent values are checked to come back as absent
    // too.
    VideoItem bare;
    bare.id = QStringLiteral("row-2");
    bare.fileTitle = QStringLiteral("plain.mp4");
    // The first genre is a number and the text comes second: "Drama" must not move up, so the kept
    // list is empty.
    bare.genres = LazyList<QString>::fromJson(Json::array({5, "Drama"}));
    const std::vector<Case> cases{{"scraped", drawnItem()}, {"file title only", fileTitled}, {"picture", picture}, {"bare", bare}};

    VideoGridRows rows;
    for (const Case& c : cases) rows.append(c.item);
    ASSERT_EQ(rows.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const VideoItem& sent = cases[i].item;
        const VideoItem kept = rows.item(qsizetype(i));
        EXPECT_EQ(kept.id, sent.id);
        EXPECT_EQ(kept.title, sent.title);
        EXPECT_EQ(kept.fileTitle, sent.title.isEmpty() ? sent.fileTitle : QString()) << "only the shown title is kept";
        EXPECT_EQ(kept.mediaType, sent.mediaType);
        EXPECT_EQ(kept.durationMs, sent.durationMs);
        EXPECT_EQ(kept.width, sent.width);
        EXPECT_EQ(kept.height, sent.height);
        EXPECT_EQ(kept.videoCodec, sent.videoCodec);
        EXPECT_EQ(kept.size, sent.size);
        EXPECT_EQ(kept.series, sent.series);
        EXPECT_EQ(kept.year, sent.year);
        EXPECT_EQ(kept.score, sent.score);
        EXPECT_EQ(kept.code, sent.code);
        EXPECT_EQ(kept.rankDaily, sent.rankDaily);
        EXPECT_EQ(kept.rankWeekly, sent.rankWeekly);
        EXPECT_EQ(kept.rankMonthly, sent.rankMonthly);
        EXPECT_EQ(kept.watched, sent.watched);
        EXPECT_EQ(kept.hasArt, sent.hasArt);
        EXPECT_EQ(kept.favorite, sent.favorite);
        EXPECT_EQ(kept.is4k, sent.is4k);
        EXPECT_EQ(kept.hdr10, sent.hdr10);
        EXPECT_EQ(kept.dolbyAtmos, sent.dolbyAtmos);
        EXPECT_EQ(kept.hasSubtitle, sent.hasSubtitle);
        EXPECT_EQ(kept.chineseSub, sent.chineseSub);
        // Pictures are asked for by their path; other items need none in the grid.
        EXPECT_EQ(kept.path, sent.mediaType == QLatin1String("image") ? sent.path : QString());
        // The first genre when it is a text, nothing else; no overview or cast.
        const bool textGenre = !sent.genres.isEmpty() && sent.genres.json().at(0).is_string();
        // Drama and Comedy come back as just Drama; 5 and "Drama" come back as nothing.
        EXPECT_EQ(kept.genres.toVector(), textGenre ? std::vector<QString>{sent.genres.at(0)} : std::vector<QString>{});
        EXPECT_FALSE(kept.overview);
        EXPECT_TRUE(kept.actors.isEmpty());
    }
    // Row 0 was sent as watched, so this really switches the flag off; row 3 is the bare item and
    // gets it switched on.
    rows.setWatched(0, false);
    rows.setWatched(3, true);
    EXPECT_FALSE(rows.item(0).watched);
    EXPECT_TRUE(rows.item(3).watched);
    EXPECT_EQ(rows.item(0).title, QStringLiteral("Lantern Bay")) << "a flag change leaves the rest";
    rows.clear();
    EXPECT_TRUE(rows.empty());
}

// The last case repeats "b" and then adds a new id, so a repeat once seen has to stay reported
// when later ids are unique.
TEST(VideoGridRows, KeepTheirIdsAsOneListAndTellWhetherOneRepeats) {
    const struct {
        QStringList ids;
        bool mayRepeat;
    } cases[] = {
        {{}, false},
        {{"a", "b", "c"}, false},
        {{"a", "b", "a"}, true},
        {{"a", "b", "c", "b", "d"}, true},
    };
    for (const auto& c : cases) {
        VideoGridRows rows;
        for (const QString& id : c.ids) {
            VideoItem item;
            item.id = id;
            rows.append(item);
        }
        EXPECT_EQ(rows.ids(), c.ids);
        EXPECT_EQ(rows.idsMayRepeat(), c.mayRepeat) << c.ids.join(u',').toStdString();
        // Rows with equal ids stay separate rows: for a, b, a, row 2 still answers "a".
        for (qsizetype row = 0; row < rows.size(); ++row) EXPECT_EQ(rows.item(row).id, c.ids.at(row));
        // Clearing has to drop the repeat mark along with the ids, or a reloaded list without
        // repeats would go on being reported as one that may have them.
        rows.clear();
        EXPECT_TRUE(rows.ids().isEmpty());
        EXPECT_FALSE(rows.idsMayRepeat()) << "a new list starts afresh";
    }
}

// Puts one title of 40,000 characters at row 1500 among 3000 short ones.
TEST(VideoGridRows, TitlesLongerThanABlockAndManyRowsStayIntact) {
    VideoGridRows rows;
    const QString longTitle(40'000, QLatin1Char('x'));
    for (int i = 0; i < 3000; ++i) {
        VideoItem item;
        item.id = QStringLiteral("n-%1").arg(i);
        item.title = i == 1500 ? longTitle : QStringLiteral("Title %1").arg(i);
        rows.append(item);
    }
    // Looks at the long title, at the rows right before and after it, and at both ends of the
    // list, where a wrongly placed text would show.
    for (int i : {0, 1499, 1500, 1501, 2999}) EXPECT_EQ(rows.item(i).title, i == 1500 ? longTitle : QStringLiteral("Title %1").arg(i)) << i;
}

class VideoGridDetail : public SignedInPageTest {
protected:
    // The router outlives the test, so it is switched off and emptied here, before the base class
    // tears down, and the next test finds no route left over.
    void TearDown() override {
        VideoDetailRouter::instance().setShellActive(false);
        VideoDetailRouter::instance().reset();
        SignedInPageTest::TearDown();
    }
};

TEST_F(VideoGridDetail, TheDetailPageGetsTheWholeItem) {
    auto window = hostPage(new QWidget, ui::NasBrightness::light);
    VideoDetailRouter& router = VideoDetailRouter::instance();
    // The shell is active and the window recorded before the view acts, because the test later
    // picks up the opened route from router.top().
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    auto* view = new VideoListView(*session, {.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true}, window.get());
    ASSERT_TRUE(spinUntil([&] { return !view->loading() && view->itemCount() > 0; }));
    // A scraped movie: the server has its overview and cast, the grid keeps neither.
    int row = 0;
    // Declared outside the loop because the server's version of the chosen item is compared with
    // the page at the end.
    VideoItem whole;
    // Stops at the first item for which the server has an overview; running through to itemCount()
    // means there is none, which the assertion below reports.
    for (; row < view->itemCount(); ++row) {
        whole = runTask(session->client().videoItem(view->itemAt(row).id));
        if (whole.overview) break;
    }
    ASSERT_LT(row, view->itemCount()) << "the stand-in library must hold a scraped movie";
    EXPECT_FALSE(view->itemAt(row).overview);
    // The action gets the trimmed row, whose overview was just seen to be empty, so the text on
    // the page can only come from asking the server again.
    runTask(view->runCardAction(QStringLiteral("detail"), view->itemAt(row)));
    ASSERT_TRUE(spinUntil([&] { return router.top() != nullptr; }));
    // No real shell shows the route here, so the test builds the page itself and owns it through
    // the unique_ptr.
    std::unique_ptr<QWidget> page(router.top()->builder(true));
    auto* detail = qobject_cast<VideoDetailPage*>(page.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->item().overview, whole.overview);
    EXPECT_EQ(detail->item().actors.toVector(), whole.actors.toVector());
}

}  // namespace
}  // namespace nas::test
