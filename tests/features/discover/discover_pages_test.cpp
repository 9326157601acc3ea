// The discover pages over a scripted server: tab switch, browse modes, footers, card actions and the results sheet.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/browse_card.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_shell_view.h"
#include "features/discover/pt_results_sheet.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;

// A load that got no answer, with the server's words.
KeptFailure failedWith(const char* words) { return KeptFailure::of(discover::ApiResponse{false, std::nullopt, QString::fromUtf8(words), nullptr}); }

// Each test gets its own scripted server and a controller with no page attached. Tests either set
// the controller's values directly, to drive a page without requests, or script a route on the
// server and check what was sent to it. The server is declared first, so it is built before the
// controller and destroyed after it.
class DiscoverPagesTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};

    // The general answers go in first; a test that needs another answer scripts its own route
    // afterwards.
    void SetUp() override { answerTypedRoutes(*fake.server); }

    // Builds cards with consecutive ids from one-item catalogue pages, each turned into the row
    // shape the controller holds. rows(4, 30) gives the ids 30 to 33, so the row at position 2 has
    // id 32. The media kind goes into the page, which lets two rows share an id and still differ.
    static Json rows(int count, qint64 firstId = 1, const char* media = "movie") {
        Json out = Json::array();
        for (int i = 0; i < count; ++i)
            out.push_back(CompatApi::_card(cataloguePage(firstId + i, 1, 1, 1, media)["items"][0]));
        return out;
    }
};

TEST_F(DiscoverPagesTest, TabSwitch) {
    // A name that no page claims, such as "anything", falls back to the discover tab.
    const std::pair<const char*, const char*> cases[] = {
        {"discover", "discoverTab"}, {"anything", "discoverTab"}, {"settings", "discoverSettingsTab"}};
    for (const auto& [tab, name] : cases) {
        // The page comes back without a parent, so the test has to own it.
        std::unique_ptr<QWidget> page(discoverTabContent(controller, tab));
        EXPECT_EQ(page->objectName().toStdString(), name) << tab;
    }
    for (const char* tab : {"pt", "rss", "tasks"}) {
        std::unique_ptr<QWidget> page(discoverTabContent(controller, tab));
        EXPECT_EQ(dynamic_cast<DiscoverTab*>(page.get()), nullptr) << tab;
    }
}

