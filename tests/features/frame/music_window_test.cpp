// The music area's dialogs and toasts in the real root window, started the way `main` starts it.
#include "features/feature_pages.h"
#include "features/music/player_views/dock/marquee_text.h"
#include "features/music/player_views/dock/music_disc_cover.h"
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_footer.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/playlist/view/play_list_list_card.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "support/focus_ring.h"
#include "features/music/standalone/music_mini_player_bar.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "features/music/standalone/music_page.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "core/display_labels.h"
#include "nas_core/api/errors.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "music_window_fixture.h"
#include "shell/app_nav_shell.h"
#include "support/language_switch.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <sstream>

namespace nas::frame_test {
namespace {

class MusicWindowTest : public MusicWindowFixture {
protected:
    void TearDown() override {
        MusicWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

TEST_F(MusicWindowTest, CreatingAPlaylistAsksAndAnswersInTheRealWindow) {
    start(testServices());
    signInThroughThePage();
    ASSERT_EQ(root->home(), Home::signedIn);
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("music"));
    auto* musicView = dynamic_cast<music::MusicShellView*>(shell->pageFor(QStringLiteral("music")));
    ASSERT_TRUE(musicView);

    // The playlists page comes first; its create button asks for the name in a dialog over the window.
    QWidget* create = shownIn<QWidget>(musicView, QStringLiteral("create"));
    ASSERT_TRUE(create);
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    auto* dialog = shownIn<QDialog>(root.get(), QStringLiteral("musicNameDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), root.get());

    // A blank name is refused with a toast, also over the window.
    dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"))->setText(QStringLiteral("  "));
    QTest::mouseClick(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
    auto* toast = shownIn<QWidget>(root.get(), QStringLiteral("musicToast"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->findChild<QLabel*>(QStringLiteral("musicToastText"))->text(), music::text("operation_failed"));
}

// A playlist's delete question, opened through its card's menu in the started window: the answer deletes, so it
// carries the danger fill, and Tab onto it shows a ring that stands out from that fill and from the dialog, in the
// dark scheme and the light one. Escape closes it without deleting.
TEST_F(MusicWindowTest, APlaylistsDeleteQuestionAnswersInTheDangerFillAndTabShowsItsRing) {
    using namespace std::chrono_literals;
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        SCOPED_TRACE(mode == ThemeMode::dark ? "dark" : "light");
        runTask(appearance->setThemeMode(mode));
        // The card has no meta-object of its own: found by its C++ type.
        music::PlayListListCard* card = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            for (QWidget* widget : musicView->findChildren<QWidget*>())
                if (auto* shown = dynamic_cast<music::PlayListListCard*>(widget); shown && shown->isVisible()) card = shown;
            return card != nullptr;
        }));
        auto* more = card->findChild<QWidget*>(QStringLiteral("more"));
        ASSERT_TRUE(more);
        QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
        auto* menu = shownIn<ui::NasMenuPopup>(root.get(), QStringLiteral("playListCardMenu"));
        ASSERT_TRUE(menu);
        QWidget* remove = nullptr;
        for (QWidget* row : menu->rows())
            if (row->accessibleName() == music::text("delete")) remove = row;
        ASSERT_TRUE(remove);
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        auto* dialog = shownIn<QDialog>(root.get(), QStringLiteral("musicConfirmDialog"));
        ASSERT_TRUE(dialog);
        auto* confirm = dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm"));
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->effectiveBackground(), ui::nasTheme(dialog).colors.errorFill());
        spinFor(300ms);  // the dialog's opening and any hover have eased out
        const QImage unfocused = dialog->grab().toImage();
        for (int press = 0; press < 6 && !confirm->hasFocus(); ++press) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
        ASSERT_TRUE(confirm->hasFocus());
        const QImage focused = dialog->grab().toImage();
        EXPECT_EQ(nas::test::focusRingFault(unfocused, focused, QRect(confirm->mapTo(dialog, QPoint()), confirm->size())), "");
        QTest::keyClick(confirm, Qt::Key_Escape);
        EXPECT_TRUE(spinUntil([&] { return !dialog->isVisible(); }));
    }
}

// Where a page's pager lies against the dock under it: the pager must show whole, above the dock and inside the page.
std::string pagerFault(const music::MusicShellPage& layers, const music::MusicListFooter& footer) {
    const QRect pager(footer.mapTo(&layers, QPoint()), footer.size());
    const QRect page = layers.page()->geometry();
    const QRect dock = layers.dock()->geometry();
    const int dockNeeds = layers.dock()->sizeHint().height();
    if (pager.height() >= footer.sizeHint().height() && page.contains(pager) && pager.bottom() < dock.top() && dock.height() >= dockNeeds)
        return {};
    std::ostringstream out;
    out << "pager " << pager.x() << "," << pager.y() << " " << pager.width() << "x" << pager.height() << " (needs "
        << footer.sizeHint().height() << "), page bottom " << page.bottom() << ", dock top " << dock.top() << " height "
        << dock.height() << " (needs " << dockNeeds << ")";
    return out.str();
}

// With a song playing, the songs page is built again at each window size (so at a narrow one the dock takes its
// two rows after the page was placed): its pager stays whole above the dock, in both languages.
TEST_F(MusicWindowTest, ThePagerOfTheSongsPageStaysAboveTheDockAtEveryWindowSize) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    QWidget* window = root->window();
    // The shown page of that id, with its layers (the dock, the detail).
    const auto shownLayers = [&](const QString& pageId) -> music::MusicShellPage* {
        for (QWidget* layers : musicView->findChildren<QWidget*>(QStringLiteral("shell-music-page-") + pageId))
            if (layers->isVisible()) return dynamic_cast<music::MusicShellPage*>(layers);
        return nullptr;
    };
    const auto songsLayers = [&] { return shownLayers(QStringLiteral("songs")); };
    // What the navigation replaced is gone afterwards, as after a turn of the event loop.
    const auto selectPage = [&](const QString& pageId) {
        musicView->nav()->select(pageId);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto songsPage = [&] {
        return dynamic_cast<music::MusicListPage*>(songsLayers()->page()->findChild<QWidget*>(QStringLiteral("musicSongsView")));
    };
    const auto pagerShown = [&] {
        auto* layers = songsLayers();
        if (!layers) return false;
        auto* list = songsPage();
        return !list->controller().loading() && list->footer()->nextButton()->isVisible();
    };
    selectPage(QStringLiteral("songs"));
    ASSERT_TRUE(spinUntil(pagerShown));
    ASSERT_GT(songsPage()->controller().totalPages(), 1);
    songsPage()->grid()->openItem(songsPage()->controller().rows().at(2));
    ASSERT_TRUE(spinUntil([&] { return songsLayers()->dock() && songsLayers()->dock()->height() > 0; }));

    for (const bool chinese : {false, true}) {
        if (chinese) test::useChinese();
        for (const QSize size : {QSize(420, 800), QSize(360, 600), QSize(600, 700), QSize(1400, 600), QSize(1200, 800)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (chinese ? " zh-CN" : " en-US"));
            window->resize(size);
            const QPointer<QWidget> before = songsLayers();
            selectPage(QStringLiteral("favorites"));
            ASSERT_TRUE(spinUntil([&] { return shownLayers(QStringLiteral("favorites")) && !songsLayers(); }));
            selectPage(QStringLiteral("songs"));
            ASSERT_TRUE(spinUntil([&] { return pagerShown() && songsLayers() != before.data(); }));
            auto* layers = songsLayers();
            ASSERT_TRUE(layers->dock());
            auto* dock = dynamic_cast<music::MusicPlayCtrlBottomBar*>(layers->dock());
            EXPECT_EQ(dock->isNarrow(), layers->width() < music::MusicPlayCtrlBottomBar::kNarrowBelow) << layers->width() << " px";
            // Settled once the dock has taken its form and its moved parts have shown.
            spinUntil([&] { return pagerFault(*layers, *songsPage()->footer()).empty(); });
            EXPECT_EQ(pagerFault(*layers, *songsPage()->footer()), "");
            const QWidget* next = songsPage()->footer()->nextButton();
            const QRect nextRect(next->mapTo(layers, QPoint()), next->size());
            EXPECT_LT(nextRect.bottom(), layers->dock()->geometry().top());
            EXPECT_TRUE(layers->page()->geometry().contains(nextRect));
            if (size.width() == 420) {
                const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
                QDir().mkpath(dir);
                const QString path =
                    dir + QStringLiteral("/music_window_songs_pager_420_%1.png").arg(chinese ? QStringLiteral("zh") : QStringLiteral("en"));
                EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
            }
        }
    }
}

// The dock in the window, in both languages and at the window's usual widths: a track without an artist (no line
// under its title) keeps the disc where it was and shows its whole title, which takes the rest of the song's part;
// the transport controls stay in the middle of the dock. In English at 1200 px the side navigation's longer labels
// leave the dock a narrower pane.
TEST_F(MusicWindowTest, ATrackWithoutAnArtistKeepsTheDiscInPlaceAndItsWholeTitle) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    music::MusicListPage* songs = openSongsPage(musicView);
    ASSERT_TRUE(songs);
    const auto rowNamed = [&](const QString& filename) -> std::optional<music::MusicListItem> {
        for (const music::MusicListItem& row : songs->controller().rows())
            if (row.filename == filename) return row;
        return std::nullopt;
    };
    // The stand-in's field recording has no artist.
    const std::optional<music::MusicListItem> withoutArtist = rowNamed(QStringLiteral("Echo Harbor.flac"));
    ASSERT_TRUE(withoutArtist);
    ASSERT_TRUE(withoutArtist->artist.trimmed().isEmpty());
    const auto withArtist = std::find_if(songs->controller().rows().begin(), songs->controller().rows().end(),
                                         [](const music::MusicListItem& row) { return !row.artist.trimmed().isEmpty() && !row.isSeries(); });
    ASSERT_NE(withArtist, songs->controller().rows().end());
    const music::MusicListItem artistRow = *withArtist;
    music::MusicPlayCtrlBottomBar* dock = nullptr;
    const auto play = [&](const music::MusicListItem& item) {
        songs->grid()->openItem(item);
        spinUntil([&] {
            dock = nullptr;
            for (auto* d : musicView->findChildren<music::MusicPlayCtrlBottomBar*>())
                if (d->isVisible() && d->leftArea()->title()->text() == item.filename.trimmed()) dock = d;
            return dock != nullptr;
        });
        spinFor(100ms);
    };
    const auto discLeft = [&] { return dock->leftArea()->disc()->mapTo(dock, QPoint()).x(); };
    QWidget* window = root->window();
    for (const QString& locale : {QStringLiteral("en-US"), QStringLiteral("zh-CN")}) {
        test::runTask(setLocale(locale, settings.store));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QSize size : {QSize(1200, 800), QSize(1600, 1000)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " " << locale.toStdString());
            window->resize(size);
            play(artistRow);
            ASSERT_TRUE(dock);
            const int discBefore = discLeft();
            play(*withoutArtist);
            ASSERT_TRUE(dock);
            EXPECT_EQ(discLeft(), discBefore) << "the disc moved";
            auto* title = dock->leftArea()->title();
            EXPECT_FALSE(title->overflows()) << "the title is cut: " << title->width() << " px for " << title->measureTextWidth();
            EXPECT_EQ(title->mapTo(dock->leftArea(), QPoint()).x() + title->width(), dock->leftArea()->width()) << "the title leaves room unused";
            const QRect controls(dock->controls()->mapTo(dock, QPoint()), dock->controls()->size());
            EXPECT_LE(std::abs(controls.center().x() - dock->width() / 2), 1) << "the controls are off the middle";
            EXPECT_LT(dock->leftArea()->mapTo(dock, QPoint()).x() + dock->leftArea()->width(), controls.left());
        }
    }
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    root->window()->grab().save(dir + QStringLiteral("/music_dock_without_artist.png"));
}

