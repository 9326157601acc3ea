/*
 * Stacks the layers of the music area and keeps them in step with shared state. The view creates
 * the main controller and the detail router, puts both in the registry and hands them to each page
 * it builds for the navigation shell. A page listens to both, adds or drops its detail and dock,
 * and then sets the geometry by hand, as it has no layout. The view lays the full-screen player
 * over the navigation shell in the same manner. The closures given to details, dock and player
 * hold weak pointers, so they do not keep the router or controller alive.
 */
#include "features/music/shell/music_shell_view.h"
#include "features/music/player_views/install_player_views.h"

#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/view/music_detail_host.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/music_shell_pages.h"
#include "features/music/shell/playlist/view/play_list_picker.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/play_service/lastfm_scrobbler.h"
#include "nas_core/i18n.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "shell/shell_back.h"

#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::music {

MusicShellPage::MusicShellPage(const QString& pageId, std::shared_ptr<MusicMainController> controller,
                               std::shared_ptr<MusicDetailRouter> router, QWidget* parent)
    : QWidget(parent), _controller(std::move(controller)), _router(std::move(router)) {
    setObjectName(QStringLiteral("shell-music-page-") + pageId);
    _backdrop = new ui::NasBackdropView(this);
    _page = buildMusicPage(pageId);
    _page->setParent(this);
    connect(_router.get(), &MusicDetailRouter::stackChanged, this, &MusicShellPage::syncLayers);
    connect(_controller.get(), &MusicMainController::hidePlayerBarChanged, this, &MusicShellPage::syncLayers);
    // The signals report later changes only, so a page built while a detail is open picks up that
    // state here.
    syncLayers();
}

// Compares what the router and controller want with the layers that exist, and builds or discards
// just the difference. Repeated calls are therefore harmless: a layer that already matches keeps
// its widget and whatever state it holds.
void MusicShellPage::syncLayers() {
    const auto top = _router->top();
    const QString key = top ? top->key() : QString();
    // The key identifies the detail: a change from one target to another discards the old widget
    // and builds a new one, while a signal that leaves the same target on top changes nothing. The
    // second test covers a leftover detail whose own key was empty, where comparing keys alone
    // would see no difference.
    if (key != _detailKey || (!top && _detail)) {
        if (_detail) ui::discardWidget(_detail);
        _detail = nullptr;
        _detailKey = key;
        if (top) {
            const std::weak_ptr<MusicDetailRouter> router = _router;
            // Back pops the router instead of closing this widget. The layer is swapped when the
            // router's signal leads here again.
            auto* scope = new SubPageScope(buildMusicDetailPage(*top), true,
                                           [router] {
                                               if (auto live = router.lock()) live->back();
                                           },
                                           this);
            scope->setObjectName(QStringLiteral("music-detail-") + key);
            scope->show();
            _detail = scope;
        }
    }
    const bool dockWanted = !_controller->hidePlayerBar();
    if (!dockWanted && _dock) {
        ui::discardWidget(_dock);
        _dock = nullptr;
    }
    if (dockWanted && !_dock) {
        const std::weak_ptr<MusicMainController> controller = _controller;
        // Without an installed builder this stays null, the page takes the full height, and the
        // next sync asks again.
        _dock = buildMusicDock([controller] {
            if (auto live = controller.lock()) live->openFullPlayer();
        });
        if (_dock) {
            ToastUtil::keepClear(_dock);
            _dock->setParent(this);
            // The dock grows from nothing when a song starts: the page then ends above it.
            _dock->installEventFilter(this);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            _dock->show();
        }
    }
    place();
}

void MusicShellPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool MusicShellPage::eventFilter(QObject* watched, QEvent* event) {
    // Placing the dock can resize it and so lead back here. Once its size hint is steady, the
    // second pass sets the same geometry, which sends no further resize, and the recursion ends.
    // The event still goes on to the dock.
    if (watched == _dock && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

bool MusicShellPage::event(QEvent* event) {
    // The dock's height can change after it was placed without its size changing: on a narrow page it moves its
    // parts to two rows, and the moved parts count only once they show again, on a later turn. Its new size hint
    // comes here as a layout request, since this page places its layers itself.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

// Sets the layers from bottom to top. The detail is raised before the dock, so the dock ends up in
// front whatever order the two were created in.
void MusicShellPage::place() {
    _backdrop->setGeometry(rect());
    // The page and its details end above the dock, so that nothing at their foot (a pager, the last rows) hides under it.
    const int dockHeight = _dock ? std::min(_dock->sizeHint().expandedTo(_dock->minimumSize()).height(), height()) : 0;
    // The dock gets its size hint, raised to its minimum size and capped at the page's height; an
    // invalid hint of -1 counts as 0. With a height of 600 and a dock of 80, this area is 520 high
    // and its bottom() is 519, so the dock starts at 520.
    const QRect above(0, 0, width(), height() - dockHeight);
    _page->setGeometry(above);
    if (_detail) {
        _detail->setGeometry(above);
        _detail->raise();
    }
    if (_dock) {
        _dock->setGeometry(0, above.bottom() + 1, width(), dockHeight);
        _dock->raise();
    }
}

MusicShellView::MusicShellView(QWidget* parent) : MusicShellView(Params{}, parent) {}

MusicShellView::MusicShellView(Params params, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicShellView"));
    auto& registry = MusicRegistry::instance();
    MusicPlayServiceController& player = params.player ? *params.player : MusicPlayServiceController::instance();
    // A caller that passes its own player skips this step, and so has to install the views it
    // wants by itself.
    if (!params.player) installMusicPlayerViews();
    installPlayListPicker();

    // The controller and the router have to exist before the navigation shell is made, because its
    // builder hands both to each new page.
    _ctrl = registry.put(std::make_shared<MusicMainController>(MusicMainController::Hooks::of(player)));
    _detail = registry.put(std::make_shared<MusicDetailRouter>());
    installMusicDetailPages();
    _scrobbler = std::make_unique<LastfmScrobbler>(player);
    _scrobbler->_bind();
    auto openApp = params.openApp ? std::move(params.openApp) : [](const QString& appId) { AppShell::openApp(appId); };
    // The route passed in is ignored: whatever it names, the files app is opened. The closure
    // holds its own copy of openApp, since the local one ends with the constructor.
    AppRoutes::setNavigationCallback([openApp](const QString&) { openApp(QStringLiteral("files")); });
    _ctrl->onInit();

    _nav = new AppNavShell({.appId = QStringLiteral("music"),
                            .initial = QStringLiteral("playlists"),
                            .builder = [this](const QString& pageId) { return _content(pageId); },
                            .dynamicEntries = {},
                            .features = {},
                            .titleOf = {},
                            .selection = nullptr,
                            .settings = nullptr},
                           this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_nav);
    connect(_ctrl.get(), &MusicMainController::fullPlayerOpenChanged, this, &MusicShellView::syncStage);
    // The engine's own words are never shown: the plain notice, in the language of the moment. Without a sound
    // output the song's open then fails too, and the notice says why already.
    connect(&player, &MusicPlayServiceController::audioOutputMissing, this,
            [] { ToastUtil::show(ui::translated("music.noAudioOutput")); });
    connect(&player, &MusicPlayServiceController::playbackFailed, this, [p = &player](const std::function<QString()>& why) {
        if (!p->soundMissingThisOpen()) ToastUtil::show(why);
    });
    // The connection above reports later changes only; this call covers a full player that is
    // already open.
    syncStage();
    _nav->buildPageAhead();
}

// The scrobbler is disposed before it is destroyed. Child widgets are deleted later, by the
// QWidget destructor, when this view's members are already gone; the pages have their own shared
// pointers, so the controller and the router last as long as the pages need them.
MusicShellView::~MusicShellView() {
    if (_scrobbler) _scrobbler->dispose();
    _scrobbler.reset();
    AppRoutes::clearNavigationCallback();
    removePlayListPicker();
    auto& registry = MusicRegistry::instance();
    // Another view may have put its own router or controller in the registry since. Only the
    // objects this view registered are taken out, so the other view's entries stay.
    if (registry.find<MusicDetailRouter>() == _detail) registry.remove<MusicDetailRouter>({}, true);
    if (registry.find<MusicMainController>() == _ctrl) registry.remove<MusicMainController>({}, true);
}

QWidget* MusicShellView::_content(const QString& pageId) {
    // Only a change of id closes the details: going from "playlists" to "albums" schedules it,
    // building "albums" again leaves the stack alone. The timer is bound to this view and does not
    // fire once the view is destroyed.
    if (pageId != _lastPageId) {
        _lastPageId = pageId;
        // A new page closes every detail, once the page is up.
        const std::weak_ptr<MusicDetailRouter> router = _detail;
        QTimer::singleShot(0, this, [router] {
            if (auto live = router.lock()) live->closeAll();
        });
    }
    return new MusicShellPage(pageId, _ctrl, _detail);
}

// Works like the dock of a page: an existing player is kept while it is wanted, and a null from
// the builder leaves no stage.
void MusicShellView::syncStage() {
    const bool open = _ctrl->fullPlayerOpen();
    if (!open && _stage) {
        ui::discardWidget(_stage);
        _stage = nullptr;
    }
    if (open && !_stage) {
        const std::weak_ptr<MusicMainController> controller = _ctrl;
        _stage = buildMusicStage([controller] {
            if (auto live = controller.lock()) live->closeFullPlayer();
        });
        if (_stage) {
            _stage->setObjectName(QStringLiteral("shell-music-full-player"));
            _stage->setParent(this);
            _stage->setGeometry(rect());
            _stage->show();
            _stage->raise();
        }
    }
}

void MusicShellView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The stage is not part of the layout, so it has to follow the view's size here.
    if (_stage) _stage->setGeometry(rect());
}

}  // namespace nas::music
