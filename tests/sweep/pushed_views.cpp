#include "pushed_views.h"

#include "long_names.h"
#include "sweep_clicks.h"

#include "features/accounts/accounts_page.h"
#include "features/blog/blog_player.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/video/folders/video_media_canvas.h"
#include "features/settings/settings_page.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "shell/shell_back.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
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

// A view left with its own back or close buttons `controls`, each clicked in turn while it shows (the page's back
// button, then the viewer's under it); done when `shown` is gone.
SweepView leftWith(SweepView view, const QString& app, QStringList controls, const QString& shown) {
    view.leave = [app, controls, shown](AppShell& shell) {
        QWidget* window = shell.pageFor(app)->window();
        for (const QString& control : controls)
            if (QWidget* button = shownWidget(window, control)) {
                click(button, button->rect().center());
                spinUntil([&] { return !shownWidget(window, control); }, kComing);
            }
        spinUntil([&] { return !shownWidget(window, shown); }, kComing);
    };
    return view;
}

// The back arrow of the kit's app bar over `page`: its leftmost button.
QWidget* appBarBack(QWidget* page) {
    QWidget* bar = shownWidget(page, QStringLiteral("nas::ui::NasMobileAppBar"));
    QWidget* leftmost = nullptr;
    for (auto* button : bar ? bar->findChildren<ui::NasIconButton*>() : QList<ui::NasIconButton*>())
        if (button->isVisible() && (!leftmost || button->x() < leftmost->x())) leftmost = button;
    return leftmost;
}

// A step of a view reached in several clicks: `action` clicks what shows now, then the next step's control is waited
// for (a click made again before it came would open a second page).
bool clickThenAwait(QWidget* window, const std::function<bool()>& action, const QString& next) {
    if (!action()) return false;
    return spinUntil([&] { return shownWidget(window, next) != nullptr; }, 5s);
}

// The podcast player: the first episode's play button, then the player bar that comes at the page's foot. Left with
// the player's back arrow; the episode is stopped after, so that no case after this one starts with it playing.
SweepView podcastPlayer() {
    const QString app = QStringLiteral("blog");
    SweepView view = pushed(QStringLiteral("aiNews/player"), {app, QStringLiteral("aiNews"), [](QWidget* area) {
        const QString title = QStringLiteral("blogPlayerBar/blogBarTitle");
        if (QWidget* shown = shownWidget(area, title)) {
            click(shown, shown->rect().center());
            return true;
        }
        // An episode still being made has its play button greyed: the first one that plays.
        clickThenAwait(area, [&] {
            QWidget* play = nullptr;
            for (QWidget* w : area->findChildren<QWidget*>(QStringLiteral("blogTilePlay")))
                if (!play && w->isVisible() && w->isEnabled()) play = w;
            if (play) click(play, play->rect().center());
            return play != nullptr;
        }, title);
        return false;
    }, QStringLiteral("blogPlayerPage")});
    view.leave = [app](AppShell& shell) {
        QWidget* area = shell.pageFor(app);
        if (QWidget* back = appBarBack(shownWidget(area, QStringLiteral("blogPlayerPage")))) click(back, back->rect().center());
        spinUntil([&] { return !shownWidget(area, QStringLiteral("blogPlayerPage")); }, kComing);
        test::runTask(blog::BlogPlayer::instance().stop());
    };
    return view;
}

// A click on the first tile of the photo grid in view that `wanted` takes (a video), as a user picks it out.
bool tapPhotoTile(QWidget* window, const std::function<bool(const PhotoItem&)>& wanted) {
    auto* grid = qobject_cast<ui::NasTileGrid*>(shownWidget(window, QStringLiteral("photoGrid")));
    auto* model = grid ? qobject_cast<PhotoTimelineModel*>(grid->model()) : nullptr;
    if (!model) return false;
    const auto [first, last] = grid->visibleRows();
    for (int row = first; row <= last && row < model->visibleCount(); ++row) {
        if (!wanted(model->visibleAt(row))) continue;
        const QPoint middle = grid->cellRect(row).center().toPoint() - QPoint(0, grid->verticalScrollBar()->value());
        if (grid->rowAt(middle) != row) continue;  // cut at the view's edge
        click(grid->viewport(), middle);
        return true;
    }
    return false;
}

// The viewer's action `name`: its button, or on a window too narrow for it, the entry of its "more" menu (the actions
// that do not fit go there in their order, so the last action is the menu's last row).
bool viewerAction(QWidget* window, const QString& name, bool lastAction) {
    if (QWidget* button = shownWidget(window, name)) {
        click(button, button->rect().center());
        return true;
    }
    QWidget* more = lastAction ? shownWidget(window, QStringLiteral("viewerMore")) : nullptr;
    if (!more) return false;
    click(more, more->rect().center());
    ui::NasMenuPopup* menu = nullptr;
    spinUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* popup = qobject_cast<ui::NasMenuPopup*>(top); popup && popup->isVisible() && popup->objectName() == QLatin1String("viewerMoreMenu")) menu = popup;
        return menu != nullptr;
    }, 5s);
    QWidget* row = menu && !menu->rows().empty() ? menu->rows().back() : nullptr;
    if (row) click(row, row->rect().center());
    return row != nullptr;
}

