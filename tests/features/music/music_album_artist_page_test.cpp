// The album and artist list page: its controller under a tag of its own, the sort it always starts with, the
// letter index and the search field sharing one text, the source filter's key, the phone and wide bars, and a
// failed further page that stops the loading-on until the footer's button.
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/custom_letter_filter.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "music_fixture.h"
#include "nas_ui/paint/plain_text.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::AlbumArtistListController;
using music::AlbumArtistListPage;
using music::AlbumArtistListSortBy;

TEST(AlbumArtistLetterTest, OnlyOneHashOrLatinLetterIsMarked) {
    struct Case {
        const char* search;
        std::optional<QString> letter;
    } cases[] = {{"a", QStringLiteral("A")}, {" k ", QStringLiteral("K")}, {"#", QStringLiteral("#")}, {"ab", std::nullopt},
                 {"1", std::nullopt},        {"", std::nullopt},            {"é", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(music::albumArtistLetterOf(QString::fromUtf8(c.search)), c.letter) << c.search;
}

class MusicAlbumArtistPageTest : public MusicWindowTest {
protected:
    std::function<void()> searchFire;

    void SetUp() override {
        MusicWindowTest::SetUp();
        withLibrary([](auto& lib) {
            lib.bulkTracks = 3000;
            lib.bulkAlbums = 100;
        });
    }
    void TearDown() override {
        music::MusicRegistry::instance().remove<music::MusicDetailRouter>({}, true);
        MusicWindowTest::TearDown();
    }
    AlbumArtistListPage* openPage(const QString& kind, AlbumArtistListSortBy sortBy = AlbumArtistListSortBy::count, bool ascending = false) {
        auto* page = new AlbumArtistListPage(kind, sortBy, ascending, std::make_unique<HandTimer>(searchFire));
        window->layout()->addWidget(page);
        settle(page->controller());
        return page;
    }
    void settle(const AlbumArtistListController& c) {
        ASSERT_TRUE(spinUntil([&] { return !c.loading() && !c.loadingMore(); }));
        QApplication::processEvents();
        spinUntil([&] { return !c.loading() && !c.loadingMore(); });
    }
    std::vector<nlohmann::json> bodiesTo(const std::string& part) {
        std::vector<nlohmann::json> out;
        for (const auto& r : requestsTo(part)) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
    void tapLetter(music::CustomLetterFilter* letters, const QString& letter) {
        const int index = int(music::CustomLetterFilter::letters().indexOf(letter));
        QTest::mouseClick(letters, Qt::LeftButton, {}, letters->cellRect(index).center());
    }
};

TEST_F(MusicAlbumArtistPageTest, ThePageRegistersItsControllerUnderItsOwnTagAndStartsByCount) {
    QString tag;
    {
        AlbumArtistListPage* page = openPage(QStringLiteral("artist"), AlbumArtistListSortBy::name, true);
        tag = page->tag();
        EXPECT_TRUE(tag.startsWith(QStringLiteral("music_key_list_artist_name_asc_"))) << tag.toStdString();
        EXPECT_EQ(music::MusicRegistry::instance().find<AlbumArtistListController>(tag).get(), &page->controller());
        // A second page is a page of its own.
        AlbumArtistListPage* second = openPage(QStringLiteral("artist"), AlbumArtistListSortBy::name, true);
        EXPECT_NE(second->tag(), tag);
        delete second;

        // Whatever sort it was given, the page asks by count, most first, and its sort button is not marked.
        const auto bodies = bodiesTo("/artist/list");
        ASSERT_FALSE(bodies.empty());
        EXPECT_EQ(bodies.front()["sort_by"], "count");
        EXPECT_EQ(bodies.front()["sort_order"], "desc");
        EXPECT_FALSE(page->topBar()->sortButton()->isActive());
        EXPECT_EQ(page->controller().badgeLabel(), QStringLiteral("艺术家"));
        page->controller().setSort(AlbumArtistListSortBy::name, false);
        EXPECT_TRUE(page->topBar()->sortButton()->isActive());

        // A tile opens the artist over the music page; its tooltip is its whole name.
        settle(page->controller());
        ASSERT_FALSE(page->controller().rows().empty());
        const QPoint inFirst = page->grid()->cellRect(0).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, inFirst, page->grid()->viewport()->mapToGlobal(inFirst));
        QApplication::sendEvent(page->grid()->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), ui::plainToolTip(page->controller().rows().front().name));
        QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, page->grid()->cellRect(0).center().toPoint());
        const auto top = music::MusicDetailRouter::instance()->top();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->kind, music::MusicDetailKind::artist);
        EXPECT_EQ(top->name, page->controller().rows().front().name);
        delete page;
    }
    EXPECT_FALSE(music::MusicRegistry::instance().isRegistered<AlbumArtistListController>(tag));
}

