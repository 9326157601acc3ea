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
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "music_window_fixture.h"
#include "shell/app_nav_shell.h"
#include "support/language_switch.h"

#include <QCoreApplication>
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

    // Signs in with songs to play and opens the music area in a 1200x800 window: its view, or null.
    music::MusicShellView* openMusicArea() {
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        root->window()->resize(1200, 800);
        shell->open(QStringLiteral("music"));
        return dynamic_cast<music::MusicShellView*>(shell->pageFor(QStringLiteral("music")));
    }

    // A widget of that name under `scope` once it is shown, or null.
    template <class W>
    static W* shownIn(QWidget* scope, const QString& name) {
        W* found = nullptr;
        spinUntil([&] {
            found = nullptr;
            for (W* w : scope->findChildren<W*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        });
        return found;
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

// The dock in the window: a track without an artist (no line under its title) keeps the disc where it was and its
// whole title, which takes the rest of the song's part as with an artist.
TEST_F(MusicWindowTest, ATrackWithoutAnArtistKeepsTheDiscInPlaceAndItsWholeTitle) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    musicView->nav()->select(QStringLiteral("songs"));
    music::MusicListPage* songs = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        songs = shownIn<music::MusicListPage>(musicView, QStringLiteral("musicSongsView"));
        return songs && !songs->controller().loading() && !songs->controller().rows().empty();
    }));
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
    music::MusicPlayCtrlBottomBar* dock = nullptr;
    struct Placed {
        int discLeft;
        int titleWidth;
    };
    const auto playAndMeasure = [&](const music::MusicListItem& item) -> Placed {
        songs->grid()->openItem(item);
        spinUntil([&] {
            dock = nullptr;
            for (auto* d : musicView->findChildren<music::MusicPlayCtrlBottomBar*>())
                if (d->isVisible() && d->leftArea()->title()->text() == item.filename.trimmed()) dock = d;
            return dock != nullptr;
        });
        spinFor(100ms);
        if (!dock) return {-1, -1};
        return {dock->leftArea()->disc()->mapTo(dock, QPoint()).x(), dock->leftArea()->title()->width()};
    };
    const Placed before = playAndMeasure(*withArtist);
    ASSERT_TRUE(dock);
    const Placed after = playAndMeasure(*withoutArtist);
    ASSERT_TRUE(dock);
    auto* title = dock->leftArea()->title();
    EXPECT_EQ(after.discLeft, before.discLeft) << "the disc moved";
    EXPECT_EQ(after.titleWidth, before.titleWidth) << "the title lost room";
    EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text())) << "the title is cut";
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    root->window()->grab().save(dir + QStringLiteral("/music_dock_without_artist.png"));
}

// The dock's buttons take the scheme's colours when the scheme is switched with the dock on screen: none stays in
// the colour of the scheme it was made in (white icons on the light dock).
TEST_F(MusicWindowTest, TheDocksButtonsFollowASchemeSwitch) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    musicView->nav()->select(QStringLiteral("songs"));
    music::MusicListPage* songs = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        songs = shownIn<music::MusicListPage>(musicView, QStringLiteral("musicSongsView"));
        return songs && !songs->controller().loading() && !songs->controller().rows().empty();
    }));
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

TEST_F(MusicWindowTest, TheMusicLaunchModeHostsTheKitToo) {
    start(testServices(), AppLaunchMode::music);
    EXPECT_EQ(music::musicHostWindow(), root.get());
    music::ToastUtil::show(QStringLiteral("Harbor Lights"));
    EXPECT_TRUE(shownIn<QWidget>(root.get(), QStringLiteral("musicToast")));
    root.reset();
    EXPECT_EQ(music::musicHostWindow(), nullptr);
}

}  // namespace
}  // namespace nas::frame_test
