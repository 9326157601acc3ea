// The video home against the stand-in: its rows, the empty, failed and stale loads, the library chips of a narrow
// window, opening pictures over their row and the reload after a video scan.
#include "features/video/cards/video_poster_card.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "features/video/list/video_list_view.h"
#include "features/video/shell/video_home_page.h"
#include "features/video/shell/video_home_rows.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/layout/rows_over_turns.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "support/page_fixture.h"
#include "testserver/data/video_home_sources.h"
#include "testserver/data/video_library.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using Json = nlohmann::ordered_json;

// Drives a real VideoHomePage against the test server and checks the widgets it builds, the
// requests it sends and the ids it navigates to. Tests start with open(), which hosts the page in
// a window and waits for the first load. They then find widgets by object name and compare counts
// of recorded requests before and after an action. A knob replaces a route's answer, so it has to
// be added before the request it is meant for. The server's state is shared with the server
// itself, hence the mutex around direct access to it.
class VideoHomePageTest : public SignedInPageTest {
protected:
    // The session is read when the lambda runs, not here: member initializers run before SetUp(),
    // so nothing may touch the session at this point.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;
    VideoHomePage* home = nullptr;
    // Ids handed to the navigation callback, in click order. The list stays empty if open() was
    // called with inShell false.
    QStringList opened;
    // How often the home said all its rows were built.
    int builds = 0;

    // The base class goes first because its server is used right after. The sources have to be in
    // the state before open() triggers the first load.
    void SetUp() override {
        SignedInPageTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        testserver::addVideoHomeSources(server.state());
    }
    // The page was given a reference to the session and a pointer to the image loader, so the
    // window goes while both still exist. Left to the member's destructor, it would go only after
    // the base class has torn down.
    void TearDown() override {
        window.reset();
        SignedInPageTest::TearDown();
    }
    // Shows the home and waits for its first load and, unless it failed, all its rows.
    void open(int width = 1200, bool inShell = true, int height = 800) {
        // Stays empty outside the shell, so the page is built without a navigation callback.
        VideoNavigate navigate;
        if (inShell) navigate = [this](const QString& id) { opened << id; };
        home = new VideoHomePage(*session, navigate, nullptr, &images);
        // Connected before the page is hosted, so that the very first rowsBuilt is counted too.
        QObject::connect(home, &VideoHomePage::rowsBuilt, [this] { ++builds; });
        window = hostPage(home, ui::NasBrightness::light, QSize(width, height));
        // A failed load reports no rows, so an error has to end the wait as well. A failed ASSERT
        // leaves only this helper, not the test that called it; tests therefore check error()
        // themselves.
        ASSERT_TRUE(spinUntil([&] { return !home->loading() && (home->error() || builds > 0); }));
    }
    // The names of the list's rows, top to bottom.
    QStringList rowNames() const {
        QStringList names;
        auto* list = child<QScrollArea>(QStringLiteral("videoHomeList"));
        // Without a list, as on the error page, the result is empty rather than a crash.
        if (!list) return names;
        QLayout* rows = list->widget()->layout();
        // Layout items that hold no widget, such as the closing stretch, are skipped. The number
        // of names can therefore be smaller than the layout's count.
        for (int i = 0; i < rows->count(); ++i)
            if (QWidget* row = rows->itemAt(i)->widget()) names << row->objectName();
        return names;
    }
    static std::string joined(const QStringList& names) { return names.join(QLatin1Char(' ')).toStdString(); }
    // Compares the path alone, so a query string does not matter. The count covers the whole test
    // so far, which is why callers take a number before an action and compare against it
    // afterwards.
    size_t asked(const char* path) const {
        size_t n = 0;
        for (const auto& request : server.requests())
            if (QUrl(QString::fromStdString(request.target)).path() == QLatin1String(path)) ++n;
        return n;
    }
    // The stand-in's library list without the libraries named.
    std::string librariesWithout(std::initializer_list<const char*> dropped) {
        // Held until the text is built, since the loop reads the live library list.
        std::lock_guard lock(server.state().mutex);
        Json items = Json::array();
        for (const Json& library : server.state().slot<testserver::VideoLibrary>().libraries)
            if (std::none_of(dropped.begin(), dropped.end(), [&](const char* id) { return library["id"] == id; })) items.push_back(library);
        // The same shape as the libraries route's answer, an object with an "items" array, so the
        // text can serve directly as a knob's body.
        return Json{{"items", items}}.dump();
    }
    // Searches the whole tree below the page and gives nullptr if nothing matches. While a reload
    // is under way two lists carry the same name, and this returns just one of them.
    template <class T>
    T* child(const QString& name) const { return home->findChild<T*>(name); }
};

