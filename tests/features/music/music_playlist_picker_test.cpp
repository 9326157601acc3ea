// The playlist picker: its size, a tapped playlist or a close as its answer, a playlist created from the empty
// picker as the answer, the controller registered under the view's tag while it lives; and the playlists page
// reloading when the last detail page over it closes.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "features/music/shell/playlist/view/play_list_list_card.h"
#include "features/music/shell/playlist/view/play_list_list_view.h"
#include "features/music/shell/playlist/view/play_list_picker.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "testserver/data/music_compat_playlists.h"
#include "testserver/data/music_playlist_sizes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace nas::test {
namespace {

using music::PlayListListView;

// Runs the playlist picker from opening to answer, and the playlists page it shares its list view
// with, against playlists held by the test server. A picker test starts the picking task, waits in
// pickerView for the first load, acts on the view, then runs the task to get a playlist or none.
// The playlists are changed directly in the server's state, so the view learns of a change only by
// loading again. The installed picker, the detail router and the controller registry outlive a
// single view, which is why the teardown resets the first two and the tests check the third by
// tag.
class MusicPlaylistPickerTest : public MusicWindowTest {
protected:
    // The picker hook and the router are reached through global functions, so a test that left
    // them set would pass its picker or open detail pages on to the next. They go before the base
    // class takes its part down.
    void TearDown() override {
        music::setMusicPlayListPicker(nullptr);
        music::MusicRegistry::instance().remove<music::MusicDetailRouter>({}, true);
        MusicWindowTest::TearDown();
    }
    template <class F>
    void withPlaylists(F f) {
        // The lock is held for as long as f runs, so f should only read or change the data and not
        // wait for the page or a request.
        std::lock_guard lock(server.state().mutex);
        f(server.state().slot<testserver::MusicCompatPlaylists>());
    }
    // The shown picker's list view once its first load is over.
    PlayListListView* pickerView() {
        QDialog* dialog = shownDialog(QStringLiteral("playListPickerDialog"));
        if (!dialog) return nullptr;
        auto* view = dialog->findChild<PlayListListView*>();
        // A missing view or a load that does not end in time gives null, so callers assert on the
        // pointer before using it.
        if (!view || !spinUntil([&] { return !view->controller().loading(); })) return nullptr;
        return view;
    }
    static bool registered(const QString& tag) { return music::MusicRegistry::instance().isRegistered<music::PlayListController>(tag); }
};

// Each side is limited on its own to the smaller of its maximum and the window less 32, 16 for
// each edge. A 1400 by 1000 window gives the full 980 by 720; 900 by 640 gives 868 by 608; 460 by
// 900 is narrow but tall, so only the width shrinks, to 428 by 720.
TEST(MusicPlaylistPickerSizeTest, AtMost980By720And16FromTheWindowEdges) {
    struct Case {
        QSize window;
        QSize picker;
    } cases[] = {{{1400, 1000}, {980, 720}}, {{900, 640}, {868, 608}}, {{460, 900}, {428, 720}}};
    for (const Case& c : cases) EXPECT_EQ(music::playListPickerSize(c.window), c.picker) << c.window.width() << "x" << c.window.height();
}

TEST_F(MusicPlaylistPickerTest, ATappedPlaylistIsTheAnswerAndClosingAnswersNone) {
    // pickMusicPlayList goes through the installed picker, so the install has to come first; the
    // other tests call showPlayListPicker directly.
    music::installPlayListPicker();
    auto picking = music::pickMusicPlayList();
    PlayListListView* view = pickerView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->selectionMode());
    // The size it asks for, as far as the room the kit's dialog frame gives it on the window's screen allows.
    const QWidget* dialog = view->window();
    // The frame's own width and height, the frame geometry less the dialog's size, are taken off
    // the room, because the size compared below is without the frame. boundedTo then takes the
    // smaller value for each side.
    const QSize room = ui::NasDialogFrame::roomFor(window.get()).size() - (dialog->frameGeometry().size() - dialog->size());
    EXPECT_EQ(dialog->size(), music::playListPickerSize(window->size()).boundedTo(room));
    EXPECT_FALSE(view->topBar());
    ASSERT_TRUE(view->selectBar());
    EXPECT_TRUE(view->selectBar()->isVisible());
    // Copied now, since the tag is still needed after the view has gone.
    const QString tag = view->tag();
    EXPECT_TRUE(tag.startsWith(QStringLiteral("music_play_list_")));
    EXPECT_TRUE(registered(tag));
    ASSERT_EQ(view->cards().size(), 2u);
    music::PlayListListCard* second = view->cards()[1];
    EXPECT_FALSE(second->moreButton());  // no rename or delete while picking
    // A copy as well: the card belongs to the picker, which closes on the click.
    const music::PlayListItem expected = second->item();
    QTest::mouseClick(second, Qt::LeftButton);
    const auto picked = runTask(std::move(picking));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->id, expected.id);
    EXPECT_EQ(picked->name, expected.name);
    // Waited for and not read once, as the view may be destroyed a little later than the answer
    // arrives.
    EXPECT_TRUE(spinUntil([&] { return !registered(tag); }));
    EXPECT_FALSE(music::MusicDetailRouter::instance()->active());  // picking opens no detail page

    auto closing = music::pickMusicPlayList();
    view = pickerView();
    ASSERT_TRUE(view);
    // A second picker has a tag of its own, so its controller is not mixed up with that of the
    // first.
    EXPECT_NE(view->tag(), tag);
    QTest::mouseClick(view->selectBar()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(closing)), std::nullopt);
}