// The tab shows the controller's changes on a turn after them, all of a burst at once.
TEST_F(DiscoverPagesTest, ModesEmptyTextsAndFooter) {
    // What is drawn, shown() and the model, is waited for because it follows on a later turn. The
    // mode, the footer text, the empty text and shownRows() are read straight after a set, so they
    // have to be worked out from the controller's current values.
    DiscoverTab tab(controller);
    controller.loading.set(true);
    EXPECT_TRUE(spinUntil([&] { return tab.shown() == DiscoverTab::Shown::Loading; }));

    controller.items.set(rows(20));
    controller.totalPages.set(5);
    EXPECT_TRUE(spinUntil([&] { return tab.shown() == DiscoverTab::Shown::Grid; }));  // rows stay on show while more pages load
    EXPECT_EQ(tab.model()->rowCount(), 20);
    EXPECT_TRUE(tab.footerVisible());
    // Five pages in all and a load still running: the footer has its place but says nothing yet.
    // Once loading ends and page 5 of 5 is reached, it says there is no more.
    EXPECT_EQ(tab.footerText(), "");
    controller.loading.set(false);
    controller.page.set(5);
    EXPECT_EQ(tab.footerText(), dtr("discover_no_more"));

    // The twenty browse rows are still in the controller here. The tab turns empty because keyword
    // mode shows the search's own rows, and there are none.
    controller.mediaKeyword.set("quiet");
    EXPECT_EQ(tab.mode(), DiscoverTab::Mode::Keyword);
    EXPECT_TRUE(spinUntil([&] { return tab.shown() == DiscoverTab::Shown::Empty; }));
    EXPECT_EQ(tab.emptyText(), dtr("discover_media_search_empty"));
    EXPECT_FALSE(tab.footerVisible());

    controller.mediaSearchError.set(failedWith("search unavailable"));  // a search that got no answer says so
    EXPECT_EQ(tab.emptyText(), nas::tr(QStringLiteral("discover.loadFailed"), {{QStringLiteral("error"), QStringLiteral("search unavailable")}}));

    controller.catalogCode.set("today");  // a catalogue wins over a keyword
    EXPECT_EQ(tab.mode(), DiscoverTab::Mode::Catalog);
    // The failed keyword search is still set at this point; its error must not show through in the
    // catalogue's empty text.
    EXPECT_EQ(tab.emptyText(), dtr("discover_catalog_empty"));
    controller.catalogError.set(failedWith("catalogue unavailable"));
    EXPECT_EQ(tab.emptyText(), nas::tr(QStringLiteral("discover.loadFailed"), {{QStringLiteral("error"), QStringLiteral("catalogue unavailable")}}));
    controller.catalogError.set({});
    controller.catalogItems.set(rows(3, 50));
    // The rows to show are known at once, while the model takes them over on a later turn, so only
    // the second check waits.
    EXPECT_EQ(tab.shownRows().size(), 3u);
    EXPECT_TRUE(spinUntil([&] { return tab.model()->rowCount() == 3; }));
    EXPECT_FALSE(tab.footerVisible());

    // With both the catalogue and the keyword cleared, the tab is back to browsing, and an empty
    // list there uses the same sentence as the footer of the last page.
    controller.catalogCode.set("");
    controller.mediaKeyword.set("");
    controller.items.set(Json::array());
    EXPECT_EQ(tab.emptyText(), dtr("discover_no_more"));
}

// A failure's reason comes from the server: it shows as plain text and wraps in a narrow window.
TEST_F(DiscoverPagesTest, AFailuresReasonShowsAsPlainTextThatWraps) {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    // Resets the language on every way out, including a failed ASSERT that returns early. It is
    // declared before the tab, so the tab is destroyed first and does not see the reset.
    const auto english = qScopeGuard([] { I18n::instance().reset(); });
    DiscoverTab tab(controller);
    tab.resize(420, 800);
    tab.show();
    controller.catalogCode.set("today");
    // The reason carries markup and a long address without spaces: the tag shows whether the label
    // treats it as rich text, the address whether it forces the label wider than the window.
    controller.catalogError.set(failedWith("<b>TransportError</b>: cannot connect to http://127.0.0.1:7841/api/v1/discover/catalog: Connection refused"));
    auto* empty = tab.findChild<QLabel*>("discoverEmpty");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(spinUntil([&] { return !empty->isHidden() && empty->text().contains("<b>"); })) << empty->text().toStdString();
    EXPECT_EQ(empty->textFormat(), Qt::PlainText);
    // The minimum size hint is the narrowest width the label asks for; above 420 it could not fit
    // in this window, however the layout shares out the space.
    EXPECT_LE(empty->minimumSizeHint().width(), 420) << "the reason would be cut off";
}

TEST_F(DiscoverPagesTest, CatalogueBarNamesTheCatalogue) {
    CatalogInfoBar bar(controller);
    // The label is read without a turn of the event loop in between, so the bar has to follow the
    // code at once.
    controller.catalogCode.set("top_rated");
    EXPECT_EQ(bar.labelText(), dtr("discover_catalog_top_rated") + " · " + dtr("discover_catalog_official"));
    controller.catalogCode.set("hot");  // not a TMDB code: the first one stands in
    EXPECT_EQ(bar.labelText(), dtr("discover_catalog_today") + " · " + dtr("discover_catalog_official"));
}

