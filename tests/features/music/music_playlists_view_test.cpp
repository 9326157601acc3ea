// The playlists page: cover collage rules, the top bar's sort mark, cards that load on in a tall window, a card
// opening its playlist, and rename and delete from the card's menu.
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "features/music/shell/playlist/view/play_list_list_card.h"
#include "features/music/shell/playlist/view/play_list_list_view.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "testserver/data/music_compat_playlists.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>

namespace nas::test {
namespace {

using music::MusicListItem;
using music::PlayListCoverGrid;

// Exercises the playlists page from its cover pictures up to its menus, with 61 playlists on the
// test server. The cover rules are checked on hand-made items without a window. The page tests
// call show, which builds the view at a given size and waits for the first page of cards; they
// then act on the bars, cards and menus and compare the controller's state with the requests the
// server recorded. The window's size matters, since it decides both which bar is shown and how
// many pages load unasked.
MusicListItem preview(qint64 id, const char* genre) {
    MusicListItem item;
    item.id = id;
    item.genre = QString::fromUtf8(genre);
    return item;
}

TEST(PlayListCoverGridTest, CoverPathsAndFallbackPictures) {
    // The three items show the order of choice: a series takes its first file over its folder,
    // with the type matched despite spaces and capitals; otherwise folder and file name are
    // joined; with no file name the folder stands alone.
    MusicListItem series;
    series.showType = QStringLiteral(" Series ");
    series.firstFilePath = QStringLiteral(" /music/show/01.mp3 ");
    series.fullPath = QStringLiteral("/music/show");
    MusicListItem joined;
    joined.path = QStringLiteral("/music/a");
    joined.filename = QStringLiteral("b.mp3");
    MusicListItem folderOnly;
    folderOnly.path = QStringLiteral("/music/a");
    EXPECT_EQ(PlayListCoverGrid::coverPathOf(series), QStringLiteral("/music/show/01.mp3"));
    EXPECT_EQ(PlayListCoverGrid::coverPathOf(joined), QStringLiteral("/music/a/b.mp3"));
    EXPECT_EQ(PlayListCoverGrid::coverPathOf(folderOnly), QStringLiteral("/music/a"));
    joined.hasInnerCover = 0;
    EXPECT_TRUE(PlayListCoverGrid::coverUrlOf(joined).isEmpty());  // no embedded cover: nothing is asked

    // The first genre is reduced to "hiphop" and a number from 1 to 6 picks the picture. The same
    // item must give the same name again, or a card's cover would change between two showings.
    const QString hiphop = PlayListCoverGrid::fallbackNameOf(preview(42, "Hip-Hop; Rap"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^hiphop[1-6]$")).match(hiphop).hasMatch()) << hiphop.toStdString();
    EXPECT_EQ(PlayListCoverGrid::fallbackNameOf(preview(42, "Hip-Hop; Rap")), hiphop);
    // "Jazz" gets no pictures of its own here and falls back to the "other" group, numbered 1 to
    // 20.
    const QString jazz = PlayListCoverGrid::fallbackNameOf(preview(7, "Jazz"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^other([1-9]|1[0-9]|20)$")).match(jazz).hasMatch()) << jazz.toStdString();

    EXPECT_EQ(PlayListCoverGrid({}).tileCount(), 0);
    std::vector<MusicListItem> six(6, preview(1, "pop"));
    EXPECT_EQ(PlayListCoverGrid(six).tileCount(), 4);
}

class MusicPlaylistsViewTest : public MusicWindowTest {
protected:
    std::function<void()> searchFire;
    music::PlayListListView* view = nullptr;

    // The base sets the server up first, and the playlists are there before a view makes its first
    // request. At 30 a page, 61 make two full pages and a third with one entry.
    void SetUp() override {
        MusicWindowTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::MusicCompatPlaylists>().fill(61);
    }
    // The router is shared through the registry, so a detail page opened by one test would still
    // be open in the next.
    void TearDown() override {
        music::MusicRegistry::instance().remove<music::MusicDetailRouter>({}, true);
        MusicWindowTest::TearDown();
    }
    void show(QSize size) {
        view = new music::PlayListListView(std::make_unique<HandTimer>(searchFire));
        window->layout()->addWidget(view);
        window->resize(size);
        // Also waits for cards, because a view that has not started loading yet would pass the
        // first condition. A failure here returns from show only.
        ASSERT_TRUE(spinUntil([&] { return !view->controller().loading() && !view->cards().empty(); }));
    }
};

TEST_F(MusicPlaylistsViewTest, ATallWindowLoadsOnUntilTheCardsFillIt) {
    show(QSize(1200, 2200));  // 30 cards take about 1,400 pixels, 60 about 2,600
    ASSERT_TRUE(spinUntil([&] { return view->cards().size() >= 60 && !view->controller().loading(); }));
    // Gives an unwanted third request time to appear before the counts are checked.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(view->cards().size(), 60u);  // the second page filled it: no third request
    EXPECT_EQ(requestsTo("/playlist/list").size(), 2u);
    // One of the 61 playlists is still to come, so the footer offers it by a button instead of
    // loading it by itself.
    EXPECT_EQ(view->footer()->shown(), music::MusicPagedListFooter::Shown::loadMore);
}

TEST_F(MusicPlaylistsViewTest, AnAnswerWithoutPagingIsOnePageWithoutALoadMoreButton) {
    {
        // Set before show, since it is the first answer that has to come without paging.
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::MusicCompatPlaylists>().omitPagination = true;
    }
    show(QSize(1000, 700));
    EXPECT_EQ(view->cards().size(), 30u);
    // The server holds 61, but without a total the page cannot know that and treats the 30 it got
    // as the whole list. Asking for more explicitly then sends nothing either, so the count stays
    // at 1.
    EXPECT_FALSE(view->controller().hasMore());
    EXPECT_EQ(view->footer()->shown(), music::MusicPagedListFooter::Shown::noMore);
    runTask(view->controller().loadMore(true));
    EXPECT_EQ(requestsTo("/playlist/list").size(), 1u);
}

TEST_F(MusicPlaylistsViewTest, TheSortMarkAndTheMenuDriveTheController) {
    show(QSize(1000, 700));
    auto* bar = view->topBar();
    // Newest first is the default order, and the mark is off for it.
    EXPECT_FALSE(bar->sortButton()->isActive());
    auto* menu = bar->openSortMenu();
    menu->activate(0);  // name, ascending
    ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    EXPECT_EQ(view->controller().sortField(), QStringLiteral("name"));
    EXPECT_EQ(view->controller().sortOrder(), QStringLiteral("asc"));
    EXPECT_TRUE(bar->sortButton()->isActive());
    // Entry 3 is the default order again, so the mark goes off.
    bar->openSortMenu()->activate(3);  // back to the newest first
    ASSERT_TRUE(spinUntil([&] { return !view->controller().loading(); }));
    EXPECT_FALSE(bar->sortButton()->isActive());
    bar->searchField()->editor()->setText(QStringLiteral("Mix"));
    QTest::keyClick(bar->searchField()->editor(), Qt::Key_X);
    // The order is still the default here, so it is the search text alone that turns the mark on.
    EXPECT_TRUE(bar->sortButton()->isActive());
    saveScreenshot(*window, "music_playlists_light");
}

TEST_F(MusicPlaylistsViewTest, APhoneSizedPageHasTheCompactBarWhoseSheetSorts) {
    // A width of 460 gives the compact bar; the resize to 1000 at the end must bring back the
    // desktop one.
    show(QSize(460, 760));
    auto* bar = view->compactBar();
    ASSERT_TRUE(spinUntil([&] { return bar->isVisible(); }));
    EXPECT_FALSE(view->topBar()->isVisible());
    EXPECT_EQ(bar->height(), music::AppPlayListTopBar::kHeight);
    EXPECT_TRUE(bar->searchField()->expanded());
    EXPECT_GT(bar->searchField()->width(), 250);  // the field fills the row
    EXPECT_FALSE(bar->sortButton()->isActive());

    // The entries are built from the controller's present order: the check sits on entry 3, the
    // default, and not on entry 0.
    auto entries = music::playListSortEntries(view->controller(), false);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].icon, ui::NasIcon::check);  // newest first
    EXPECT_EQ(entries[0].icon, ui::NasIcon::none);
    // Drops the request of the first load, so that any request found after the choice comes from
    // the choice.
    server.clearRequests();
    bar->openSortSheet()->choose(3);  // the checked one: nothing reloads
    spinFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(requestsTo("/playlist/list").empty());
    bar->openSortSheet()->choose(0);  // name, ascending
    // Waits for a recorded request as well as for the end of loading, as the controller may be
    // idle for a moment before the reload starts.
    ASSERT_TRUE(spinUntil([&] { return !view->controller().loading() && !requestsTo("/playlist/list").empty(); }));
    EXPECT_EQ(view->controller().sortField(), QStringLiteral("name"));
    EXPECT_EQ(view->controller().sortOrder(), QStringLiteral("asc"));
    EXPECT_TRUE(bar->sortButton()->isActive());
    saveScreenshot(*window, "music_playlists_light_compact");

    window->resize(1000, 700);  // wide again: the desktop bar
    ASSERT_TRUE(spinUntil([&] { return view->topBar()->isVisible(); }));
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MusicPlaylistsViewTest, ACardGrowsUnderThePointerOutsideSelectMode) {
    // Outside select mode the cover rests smaller than the card and grows to fill it under the
    // pointer. In select mode it fills the card from the start and the scale stays at 1.
    for (bool selectMode : {false, true}) {
        music::PlayListItem item;
        item.id = 5;
        item.name = QStringLiteral("Evening Mix");
        auto* card = new music::PlayListListCard(item, selectMode, {});
        auto host = hostPage(card, ui::NasBrightness::light, QSize(380, 211));
        auto* cover = card->findChild<PlayListCoverGrid*>();
        ASSERT_TRUE(cover);
        const QSize rest = cover->size();
        // The enter event is built and sent by hand, so the test does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), card->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(card, &enter);
        if (selectMode) {
            // Waits 60 ms longer than the hover time, so that a growth started by mistake would
            // have shown in the scale.
            spinFor(std::chrono::milliseconds(music::PlayListListCard::kHoverMs + 60));
            EXPECT_DOUBLE_EQ(card->scale(), 1.0);
            EXPECT_EQ(cover->size(), card->size());
            continue;
        }
        // Compares for the exact end value, so the wait ends only when the scale has fully arrived
        // and the sizes below are final.
        ASSERT_TRUE(spinUntil([&] { return card->scale() == music::PlayListListCard::kHoverScale; }));
        EXPECT_EQ(cover->size(), card->size());
        EXPECT_LT(rest.width(), card->width());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        ASSERT_TRUE(spinUntil([&] { return card->scale() == 1.0; }));
        EXPECT_EQ(cover->size(), rest);
    }
}

TEST_F(MusicPlaylistsViewTest, ACardOpensItsPlaylistAndItsMenuRenamesAndDeletes) {
    show(QSize(1000, 700));
    music::PlayListListCard* card = view->cards().front();
    // A copy, since the rename below reloads the list and the id and old name are still needed.
    const auto item = card->item();
    QTest::mouseClick(card, Qt::LeftButton);
    const auto top = music::MusicDetailRouter::instance()->top();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->key(), QStringLiteral("playlist:") + QString::number(item.id));

    // The menu entries are chosen by position: 0 renames and 2 deletes, so a change in their order
    // changes what this test does.
    card->openMenu(card->mapToGlobal(QPoint(10, 10)))->activate(0);  // rename
    QDialog* dialog = shownDialog(QStringLiteral("musicNameDialog"));
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"));
    EXPECT_EQ(field->text(), item.name);
    field->setText(QStringLiteral("Tide Pool Evenings"));
    QTest::mouseClick(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
    // The update must have been sent and the controller be idle again before the cards are
    // touched, because the rename reloads the list.
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/playlist/update").empty() && !view->controller().loading(); }));
    EXPECT_NE(requestsTo("/playlist/update").front().body.find("Tide Pool Evenings"), std::string::npos);

    server.clearRequests();
    // Fetched again from the view: the reload may have replaced the cards, and the earlier pointer
    // could then be dangling.
    music::PlayListListCard* first = view->cards().front();
    first->openMenu(first->mapToGlobal(QPoint(10, 10)))->activate(2);  // delete
    QDialog* confirm = shownDialog(QStringLiteral("musicConfirmDialog"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
    // The toast comes once the delete has been answered, so the request can be counted right after
    // it.
    ASSERT_TRUE(spinUntil([&] { return toastText() == music::text("delete_success"); }));
    EXPECT_EQ(requestsTo("/playlist/delete").size(), 1u);
}

}  // namespace
}  // namespace nas::test