// An album of one track, opened in the started window with an English interface, counts its one song in the
// singular.
TEST_F(MusicWindowTest, AnAlbumOfOneTrackSaysOneSongInEnglish) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    test::runTask(setLocale(QStringLiteral("en-US"), settings.store));
    // The stand-in's "Long Play" holds a single song.
    music::MusicDetailRouter::instance()->open({music::MusicDetailKind::album, QStringLiteral("Long Play"), QStringLiteral("Moss Tidewell")});
    const auto shownWithText = [&](const QString& wanted) {
        for (QLabel* label : musicView->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == wanted) return true;
        return false;
    };
    EXPECT_TRUE(spinUntil([&] { return shownWithText(QStringLiteral("1 song")); })) << "no \"1 song\" on the album's page";
    EXPECT_FALSE(shownWithText(QStringLiteral("1 songs")));
}

// With the server gone, tapping a song says why (never a silent dock at 00:00), in a toast that stays as long as the
// kit's snacks and stands clear of the songs page's pager and of the dock.
TEST_F(MusicWindowTest, WithTheServerGoneTappingASongSaysWhyClearOfThePagerAndTheDock) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    music::MusicListPage* songs = openSongsPage(musicView, [](const music::MusicListPage& page) {
        return page.controller().rows().size() > 6 && page.footer()->nextButton()->isVisible();
    });
    ASSERT_TRUE(songs);
    // A song this process has not played (nor kept in the music cache, from where it would play without the server).
    const music::MusicListItem song = songs->controller().rows().back();
    ASSERT_FALSE(song.isSeries());
    ASSERT_NE(song.filename, QStringLiteral("Echo Harbor.flac"));
    server.stop();
    songs->grid()->openItem(song);

    QLabel* text = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (text = shownIn<QLabel>(root.get(), QStringLiteral("musicToastText"))) != nullptr; }));
    const QString why = text->text();
    EXPECT_FALSE(why.trimmed().isEmpty());
    EXPECT_EQ(why, errorMessageOf(TransportError(TransportError::Kind::ConnectionFailed, {}))) << why.toStdString();
    QWidget* toast = music::ToastUtil::current();
    ASSERT_TRUE(toast);
    const QRect toastRect(text->mapTo(root.get(), QPoint()), text->size());
    // Clear of every foot bar on show: the pager, and the dock once the song has come into it.
    spinFor(300ms);
    const auto barsUnder = [&] {
        std::vector<QRect> bars;
        const QWidget* pager = songs->footer();
        if (pager->isVisible()) bars.emplace_back(pager->mapTo(root.get(), QPoint()), pager->size());
        for (auto* dock : musicView->findChildren<music::MusicPlayCtrlBottomBar*>())
            if (dock->isVisible() && dock->height() > 0) bars.emplace_back(dock->mapTo(root.get(), QPoint()), dock->size());
        return bars;
    };
    ASSERT_FALSE(barsUnder().empty());
    for (const QRect& bar : barsUnder()) EXPECT_FALSE(toastRect.intersects(bar)) << "the toast lies over a bar at the foot";
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    root->window()->grab().save(dir + QStringLiteral("/music_window_server_gone_toast.png"));
    // Long enough to read: still there past the old two seconds (a timer never ends early).
    const QPointer<QWidget> shown(toast);
    spinFor(2500ms);
    EXPECT_TRUE(shown && shown->isVisible()) << "gone after the old two seconds";
    EXPECT_EQ(music::ToastUtil::kDuration, ui::NasSnackHost::kDefaultDuration);
}

