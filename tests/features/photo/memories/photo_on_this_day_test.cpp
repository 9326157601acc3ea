// On this day: the server's default day, year titles and counts, captions in local time, the 599/600 column
// break, the empty and error views, and opening the viewer on a year's photos.
#include "../photo_page_fixture.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/memories/photo_section_grid.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "scoped_time_zone.h"
#include "support/language_switch.h"
#include "support/server_words.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/routes/photo_ai_state.h"

#include <QTest>


namespace nas::test {
namespace {

TEST(OnThisDayTexts, MonthDayCaptionsFollowTheLocalZone) {
    const qint64 lateNewYearsEve = 1704067140;  // 2023-12-31 23:59 UTC
    struct Case {
        const char* zone;
        qint64 seconds;
        const char* caption;
    };
    // One minute before midnight in UTC is already 08:59 on 1 January in Tokyo, nine hours ahead.
    // The second instant is midnight UTC on 6 March 2024, which is 16:00 on 5 March in Los
    // Angeles.
    for (const Case& c : {Case{"UTC", lateNewYearsEve, "12-31"}, Case{"Asia/Tokyo", lateNewYearsEve, "01-01"},
                          Case{"America/Los_Angeles", 1709683200, "03-05"}, Case{"UTC", 1709683200, "03-06"}}) {
        // The zone is set inside the loop, so it is in force for one case only.
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(_monthDay(c.seconds), QString::fromLatin1(c.caption)) << c.zone << " " << c.seconds;
    }
}

TEST(OnThisDayTexts, DateBadgesShowWholeWhenTheyFitAndElideOnlyWhenNot) {
    QFont font;
    // A size in pixels keeps the measure free of the screen's resolution, which a size in points
    // would bring in.
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    for (const char* caption : {"01-01", "07-17", "12-31"}) {
        const QString text = QString::fromLatin1(caption);
        // The room offered below is derived from the measured text, so the test holds whatever
        // font the machine has.
        const int whole = metrics.horizontalAdvance(text);
        // Room exactly as wide as the text is enough: the text comes back whole, with its own
        // width. A comparison off by one pixel would show here.
        EXPECT_EQ(PhotoSectionGrid::fittedCaption(metrics, text, whole), std::make_pair(text, whole)) << caption;
        EXPECT_EQ(PhotoSectionGrid::fittedCaption(metrics, text, 200).first, text) << caption;
        // Half the room cannot hold the text, so it must come back changed, and the width reported
        // must stay within what was offered.
        const auto [cut, width] = PhotoSectionGrid::fittedCaption(metrics, text, whole / 2);
        EXPECT_NE(cut, text) << caption;
        EXPECT_LE(width, whole / 2);
    }
}

// The date is written out in the interface's language; a text that is no date stands as it is.
TEST(OnThisDayTexts, YearTitlesAreTheDateInTheInterfaceLanguage) {
    struct Case {
        const char* date;
        const char* english;
        const char* chinese;
    };
    // The loader has to be in place before the first load() in the loop, which gets its texts
    // through it.
    I18n::instance().setLoader(loadLocaleAsset);
    // Only three numeric parts joined by dashes are written out, and the day loses its leading
    // zero: "2019-03-05" becomes "5 March 2019". Letters, slashes, two parts or four parts leave
    // the text untouched.
    for (const Case& c : {Case{"2019-03-05", "5 March 2019", "2019年3月5日"}, Case{"2019-12-31", "31 December 2019", "2019年12月31日"},
                          Case{"2019-xx-05", "2019-xx-05", "2019-xx-05"}, Case{"2019/03/05", "2019/03/05", "2019/03/05"},
                          Case{"2019-03", "2019-03", "2019-03"}, Case{"", "", ""}, Case{"2019-03-05-1", "2019-03-05-1", "2019-03-05-1"}}) {
        PhotoOnThisDayYear year;
        year.date = QString::fromUtf8(c.date);
        runTask(I18n::instance().load(QStringLiteral("en-US")));
        EXPECT_EQ(PhotoOnThisDayPage::_titleOf(year), QString::fromUtf8(c.english)) << c.date;
        // The same year is titled again after the switch, so the title must be made from the
        // language in force at the call.
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        EXPECT_EQ(PhotoOnThisDayPage::_titleOf(year), QString::fromUtf8(c.chinese)) << c.date;
    }
    // The instance is shared by all tests in the process; without the reset the next one would
    // start in Chinese.
    I18n::instance().reset();
}

// A photo item as the server writes it.
std::string itemJson(const std::string& id, std::int64_t takenAt) {
    // The id goes into both the id and the path unescaped, so it must be plain text. takenAt is in
    // seconds, and 0 stands for a photo without a time.
    return R"({"id":")" + id + R"(","libraryId":"lib-1","path":"/p/)" + id + R"(.jpg","takenAt":)" + std::to_string(takenAt) +
           R"(,"size":1,"width":4,"height":3,"mime":"image/jpeg","favorite":false,"mediaKind":"image","durationMs":null,"liveKind":""})";
}

class PhotoOnThisDayTest : public PhotoPageTest {
protected:
    // The wait uses EXPECT_TRUE because a fatal assertion cannot be used in a function that
    // returns a value. After a timeout the page is still returned and the test goes on.
    PhotoOnThisDayPage* open(QSize size = QSize(1200, 800)) {
        auto* page = host(new PhotoOnThisDayPage(context()), size);
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(PhotoOnThisDayTest, ShowsTheServersDayYearByYear) {
    // Captions are in local time, so without a fixed zone "07-20" could turn into a neighbouring
    // day on another machine.
    ScopedTimeZone zone("UTC");
    library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib, 2021); });
    {
        std::lock_guard lock(server.state().mutex);
        // The day is set on the server and not on the page, which makes the titles below depend on
        // the server's idea of today.
        testserver::photo_ai::photoAi(server.state()).today = "2026-07-20";
    }
    PhotoOnThisDayPage* page = open();
    // The request names no day, only the limit per year, so choosing the day is left to the
    // server.
    EXPECT_EQ(requestsMatching("/api/v1/photo/on-this-day").back().target, "/api/v1/photo/on-this-day?perYear=120");
    ASSERT_EQ(page->years().size(), 5u);
    PhotoSectionGrid* grid = page->grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns(), 6);
    EXPECT_EQ(grid->sections()[0].title, QStringLiteral("20 July 2025"));
    // The count comes from the server's photoCount, while the tiles come from the items sent; the
    // two can differ, as a later test shows.
    EXPECT_EQ(grid->sections()[0].trailing, QStringLiteral("%1 items").arg(page->years()[0].photoCount));
    EXPECT_EQ(grid->sections()[0].tiles.size(), page->years()[0].items.size());
    EXPECT_EQ(grid->sections()[0].tiles[0].caption, "07-20");
    EXPECT_TRUE(grid->sections()[0].tiles[0].url.contains("size=320"));