TEST_F(DiscoverPagesTest, HeaderAndFooterScrollWithTheCards) {
    // The factory is static and so shared by every tab. It is set just for the construction of
    // this one and cleared right after, or the tabs of later tests would get a header too. The tab
    // keeps the header it has made.
    DiscoverTab::setHeaderFactory([](DiscoverController&) {
        auto* header = new QLabel(QStringLiteral("filters"));
        header->setFixedHeight(90);
        return header;
    });
    DiscoverTab tab(controller);
    DiscoverTab::setHeaderFactory({});
    tab.resize(900, 600);
    tab.show();
    controller.items.set(Json::array());
    spinFor(std::chrono::milliseconds(20));
    ASSERT_NE(tab.header(), nullptr);
    EXPECT_TRUE(tab.header()->isVisible()) << "the filters stay on show over an empty list";
    EXPECT_EQ(tab.header()->y(), 0);
    EXPECT_EQ(tab.shown(), DiscoverTab::Shown::Empty);
    // The position is mapped into the tab's coordinates, since the label may sit inside other
    // widgets; 90 is the header's fixed height.
    EXPECT_GE(tab.findChild<QLabel*>("discoverEmpty")->mapTo(&tab, QPoint()).y(), 90);

    controller.items.set(rows(60));
    // One page in all, so reaching the end of the bar below has nothing more to load.
    controller.totalPages.set(1);
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(tab.grid()->cardRect(0).top(), 90 + 8) << "the first cards sit under the header";
    auto* bar = tab.grid()->verticalScrollBar();
    bar->setValue(200);
    // Header and cards share one scroll offset. At 200 the header goes from 0 to -200 and the
    // first card from 98 to -102, so the 8 pixel gap between them stays.
    EXPECT_EQ(tab.header()->y(), -200);
    EXPECT_EQ(tab.grid()->cardRect(0).top(), 90 + 8 - 200);
    bar->setValue(bar->maximum());
    const QWidget* footer = tab.findChild<QWidget*>("discoverFooter");
    ASSERT_TRUE(footer->isVisible());
    // Both footer edges are taken in the viewport's coordinates, the same ones cardRect() uses.
    // Its lower edge must lie inside the viewport and its upper edge below card 59, the last of
    // the sixty.
    const int footerBottom = footer->mapTo(tab.grid()->viewport(), QPoint(0, footer->height())).y();
    EXPECT_LE(footerBottom, tab.grid()->viewport()->height()) << "the footer follows the last cards into view";
    EXPECT_GT(footer->mapTo(tab.grid()->viewport(), QPoint()).y(), tab.grid()->cardRect(59).bottom());
}

TEST_F(DiscoverPagesTest, AFailedReloadIsToldWhereTheUserLooks) {
    QWidget window;
    ui::NasSnackHost* snacks = ui::NasSnackHost::install(&window);
    // The window owns the tab. The snack host is installed on that window, which is where the
    // tab's message is expected to appear.
    auto* tab = new DiscoverTab(controller, &window);
    window.resize(900, 600);
    tab->resize(900, 600);
    window.show();
    controller.items.set(rows(60));
    controller.totalPages.set(5);
    spinFor(std::chrono::milliseconds(20));
    const QString told = tr(QStringLiteral("discover.loadFailed"), {{QStringLiteral("error"), QStringLiteral("away")}});
    // Plays a failed load in order: loading starts, the error arrives, loading ends. The short
    // spin then lets the tab react to the whole sequence.
    const auto failLoad = [&] {
        controller.loading.set(true);
        controller.browseError.set(failedWith("away"));
        controller.loading.set(false);
        spinFor(std::chrono::milliseconds(20));
    };

    // At the top the footer is out of view: the cards stay and a snack says why.
    failLoad();
    EXPECT_EQ(tab->shown(), DiscoverTab::Shown::Grid);
    EXPECT_EQ(tab->footerText(), told);
    EXPECT_EQ(snacks->currentText(), told);
    // The first snack has to be gone, or the check for an empty text in the second half would see
    // it.
    snacks->dismissCurrent();
    spinFor(std::chrono::milliseconds(20));

    // At the foot the footer already says it (no further page to load on the way there).
    controller.browseError.set({});
    controller.totalPages.set(1);
    tab->grid()->verticalScrollBar()->setValue(tab->grid()->verticalScrollBar()->maximum());
    spinFor(std::chrono::milliseconds(20));
    failLoad();
    EXPECT_EQ(tab->footerText(), told);
    EXPECT_TRUE(snacks->currentText().isEmpty());
}

