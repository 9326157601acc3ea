#include "pushed_views.h"

#include "long_names.h"
#include "sweep_clicks.h"

#include "features/accounts/accounts_page.h"
#include "features/settings/settings_page.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "shell/shell_back.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QScrollBar>

namespace nas::sweep {
namespace {

using namespace std::chrono_literals;
using test::spinUntil;

// A pushed page can take its time over a busy machine's answers.
constexpr auto kComing = 20s;

// How a view is reached: the app's navigation entry it lies under (none: the app's own page), the click on what that
// page shows (false while it is not there yet), and the page that comes (see shownWidget).
struct Reach {
    QString app;
    QString entry;
    std::function<bool(QWidget* area)> click;
    QString arrived;
};

bool reach(AppShell& shell, const Reach& r) {
    QWidget* area = shell.pageFor(r.app);
    if (!area) return false;
    if (!r.entry.isEmpty()) {
        auto* nav = area->findChild<AppNavShell*>();
        if (!nav) return false;
        nav->select(r.entry);
    }
    if (!spinUntil([&] { return r.click(area); }, kComing)) return false;
    return spinUntil([&] { return shownWidget(area->window(), r.arrived) != nullptr; }, kComing);
}

std::function<bool(QWidget*)> tileOf(const QString& grid) {
    return [grid](QWidget* area) { return tapFirstTile(qobject_cast<ui::NasTileGrid*>(shownWidget(area, grid))); };
}

// A click on the widget (a card, a row) a little in from its left end, where its words are and its buttons are not.
std::function<bool(QWidget*)> cardOf(const QString& card) {
    return [card](QWidget* area) {
        QWidget* shown = shownWidget(area, card);
        if (!shown) return false;
        click(shown, QPoint(std::min(shown->width() / 3, 48), shown->height() / 2));
        return true;
    };
}

SweepView pushed(const QString& name, Reach how) {
    return {name, [how = std::move(how)](AppShell& shell) { return reach(shell, how); }};
}

// A view closed with its own button `close`, once the back action has not closed it; done when `shown` is gone.
SweepView closedWith(SweepView view, const QString& app, const QString& close, const QString& shown) {
    view.leave = [app, close, shown](AppShell& shell) {
        QWidget* area = shell.pageFor(app);
        if (QWidget* button = shownWidget(area, close)) click(button, button->rect().center());
        spinUntil([&] { return !shownWidget(area, shown); }, kComing);
    };
    return view;
}

// The settings' sections, each chosen in the side navigation on a wide window or in the bottom tabs on a narrow one.
bool showSettingsSection(AppShell& shell, const QString& id, int index) {
    QWidget* area = shell.pageFor(QStringLiteral("settings"));
    auto* page = area ? (qobject_cast<SettingsPage*>(area) ? qobject_cast<SettingsPage*>(area) : area->findChild<SettingsPage*>()) : nullptr;
    if (!page) return false;
    if (auto* nav = qobject_cast<ui::NasSideNav*>(shownWidget(page, QStringLiteral("settingsSideNav")))) {
        QWidget* row = nav->rowFor(id);
        if (!row) return false;
        nav->ensureWidgetVisible(row);
        click(row, row->rect().center());
    } else {
        ui::NasBottomTabBar* tabs = nullptr;
        for (auto* bar : page->findChildren<ui::NasBottomTabBar*>())
            if (bar->isVisible()) tabs = bar;
        if (!tabs) return false;
        tabs->tap(index);
    }
    return spinUntil([&] { return page->tab() == id; }, kComing);
}

std::vector<SweepView> settingsSections() {
    std::vector<SweepView> views;
    // The page keeps the section last chosen: the server's comes last again, as the page opens in the next language.
    for (const auto& [id, index] : {std::pair{"appearance", 1}, {"logs", 2}, {"other", 3}, {"server", 0}}) {
        const QString section = QLatin1String(id);
        views.push_back({section, [section, index](AppShell& shell) { return showSettingsSection(shell, section, index); }});
    }
    return views;
}

}  // namespace

std::vector<SweepView> pushedViews(const QString& app, int width) {
    if (app == QLatin1String("settings")) return settingsSections();
    if (app == QLatin1String("music"))
        return {pushed(QStringLiteral("albums/album"), {app, QStringLiteral("albums"), tileOf(QStringLiteral("albumArtistListGrid")), QStringLiteral("music-detail-")}),
                pushed(QStringLiteral("artists/artist"), {app, QStringLiteral("artists"), tileOf(QStringLiteral("albumArtistListGrid")), QStringLiteral("music-detail-")}),
                pushed(QStringLiteral("playlists/playlist"), {app, QStringLiteral("playlists"), cardOf(QStringLiteral("playListCard")), QStringLiteral("music-detail-")}),
                // The playing song's disc at the dock's left end opens the full player; its close button shuts it.
                closedWith(pushed(QStringLiteral("player"), {app, QString(), cardOf(QStringLiteral("musicBarLeftArea/nas::music::MusicPlayDiscCover")), QStringLiteral("musicStage")}),
                           app, QStringLiteral("musicStageClose"), QStringLiteral("musicStage"))};
    if (app == QLatin1String("photo"))
    {
        std::vector<SweepView> views{pushed(QStringLiteral("timeline/viewer"), {app, QStringLiteral("timeline"), tileOf(QStringLiteral("photoGrid")), QStringLiteral("photoViewerPage")})};
        // The sweep's stand-in has one album, the long-named one, seeded at the widths that show long names.
        if (longNamesAt(width)) views.push_back(pushed(QStringLiteral("album/detail"), {app, QStringLiteral("album"), cardOf(QStringLiteral("albumRow:")), QStringLiteral("photoAlbumDetailPage")}));
        return views;
    }
    if (app == QLatin1String("video"))
        return {pushed(QStringLiteral("lib/detail"), {app, QStringLiteral("lib:lib-movie"), tileOf(QStringLiteral("videoListGrid")), QStringLiteral("videoDetailPage")}),
                pushed(QStringLiteral("collections/detail"), {app, QStringLiteral("collections"), cardOf(QStringLiteral("collection:")), QStringLiteral("videoCollectionDetail")}),
                pushed(QStringLiteral("series/detail"), {app, QStringLiteral("series"), cardOf(QStringLiteral("videoSeriesRow:")), QStringLiteral("videoSeriesDetailPage")})};
    if (app == QLatin1String("discover"))
        return {pushed(QStringLiteral("discover/detail"), {app, QStringLiteral("discover"), tileOf(QStringLiteral("nas::discover::DiscoverGridView")), QStringLiteral("mediaDetailPage")})};
    return {};
}

std::vector<SweepView> accountViews(const SweepView& user) {
    // On a narrow window the detail stands in place of the list until its back button is pressed.
    const auto backToList = [](SweepView view) {
        return closedWith(std::move(view), QStringLiteral("accounts"), QStringLiteral("accountsBack"), QStringLiteral("accountsBack"));
    };
    std::vector<SweepView> views{backToList(user)};
    int index = 1;  // the first tab is the detail as it opens
    for (const char* name : {"logins", "logs", "policy", "tokens"}) {
        views.push_back({user.name + u'/' + QLatin1String(name), [user, index](AppShell& shell) {
                             if (!user.show(shell)) return false;
                             auto* page = qobject_cast<AccountsPage*>(shell.pageFor(QStringLiteral("accounts")));
                             auto* chips = page ? qobject_cast<ui::NasFloatingChips*>(shownWidget(page, QStringLiteral("accountTabs"))) : nullptr;
                             if (!chips || index >= int(chips->chips().size())) return false;
                             QAbstractButton* chip = chips->chips()[size_t(index)];
                             click(chip, chip->rect().center());
                             return spinUntil([&] { return page->currentTab() == index; }, kComing);
                         }});
        views.back() = backToList(views.back());
        ++index;
    }
    return views;
}

void goBackTo(const QString& app, int depth) {
    for (int guard = 0; guard < 8 && ShellBack::depth(app) > depth; ++guard) {
        const int before = ShellBack::depth(app);
        if (ShellBack::Handler back = ShellBack::handlerFor(app)) back();
        spinUntil([&] { return ShellBack::depth(app) < before; }, kComing);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace nas::sweep
