// The history, favourites and series pages against the stand-in.
#include "features/video/pages/video_favorites_page.h"
#include "features/video/pages/video_history_page.h"
#include "features/video/pages/video_series_page.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_core/detached_task.h"
#include "support/page_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// The page under test is hosted in a window together with a snack host, so host() has to run
// before a test touches window or snacks. The pages load by themselves once created: tests wait
// for loading() to turn false, and server knobs meant for the first load are added before host().
// Checks then go two ways, through the widgets found by object name under the window and through
// the requests the server recorded.
class VideoPagesTest : public SignedInPageTest {
protected:
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;
    ui::NasSnackHost* snacks = nullptr;

    template <class Page>
    Page* host(Page* page) {
        window = hostPage(page, ui::NasBrightness::light);
        snacks = ui::NasSnackHost::install(window.get());
        return page;
    }
    // Reads the server's whole request log for the test, so counts only grow and callers compare
    // against an earlier count. The path must match exactly with the query left out: the clear
    // endpoint isn't counted with the list endpoint.
    std::vector<QUrlQuery> queriesOf(const char* path) const {
        std::vector<QUrlQuery> out;
        for (const auto& request : server.requests()) {
            const QUrl url(QString::fromStdString(request.target));
            if (url.path() == QLatin1String(path)) out.emplace_back(url);
        }
        return out;
    }
};

TEST_F(VideoPagesTest, HistoryFiltersByStateAndADismissedSheetChangesNothing) {
    auto* page = host(new VideoHistoryPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_FALSE(page->items().empty());
    auto first = queriesOf("/api/v1/video/progress/list");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].queryItemValue("state"), "all") << "the state is always sent";
    EXPECT_EQ(first[0].queryItemValue("limit"), "200");
    EXPECT_FALSE(first[0].hasQueryItem("libraryId"));

    page->openStateSheet();
    auto* sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("videoHistoryStateSheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    // Nothing signals that a request was not sent, so the test gives a stray reload time to reach
    // the server before counting.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(queriesOf("/api/v1/video/progress/list").size(), 1u);

    page->openStateSheet();
    window->findChild<ui::NasActionSheet*>(QStringLiteral("videoHistoryStateSheet"))->choose(2);
    // The request is logged before its answer is in the page, so the count alone would let the
    // checks below read the old items.
    ASSERT_TRUE(spinUntil([&] { return queriesOf("/api/v1/video/progress/list").size() == 2 && !page->loading(); }));
    EXPECT_EQ(queriesOf("/api/v1/video/progress/list").back().queryItemValue("state"), "finished");
    // The finished state is expected to hold entries from 95 percent upwards, not just those at
    // 100.
    for (const auto& item : page->items()) EXPECT_GE(item.percent, 95) << item.itemId.toStdString();
    page->openStateSheet();
    window->findChild<ui::NasActionSheet*>(QStringLiteral("videoHistoryStateSheet"))->choose(2);
    EXPECT_TRUE(spinUntil([&] { return queriesOf("/api/v1/video/progress/list").size() == 3; })) << "the current state reloads too";
}

TEST_F(VideoPagesTest, HistoryClearsAfterConfirmingAndAFailedLoadOffersARetry) {
    auto* page = host(new VideoHistoryPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    const size_t before = page->items().size();
    // clear() stays suspended on its confirm dialog, so it is started detached; waiting for it
    // here would block before the button could be clicked.
    runDetached(page->clear(true));
    ui::NasConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (confirm = window->findChild<ui::NasConfirmDialog*>()) != nullptr; }));
    confirm->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing() && !page->loading(); }));
    EXPECT_EQ(snacks->currentText(), "Cleared 1 entry");
    // The expected size is one less than before, matching the single entry the snack reports.
    ASSERT_TRUE(spinUntil([&] { return page->items().size() == before - 1; }));

    // The knob answers one request only: the load fails, and the retry click then gets the
    // server's real list.
    server.addKnob({.pathRegex = "^/api/v1/video/progress/list$", .status = 500, .body = R"({"error":"offline"})", .times = 1});
    runDetached(page->load());
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->error(); }));
    auto* failed = window->findChild<ui::NasErrorState*>(QStringLiteral("videoPageError"));
    ASSERT_NE(failed, nullptr);
    failed->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    // The count still includes the clearing above, so the retry brought back the server's current
    // list.
    EXPECT_EQ(page->items().size(), before - 1);
}