// A missing section yields an empty list, so a row that was not built shows up as a failed check
// instead of a null access.
QList<VideoPosterCard*> cardsIn(QWidget* section) { return section ? section->findChildren<VideoPosterCard*>() : QList<VideoPosterCard*>{}; }

TEST_F(VideoHomePageTest, TheRowsShowSourcesRecommendationsProgressAndWhatEachLibraryAdded) {
    open();
    ASSERT_FALSE(home->error());
    EXPECT_NE(child<QWidget>(QStringLiteral("videoHomeStats")), nullptr);
    auto* pictures = child<VideoHomeSourceTile>(QStringLiteral("videoHomeSource:lib-img"));
    auto* movies = child<VideoHomeSourceTile>(QStringLiteral("videoHomeSource:lib-movie"));
    auto* archive = child<VideoHomeSourceTile>(QStringLiteral("videoHomeSource:lib-archive"));
    ASSERT_TRUE(pictures && movies && archive);
    // The path travels as a query value, so its leading slash arrives percent-encoded as %2F.
    EXPECT_TRUE(pictures->coverUrl().contains(QStringLiteral("/api/v1/files/thumb?path=%2F"))) << pictures->coverUrl().toStdString();
    EXPECT_TRUE(pictures->coverUrl().endsWith(QStringLiteral("&size=240")));
    EXPECT_TRUE(movies->coverUrl().contains(QStringLiteral("/api/v1/video/art?id="))) << "no cover file: the art of its first item";
    EXPECT_TRUE(archive->coverUrl().isEmpty()) << "an empty library has no cover: the movie icon";
    EXPECT_TRUE(archive->showsOffline());
    EXPECT_FALSE(movies->showsOffline());
    EXPECT_NE(archive->findChild<QWidget*>(QStringLiteral("videoHomeSourceOffline")), nullptr);

    EXPECT_NE(child<QWidget>(QStringLiteral("videoHomeRecommend")), nullptr);
    EXPECT_FALSE(cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-movie"))).isEmpty());
    EXPECT_EQ(child<QWidget>(QStringLiteral("videoHomeRecent:lib-archive")), nullptr) << "a library that added nothing gets no row";
    // The row was checked to be non-empty above; otherwise this loop could pass without looking at
    // a single card.
    for (VideoPosterCard* card : cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-movie")))) {
        // The window is 1200 wide, and from 900 on a poster is 136 wide.
        EXPECT_EQ(card->width(), 136);
        EXPECT_FALSE(card->inputs().progress) << "recent additions show no progress";
    }

    QTest::mouseClick(movies, Qt::LeftButton, {}, movies->rect().center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("lib:lib-movie")}) << "inside the shell a source opens its navigation entry";

    // An item action that changed something reloads the home.
    const size_t loads = asked("/api/v1/video/home");
    // runTask() waits for the action to end, reload included, so the counts can be compared at
    // once. One watch request and one further home request are expected.
    runTask(home->_runItemAction(cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-movie"))).front()->item(), QStringLiteral("watched")));
    EXPECT_EQ(asked("/api/v1/video/watch"), 1u);
    EXPECT_EQ(asked("/api/v1/video/home"), loads + 1);
}

TEST_F(VideoHomePageTest, RowsBelowTheFirstScreenFollowInOrderAndARebuildStartsThemAfresh) {
    // A short window: its first screen holds only the first rows.
    open(1200, true, 300);
    ASSERT_FALSE(home->error());
    // Built from the answer the page received, not from a fixed list: the continue row needs
    // recent plays, and a library's row needs at least one item. The test data can then grow
    // without breaking the order check.
    QStringList expected{QStringLiteral("videoHomeStats"), QStringLiteral("videoHomeSources"), QStringLiteral("videoHomeRecommend")};
    if (!home->home()->recentPlay.empty()) expected << QStringLiteral("videoHomeContinue");
    for (const VideoHomeLibraryRow& row : home->home()->recentAdd)
        if (!row.items.empty()) expected << QStringLiteral("videoHomeRecent:") + row.libraryId;
    EXPECT_EQ(joined(rowNames()), joined(expected));
    ASSERT_EQ(builds, 1);

    // Another width class builds the rows again: the first screen at once, the rest on later turns.
    window->resize(1000, 300);
    // Read right after the resize, without running the event loop. The rows left for later turns
    // cannot have arrived yet, so this is exactly what the resize built at once. From 1200 to 1000
    // the poster width stays 136 but the hero width drops from 360 to 320, which is enough for a
    // rebuild.
    const QStringList firstScreen = rowNames();
    EXPECT_LT(firstScreen.size(), expected.size());
    EXPECT_EQ(joined(firstScreen), joined(expected.mid(0, firstScreen.size())));
    EXPECT_EQ(builds, 1) << "not every row is in yet";

    // Rebuilt again before those rows came: only the newest build's rows, each once and in order.
    window->resize(800, 300);
    ASSERT_TRUE(spinUntil([&] { return builds > 1; }));
    EXPECT_EQ(joined(rowNames()), joined(expected));
    // Searches the whole page, not just one list, so a row left over from the build that was cut
    // short would raise the count to 2.
    for (const QString& name : expected) EXPECT_EQ(home->findChildren<QWidget*>(name).size(), 1) << name.toStdString();
    for (VideoPosterCard* card : home->findChildren<VideoPosterCard*>()) EXPECT_EQ(card->width(), 120) << "a card of an older build";
    // Gives the build that was cut short time to report itself. The count has to stay at 2: one
    // from open() and one from the newest build.
    spinFor(std::chrono::milliseconds(200));
    EXPECT_EQ(builds, 2) << "the stopped build never finishes";
}

TEST_F(VideoHomePageTest, AReloadKeepsTheShownListUntilTheNewOnesFirstScreenIsIn) {
    open(1200, true, 300);
    const QStringList all = rowNames();
    // A QPointer, because the reload may delete this list; it then turns null instead of dangling.
    QPointer<QScrollArea> before = child<QScrollArea>(QStringLiteral("videoHomeList"));
    ASSERT_NE(before, nullptr);
    // Looked at on every turn while the new rows come: one list shown, and never one shorter than the page while
    // rows are still to come (a blank bottom).
    QStringList faults;
    QTimer everyTurn;
    // An interval of zero fires on each turn of the event loop, which catches states too brief for
    // a single look afterwards.
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        QList<QScrollArea*> shown;
        for (QScrollArea* list : home->findChildren<QScrollArea*>(QStringLiteral("videoHomeList")))
            if (list->isVisible()) shown << list;
        if (shown.size() != 1) {
            faults << QStringLiteral("%1 lists shown").arg(shown.size());
            return;
        }
        // The rows and the closing stretch.
        const bool complete = shown.front()->widget()->layout()->count() > all.size();
        // Until the list is complete, its content has to be at least as tall as the page. Once
        // complete, a short list is fine, since no more rows follow.
        if (!complete && shown.front()->widget()->sizeHint().height() < home->height()) faults << QStringLiteral("a short list");
    });
    // The new list comes on screen on a turn after the one that built the last row of its first screen (that turn
    // does not also lay it out and paint it), and the rows are reported built only once it is shown.
    auto newList = [&]() -> QScrollArea* {
        // Takes whichever list is not the old one. Once the old list is deleted, the QPointer is
        // null and the remaining list matches.
        for (QScrollArea* list : home->findChildren<QScrollArea*>(QStringLiteral("videoHomeList")))
            if (list != before) return list;
        return nullptr;
    };
    auto* rowsOverTurns = home->findChild<ui::RowsOverTurns*>();
    ASSERT_NE(rowsOverTurns, nullptr);
    int firstScreensIn = 0;
    // Starts true and can only turn false, so it would also hold if the signal never came. The
    // check that firstScreensIn is 1 rules that out.
    bool hiddenWhenItsFirstScreenWasIn = true;
    QObject::connect(rowsOverTurns, &ui::RowsOverTurns::firstScreenDone, home, [&] {
        ++firstScreensIn;
        if (QScrollArea* list = newList(); !list || list->isVisible()) hiddenWhenItsFirstScreenWasIn = false;
    });
    // The opposite start: false until rowsBuilt arrives with the new list on screen.
    bool shownWhenBuilt = false;
    QObject::connect(home, &VideoHomePage::rowsBuilt, home, [&] {
        if (QScrollArea* list = newList(); list && list->isVisible()) shownWhenBuilt = true;
    });
    // Started before the reload, so that the turns in which the answer is still awaited are
    // watched too.
    everyTurn.start();
    // Not awaited here; the spin below runs the event loop that the load, the rows and the timer
    // share.
    runDetached(home->_load());
    ASSERT_TRUE(spinUntil([&] { return builds > 1; }));
    everyTurn.stop();
    EXPECT_TRUE(faults.isEmpty()) << joined(faults);
    // Either outcome will do: the old list has been deleted already, or it is hidden and waiting
    // for that.
    EXPECT_TRUE(before.isNull() || !before->isVisible()) << "the old list gave way";
    EXPECT_EQ(firstScreensIn, 1);
    EXPECT_TRUE(hiddenWhenItsFirstScreenWasIn);
    EXPECT_TRUE(shownWhenBuilt);
    EXPECT_EQ(joined(rowNames()), joined(all));
}