TEST_F(DiscoverPagesTest, CardStarCardAndMenu) {
    DiscoverTab tab(controller);
    tab.resize(900, 700);
    tab.show();
    // Ids 30 to 33; the clicks below go to position 1 and the menu to position 2.
    controller.items.set(rows(4, 30));
    spinFor(std::chrono::milliseconds(20));
    QSignalSpy stars(tab.grid(), &DiscoverGridView::starTapped);
    QSignalSpy opened(tab.grid(), &DiscoverGridView::cardOpened);
    const QRect card = tab.grid()->cardRect(1);
    // Two clicks inside the same card, one on the star and one on the poster. Each signal must
    // come exactly once, so a tap on the star does not also open the card.
    QTest::mouseClick(tab.grid()->viewport(), Qt::LeftButton, {}, BrowseCard::starRect(card).center());
    QTest::mouseClick(tab.grid()->viewport(), Qt::LeftButton, {}, BrowseCard::posterRect(card).topLeft() + QPoint(20, 60));
    ASSERT_EQ(stars.size(), 1);
    EXPECT_EQ(stars[0][0].toInt(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toInt(), 1);

    fake.server->on("POST /api/v1/pt/subscriptions/upsert", Json{{"ok", true}});
    tab.showCardMenu(2, tab.mapToGlobal(QPoint(40, 40)));
    ASSERT_NE(tab.cardMenu(), nullptr);
    ASSERT_EQ(tab.cardMenu()->rows().size(), 2u);
    tab.cardMenu()->activate(0);
    ASSERT_TRUE(spinUntil([&] { return !fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").empty(); }));
    // The menu was opened for position 2, and the request carries that row's id, 30 + 2 = 32, not
    // its position.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").back().body["mediaId"], 32);
}

TEST_F(DiscoverPagesTest, StarTogglesByIdAndTypeEvenAfterAReload) {
    DiscoverTab tab(controller);
    // The list becomes film 5, film 6, series 5. The first and the last share an id, so a lookup
    // by id alone would find the film.
    Json list = rows(2, 5, "movie");
    list.push_back(rows(1, 5, "tv")[0]);
    controller.items.set(list);
    // The tap is on the series (position 2); a reload moves it first before the answer comes.
    fake.server->on("POST /api/v1/discover/favorites/set", Json{{"favorite", true}, {"state", "watching"}}, 100);
    tab.tapStar(2);
    Json moved = controller.items();
    // Swapped before the event loop runs again, so the answer meets a list in which position 2 now
    // holds film 5.
    std::swap(moved[0], moved[2]);
    controller.items.set(moved);
    // The request for the favourites serves as the sign that the answer has been dealt with.
    EXPECT_TRUE(spinUntil([&] { return !fake.server->callsTo("GET /api/v1/pt/favorites").empty(); }));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body["mediaType"], "tv");
    EXPECT_EQ(controller.items()[0]["favorited"], true);   // the series, now first
    EXPECT_EQ(controller.items()[2]["favorited"], false);  // the film that took its place
}

TEST_F(DiscoverPagesTest, RowsWithoutAnIdGetNoActions) {
    DiscoverTab tab(controller);
    Json list = rows(1);
    list[0]["id"] = "not-a-number";
    // The catalogue code comes first so that the tab takes its rows from the catalogue list.
    controller.catalogCode.set("today");
    controller.catalogItems.set(list);
    tab.tapStar(0);
    tab.toggleSubscription(0);
    tab.searchTrackers(0);
    spinFor(std::chrono::milliseconds(20));
    // Counts calls to every route from the start of the test, so neither building the tab nor the
    // three actions may send anything.
    EXPECT_TRUE(fake.server->calls.empty());
}

TEST_F(DiscoverPagesTest, ScrollingNearTheEndLoadsOnceAndOnlyWithMorePages) {
    // Echoes the page asked for and starts its ids at page × 100, so page 2 runs from 200 and no
    // two pages share a row. It reports four pages in all, which leaves one unloaded when the
    // scrolling below stops at page 3.
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall& call) {
        const qint64 page = call.query.queryItemValue("page").toLongLong();
        return DiscoverAnswer{200, cataloguePage(page * 100, 20, page, 4), 50};
    });
    runTask(controller.loadBrowse(true));
    DiscoverTab tab(controller);
    tab.resize(900, 600);
    tab.show();
    spinFor(std::chrono::milliseconds(20));
    auto* bar = tab.grid()->verticalScrollBar();
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum() - 1);  // a second notification while the page loads starts nothing
    // Waits for the load to end as well as for the page number. Three calls for three pages then
    // mean that none was asked for twice.
    EXPECT_TRUE(spinUntil([&] { return controller.page() == 3 && !controller.loading(); }));
    EXPECT_EQ(fake.server->callsTo("GET /api/v1/discover/catalog").size(), 3u);
    // Makes the current page the last one; the same scroll to the end must now leave the call
    // count at three.
    controller.totalPages.set(3);
    bar->setValue(bar->maximum());
    spinFor(std::chrono::milliseconds(80));
    EXPECT_EQ(fake.server->callsTo("GET /api/v1/discover/catalog").size(), 3u);
}