bool isVideo(const PhotoItem& item) { return item.mediaKind == QLatin1String("video") && item.liveKind.isEmpty(); }

const QString kViewer = QStringLiteral("photoViewerPage");

// The photo area's video page: a video of the timeline opened in the viewer, then its play button.
SweepView photoVideoPage() {
    const QString app = QStringLiteral("photo");
    SweepView view = pushed(QStringLiteral("timeline/video"), {app, QStringLiteral("timeline"), [](QWidget* area) {
        QWidget* window = area->window();
        if (shownWidget(window, kViewer)) return viewerAction(window, QStringLiteral("viewerPlay"), false);
        clickThenAwait(window, [&] { return tapPhotoTile(window, isVideo); }, kViewer);
        return false;
    }, QStringLiteral("photoVideoPage")});
    return leftWith(std::move(view), app, {QStringLiteral("videoClose"), QStringLiteral("viewerBack")}, kViewer);
}

// The similar photos' dialog over the viewer, once shown: its first picture.
QWidget* firstSimilar() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QWidget* cell = top->isVisible() ? shownWidget(top, QStringLiteral("similarDialogGrid/similarCell:0")) : nullptr) return cell;
    return nullptr;
}

// The selection's similar-photos action: the button of the selection bar under the grid on a wide window, the bulk
// bar's at the foot of a narrow one; null while it is not there.
QWidget* selectionSimilar(QWidget* window) {
    if (QWidget* button = shownWidget(window, QStringLiteral("photoSelectBar/selectSimilar"))) return button;
    QWidget* bulk = shownWidget(window, QStringLiteral("nas::ui::NasBulkBar"));
    for (auto* button : bulk ? bulk->findChildren<ui::NasIconButton*>() : QList<ui::NasIconButton*>())
        if (button->isVisible() && button->toolTip() == nas::tr(QStringLiteral("photo.similar.title"))) return button;
    return nullptr;
}

// The preview of a similar photo's file: the timeline's select button, a photo, the selection's similar-photos
// action, then the first picture of the dialog it opens. Left with the preview's back button and the select button
// again.
SweepView photoPathPreview() {
    const QString app = QStringLiteral("photo");
    SweepView view = pushed(QStringLiteral("timeline/similarPreview"), {app, QStringLiteral("timeline"), [](QWidget* area) {
        QWidget* window = area->window();
        if (QWidget* cell = firstSimilar()) {
            click(cell, cell->rect().center());
            return true;
        }
        QWidget* similar = selectionSimilar(window);
        if (!similar) {
            // The timeline's select button, once the timeline shows it; the selection's actions come after it.
            if (viewerAction(window, QStringLiteral("photoSelect"), false)) spinUntil([&] { return selectionSimilar(window) != nullptr; }, 5s);
        } else if (!similar->isEnabled()) {
            tapPhotoTile(window, [](const PhotoItem& item) { return !isVideo(item); });
            spinUntil([&] { return selectionSimilar(window) && selectionSimilar(window)->isEnabled(); }, 5s);
        } else {
            click(similar, similar->rect().center());
            spinUntil([] { return firstSimilar() != nullptr; }, kComing);
        }
        return false;
    }, QStringLiteral("photoPathPreview")});
    view = leftWith(std::move(view), app, {QStringLiteral("previewBack")}, QStringLiteral("photoPathPreview"));
    // The select button stays where it is: the selection's actions going tell that the selection ended.
    view.leave = [leave = view.leave, app](AppShell& shell) {
        leave(shell);
        QWidget* window = shell.pageFor(app)->window();
        if (QWidget* select = selectionSimilar(window) ? shownWidget(window, QStringLiteral("photoSelect")) : nullptr) {
            click(select, select->rect().center());
            spinUntil([&] { return !selectionSimilar(window); }, kComing);
        }
    };
    return view;
}

// The photos like the one in the viewer, a page of their own: the viewer's similar-photos action.
SweepView photoSimilarPage() {
    const QString app = QStringLiteral("photo");
    SweepView view = pushed(QStringLiteral("timeline/similar"), {app, QStringLiteral("timeline"), [](QWidget* area) {
        QWidget* window = area->window();
        if (shownWidget(window, kViewer)) return viewerAction(window, QStringLiteral("viewerSimilar"), true);
        clickThenAwait(window, [&] { return tapPhotoTile(window, [](const PhotoItem& item) { return !isVideo(item); }); }, kViewer);
        return false;
    }, QStringLiteral("photoSimilarPage")});
    return leftWith(std::move(view), app, {QStringLiteral("similarBack"), QStringLiteral("viewerBack")}, kViewer);
}