TEST_F(VideoHomePageTest, TheContinueRowShowsEachItemsLatestProgress) {
    Json item = Json::object();
    {
        std::lock_guard lock(server.state().mutex);
        item = *server.state().slot<testserver::VideoLibrary>().find("m1");
    }
    // The same item under another id. No progress entry names m9, so its card has to come out
    // without progress.
    Json other = item;
    other["id"] = "m9";
    // Two entries for m1, 20 percent and then 37. Taking the first would give 0.20, taking the
    // last gives 0.37.
    const Json body = {{"sources", Json::array()}, {"recommend", Json::array()}, {"recentPlay", {item, other}}, {"recentAdd", Json::array()},
                       {"progress", {{{"itemId", "m1"}, {"position", "5"}, {"percent", 20}, {"updatedAt", 1}},
                                     {{"itemId", "m1"}, {"position", "9"}, {"percent", 37}, {"updatedAt", 2}}}}};
    server.addKnob({.pathRegex = "^/api/v1/video/home$", .status = 200, .body = body.dump()});
    // 479 is the widest window that still gets the 104 wide posters; at 480 they become 120.
    open(479);
    const auto cards = cardsIn(child<QWidget>(QStringLiteral("videoHomeContinue")));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->width(), 104);
    ASSERT_TRUE(cards[0]->inputs().progress);
    EXPECT_DOUBLE_EQ(*cards[0]->inputs().progress, 0.37) << "the later entry of an item wins";
    // Absent progress is an empty optional, not a value of 0.
    EXPECT_FALSE(cards[1]->inputs().progress) << "an item without progress shows none";
}