// The music launch mode's own window, whose page asks the program's session: after the player page is left, the
// mini bar at the window's foot shows the song, and a tap on it opens the player again.
TEST_F(MusicWindowTest, TheMusicLaunchModeShowsItsMiniBarOnceThePlayerPageIsLeft) {
    ApiSession& programSession = ApiSession::instance();
    programSession.configure(server.baseUrl());
    runTask(programSession.login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
    start(testServices(), AppLaunchMode::music);
    signInThroughThePage();
    root->window()->resize(1000, 760);
    music::MusicPage* page = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (page = root->findChild<music::MusicPage*>()) && !page->loading() && !page->tracks().empty(); }));
    auto* bar = root->findChild<music::MiniPlayerBar*>();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible() && bar->height() > 0) << "a bar with nothing to play";

    page->playFrom(0);
    const auto playerPage = [&]() -> QWidget* {
        for (auto* w : root->findChildren<QWidget*>(QStringLiteral("musicPlayerPage")))
            if (w->isVisible()) return w;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] { return playerPage() != nullptr; }));
    ASSERT_TRUE(spinUntil([&] { return music::MusicPlaybackService::instance().track() != nullptr; }));
    auto* back = playerPage()->findChild<QAbstractButton*>(QStringLiteral("musicPlayerBack"));
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(spinUntil([&] { return playerPage() == nullptr; }));

    ASSERT_TRUE(spinUntil([&] { return bar->isVisible() && bar->height() > 0; })) << "no way to pause after leaving the player";
    EXPECT_TRUE(bar->playButton()->isVisible());
    const QRect barRect(bar->mapTo(root.get(), QPoint()), bar->size());
    EXPECT_TRUE(root->rect().contains(barRect)) << "the bar lies outside the window";
    bar->open();
    EXPECT_TRUE(spinUntil([&] { return playerPage() != nullptr; })) << "the bar does not open the player again";

    runTask(music::MusicPlaybackService::instance().pause());
    root.reset();
    runTask(programSession.logout());
}