// A smart album's items: the albums' cards clicked in turn until one that holds items opens.
SweepView smartAlbumItems() {
    return pushed(QStringLiteral("smartAlbums/items"), {QStringLiteral("video"), QStringLiteral("smartAlbums"), [turn = std::make_shared<int>(0)](QWidget* area) {
        QList<QWidget*> cards;
        for (QWidget* w : area->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("videoSmartAlbum_"))) cards << w;
        if (cards.isEmpty()) return false;
        QWidget* card = cards[(*turn)++ % cards.size()];
        click(card, QPoint(std::min(card->width() / 3, 48), card->height() / 2));
        return spinUntil([&] { return shownWidget(area->window(), QStringLiteral("videoSmartAlbumItemsPage")) != nullptr; }, 2s);
    }, QStringLiteral("videoSmartAlbumItemsPage")});
}

// A click on a tile of the image library's canvas (at `tile`, in its content), when it shows.
bool tapCanvasTile(VideoMediaCanvas* canvas, QRectF tile) {
    if (tile.isNull()) return false;
    const QPoint middle = tile.center().toPoint() - QPoint(0, canvas->verticalScrollBar()->value());
    if (!canvas->viewport()->rect().contains(middle)) return false;
    click(canvas->viewport(), middle);
    return true;
}

// The video area's media viewer: the first picture of the image library (in its first folder, the pictures lying in
// folders), opened with a click on its tile.
SweepView videoMediaViewer() {
    const QString app = QStringLiteral("video");
    SweepView view = pushed(QStringLiteral("images/viewer"), {app, QStringLiteral("lib:lib-img"), [](QWidget* area) {
        auto* canvas = qobject_cast<VideoMediaCanvas*>(shownWidget(area, QStringLiteral("videoMediaCanvas")));
        if (!canvas) return false;
        if (tapCanvasTile(canvas, canvas->itemRect(0))) return true;
        const QPointer<VideoMediaCanvas> opened(canvas);
        if (tapCanvasTile(canvas, canvas->folderRect(0))) spinUntil([&] { return !opened || !opened->itemRect(0).isNull(); }, 5s);
        return false;
    }, QStringLiteral("videoMediaViewer")});
    return leftWith(std::move(view), app, {QStringLiteral("videoMediaViewerClose")}, QStringLiteral("videoMediaViewer"));
}

// The image library itself, its folders' canvas (a library of its own kind, unlike the poster grids of the others).
SweepView imageLibrary() {
    const QString canvas = QStringLiteral("videoMediaCanvas");
    return pushed(QStringLiteral("images"), {QStringLiteral("video"), QStringLiteral("lib:lib-img"), [canvas](QWidget* area) { return shownWidget(area, canvas) != nullptr; }, canvas});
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
                leftWith(pushed(QStringLiteral("player"), {app, QString(), cardOf(QStringLiteral("musicBarLeftArea/nas::music::MusicPlayDiscCover")), QStringLiteral("musicStage")}),
                         app, {QStringLiteral("musicStageClose")}, QStringLiteral("musicStage"))};
    if (app == QLatin1String("photo"))
    {
        std::vector<SweepView> views{pushed(QStringLiteral("timeline/viewer"), {app, QStringLiteral("timeline"), tileOf(QStringLiteral("photoGrid")), QStringLiteral("photoViewerPage")}),
                                     photoVideoPage(), photoSimilarPage(), photoPathPreview()};
        // The sweep's stand-in has one album, the long-named one, seeded at the widths that show long names.
        if (longNamesAt(width)) views.push_back(pushed(QStringLiteral("album/detail"), {app, QStringLiteral("album"), cardOf(QStringLiteral("albumRow:")), QStringLiteral("photoAlbumDetailPage")}));
        return views;
    }
    if (app == QLatin1String("video"))
        return {pushed(QStringLiteral("lib/detail"), {app, QStringLiteral("lib:lib-movie"), tileOf(QStringLiteral("videoListGrid")), QStringLiteral("videoDetailPage")}),
                pushed(QStringLiteral("collections/detail"), {app, QStringLiteral("collections"), cardOf(QStringLiteral("collection:")), QStringLiteral("videoCollectionDetail")}),
                pushed(QStringLiteral("series/detail"), {app, QStringLiteral("series"), cardOf(QStringLiteral("videoSeriesRow:")), QStringLiteral("videoSeriesDetailPage")}),
                smartAlbumItems(), imageLibrary(), videoMediaViewer()};
    if (app == QLatin1String("blog")) return {podcastPlayer()};
    if (app == QLatin1String("discover"))
        return {pushed(QStringLiteral("discover/detail"), {app, QStringLiteral("discover"), tileOf(QStringLiteral("nas::discover::DiscoverGridView")), QStringLiteral("mediaDetailPage")})};
    return {};
}

std::vector<SweepView> accountViews(const SweepView& user) {
    // On a narrow window the detail stands in place of the list until its back button is pressed.
    const auto backToList = [](SweepView view) {
        return leftWith(std::move(view), QStringLiteral("accounts"), {QStringLiteral("accountsBack")}, QStringLiteral("accountsBack"));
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
