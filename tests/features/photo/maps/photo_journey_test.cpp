// The journey player: segments, stepping, playing on a timer to the last photo, replay, an empty segment, the
// empty and failed reads.
#include "../photo_page_fixture.h"
#include "support/painted_text.h"
#include "support/widest_parts.h"
#include "features/photo/maps/photo_journey_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "features/photo/photo_panel.h"
#include "nas_ui/inputs/nas_chip.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace nas::test {
namespace {

// Three segments for three cases: several photos, none, and a single one. The total of 12.5 km
// differs from the 10 km the segments add up to, so a page that summed them itself would show the
// wrong figure.
constexpr const char* kJourney = R"({"points":5,"distanceKm":12.5,"days":2,"segments":[
  {"startAt":1600000000,"endAt":1600003600,"distanceKm":10,"points":[
     {"id":"a1","path":"/p/a1.jpg","latitude":30.1,"longitude":120.2,"takenAt":1600000000},
     {"id":"a2","path":"/p/a2.jpg","latitude":30.2,"longitude":120.3,"takenAt":1600001800},
     {"id":"a3","path":"/p/a3.jpg","latitude":30.3,"longitude":120.4,"takenAt":1600003600}]},
  {"startAt":0,"endAt":0,"distanceKm":0,"points":[]},
  {"startAt":1610000000,"endAt":1610000000,"distanceKm":0,"points":[
     {"id":"c1","path":"/p/c1.jpg","latitude":48.8566,"longitude":2.35222,"takenAt":1610000000}]}]})";

// The tests either press the page's buttons by object name or call its methods directly. Both act
// on the same segment, index and player state, so a check after one also holds the other to the
// same rules.
class PhotoJourneyTest : public PhotoPageTest {
protected:
    // The canned answer serves one read only, so a later load() or retry meets whatever the test
    // has set up by then. The last argument of the page is the player's step time, kept short so
    // that playing to the end takes a moment.
    PhotoJourneyPage* open(const std::string& body = kJourney, int stepMs = 30) {
        server.addKnob({.pathRegex = "/api/v1/photo/map/journey", .method = "GET", .status = 200, .body = body, .times = 1});
        auto* page = host(new PhotoJourneyPage(context(), nullptr, stepMs));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    QString label(QWidget* page, const char* name) {
        auto* l = page->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QString();
    }
    // A missing button fails by name instead of crashing, though ASSERT leaves only this helper.
    // The 10 ms wait is shorter than the default step of 30 ms, so a press on play returns before
    // the player is done.
    void press(QWidget* page, const char* name) {
        auto* b = page->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->click();
        spinFor(10ms);
    }
};

TEST_F(PhotoJourneyTest, ALongDistanceShowsOneDecimalAndFitsItsFigure) {
    std::string body = kJourney;
    // Replaces just the first "12.5", which is the journey's total; the segments keep their
    // distances.
    body.replace(body.find("12.5"), 4, "142409.37741266");
    PhotoJourneyPage* page = open(body);
    auto* distance = page->findChild<QLabel*>("photo.journey.distance");
    ASSERT_TRUE(distance);
    EXPECT_EQ(distance->text(), "142409.4 km");
    // The label's wanted width is held against its parent's, since a figure wider than that would
    // be cut.
    EXPECT_LE(distance->sizeHint().width(), distance->parentWidget()->width()) << "the whole figure shows, unit included";
}

// On a phone the page scrolls only up and down, in either language: its hint and lines wrap; only the strip of
// segment chips scrolls sideways.
TEST_F(PhotoJourneyTest, ThePageFitsAPhoneWidthInEitherLanguage) {
    for (const char* locale : {"en-US", "zh-CN"}) {
        runTask(I18n::instance().load(QLatin1String(locale)));
        // The page is hosted here and not through open(), because it needs a phone-sized window.
        // The answer serves one read, so each language adds its own.
        server.addKnob({.pathRegex = "/api/v1/photo/map/journey", .method = "GET", .status = 200, .body = kJourney, .times = 1});
        auto* page = host(new PhotoJourneyPage(context(), nullptr, 30), QSize(420, 800));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        QWidget* player = page->findChild<QWidget*>(QStringLiteral("journeyPlayer"));
        ASSERT_TRUE(player);
        // Looks for the scroll area around the player, so that the chips' strip, which may scroll
        // sideways, is not the one measured.
        QScrollArea* column = scrollAreaHolding(page, player);
        ASSERT_TRUE(column);
        spinFor(30ms);
        EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0) << locale << ": the column is " << column->widget()->minimumSizeHint().width() << " px wide";
        EXPECT_LE(player->width(), column->viewport()->width()) << locale;
        // Nothing is cut short, the segment's title with its dates included.
        for (const QString& text : cutTexts(page)) ADD_FAILURE() << locale << ": " << text.toStdString();
        window.reset();
    }
    // The language belongs to the shared I18n instance and would otherwise stay Chinese for the
    // tests that follow.
    runTask(I18n::instance().load(QStringLiteral("en-US")));
}

