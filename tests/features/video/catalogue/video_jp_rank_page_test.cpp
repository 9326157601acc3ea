// The rankings page against the stand-in.
#include "features/video/jp/video_jp_rank_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_segmented.h"
#include "video_catalogue_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Tests that need a special first answer must add their knob before open(), because open() returns
// after the first load has ended.
class VideoJpRankPageTest : public VideoCataloguePageTest {
protected:
    VideoJpRankPage* page = nullptr;
    // A failed ASSERT here leaves open() but not the calling test, which then goes on with the
    // page as it is.
    void open() {
        page = host(new VideoJpRankPage(*session));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    }
};

TEST_F(VideoJpRankPageTest, TheChoicesWrapInANarrowWindowInsteadOfWideningIt) {
    open();  // in English, whose labels are the longest
    // The minimum is checked before resizing, since a larger one would keep the window from ever
    // reaching 420 and the wait below would run out.
    EXPECT_LE(page->minimumSizeHint().width(), 420) << "the window cannot be made narrower than the page";
    window->resize(420, 800);
    ASSERT_TRUE(spinUntil([&] { return page->width() <= 420; }));
    for (const char* name : {"videoJpRankKind", "videoJpRankPeriod"}) {
        auto* choice = page->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(choice, nullptr) << name;
        // The choice may sit inside nested widgets, so its corner is converted to page coordinates
        // first. QRect::right() is the last pixel inside the rectangle, hence the comparison with
        // width() - 1.
        const QRect inPage(choice->mapTo(page, QPoint(0, 0)), choice->size());
        EXPECT_LE(inPage.right(), page->width() - 1) << name << " is cut";
    }
}

TEST_F(VideoJpRankPageTest, RowsShowRankTitleCodeAndOnlyWebCovers) {
    // Four entries make three rows, because the plain string at the end is dropped. The second
    // entry covers the fallback from "title" to "name", a fractional rank and a string where a
    // boolean belongs.
    server.addKnob({.pathRegex = "^/api/v1/video/jp_rank/movie$", .status = 200,
                    .body = R"({"items":[{"rank":1,"title":"First","code":"ABC-1","inLibrary":true,"coverUrl":"http://127.0.0.1:9/a.jpg"},
                                         {"rank":2.7,"name":"Only a name","inLibrary":"true","coverUrl":"smb://nas/covers/b.jpg"},
                                         {"rank":4,"coverUrl":"file:///etc/passwd"},"skip"]})",
                    .times = 1});
    open();
    const auto rows = window->findChildren<QWidget*>("videoJpRankRow");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->findChild<QLabel*>("title")->text(), "First");
    EXPECT_EQ(rows[0]->findChild<QLabel*>("code")->text(), "ABC-1");
    EXPECT_NE(rows[0]->findChild<QWidget*>("inLibrary"), nullptr);
    EXPECT_EQ(rows[1]->findChild<QLabel*>("title")->text(), "Only a name");
    EXPECT_EQ(rows[1]->findChild<QLabel*>("rank")->text(), "2");
    EXPECT_EQ(rows[1]->findChild<QWidget*>("inLibrary"), nullptr) << "only the JSON value true counts";
    // A missing code creates no label at all, whereas a missing title, as in the third row, leaves
    // an empty one.
    EXPECT_EQ(rows[1]->findChild<QLabel*>("code"), nullptr);
    EXPECT_EQ(rows[2]->findChild<QLabel*>("title")->text(), "");
    // Rank 1 is set in bold and rank 4 is not.
    EXPECT_TRUE(rows[0]->findChild<QLabel*>("rank")->font().bold());
    EXPECT_FALSE(rows[2]->findChild<QLabel*>("rank")->font().bold());
    // The smb and file addresses must never start a load, so those covers stay at the placeholder.
    // The first row has an http address and is left out of this check.
    for (int i : {1, 2}) EXPECT_EQ(rows[i]->findChild<ui::NasCoverImage*>("cover")->state(), ui::NasCoverImage::State::placeholder) << i;
}

TEST_F(VideoJpRankPageTest, SwitchingKeepsThePeriodAndTheNewestChoiceWins) {
    open();
    // The first load asks for movies by day, without any choice being made.
    EXPECT_EQ(bodiesTo("/api/v1/video/jp_rank/movie").back(), (Json{{"period", "daily"}}));
    EXPECT_FALSE(page->rows().empty());
    page->setPeriod(QStringLiteral("weekly"));
    // Each switch is left to finish, so the actor request below shows that the weekly period
    // outlives a change of kind.
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    page->setKind(QStringLiteral("actor"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_EQ(bodiesTo("/api/v1/video/jp_rank/actor").back(), (Json{{"period", "weekly"}}));
    EXPECT_TRUE(page->rows().front().contains("name"));

    // The delayed answer is an empty list, so if it were applied after the movie list, the rows
    // would visibly vanish.
    server.addKnob({.pathRegex = "^/api/v1/video/jp_rank/actor$", .latencyMs = 500, .status = 200, .body = R"({"items":[]})", .times = 1});
    page->setPeriod(QStringLiteral("monthly"));
    // This pause lets the actor request go out first. Without it the switch to movies could come
    // before there is an older request to overtake.
    spinFor(std::chrono::milliseconds(50));
    page->setKind(QStringLiteral("movie"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // The wait is longer than the 500 ms delay, so the older answer has had time to arrive before
    // the rows are checked.
    spinFor(std::chrono::milliseconds(700));
    EXPECT_FALSE(page->rows().empty()) << "the late answer of the earlier choice is dropped";
    EXPECT_TRUE(page->rows().front().contains("code"));

    // An answer without "items" counts as an empty ranking and not as a failure. Each knob serves
    // one request, so the next reload meets the error knob instead.
    server.addKnob({.pathRegex = "^/api/v1/video/jp_rank/movie$", .status = 200, .body = R"({"total":0})", .times = 1});
    runTask(page->_reload());
    EXPECT_NE(window->findChild<QWidget*>("videoJpRankEmpty"), nullptr);
    server.addKnob({.pathRegex = "^/api/v1/video/jp_rank/movie$", .status = 500, .body = R"({"code":"internal","message":"ranking offline"})", .times = 1});
    runTask(page->_reload());
    auto* failed = window->findChild<ui::NasErrorState*>("videoJpRankError");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->retryButton()->text(), tr(QStringLiteral("common.retry")));
}

}  // namespace
}  // namespace nas::test
