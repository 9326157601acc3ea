#include "sweep_states.h"

#include "features/accounts/accounts_page.h"
#include "features/discover/core/discover_controller.h"
#include "features/music/player_views/dock/marquee_text.h"
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/music_shell_view.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "support/run_task.h"

#include <algorithm>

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
    return spinUntil([&] {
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

}  // namespace

QString shortNamedUser() { return QLatin1String(kShortNamedUser); }

std::vector<SweepView> viewsBeyondEntries(const QString& app) {
    // At 420 and 700 px the accounts page shows its list alone until a user is picked.
    if (app == QLatin1String("accounts")) return {{QStringLiteral("user"), showUserDetail}};
    return {};
}

bool bringContent(AppShell& shell, const QString& app) {
    // Tracker results come only after a search: one is made, so that the tracker tab shows its result cards.
    if (app == QLatin1String("discover")) {
        runTask(discover::DiscoverController::ensureRegistered().runSearch(QStringLiteral("Harbor Lights")));
        return true;
    }
    // The dock shows only while a track plays: every music page is then seen with it at its foot.
    if (app == QLatin1String("music")) return playTrackWithoutArtist(shell);
    return true;
}

}  // namespace nas::sweep
