// Time contrast: the earliest year beside the latest, the year rows, the empty state below two years, the date
// choice sent as chosen, and an answer for an older choice that must not replace the newer one.
#include "../photo_page_fixture.h"
#include "features/photo/memories/photo_section_grid.h"
#include "features/photo/memories/photo_time_contrast_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "testserver/data/photo_event_days.h"
#include "support/server_words.h"

#include <QRegularExpression>
#include <QTest>

namespace nas::test {
namespace {

std::string itemsJson(int year, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + std::string(R"({"id":"y)") + std::to_string(year) + "-" + std::to_string(i) + R"(","libraryId":"lib-1","path":"/p/)" +
               std::to_string(year) + "_" + std::to_string(i) +
               R"(.jpg","takenAt":1,"size":1,"width":4,"height":3,"mime":"image/jpeg","favorite":false,"mediaKind":"image","durationMs":null,"liveKind":""})";
    return out;
}

// An answer with these (year, items, photoCount) entries, in the given order.
std::string answer(std::initializer_list<std::tuple<int, int, int>> years) {
    std::string out = R"({"years":[)";
    bool first = true;
    for (const auto& [year, items, count] : years) {
        out += (first ? "" : ",") + std::string(R"({"year":)") + std::to_string(year) + R"(,"date":"x","photoCount":)" + std::to_string(count) +
               R"(,"items":[)" + itemsJson(year, items) + "]}";
        first = false;
    }
    return out + "]}";
}

class PhotoTimeContrastTest : public PhotoPageTest {
protected:
    PhotoTimeContrastPage* open() {
        auto* page = host(new PhotoTimeContrastPage(context(), [] { return QDate(2026, 3, 7); }));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    QString text(QWidget* root, const char* name) { return root->findChild<ui::NasElidedLabel*>(QLatin1String(name))->text(); }
};

TEST_F(PhotoTimeContrastTest, SetsTheEarliestYearBesideTheLatestAndListsEveryYear) {
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200,
                    .body = answer({{2024, 50, 300}, {2021, 0, 0}, {2020, 4, 4}, {2016, 2, 9}})});
    PhotoTimeContrastPage* page = open();
    EXPECT_EQ(requestsMatching("/api/v1/photo/on-this-day").back().target, "/api/v1/photo/on-this-day?month=3&day=7&perYear=120");
    ASSERT_EQ(page->years().size(), 3u) << "a year without items is left out";
    EXPECT_EQ(text(page, "contrastGap"), "8 years apart");
    EXPECT_EQ(text(page, "contrastDate"), "03-07");
    EXPECT_EQ(text(page, "contrastSpan"), "3 years");
    const auto tiles = page->findChildren<QWidget*>(QRegularExpression("^contrastTile:"));
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->objectName(), "contrastTile:2016");
    EXPECT_EQ(text(tiles[0], "contrastLabel"), "Earliest · 2016");
    EXPECT_EQ(text(tiles[1], "contrastLabel"), "Latest · 2024");
    for (QWidget* tile : tiles) {
        // The picture is a square as wide as its column, not folded to nothing above the label.
        const QWidget* photo = tile->findChild<QWidget*>("contrastPhoto");
        EXPECT_TRUE(spinUntil([&] { return photo->height() > 100 && photo->height() == photo->width(); }))
            << photo->width() << "x" << photo->height();
        const QWidget* cover = photo->findChild<ui::NasCoverImage*>();
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->geometry(), photo->rect());
    }

    PhotoSectionGrid* rows = page->rows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->sections().size(), 3u);
    EXPECT_EQ(rows->sections()[0].title, "2024");
    EXPECT_EQ(rows->sections()[0].trailing, "300 items");
    EXPECT_EQ(rows->sections()[0].tiles.size(), 6u);
    EXPECT_EQ(rows->sections()[1].title, "2020");
    EXPECT_EQ(rows->sections()[1].tiles.size(), 4u);
    EXPECT_EQ(rows->sections()[2].title, "2016");

    // The sixth tile of 2024 opens the viewer on all 50 photos at the sixth.
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->tileRect(0, 5).center());
    PhotoViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (viewer = window->findChild<PhotoViewerPage*>()) != nullptr; }));
    EXPECT_EQ(viewer->index(), 5);
    EXPECT_EQ(viewer->items().size(), 50u);
    EXPECT_EQ(viewer->titleText(), "2024");
}

TEST_F(PhotoTimeContrastTest, FewerThanTwoYearsWithPhotosShowTheEmptyState) {
    for (const std::string& body : {answer({{2024, 3, 3}}), answer({{2024, 0, 0}, {2022, 2, 2}, {2020, 0, 5}}), answer({})}) {
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200, .body = body});
        PhotoTimeContrastPage* page = open();
        EXPECT_TRUE(page->findChild<ui::NasEmptyState*>()) << body;
        EXPECT_FALSE(page->rows());
    }
}

TEST_F(PhotoTimeContrastTest, TheDateIsSentAsChosenAndAnOlderAnswerIsDropped) {
    PhotoTimeContrastPage* page = open();
    page->setMonth(2);
    page->setDay(31);
    EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
    // Both choices went out at once; the one for 31 February is sent as chosen.
    EXPECT_EQ(requestsTo("/api/v1/photo/on-this-day?month=2&day=31&perYear=120"), 1);
    EXPECT_EQ(page->day(), 31);
    EXPECT_EQ(page->findChild<ui::NasDropdown*>("contrastMonth")->currentValue(), QVariant(2));

    // The answer for 1 February comes after those for 1 and 20 July: the page keeps showing 20 July's.
    library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .latencyMs = 400, .status = 200, .body = answer({{2024, 1, 1}, {2010, 1, 1}}), .times = 1});
    page->setDay(1);
    // The delayed answer must be the one for 1 February: the next choices go out once that request is in.
    ASSERT_TRUE(spinUntil([&] { return !requestsMatching("/api/v1/photo/on-this-day?month=2&day=1&").empty(); }));
    spinFor(50ms);
    page->setMonth(7);
    page->setDay(20);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    spinFor(600ms);
    ASSERT_EQ(page->years().size(), 6u);
    EXPECT_EQ(page->years().front().year, 2025);
    EXPECT_EQ(text(page, "contrastDate"), "07-20");
}

TEST_F(PhotoTimeContrastTest, AFailureKeepsTheDateAndRetries) {
    server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 500, .body = R"({"code":"x","message":"index rebuilding"})", .times = 1});
    PhotoTimeContrastPage* page = open();
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), toldByServer(500, "index rebuilding"));
    EXPECT_TRUE(page->findChild<ui::NasDropdown*>("contrastDay")->isEnabled());
    error->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_EQ(requestsMatching("/api/v1/photo/on-this-day").back().target, "/api/v1/photo/on-this-day?month=3&day=7&perYear=120");
}

}  // namespace
}  // namespace nas::test