TEST_F(MusicWindowTest, TheMusicLaunchModeHostsTheKitToo) {
    start(testServices(), AppLaunchMode::music);
    EXPECT_EQ(music::musicHostWindow(), root.get());
    music::ToastUtil::show(QStringLiteral("Harbor Lights"));
    EXPECT_TRUE(shownIn<QWidget>(root.get(), QStringLiteral("musicToast")));
    root.reset();
    EXPECT_EQ(music::musicHostWindow(), nullptr);
}


// The dock's buttons take the scheme's colours when the scheme is switched with the dock on screen: none stays in
// the colour of the scheme it was made in (white icons on the light dock).
TEST_F(MusicWindowTest, TheDocksButtonsFollowASchemeSwitch) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    music::MusicListPage* songs = openSongsPage(musicView);
    ASSERT_TRUE(songs);
    const auto& rows = songs->controller().rows();
    // A song (not a series) that is not a favourite: its heart is drawn in the text colour.
    const auto song = std::find_if(rows.begin(), rows.end(), [](const music::MusicListItem& row) { return !row.isSeries() && !row.isFavorite; });
    ASSERT_NE(song, rows.end());
    songs->grid()->openItem(*song);
    auto* dock = shownIn<music::MusicPlayCtrlBottomBar>(musicView, QString());
    ASSERT_TRUE(dock);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::light}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        runTask(appearance->setThemeMode(mode));
        spinFor(50ms);
        const auto& colours = ui::nasTheme(dock).colors;
        for (auto* button : dock->findChildren<ui::NasIconButton*>()) {
            if (!button->isVisible()) continue;
            const bool play = button->objectName() == QLatin1String("musicBarPlayPause");
            const QColor expected = play ? colours.primary : colours.onSurface;
            EXPECT_EQ(button->effectiveIconColor().rgb(), expected.rgb()) << button->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace nas::frame_test
