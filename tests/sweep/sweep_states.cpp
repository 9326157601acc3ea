#include "sweep_states.h"

#include "filled_lists.h"
#include "pushed_views.h"

#include "core/play_preferences.h"
#include "features/accounts/accounts_page.h"
#include "features/discover/core/discover_controller.h"
#include "features/discover/pt/pt_tab.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/music/player_views/dock/marquee_text.h"
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/video/list/video_list_look.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/settings_store.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/data/photo_library.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/routes/photo_ai_state.h"
#include "testserver/test_server.h"

#include <QDateTime>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace nas::sweep {
namespace {

using test::runTask;
using test::spinUntil;

// The stand-in's field recording has no artist: the dock then shows its title without a line under it, which is
// how a dock that gives its title too little room shows.
constexpr auto kTrackWithoutArtist = "Echo Harbor.flac";

bool playTrackWithoutArtist(AppShell& shell) {
    auto* view = dynamic_cast<music::MusicShellView*>(shell.pageFor(QStringLiteral("music")));
    if (!view) return false;
    view->nav()->select(QStringLiteral("songs"));
    music::MusicListPage* songs = nullptr;
    const auto rows = [&] {
        for (auto* page : view->findChildren<music::MusicListPage*>(QStringLiteral("musicSongsView")))
            if (page->isVisible()) songs = page;
        return songs && !songs->controller().loading() && !songs->controller().rows().empty();
    };
    if (!spinUntil(rows)) return false;
    const auto& all = songs->controller().rows();
    const auto track = std::find_if(all.begin(), all.end(), [](const music::MusicListItem& row) {
        return row.filename == QLatin1String(kTrackWithoutArtist) && row.artist.trimmed().isEmpty();
    });
    if (track == all.end()) return false;
    const music::MusicListItem item = *track;
    songs->grid()->openItem(item);
    // The dock shows the song, and the song plays or the dock says why it does not (a machine without a sound
    // output): every page is read with the dock as it then stays.
    const auto& player = music::MusicPlayServiceController::instance();
    return spinUntil([&] {
        if (!player.isPlaying() && player.stopReason().isEmpty()) return false;
        for (auto* dock : view->findChildren<music::MusicPlayCtrlBottomBar*>())
            if (dock->isVisible() && dock->leftArea()->title()->text() == item.filename.trimmed()) return true;
        return false;
    });
}

// The user with a short name the sweep adds to the stand-in: a card that leaves a name of four letters too little
// room cuts it to almost nothing.
constexpr auto kShortNamedUser = "tavi";

bool showUserDetail(AppShell& shell) {
    auto* page = qobject_cast<AccountsPage*>(shell.pageFor(QStringLiteral("accounts")));
    if (!page || !spinUntil([&] { return !page->usersLoading() && !page->users().empty(); })) return false;
    const auto& users = page->users();
    const auto user = std::find_if(users.begin(), users.end(), [](const Json& u) { return u.value("username", "") == kShortNamedUser; });
    if (user == users.end()) return false;
    page->_selectUser(Json(*user));
    return spinUntil([&] {
        for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("accountInfoCard")))
            if (card->isVisible()) return true;
        return false;
    });
}

// The page "on this day" (the photo home's section opens it): the photos of the stand-in's today in each year,
// under titles that write the date out in the interface's language.
bool showOnThisDay(AppShell& shell) {
    QWidget* photo = shell.pageFor(QStringLiteral("photo"));
    auto* nav = photo ? photo->findChild<AppNavShell*>() : nullptr;
    if (!nav) return false;
    nav->select(QStringLiteral("onThisDay"));
    return spinUntil([&] {
        for (auto* page : photo->findChildren<PhotoOnThisDayPage*>())
            if (page->isVisible() && !page->loading() && !page->years().empty()) return true;
        return false;
    });
}

// The stand-in's film library, shown at the smallest poster scale: its first film is a favourite with every flag,
// so that the narrow cards carry the heart, the more button, the corner chips and the flags at once.
constexpr auto kFilmLibrary = "lib-movie";

bool showSmallPosters(AppShell& shell) {
    QWidget* video = shell.pageFor(QStringLiteral("video"));
    auto* nav = video ? video->findChild<AppNavShell*>() : nullptr;
    if (!nav) return false;
    nav->select(QStringLiteral("lib:") + QLatin1String(kFilmLibrary));
    return spinUntil([&] {
        for (auto* list : video->findChildren<VideoListView*>())
            if (list->isVisible() && list->config().scope.libraryId == QLatin1String(kFilmLibrary) && !list->loading() && list->itemCount() > 0)
                return std::abs(list->scale() - kVideoMinPosterScale) < 1e-9;
        return false;
    });
}