TEST_F(MusicPlaylistPickerTest, AnEmptyPickerAnswersThePlaylistCreatedInIt) {
    // Emptied before the picker opens, so that its first load already finds nothing and the create
    // button becomes the body.
    withPlaylists([](auto& p) { p.lists.clear(); });
    auto picking = music::showPlayListPicker();
    PlayListListView* view = pickerView();
    ASSERT_TRUE(view);
    ui::NasButton* create = view->createForSelectionButton();
    ASSERT_TRUE(create);
    ASSERT_TRUE(spinUntil([&] { return create->isVisible(); }));
    EXPECT_EQ(view->currentBody(), create->parentWidget());

    // The order matters: the blank name fails and leaves the picker open, so the same button can
    // be pressed again, and the second name ends the picking. Its outer spaces are gone from the
    // answer.
    for (const char* typed : {"   ", " Tide Pool Evenings "}) {
        QTest::mouseClick(create, Qt::LeftButton);
        QDialog* name = shownDialog(QStringLiteral("musicNameDialog"));
        ASSERT_TRUE(name);
        name->findChild<QLineEdit*>(QStringLiteral("musicNameField"))->setText(QString::fromUtf8(typed));
        QTest::mouseClick(name->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
        if (QString::fromUtf8(typed).trimmed().isEmpty()) {
            ASSERT_TRUE(spinUntil([&] { return toastText() == music::text("operation_failed"); }));
            EXPECT_TRUE(requestsTo("/playlist/create").empty());
            EXPECT_TRUE(view->isVisible());  // the picker stays for another try
        }
    }
    const auto picked = runTask(std::move(picking));
    ASSERT_TRUE(picked);
    EXPECT_GT(picked->id, 0);
    EXPECT_EQ(picked->name, QStringLiteral("Tide Pool Evenings"));
    // The answer must carry the id the server gave the new playlist, not just the typed name.
    withPlaylists([&](auto& p) { EXPECT_TRUE(p.byId(picked->id)); });
}

TEST_F(MusicPlaylistPickerTest, TheShownPageReloadsWhenTheLastDetailOverItCloses) {
    auto* page = new PlayListListView;
    window->layout()->addWidget(page);
    ASSERT_TRUE(spinUntil([&] { return !page->controller().loading() && page->cards().size() == 2u; }));
    EXPECT_TRUE(registered(page->tag()));
    const auto router = music::MusicDetailRouter::instance();
    // Two detail pages are stacked, so that the first back still leaves one over the list.
    router->open({music::MusicDetailKind::playlist, QStringLiteral("Night Drive"), QString(), 1});
    router->open({music::MusicDetailKind::album, QStringLiteral("Low Tide"), QString(), 0});
    server.clearRequests();
    // The name changes only in the server's state, after the requests are cleared; the page can
    // show it in no other way than by a reload.
    withPlaylists([](auto& p) { p.byId(1)->name = "Night Drive Again"; });  // renamed in its detail page

    router->back();  // a detail page remains open
    // A request that must not come cannot be waited for, so the loop runs for a while to give a
    // wrong one time to show up.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(requestsTo("/playlist/list").empty());
    router->back();
    // Both conditions are needed: the request has been recorded, and the controller has taken in
    // its answer before the lists are read.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/playlist/list").size() == 1u && !page->controller().loading(); }));
    EXPECT_EQ(page->controller().lists().back().name, QStringLiteral("Night Drive Again"));

    // Closing the details over a hidden page must not reload it. The requests are not cleared
    // again, so the count stays at the 1 from the reload above.
    page->hide();  // another music page is current
    router->open({music::MusicDetailKind::playlist, QStringLiteral("Quiet Mornings"), QString(), 2});
    router->closeAll();
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(requestsTo("/playlist/list").size(), 1u);

    // The tag is read before the delete because it belongs to the page. Unregistering is checked
    // at once, so it has to happen within the destructor.
    const QString tag = page->tag();
    delete page;
    EXPECT_FALSE(registered(tag));
}

// The window with the picker over it, the window dimmed, as a user sees them.
void savePickerScreenshot(QWidget& window, QWidget& dialog, const QString& name) {
    spinFor(std::chrono::milliseconds(50));
    // Grabbing a widget does not include other top-level windows, so the dialog is missing from
    // this image and is painted in by hand below.
    QImage shot = window.grab().toImage();
    QPainter painter(&shot);
    painter.fillRect(shot.rect(), QColor(0, 0, 0, 110));
    const QPixmap picker = dialog.grab();
    // Centred by halving the space left over: a 980 by 720 picker in a 1200 by 800 window starts
    // at 110, 40.
    painter.drawPixmap((shot.width() - picker.width()) / 2, (shot.height() - picker.height()) / 2, picker);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // QImage::save does not create folders, so the folder is made first; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QStringLiteral("%1/%2.png").arg(dir, name))) << name.toStdString();
}

TEST_F(MusicPlaylistPickerTest, PlaylistsOfEverySizeOnThePageAndInThePicker) {
    {
        // The lock covers only the clearing and is released at the end of this block, before
        // addSizedMusicPlaylists is handed the same state.
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::MusicCompatPlaylists>().lists.clear();
    }
    testserver::addSizedMusicPlaylists(server.state());
    withPlaylists([](auto& p) {
        // A failing ASSERT leaves only this lambda, which is enough to keep the indexes below
        // within the list.
        ASSERT_EQ(p.lists.size(), 3u);
        EXPECT_EQ(p.lists[0].indexIds.size(), 0u);
        EXPECT_EQ(p.lists[1].indexIds.size(), 12u);
        EXPECT_EQ(p.lists[2].indexIds.size(), 400u);
    });
    struct Look {
        ui::NasBrightness brightness;
        const char* theme;
        QSize size;
        const char* width;
    } looks[] = {{ui::NasBrightness::light, "light", {1200, 800}, "wide"},
                 {ui::NasBrightness::dark, "dark", {1200, 800}, "wide"},
                 {ui::NasBrightness::light, "light", {460, 820}, "compact"},
                 {ui::NasBrightness::dark, "dark", {460, 820}, "compact"}};
    for (const Look& look : looks) {
        auto* page = new PlayListListView;
        auto host = hostPage(page, look.brightness, look.size);
        // The picker opens over the current music host window, so each look makes its own host
        // current and the fixture's window is put back at the end of the round, before the host is
        // destroyed.
        music::setMusicHostWindow(host.get());
        ASSERT_TRUE(spinUntil([&] { return !page->controller().loading() && page->cards().size() == 3u; }));
        // Newest first: the 400, the 12 and the empty playlist; covers of up to four tiles.
        std::vector<int> tiles;
        for (auto* card : page->cards()) tiles.push_back(card->findChild<music::PlayListCoverGrid*>()->tileCount());
        EXPECT_EQ(tiles, (std::vector<int>{4, 4, 0})) << look.theme << look.width;
        saveScreenshot(*host, QStringLiteral("music_playlists_%1_%2").arg(look.theme, look.width));

        auto picking = music::showPlayListPicker();
        QDialog* dialog = nullptr;
        // The dialog is looked up afresh on each turn and kept for use after the wait. Three cards
        // mean the list has loaded, so the picture does not show a loading state.
        ASSERT_TRUE(spinUntil([&] {
            dialog = host->findChild<QDialog*>(QStringLiteral("playListPickerDialog"));
            auto* view = dialog ? dialog->findChild<PlayListListView*>() : nullptr;
            return view && view->cards().size() == 3u;
        }));
        savePickerScreenshot(*host, *dialog, QStringLiteral("music_playlist_picker_%1_%2").arg(look.theme, look.width));
        // Rejecting ends the picking with none, so the task is finished before its host goes away.
        dialog->reject();
        EXPECT_EQ(runTask(std::move(picking)), std::nullopt);
        music::setMusicHostWindow(window.get());
    }
}

}  // namespace
}  // namespace nas::test