TEST_F(DiscoverPagesTest, ResultsSheetSubmitsEachCandidateOnceAndTellsTheOutcome) {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    controller.ptResults.set(Json::parse(
        R"([{"title":"Quiet.Rivers.2019.1080p","site_name":"Lantern","resolution":"1080p","size_bytes":"2147483648","seeders":12,"candidate_id":7},
            {"title":"no site","candidate_id":"x"}])"));
    // The size arrives as text and is still read as a number: 2147483648 is 2 × 1024³, shown as
    // 2.00 GB. In the second row a missing site leaves its place empty and the other missing
    // values become dashes, so the separators stay.
    EXPECT_EQ(PtResultsSheet::detailLine(controller.ptResults()[0]), "Lantern · 1080p · 2.00 GB · ↑12");
    EXPECT_EQ(PtResultsSheet::detailLine(controller.ptResults()[1]), " · - · - · ↑-");

    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* sheet = new PtResultsSheet(controller, &window);
    // The answer is held back, so the second tap below falls while the first is still being sent.
    fake.server->on("POST /api/v1/pt/downloads/submit", Json{{"ok", true}}, 100);
    sheet->submitRow(0);
    sheet->submitRow(0);  // a second tap while sending
    EXPECT_TRUE(sheet->isSending(7));
    EXPECT_TRUE(spinUntil([&] { return sheet->isSubmitted(7); }));
    sheet->submitRow(0);  // and after success
    sheet->submitRow(1);  // no integer candidate id
    spinFor(std::chrono::milliseconds(20));
    // Four calls, one request: the second was stopped by the running send, the third by the
    // success, the fourth by the candidate id "x".
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/submit").size(), 1u);
    EXPECT_EQ(sheet->statusLabel()->text(), nas::tr("discover.sheet.submitted"));

    // New results in the open sheet put candidate 8 in row 0. What was sent is kept by candidate
    // id, so the success of 7 does not block this row.
    controller.ptResults.set(Json::parse(R"([{"title":"other","candidate_id":8}])"));
    fake.server->fail("POST /api/v1/pt/downloads/submit", 409, "already queued");
    sheet->submitRow(0);
    EXPECT_TRUE(spinUntil([&] { return sheet->statusLabel()->text().contains("already queued"); }));
    // A refused candidate is not marked as submitted, and the server's words reach the status
    // line.
    EXPECT_FALSE(sheet->isSubmitted(8));
    // The sheet goes before the language is reset, ahead of the window that would otherwise delete
    // it.
    delete sheet;
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas::test