TEST_F(VideoPagesTest, FavouritesShowTheSeriesRailAboveTheGridAndSurviveAFailedSeriesList) {
    auto* page = host(new VideoFavoritesPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    ASSERT_FALSE(page->series().empty());
    auto* card = window->findChild<ui::NasCard*>(QStringLiteral("videoSeriesCard:Harbor Lights"));
    ASSERT_NE(card, nullptr);
    QString opened;
    // Name and cover are joined with a bar so one comparison checks both; a missing cover would
    // leave nothing after the bar.
    QObject::connect(page, &VideoFavoritesPage::seriesActivated, [&](const QString& name, const std::optional<QString>& cover) {
        opened = name + "|" + cover.value_or(QString());
    });
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_EQ(opened, QStringLiteral("Harbor Lights|e1"));

    // Without a times limit this failure holds for the later requests too. Only the series list is
    // refused, and the favourites request still succeeds, which is why the page reports no error.
    server.addKnob({.pathRegex = "^/api/v1/video/series/favorites$", .status = 500, .body = R"({"error":"x"})"});
    runTask(page->load());
    EXPECT_FALSE(page->error()) << "a failed series list only hides the rail";
    EXPECT_TRUE(page->series().empty());
    // findChild also returns hidden widgets, so a null result means the rail has left the widget
    // tree.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoSeriesRail")), nullptr);
}

TEST_F(VideoPagesTest, TheSeriesPageListsSeriesOrSaysThereAreNone) {
    auto* page = host(new VideoSeriesPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_FALSE(page->series().empty());
    // The row's object name is built from the first loaded series, so the test doesn't depend on a
    // particular title.
    const QString name = page->series().front().name;
    auto* row = window->findChild<QWidget*>("videoSeriesRow:" + name);
    ASSERT_NE(row, nullptr);
    QString opened;
    QObject::connect(page, &VideoSeriesPage::seriesActivated, [&](const QString& series, const std::optional<QString>&) { opened = series; });
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(opened, name) << "a row opens its series";
    // An empty list with status 200 is a valid answer and must lead to the empty note.
    server.addKnob({.pathRegex = "^/api/v1/video/series$", .status = 200, .body = R"({"items":[]})"});
    runTask(page->load());
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("videoPageEmpty")), nullptr);
}

TEST_F(VideoPagesTest, HistoryAsksBeforeClearingAndReportsEvenNothingCleared) {
    auto* page = host(new VideoHistoryPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    page->openClearMenu();
    auto* menu = window->findChild<ui::NasMenuPopup*>(QStringLiteral("videoHistoryClearMenu"));
    ASSERT_NE(menu, nullptr);
    menu->activate(1);  // all
    ui::NasConfirmDialog* confirm = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (confirm = window->findChild<ui::NasConfirmDialog*>()) != nullptr; }));
    EXPECT_EQ(confirm->confirmButton()->text(), tr(QStringLiteral("common.delete")));
    // The cancelled dialog may remain a child of the window for a while. The QPointer turns null
    // when it is deleted, so comparing against it later never touches a dead object.
    QPointer<ui::NasConfirmDialog> cancelled = confirm;
    confirm->cancelButton()->click();
    spinFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(queriesOf("/api/v1/video/progress/clear").empty()) << "a cancelled question sends nothing";

    server.addKnob({.pathRegex = "^/api/v1/video/progress/clear$", .status = 200, .body = R"({"cleared":0})", .times = 1});
    // The baseline is taken after the first load, so exactly one further list request proves the
    // reload.
    const size_t loads = queriesOf("/api/v1/video/progress/list").size();
    runDetached(page->clear(true));
    // Returns a confirm dialog other than the cancelled one, or null while there is none. A plain
    // findChild could return the old dialog, and the click below would then go to the wrong
    // question.
    const auto fresh = [&] {
        for (auto* dialog : window->findChildren<ui::NasConfirmDialog*>())
            if (dialog != cancelled.data()) return dialog;
        return static_cast<ui::NasConfirmDialog*>(nullptr);
    };
    ASSERT_TRUE(spinUntil([&] { return (confirm = fresh()) != nullptr; }));
    confirm->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), tr(QStringLiteral("video.history.cleared"), {{QStringLiteral("n"), 0}}));
    EXPECT_TRUE(spinUntil([&] { return queriesOf("/api/v1/video/progress/list").size() == loads + 1; })) << "a count of 0 still reloads";
}

