// Day frames: the span choice reloads at once, the empty answer keeps the span row, the caption's fallback and
// the columns that follow the width.
#include "../photo_page_fixture.h"
#include "features/photo/memories/photo_columns_box.h"
#include "features/photo/memories/photo_day_frame_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "testserver/data/photo_event_days.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas::test {
namespace {

// Tests the day frames page, first its column rule alone and then the page hosted against the test
// server. open() hosts the page and settle() waits for its load to end; a new span starts another
// load, so settle() comes again before frames or cards are read. The answers come from the seeded
// library or from knobs that serve one request each, added just before the load they are meant
// for.
class PhotoDayFrameTest : public PhotoPageTest {
protected:
    PhotoDayFramePage* open() {
        auto* page = host(new PhotoDayFramePage(context()));
        settle(page);
        return page;
    }
    void settle(PhotoDayFramePage* page) { ASSERT_TRUE(spinUntil([&] { return !page->loading(); })); }
};

TEST(DayFrameColumns, TheWidthOver288RoundedUp) {
    // 288 still fits one column and 289 already needs two; 1168 / 288 is about 4.06, which rounds
    // up to 5. A width of 0 gives 1, so there is always a column to lay tiles in.
    for (const auto& [width, columns] : {std::pair{0, 1}, std::pair{200, 1}, std::pair{288, 1}, std::pair{289, 2}, std::pair{1168, 5}}) {
        EXPECT_EQ(PhotoDayFramePage::columnsFor(width), columns) << width;
    }
}

TEST_F(PhotoDayFrameTest, TheSpanReloadsAtOnceAndEachDayShowsItsFrame) {
    library([](testserver::PhotoLibrary& lib) { testserver::addPhotoEventDays(lib); });
    PhotoDayFramePage* page = open();
    EXPECT_EQ(requestsMatching("/api/v1/photo/memories/day-frames").back().target, "/api/v1/photo/memories/day-frames?days=90&locale=zh-CN");
    ASSERT_FALSE(page->frames().empty());
    ASSERT_TRUE(page->grid());
    // This refers into the page's own frames, so it is used only before the span change below
    // reloads them.
    const PhotoDayFrame& first = page->frames().front();
    QWidget* card = page->findChild<QWidget*>(QStringLiteral("dayFrame:") + first.date);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<ui::NasElidedLabel*>("dayFrameBand")->text(),
              QStringLiteral("%1 · %2 photos").arg(first.date).arg(first.dayPhotoCount));
    EXPECT_EQ(card->findChild<QLabel*>("dayFrameCaption")->text(), first.caption);
    // A tile is 0.78 times as wide as it is high.
    EXPECT_NEAR(card->width() / double(card->height()), 0.78, 0.02);
    EXPECT_EQ(page->grid()->columns(), PhotoDayFramePage::columnsFor(page->grid()->width()));

    // The count is copied now, because the reload replaces the frames it is compared with.
    const size_t ninety = page->frames().size();
    // Emitting the signal stands in for a choice by the user; entry 2 of the list is 365 days.
    emit page->findChild<ui::NasDropdown*>("dayFrameSpan")->activated(2);
    // Checked before the event loop runs again, so the reload must start inside the signal itself
    // and show its loading state right away.
    EXPECT_TRUE(page->loading());
    EXPECT_TRUE(page->findChild<ui::NasLoading*>());
    settle(page);
    EXPECT_EQ(page->days(), 365);
    EXPECT_EQ(requestsMatching("/api/v1/photo/memories/day-frames").back().target, "/api/v1/photo/memories/day-frames?days=365&locale=zh-CN");
    EXPECT_GT(page->frames().size(), ninety);
}

TEST_F(PhotoDayFrameTest, AnEmptyAnswerKeepsTheSpanRowAndAnEmptyCaptionFallsBack) {
    // Served once only, so that the next load can get the answer added below.
    server.addKnob({.pathRegex = "/api/v1/photo/memories/day-frames", .status = 200, .body = R"({"items":[]})", .times = 1});
    PhotoDayFramePage* page = open();
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>());
    EXPECT_TRUE(page->findChild<ui::NasDropdown*>("dayFrameSpan"));

    // One frame with two odd values: an empty caption, which must give the fallback text, and a
    // day count of -3, which must show as 0.
    server.addKnob({.pathRegex = "/api/v1/photo/memories/day-frames", .status = 200,
                    .body = R"({"items":[{"date":"2025-01-01","photoId":"p","path":"/a.jpg","takenAt":1,"score":0.5,"caption":"",)"
                            R"("scenes":[],"activities":[],"people":[],"dayPhotoCount":-3}]})",
                    .times = 1});
    page->setDays(7);
    settle(page);
    auto* card = page->findChild<QWidget*>("dayFrame:2025-01-01");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>("dayFrameCaption")->text(), "A day worth keeping");
    EXPECT_EQ(card->findChild<ui::NasElidedLabel*>("dayFrameBand")->text(), "2025-01-01 · 0 photos") << "a negative count shows as 0";

    server.addKnob({.pathRegex = "/api/v1/photo/memories/day-frames", .status = 500, .body = R"({"code":"x","message":"frames failed"})", .times = 1});
    // The span was 7, so 90 after the failed load shows that the page doesn't go back to the last
    // span that worked.
    page->setDays(90);
    settle(page);
    ASSERT_TRUE(page->findChild<ui::NasErrorState*>());
    EXPECT_EQ(page->findChild<ui::NasErrorState*>()->message(), toldByServer(500, "frames failed"));
    EXPECT_EQ(page->days(), 90) << "the span stays as chosen";
}

}  // namespace
}  // namespace nas::test