TEST_F(MusicAlbumArtistPageTest, TheLetterIndexAndTheSearchFieldShareOneText) {
    AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    music::CustomLetterFilter* letters = page->letterFilter();
    ASSERT_TRUE(letters->isVisible());
    EXPECT_FALSE(letters->current());

    server.clearRequests();
    tapLetter(letters, QStringLiteral("A"));  // at once, no debounce
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["search"], "A");
    EXPECT_EQ(letters->current(), std::optional<QString>(QStringLiteral("A")));
    EXPECT_EQ(page->topBar()->searchField()->editor()->text(), QStringLiteral("A"));

    server.clearRequests();
    tapLetter(letters, QStringLiteral("A"));  // the marked letter clears the search
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["search"], "");
    EXPECT_FALSE(letters->current());

    // A typed single letter marks that letter once the debounce fires; "#" finds no album here: the empty state
    // keeps the index over it.
    page->topBar()->searchField()->setExpanded(true);
    QTest::keyClicks(page->topBar()->searchField()->editor(), QStringLiteral("#"));
    EXPECT_EQ(letters->current(), std::optional<QString>(QStringLiteral("#")));
    ASSERT_TRUE(searchFire);
    std::exchange(searchFire, nullptr)();
    settle(c);
    EXPECT_TRUE(c.rows().empty());
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("musicEmptyState"));
    EXPECT_TRUE(letters->isVisible());
}

TEST_F(MusicAlbumArtistPageTest, ASelectedSourceAddsTheKeyAndClearingRemovesIt) {
    AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    EXPECT_FALSE(bodiesTo("/album/list").front().contains("sourceList"));
    server.clearRequests();
    c.setPathSelected(QStringLiteral("/bulk/1"), true);
    settle(c);
    EXPECT_EQ(bodiesTo("/album/list").front()["sourceList"], nlohmann::json::array({"/bulk/1"}));
    EXPECT_TRUE(page->topBar()->sourceButton()->isActive());
    server.clearRequests();
    c.clearSelectedPaths();
    settle(c);
    EXPECT_FALSE(bodiesTo("/album/list").front().contains("sourceList"));
    EXPECT_FALSE(page->topBar()->sourceButton()->isActive());
}

TEST_F(MusicAlbumArtistPageTest, ThePhoneBarShowsBelow600AndTheWideBarAbove) {
    AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    struct Case {
        int width;
        bool phone;
    } cases[] = {{599, true}, {600, false}, {1100, false}, {560, true}};
    for (const Case& w : cases) {
        window->resize(w.width, 640);
        QApplication::processEvents();
        EXPECT_EQ(page->phoneBar()->isVisible(), w.phone) << w.width;
        EXPECT_EQ(page->wideBar()->isVisible(), !w.phone) << w.width;
        EXPECT_EQ(page->topBar()->height(), w.phone ? 60 : 50);
        EXPECT_EQ(page->topBar()->searchField()->expanded(), w.phone);  // open on the phone, folded on the wide bar
        // The tiles keep clear of the letter index at the right.
        const QRectF last = page->grid()->cellRect(page->grid()->metrics().columns - 1);
        EXPECT_LE(last.right(), page->grid()->viewport()->width() - music::AlbumArtistListGrid::kLetterLane + 0.5) << w.width;
    }
}

TEST_F(MusicAlbumArtistPageTest, AFailedFurtherPageStopsLoadingOnUntilTheFootersButton) {
    AlbumArtistListPage* page = openPage(QStringLiteral("album"));
    auto& c = page->controller();
    ASSERT_EQ(c.rows().size(), 30u);  // the first page fills 900 by 640
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    window->resize(1600, 1400);  // now it cannot: the next page is asked for without a scroll, and fails
    ASSERT_TRUE(spinUntil([&] { return c.loadMoreFailed(); }));
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(requestsTo("/album/list").size(), 2u);  // the fill rule does not retry a failed page
    EXPECT_EQ(c.rows().size(), 30u);
    EXPECT_TRUE(c.hasMore());
    EXPECT_EQ(page->footer()->shown(), music::MusicPagedListFooter::Shown::loadMore);
    auto* button = page->footer()->findChild<QWidget*>(QStringLiteral("musicFooterLoadMore"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // The retried page lands, and the view, still not filled, loads on by itself.
    ASSERT_TRUE(spinUntil([&] { return c.rows().size() >= 60 && !c.loadMoreFailed(); }));

    // A failed reload keeps the tiles under a failure line with a retry.
    settle(c);
    const auto shown = c.rows().size();
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/list", .status = 500, .body = "{}", .times = 1});
    runTask(c.refreshList());
    EXPECT_EQ(c.rows().size(), shown);
    EXPECT_TRUE(page->failureLine()->isVisible());
    EXPECT_EQ(page->currentBody(), page->grid());
}

class MusicAlbumArtistScreens : public MusicServerTest {};

TEST_F(MusicAlbumArtistScreens, WideAndPhoneInBothThemes) {
    withLibrary([](auto& lib) {
        lib.bulkTracks = 3000;
        lib.bulkAlbums = 100;
    });
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const int width : {560, 1100}) {
            for (const char* kind : {"album", "artist"}) {
                auto* page = new AlbumArtistListPage(QString::fromLatin1(kind));
                auto window = hostPage(page, brightness, QSize(width, 760));
                music::setMusicHostWindow(window.get());
                auto& c = page->controller();
                ASSERT_TRUE(spinUntil([&] { return !c.loading() && !c.loadingMore() && !c.rows().empty(); }));
                spinFor(std::chrono::milliseconds(150));
                saveScreenshot(*window, QStringLiteral("music_%1s_%2_%3")
                                            .arg(QString::fromLatin1(kind),
                                                 brightness == ui::NasBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                            .arg(width));
                music::setMusicHostWindow(nullptr);
            }
        }
    }
}

}  // namespace
}  // namespace nas::test