TEST_F(VideoPagesTest, HistoryRowsFillTheirBarWithinBoundsAndPrintTheRawPercent) {
    // One entry lies above the range and one below it: 150 must fill the bar to 100 and -5 must
    // leave it at 0. The knob is in place before the page is created, because the page's own first
    // load has to receive it.
    server.addKnob({.pathRegex = "^/api/v1/video/progress/list$", .status = 200,
                    .body = R"({"items":[{"itemId":"m1","title":"Over","position":"01:00","percent":150,"updatedAt":1},)"
                            R"({"itemId":"m2","title":"Under","position":"00:00","percent":-5,"updatedAt":1}]})"});
    auto* page = host(new VideoHistoryPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    auto* over = window->findChild<QWidget*>(QStringLiteral("videoHistoryRow:m1"));
    auto* under = window->findChild<QWidget*>(QStringLiteral("videoHistoryRow:m2"));
    ASSERT_TRUE(over && under);
    EXPECT_EQ(over->findChild<QProgressBar*>()->value(), 100);
    EXPECT_EQ(under->findChild<QProgressBar*>()->value(), 0);
    bool raw = false;
    // A row holds several labels without names to look them up by, so the flag becomes true if one
    // of them has the exact text. That text keeps 150%, although the bar stops at 100.
    for (QLabel* label : over->findChildren<QLabel*>()) raw = raw || label->text() == QStringLiteral("01:00 · 150%");
    EXPECT_TRUE(raw);
}

TEST(VideoHistoryTexts, SavedSecondsReadAsAClockTimeAndOtherTextStaysAsSaved) {
    struct Case {
        const char* saved;
        const char* shown;
    };
    // Plain seconds become a clock: 2400 is 40 minutes, 1200.5 loses its fraction and gives 20:00,
    // and 3725 is 1 hour, 2 minutes and 5 seconds, with the spaces around it ignored. The hour
    // appears only when there is one. Text that is already a clock, empty, negative, not a number
    // or far too large comes back unchanged.
    for (const Case& c : {Case{"2400", "40:00"}, Case{"1200.5", "20:00"}, Case{"0", "00:00"}, Case{" 3725 ", "1:02:05"},
                          Case{"01:00", "01:00"}, Case{"", ""}, Case{"-5", "-5"}, Case{"nan", "nan"}, Case{"1e300", "1e300"}})
        EXPECT_EQ(historyPositionText(QString::fromLatin1(c.saved)), QString::fromLatin1(c.shown)) << c.saved;
}

TEST_F(VideoPagesTest, AFavouriteTileTakesItsItemOutAndOffersTheItemMenu) {
    auto* page = host(new VideoFavoritesPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    ASSERT_GE(page->items().size(), 2u);
    // A copy and not a reference, because the item is still needed after the page has replaced its
    // list.
    const VideoItem first = page->items().front();
    auto* tile = window->findChild<QWidget*>("videoFavoriteTile:" + first.id);
    ASSERT_NE(tile, nullptr);
    EXPECT_LE(tile->width(), 180);
    // The tile is at most 180 wide with a width to height ratio of about 0.72, so a full-width
    // tile is about 250 high.
    EXPECT_NEAR(double(tile->width()) / tile->height(), 0.72, 0.02);

    // The event is built by hand with both the local and the global position. sendEvent delivers
    // it before returning, so the menu can be looked up on the next line without waiting.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), tile->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(tile, &menuEvent);
    auto* menu = window->findChild<ui::NasMenuPopup*>(QStringLiteral("videoFavoriteMenu"));
    ASSERT_NE(menu, nullptr);
    menu->close();

    // Only the first attempt is refused; the heart click further down has to get through to the
    // server.
    server.addKnob({.pathRegex = "^/api/v1/video/favorites/set$", .status = 500, .body = R"({"error":"locked"})", .times = 1});
    runTask(page->remove(first));
    EXPECT_TRUE(snacks->isShowing()) << "a refusal is told";
    // After the refusal the item must still be at the front, not dropped ahead of the server's
    // answer and then lost.
    EXPECT_EQ(page->items().front().id, first.id);

    // The search starts from the tile found before the refusal, so a failed removal must leave
    // that widget alive.
    auto* heart = tile->findChild<QWidget*>(QStringLiteral("videoFavoriteRemove"));
    ASSERT_NE(heart, nullptr);
    QTest::mouseClick(heart, Qt::LeftButton, {}, heart->rect().center());
    // Looks the item up by id, since removing it moves the others to new positions.
    const auto listed = [&] {
        return std::any_of(page->items().begin(), page->items().end(), [&](const VideoItem& item) { return item.id == first.id; });
    };
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !listed(); }));
    bool sentFalse = false;
    for (const auto& request : server.requests())
        if (request.target == "/api/v1/video/favorites/set") {
            const auto body = nlohmann::json::parse(request.body);
            // The value is overwritten for each matching request, so it ends up describing the
            // last one, the heart click, and not the refused attempt before it. The ids are
            // compared as a whole array: the request must name this item and no other.
            sentFalse = body["favorite"] == false && body["ids"] == nlohmann::json::array({first.id.toStdString()});
        }
    EXPECT_TRUE(sentFalse);
}