    // A tap opens the viewer over that year's photos at the tapped one, titled with the year's date.
    const QRect tile = grid->tileRect(1, 2);
    // Section and tile count from zero, so this taps the third photo of the second year, 2024.
    // That is why the viewer must stand at index 2.
    QTest::mouseClick(grid, Qt::LeftButton, {}, tile.center());
    PhotoViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (viewer = window->findChild<PhotoViewerPage*>()) != nullptr; }));
    EXPECT_EQ(viewer->index(), 2);
    EXPECT_EQ(viewer->items().size(), page->years()[1].items.size());
    EXPECT_EQ(viewer->titleText(), QStringLiteral("20 July 2024"));
}

// Switched to Chinese while shown, the year titles are written again in Chinese, and back.
TEST_F(PhotoOnThisDayTest, YearTitlesFollowASwitchOfLanguage) {
    library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib, 2021); });
    {
        std::lock_guard lock(server.state().mutex);
        testserver::photo_ai::photoAi(server.state()).today = "2026-07-20";
    }
    PhotoOnThisDayPage* page = open();
    ASSERT_TRUE(page->grid());
    EXPECT_EQ(page->grid()->sections()[0].title, QStringLiteral("20 July 2025"));
    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    // Widgets given up with deleteLater() stay findable until their deletion is handled. Handling
    // it here keeps outdated ones out of the checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The grid is asked for anew after each switch and not kept in a variable, since rewriting the
    // titles may replace it.
    ASSERT_TRUE(page->grid());
    EXPECT_EQ(page->grid()->sections()[0].title, QString::fromUtf8("2025年7月20日"));
    // Going back checks the other direction and also leaves the language as the other tests expect
    // it.
    switchToEnglish(settings.store);
    ASSERT_TRUE(page->grid());
    EXPECT_EQ(page->grid()->sections()[0].title, QStringLiteral("20 July 2025"));
}

