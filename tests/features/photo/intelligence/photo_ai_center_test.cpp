// The AI centre: every tile only selects its navigation id, the people card's limits and pending row, the
// entry columns at 519 and 520 px, and the error state.
#include "features/photo/intelligence/photo_ai_center_page.h"
#include "nas_core/api/client.h"
#include "core/api_session.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "../photo_page_fixture.h"
#include "support/painted_text.h"

#include <QLabel>

namespace nas::test {
namespace {

// Hosts the AI centre with a callback that notes each navigation id it is given, then clicks tiles
// or serves altered summaries and checks what the page shows. A special summary starts as the
// server's own answer, gets its people replaced in summaryWith and goes back out as a canned reply
// through open. Knobs from an earlier round must therefore be cleared before summaryWith runs, or
// it would start from the previous canned reply. open returns once loading has ended, also when
// the load failed, which is how the error view is reached.
class PhotoAiCenterTest : public PhotoPageTest {
protected:
    QStringList selected;
    PhotoAiCenterPage* open(const char* summary = nullptr) {
        if (summary) server.addKnob({.pathRegex = "/api/v1/photo/home/summary", .method = "GET", .status = 200, .body = summary});
        auto* page = host(new PhotoAiCenterPage(context(), [this](const QString& id) { selected << id; }));
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    // The stand-in's own summary with `people` people (the first unnamed, none with a cover) and `pending` faces.
    std::string summaryWith(int people, int pending) {
        // Starting from a complete answer leaves the rest of the summary as the page expects it;
        // only the people part is replaced.
        PhotoHomeSummary summary = runTask(session->clientPtr()->photoHomeSummary());
        summary.people.items.clear();
        for (int i = 0; i < people; ++i)
            summary.people.items.push_back({QString::number(i), i == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("Fenn %1").arg(i)), i, std::nullopt});
        summary.people.pending = pending;
        return summary.toJson().dump();
    }
};

TEST_F(PhotoAiCenterTest, EveryTileSelectsItsNavigationIdOnce) {
    PhotoAiCenterPage* page = open();
    // The clicks follow this order and the whole list is compared at the end, so a tile that
    // reports twice, not at all or under another id fails the test.
    const QStringList ids = {"recall:memory", "recall:tickets", "recall:year", "entry:relations", "entry:scenes", "entry:activities",
                             "entry:smartRules", "entry:search", "entry:cleanup", "entry:gps", "entry:aiSettings"};
    for (const QString& name : ids) {
        auto* tile = page->findChild<QWidget*>(name);
        ASSERT_TRUE(tile) << name.toStdString();
        // The name may sit on the clickable widget itself or on a container around it, so both
        // places are tried.
        auto* tap = qobject_cast<ui::NasHoverable*>(tile) ? qobject_cast<ui::NasHoverable*>(tile) : tile->findChild<ui::NasHoverable*>();
        ASSERT_TRUE(tap) << name.toStdString();
        QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(10, 10));
    }
    QStringList expected;
    // Only the part after the colon is the navigation id: "recall:memory" must report "memory".
    for (const QString& name : ids) expected << name.section(':', 1);
    EXPECT_EQ(selected, expected);
    page->findChild<QAbstractButton*>("allPeople")->click();
    EXPECT_EQ(selected.last(), "faces");
}

TEST_F(PhotoAiCenterTest, ThePeopleCardShowsTwelveAndThePendingRowOnlyWhenSomeWait) {
    struct Case {
        int people;
        int pending;
        int tiles;
    };
    // Thirteen people are one more than the card shows and must be cut to 12; two people with one
    // pending face bring the pending row; none at all brings the empty note.
    for (const Case& c : {Case{13, 0, 12}, Case{2, 1, 2}, Case{0, 0, 0}}) {
        // Has to come before summaryWith, which asks the server for the summary it then alters.
        server.clearKnobs();
        const std::string body = summaryWith(c.people, c.pending);
        PhotoAiCenterPage* page = open(body.c_str());
        EXPECT_EQ(page->findChildren<QWidget*>("person").size(), c.tiles) << c.people;
        EXPECT_EQ(page->findChild<QWidget*>("pendingFaces") != nullptr, c.pending > 0);
        EXPECT_EQ(page->findChild<QWidget*>("noPeople") != nullptr, c.people == 0);
    }
    // Counts over all three rounds, as the people built here have no cover.
    EXPECT_EQ(requestsTo("/api/v1/files/thumb"), 0) << "people without a cover ask for no image";
}

TEST_F(PhotoAiCenterTest, EntriesTakeThreeColumnsFrom520PixelsAndAFailureOffersARetry) {
    EXPECT_EQ(PhotoAiCenterPage::entryColumns(519), 2);
    EXPECT_EQ(PhotoAiCenterPage::entryColumns(520), 3);
    // Good for one request only, so the first load fails and the retry gets the server's real
    // answer.
    server.addKnob({.pathRegex = "/api/v1/photo/home/summary", .method = "GET", .status = 500, .body = R"({"message":"no summary"})", .times = 1});
    PhotoAiCenterPage* page = open();
    auto* error = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(error);
    error->findChild<QAbstractButton*>()->click();
    // Both are needed: the entries have come back and the error view has gone.
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("aiEntryGrid") != nullptr && !page->findChild<ui::NasErrorState*>(); }));
}

// On a phone-wide window the names of the three memory tiles show whole, in either language (a long one wraps).
TEST_F(PhotoAiCenterTest, TheMemoryTilesNamesShowWholeAtPhoneWidth) {
    for (const char* locale : {"en-US", "zh-CN"}) {
        // The language is shared by the whole process, hence the return to English after the loop.
        runTask(I18n::instance().load(QLatin1String(locale)));
        auto* page = host(new PhotoAiCenterPage(context(), [](const QString&) {}), QSize(420, 800));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        // Gives the layout time to settle, since whether a text is cut depends on the final
        // widths.
        spinFor(30ms);
        for (const char* id : {"recall:memory", "recall:tickets", "recall:year"}) {
            QWidget* tile = page->findChild<QWidget*>(QLatin1String(id));
            ASSERT_TRUE(tile) << id;
            // Each text reported as cut is its own failure, so one run lists them all; an empty
            // list passes.
            for (const QString& text : cutTexts(tile)) ADD_FAILURE() << locale << ": " << text.toStdString();
        }
        // Drops the window so that the next language starts from a newly built page.
        window.reset();
    }
    runTask(I18n::instance().load(QStringLiteral("en-US")));
}

}  // namespace
}  // namespace nas::test