TEST_F(PhotoJourneyTest, TotalsSegmentsAndStepping) {
    PhotoJourneyPage* page = open();
    // Compared as a whole string, so the order of the two parameters counts as well as their
    // values.
    EXPECT_EQ(requestsMatching("/api/v1/photo/map/journey").back().target, "/api/v1/photo/map/journey?gapHours=12&maxPoints=600");
    EXPECT_EQ(label(page, "photo.journey.distance"), "12.5 km");
    // The segment without photos is counted too.
    EXPECT_EQ(label(page, "photo.journey.segments"), "3");
    EXPECT_EQ(label(page, "journeyPosition"), "1/3");
    // The time goes through the page's own timeText(), so the check does not depend on the
    // machine's time zone. Coordinates show four decimals: 30.1 becomes 30.1000.
    EXPECT_EQ(label(page, "journeyPointLine"), PhotoJourneyPage::timeText(1600000000) + " · 30.1000, 120.2000");

    press(page, "journeyPrev");
    EXPECT_EQ(page->index(), 0) << "nothing before the first";
    press(page, "journeyNext");
    press(page, "journeyNext");
    // One press too many: the index goes 0, 1, 2 and stays at 2.
    press(page, "journeyNext");
    EXPECT_EQ(page->index(), 2) << "nothing after the last";
    EXPECT_EQ(label(page, "journeyPosition"), "3/3");

    // The chips are numbered from zero, so this is the third segment. The index was at 2 and must
    // return to 0, as this segment has one photo.
    press(page, "journeySegment2");
    EXPECT_EQ(page->segment(), 2);
    EXPECT_EQ(page->index(), 0);
    EXPECT_TRUE(page->findChild<ui::NasChip*>("journeySegment2")->isChecked());
    EXPECT_EQ(page->findChild<PhotoPanel*>("journeyPlayer") != nullptr, true);
}

TEST_F(PhotoJourneyTest, PlayStepsToTheLastPhotoAndStops) {
    PhotoJourneyPage* page = open();
    press(page, "journeyPlay");
    EXPECT_TRUE(page->playing());
    ASSERT_TRUE(spinUntil([&] { return !page->playing(); }));
    EXPECT_EQ(page->index(), 2) << "the last photo stays shown";
    // Playing on the last photo starts over from the first.
    page->togglePlay();
    // Read straight after togglePlay(), before the event loop runs, so no tick can have moved the
    // index yet.
    EXPECT_EQ(page->index(), 0);
    EXPECT_TRUE(page->playing());
    // Choosing another segment stops the player and shows its first photo.
    page->select(2);
    EXPECT_FALSE(page->playing());
    // A segment of one photo: the first tick stops the player.
    page->togglePlay();
    EXPECT_TRUE(page->playing());
    ASSERT_TRUE(spinUntil([&] { return !page->playing(); }));
    EXPECT_EQ(page->index(), 0);

    // Back to the three-photo segment and two steps on to its last photo, so that replay() has
    // somewhere to return from.
    page->select(0);
    page->step(1);
    page->step(1);
    page->replay();
    EXPECT_EQ(page->index(), 0);
    EXPECT_FALSE(page->playing()) << "replay does not start the player";
}

TEST_F(PhotoJourneyTest, AnEmptySegmentShowsTheIconAndPlayDoesNothing) {
    PhotoJourneyPage* page = open();
    page->select(1);
    EXPECT_EQ(label(page, "journeyPosition"), "0/0");
    EXPECT_EQ(label(page, "journeyPointLine"), "");
    EXPECT_TRUE(page->findChild<PhotoPanel*>("journeyPlayer"));
    // Called directly, as no button press is needed to show that the player refuses a segment
    // without photos.
    page->togglePlay();
    EXPECT_FALSE(page->playing());
    // With no photos there is no next one, so the index has to stay at 0 and not run past the end.
    page->step(1);
    EXPECT_EQ(page->index(), 0);
    EXPECT_EQ(PhotoJourneyPage::timeText(0), "-");
}

TEST_F(PhotoJourneyTest, NoSegmentsIsEmptyAndAFailureRetries) {
    PhotoJourneyPage* page = open(R"({"points":9,"distanceKm":3,"days":1,"segments":[]})");
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>()) << "no segments is empty even with totals";

    // Set after the first load has used up its own answer, so this failure meets the load() below.
    // It also serves once, which lets the retry succeed.
    server.addKnob({.pathRegex = "/api/v1/photo/map/journey", .method = "GET", .status = 500, .body = R"({"code":"X","message":"journey broke"})", .times = 1});
    runTask(page->load());
    ASSERT_TRUE(page->error());
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->message().contains("journey broke"));
    state->retryButton()->click();
    // Waiting for the error to clear as well keeps the check from passing on the state before the
    // retry.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    EXPECT_TRUE(page->data());
}

}  // namespace
}  // namespace nas::test