TEST_F(VideoHomePageTest, EmptyListsShowTheEmptyStateOnlyWithoutLibraries) {
    const std::string nothing = R"({"sources":[],"recommend":[],"recentPlay":[],"recentAdd":[],"progress":[]})";
    server.addKnob({.pathRegex = "^/api/v1/video/home$", .status = 200, .body = nothing});
    // Limited to one answer, while the home knob above has no limit. The second load therefore
    // gets empty rows again but the test server's own libraries.
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .status = 200, .body = R"({"items":[]})", .times = 1});
    open(560);
    EXPECT_NE(child<ui::NasEmptyState>(QStringLiteral("videoHomeEmpty")), nullptr);
    EXPECT_EQ(home->chipBar(), nullptr) << "no libraries, no chips";

    runTask(home->_load());
    EXPECT_EQ(child<ui::NasEmptyState>(QStringLiteral("videoHomeEmpty")), nullptr) << "libraries alone still make a list";
    EXPECT_NE(child<QWidget>(QStringLiteral("videoHomeStats")), nullptr);
    // The answer held no sources, so that row is left out even though the list itself is there.
    EXPECT_EQ(child<QWidget>(QStringLiteral("videoHomeSources")), nullptr);
    ASSERT_NE(home->chipBar(), nullptr) << "a narrow window shows the chips";
    // One chip per library plus the home's own chip at index 0.
    EXPECT_EQ(int(home->chipBar()->chips().size()), int(home->libraries().size()) + 1);
}