// The tracker tab's search as a user makes it: a keyword typed into its field and Enter; done once the answer shows.
bool searchTrackers(AppShell& shell) {
    QWidget* area = shell.pageFor(QStringLiteral("discover"));
    auto* nav = area ? area->findChild<AppNavShell*>() : nullptr;
    if (!nav) return false;
    nav->select(QStringLiteral("pt"));
    discover::PtTab* tab = nullptr;
    const auto shown = [&] {
        for (auto* t : area->findChildren<discover::PtTab*>())
            if (t->isVisible()) tab = t;
        return tab != nullptr;
    };
    if (!spinUntil(shown)) return false;
    QTest::keyClicks(tab->searchField(), QStringLiteral("Harbor Lights"));
    QTest::keyClick(tab->searchField(), Qt::Key_Return);
    const auto& controller = discover::DiscoverController::ensureRegistered();
    return spinUntil([&] { return !controller.searching() && !controller.ptResults().empty() && !controller.ptExcluded().empty(); });
}

}  // namespace

void seedContent(testserver::TestServer& server, SettingsStore& settings, const QString& app) {
    seedFilledLists(server, app);
    if (app == QLatin1String("video")) {
        runTask(PlayPreferences(settings).savePreset(QStringLiteral("original")));
        // A library grid keeps its scale in the application's store, as the program's shell has it.
        runTask(SettingsStore::instance().setString(videoListScaleKey(QLatin1String(kFilmLibrary)), Json(videoPosterScalePercent(kVideoMinPosterScale))));
    }
    if (app == QLatin1String("music")) {
        // Every song the stand-in holds has a timed lyric: the full player's stage shows its lines, the one being sung
        // among them, for the song the sweep plays.
        std::lock_guard lock(server.state().mutex);
        auto& library = server.state().slot<testserver::MusicCompatLibrary>();
        for (const testserver::CompatTrack& track : library.tracks) {
            if (track.showType == "series" || track.title.empty()) continue;
            library.lyrics.try_emplace(track.fullPath(), "[00:00.00]" + track.title + ", the harbour lights come on\n[00:01.00]The tide turns under the pier\n"
                                                         "[00:02.00]We sing it once again\n[00:03.00]And the boats go out at dawn");
        }
    }
    if (app == QLatin1String("accounts")) {
        server.createUser(QLatin1String(kShortNamedUser), QStringLiteral("pw-tavi-123"), false);
        // The user's lists filled: file operations (some failed) and a token, with what each row offers.
        std::lock_guard lock(server.state().mutex);
        testserver::seedFileOperations(server.state(), QLatin1String(kShortNamedUser), 40);
        testserver::seedApiToken(server.state(), QLatin1String(kShortNamedUser), "Living room player", 30);
    }
    if (app == QLatin1String("photo")) {
        std::lock_guard lock(server.state().mutex);
        const auto& items = testserver::photo_ai::library(server.state()).items;
        if (!items.empty())
            testserver::photo_ai::photoAi(server.state()).today =
                QDateTime::fromSecsSinceEpoch(items.front().takenAt, Qt::UTC).date().toString(Qt::ISODate).toStdString();
    }
}

std::vector<SweepView> viewsBeyondEntries(const QString& app, int width) {
    // At 420 and 700 px the accounts page shows its list alone until a user is picked.
    std::vector<SweepView> views;
    if (app == QLatin1String("accounts")) {
        views = accountViews({QStringLiteral("user"), showUserDetail});
    }
    if (app == QLatin1String("photo")) views.push_back({QStringLiteral("onThisDay"), showOnThisDay});
    // The library entries are left out of the pages (one per library); one library is seen at the smallest scale.
    if (app == QLatin1String("video")) views.push_back({QStringLiteral("posters70"), showSmallPosters});
    for (SweepView& view : pushedViews(app, width)) views.push_back(std::move(view));
    return views;
}

bool bringContent(AppShell& shell, const QString& app) {
    // Tracker results come only after a search: one is made, so that the tracker tab shows its result cards and, below
    // them, the releases its filter left out.
    if (app == QLatin1String("discover")) return searchTrackers(shell);
    // The dock shows only while a track plays: every music page is then seen with it at its foot.
    if (app == QLatin1String("music")) return playTrackWithoutArtist(shell);
    return true;
}

}  // namespace nas::sweep