TEST_F(PhotoOnThisDayTest, TheServersCountStandsBesideAtMost120Tiles) {
    std::string items;
    // Only the first photo has the time 0; the other 119 carry a real one, so the empty caption
    // below can be pinned to tile 0.
    for (int i = 0; i < 120; ++i) items += (i ? "," : "") + itemJson("q" + std::to_string(i), i == 0 ? 0 : 1709683200);
    // The first year claims 300 photos but sends 120, and the second has none at all, which sets
    // the count apart from the tiles.
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200,
                    .body = R"({"years":[{"year":2019,"date":"2019-03-06","photoCount":300,"items":[)" + items +
                            R"(]},{"year":2018,"date":"2018-03-06","photoCount":0,"items":[]}]})"});
    PhotoOnThisDayPage* page = open();
    PhotoSectionGrid* grid = page->grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->sections()[0].trailing, "300 items");
    EXPECT_EQ(grid->sections()[0].tiles.size(), 120u);
    // The tile still counts as captioned, so a missing time empties the caption box but does not
    // remove it.
    EXPECT_TRUE(grid->sections()[0].tiles[0].captioned);
    EXPECT_EQ(grid->sections()[0].tiles[0].caption, "") << "no time, an empty caption box";
    EXPECT_EQ(grid->sections()[1].tiles.size(), 0u);
    // Asking for a tile that does not exist gives an empty rectangle, not that of a neighbour.
    EXPECT_EQ(grid->tileRect(1, 0), QRect()) << "a year without items has its title row only";
    // Only the tiles in view hold thumbnail loads.
    EXPECT_TRUE(spinUntil([&] { return grid->heldThumbnails() > 0; }));
    // With 120 tiles in the section, fewer held loads mean that tiles out of view have none.
    EXPECT_LT(grid->heldThumbnails(), 120);
}

TEST_F(PhotoOnThisDayTest, ThreeColumnsBelow600PixelsAndSixFrom600) {
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200,
                    .body = R"({"years":[{"year":2019,"date":"2019-03-06","photoCount":1,"items":[)" + itemJson("a", 1) + "]}]}"});
    // The two widths are the last on one side of the break and the first on the other, so moving
    // the break by a single pixel fails one of them.
    for (const auto& [width, columns] : {std::pair{599, 3}, std::pair{600, 6}}) {
        PhotoOnThisDayPage* page = open(QSize(width, 700));
        ASSERT_TRUE(page->grid());
        // The window's width reaches the grid once its layout has settled.
        EXPECT_TRUE(spinUntil([&] { return page->grid()->columns() == columns; })) << width << ": " << page->grid()->columns();
    }
}

TEST_F(PhotoOnThisDayTest, EmptyAndFailedAnswers) {
    // The answer serves one request only, so the reload further down meets the next knob and not
    // this one.
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200, .body = R"({"years":[]})", .times = 1});
    PhotoOnThisDayPage* page = open();
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>());

    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 503, .body = R"({"code":"busy","message":"try later"})", .times = 1});
    page->reload();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), toldByServer(503, "try later"));
    error->retryButton()->click();
    // The failure has been used up, so the retry gets the server's own answer. Waiting for the
    // error to go as well keeps the check from passing on the state before the retry.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>());
}

TEST_F(PhotoOnThisDayTest, TheTimelinesTodayModeIsThisPage) {
    auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(420, 800));
    spinFor(30ms);
    tab->select(int(PhotoTimelineTab::Mode::today));
    // The page for a mode may not exist right after the selection, so the test waits for it before
    // looking at its type.
    ASSERT_TRUE(spinUntil([&] { return tab->pageOf(PhotoTimelineTab::Mode::today) != nullptr; }));
    // The cast gives null for a page of another type, so this fails if the mode shows anything but
    // the page tested above.
    EXPECT_TRUE(qobject_cast<PhotoOnThisDayPage*>(tab->pageOf(PhotoTimelineTab::Mode::today)));
}

}  // namespace
}  // namespace nas::test