TEST_F(VideoHomePageTest, AFailedHomeOffersARetryWhileFailedTotalsAndLibrariesAreIgnored) {
    // Fails once, so the retry reaches the server's normal answer.
    server.addKnob({.pathRegex = "^/api/v1/video/home$", .status = 500, .body = R"({"error":"boom"})", .times = 1});
    // Returns on the error; no rows have been built by then.
    open();
    ASSERT_TRUE(home->error());
    auto* failed = child<ui::NasErrorState>(QStringLiteral("videoPageError"));
    ASSERT_NE(failed, nullptr);

    // Added after the first load, so that the retry finds the home answering while totals and
    // libraries fail. Neither failure may turn the page into an error page.
    server.addKnob({.pathRegex = "^/api/v1/video/stats$", .status = 500, .body = R"({"error":"x"})"});
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .status = 500, .body = R"({"error":"x"})"});
    failed->retryButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !home->error(); }));
    EXPECT_EQ(child<QWidget>(QStringLiteral("videoHomeStats")), nullptr) << "no totals, no line";
    ASSERT_TRUE(home->home());
    // With the library request failed, the list is made from the home's sources, in the same order
    // and number.
    ASSERT_EQ(home->libraries().size(), home->home()->sources.size()) << "the libraries come from the sources";
    EXPECT_EQ(home->libraries().front().id, home->home()->sources.front().id);
}

TEST_F(VideoHomePageTest, OnlyTheNewestReloadIsShown) {
    open();
    const size_t before = asked("/api/v1/video/home");
    const std::string older = R"({"sources":[{"id":"old","name":"Old","libType":"movie","items":1,"onlineState":1,"coverId":null}],)"
                              R"("recommend":[],"recentPlay":[],"recentAdd":[],"progress":[]})";
    // Delays a single answer by 700 ms. The next request is answered normally and so overtakes
    // this one.
    server.addKnob({.pathRegex = "^/api/v1/video/home$", .latencyMs = 700, .status = 200, .body = older, .times = 1});
    runDetached(home->_load());
    // Waits until the slow request has reached the server. Without this, the second load might be
    // the one to take the delayed answer, and the test would check the wrong order.
    ASSERT_TRUE(spinUntil([&] { return asked("/api/v1/video/home") == before + 1; }));
    runDetached(home->_load());
    ASSERT_TRUE(spinUntil([&] { return asked("/api/v1/video/home") == before + 2; }));
    // Longer than the 700 ms delay, so the older answer has arrived and had its chance to replace
    // the newer one.
    spinFor(std::chrono::milliseconds(1200));
    ASSERT_TRUE(home->home());
    EXPECT_NE(home->home()->sources.front().id, QStringLiteral("old")) << "the older answer came last and was dropped";
    EXPECT_EQ(child<QWidget>(QStringLiteral("videoHomeSource:old")), nullptr);
}

TEST_F(VideoHomePageTest, TheChipBarFloatsBelowTheScrolledCardsInANarrowWindow) {
    open(420);
    ui::NasFloatingChips* chips = home->chipBar();
    ASSERT_NE(chips, nullptr);
    // Limited to direct children, so that a stacked widget deeper inside the page is not picked by
    // mistake.
    auto* pages = home->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(pages, nullptr);
    // The last line of the cards scrolls to the pages' bottom edge: the bar must not cover it.
    EXPECT_GT(chips->geometry().top(), pages->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so in a page 800 high the bar may
    // reach 799 at most.
    EXPECT_LE(chips->geometry().bottom(), home->height() - 1);
}

TEST_F(VideoHomePageTest, ChipPagesAreKeptByLibraryAndDroppedWithTheirLibrary) {
    open(560);
    ASSERT_NE(home->chipBar(), nullptr);
    // Turns a library id into its chip index, one more than its place because chip 0 is the home.
    // It reads the page's libraries on each call, so after a reload it gives the new place.
    const auto indexOf = [&](const char* id) {
        for (size_t i = 0; i < home->libraries().size(); ++i)
            if (home->libraries()[i].id == QLatin1String(id)) return int(i) + 1;
        return -1;
    };
    home->chipBar()->chips()[size_t(indexOf("lib-tv"))]->click();
    // Held weakly, so the test can see later when the page is deleted.
    QPointer<QWidget> tvPage = home->chipPage(QStringLiteral("lib-tv"));
    ASSERT_NE(tvPage, nullptr);
    auto* list = qobject_cast<VideoListView*>(tvPage.data());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->config().scope.libraryId, QStringLiteral("lib-tv"));
    EXPECT_TRUE(list->config().embedded);
    EXPECT_TRUE(spinUntil([&] { return tvPage->isVisible(); }));

    // Removing another library can move lib-tv to a different index, which tells a page kept by id
    // from one kept by position.
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .status = 200, .body = librariesWithout({"lib-movie"}), .times = 1});
    runTask(home->_load());
    // Compares pointers: the same widget has to survive, not an equal one built anew.
    EXPECT_EQ(home->chipPage(QStringLiteral("lib-tv")), tvPage.data()) << "the page stays with its library, not its place";
    EXPECT_EQ(home->chipChoice().index, indexOf("lib-tv"));
    EXPECT_EQ(home->chipBar()->selectedIndex(), indexOf("lib-tv"));
    EXPECT_TRUE(tvPage->isVisible());

    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .status = 200, .body = librariesWithout({"lib-tv", "lib-jp", "lib-img", "lib-archive"}),
                    .times = 1});
    runTask(home->_load());
    // Waits, because the deletion need not have happened by the time the load returns.
    EXPECT_TRUE(spinUntil([&] { return tvPage.isNull(); })) << "the page of a vanished library goes";
    // Chip 0 is the home, so the last chip's index equals the number of libraries.
    EXPECT_EQ(home->chipChoice().index, int(home->libraries().size())) << "the chip clamps to the last one";

    window->resize(1200, 800);
    EXPECT_TRUE(spinUntil([&] { return home->chipBar() == nullptr; })) << "a wide window shows the home without chips";
    EXPECT_TRUE(child<QWidget>(QStringLiteral("videoHomeSources"))->isVisible());
}