TEST_F(VideoPagesTest, FavouriteSeriesWithoutItemsShowTheRailOverACentredNote) {
    // Only the item list is emptied, and before the page exists; the series favourites still come
    // from the server.
    server.addKnob({.pathRegex = "^/api/v1/video/favorites$", .status = 200, .body = R"({"items":[]})"});
    auto* page = host(new VideoFavoritesPage(*session));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("videoSeriesRail")), nullptr);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("videoFavoritesNoItems")), nullptr);
    // The page-wide empty state is for a page with nothing at all. Here the rail has content, so
    // the smaller note takes its place and the two must not appear together.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoPageEmpty")), nullptr);
}

// Each case runs the same race on another page. The functions take a plain QWidget and cast it
// back to the page type that make() created, so the functions of one case must all name the same
// class.
TEST_F(VideoPagesTest, AnOlderAnswerArrivingLastIsDropped) {
    // The first load of each page answers late with nothing; the reload right after it answers at once.
    const struct {
        const char* path;
        std::function<QWidget*()> make;
        std::function<bool(QWidget*)> loaded;
        std::function<bool(QWidget*)> listed;
        std::function<void(QWidget*)> reload;
    } cases[] = {
        {"^/api/v1/video/favorites$", [this]() -> QWidget* { return new VideoFavoritesPage(*session); },
         [](QWidget* w) { return !static_cast<VideoFavoritesPage*>(w)->loading(); },
         [](QWidget* w) { return !static_cast<VideoFavoritesPage*>(w)->items().empty(); },
         [](QWidget* w) { runDetached(static_cast<VideoFavoritesPage*>(w)->load()); }},
        {"^/api/v1/video/series$", [this]() -> QWidget* { return new VideoSeriesPage(*session); },
         [](QWidget* w) { return !static_cast<VideoSeriesPage*>(w)->loading(); },
         [](QWidget* w) { return !static_cast<VideoSeriesPage*>(w)->series().empty(); },
         [](QWidget* w) { runDetached(static_cast<VideoSeriesPage*>(w)->load()); }},
    };
    for (const auto& c : cases) {
        // The knob delays one answer by 700 ms and is used up by the page's first load, so the
        // reload gets the real list at once.
        server.addKnob({.pathRegex = c.path, .latencyMs = 700, .status = 200, .body = R"({"items":[]})", .times = 1});
        // Hosting the next page replaces the window of the case before it.
        QWidget* page = host(c.make());
        // This wait lets the first load reach the server and take the knob. If the reload came
        // first, it would get the slow empty answer itself and the order would be reversed.
        spinFor(std::chrono::milliseconds(100));
        c.reload(page);
        ASSERT_TRUE(spinUntil([&] { return c.loaded(page) && c.listed(page); })) << c.path;
        // The late answer is due about 700 ms after the first load, and 100 ms of that has passed
        // before the reload. Waiting 900 ms more lets it arrive, so the last check sees what the
        // page did with it.
        spinFor(std::chrono::milliseconds(900));
        EXPECT_TRUE(c.listed(page)) << c.path << ": the late empty answer must not replace the newer list";
    }
}

}  // namespace
}  // namespace nas::test