TEST_F(VideoHomePageTest, PicturesOpenInTheViewerOverTheirRowAndCardsOfferTheItemMenu) {
    open();
    const auto cards = cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-img")));
    ASSERT_GE(cards.size(), 2);
    // Clicks the second card, because an index of 1 proves the position was passed on; 0 could
    // also be a default.
    QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(20, 20));
    VideoMediaViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // The viewer is looked for among all widgets of the application, so the test does not
        // depend on where it is parented.
        for (QWidget* w : QApplication::allWidgets())
            if ((viewer = qobject_cast<VideoMediaViewerPage*>(w)) && viewer->isVisible()) return true;
        return false;
    }));
    EXPECT_EQ(viewer->index(), 1);
    EXPECT_EQ(viewer->count(), int(cards.size()));

    // A picture deleted in the viewer (which then closes) reloads the home.
    const size_t loads = asked("/api/v1/video/home");
    // Copied before the deletion, because the reload replaces the cards and this one cannot be
    // asked afterwards.
    const QString gone = cards[1]->item().id;
    // Started without waiting: the deletion asks for confirmation first, and the test itself has
    // to press that button.
    runDetached(viewer->_delete());
    ui::NasConfirmDialog* question = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (auto* shown : window->findChildren<ui::NasConfirmDialog*>())
            if (shown->isVisible()) question = shown;
        return question != nullptr;
    }));
    question->confirmButton()->click();
    EXPECT_TRUE(spinUntil([&] {
        const auto shown = cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-img")));
        // The row must not be empty, because none_of is true for an empty list and a row that is
        // briefly missing would pass for a deletion.
        return !shown.isEmpty() && std::none_of(shown.begin(), shown.end(), [&](VideoPosterCard* c) { return c->item().id == gone; });
    }));
    EXPECT_EQ(asked("/api/v1/video/home"), loads + 1);

    // Looked up again, since the reload built new cards and the earlier pointers are stale.
    VideoPosterCard* card = cardsIn(child<QWidget>(QStringLiteral("videoHomeRecent:lib-img"))).front();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
    // sendEvent() delivers the event before it returns, so the menu can be looked for without
    // spinning.
    QApplication::sendEvent(card, &menuEvent);
    EXPECT_NE(home->findChild<ui::NasMenuPopup*>(QStringLiteral("videoHomeItemMenu")), nullptr);
}

TEST_F(VideoHomePageTest, AFinishedVideoScanReloadsTheHome) {
    open();
    const size_t before = asked("/api/v1/video/home");
    ASSERT_TRUE(publishHeard("scan.done", Json{{"domain", "video"}}));
    // Asks for more than before rather than exactly one more, so a further reload does not fail
    // the test.
    EXPECT_TRUE(spinUntil([&] { return asked("/api/v1/video/home") > before; }, std::chrono::seconds(15)));
}

}  // namespace
}  // namespace nas::test
