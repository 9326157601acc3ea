/*
 * Builds the video application around one navigation shell. Choosing an entry runs withDetail,
 * which wraps the page from _content in a host, and the host draws the top entry of the detail
 * router over that page. The library list loads in the background and feeds the navigation
 * entries, the titles and the choice of page, so a page built before the list arrived is built
 * again when its library turns out to have another type. The router is a shared instance, which
 * the shell activates on construction and resets on destruction.
 */
#include "features/video/shell/video_shell_page.h"

#include "core/api_session.h"
#include "core/scan_listeners.h"
#include "features/video/collections/video_collections_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/duplicates/video_duplicates_page.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_media_browser_page.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/jp/video_jp_rank_page.h"
#include "features/video/pages/video_favorites_page.h"
#include "features/video/smart/video_smart_albums_page.h"
#include "features/video/pages/video_history_page.h"
#include "features/video/pages/video_series_page.h"
#include "features/video/settings/video_app_settings_page.h"
#include "features/video/settings/video_client_settings_page.h"
#include "features/video/settings/video_library_settings_page.h"
#include "features/video/shell/video_page.h"
#include "nas_core/api/client.h"
#include "nas_core/app_nav_spec.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/scope/child_slot.h"
#include "shell/app_nav_shell.h"
#include "shell/shell_back.h"

#include <QEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

// The page of one navigation entry with the router's top overlay drawn over it; the shell's back closes the overlay.
class VideoSectionHost : public QWidget {
public:
    // The section is built before the first overlay is drawn, because redrawOverlay makes the
    // section current when the router has no entry. The build function therefore runs inside this
    // constructor, and whatever it reads must be set before the host is created.
    VideoSectionHost(std::function<QWidget*()> buildSection, QWidget* parent = nullptr)
        : QWidget(parent), _buildSection(std::move(buildSection)) {
        setObjectName(QStringLiteral("videoSectionHost"));
        _stack = new QStackedLayout(this);
        // StackAll keeps the section visible under the overlay instead of hiding it, so closing
        // the overlay uncovers the same page with its state.
        _stack->setStackingMode(QStackedLayout::StackAll);
        rebuildSection();
        connect(&VideoDetailRouter::instance(), &VideoDetailRouter::changed, this, [this] { redrawOverlay(); });
        redrawOverlay();
    }

    QWidget* section() const { return _section; }
    QWidget* overlay() const { return _overlay; }

    // Builds the section page afresh (its data changed under it).
    void rebuildSection() {
        // The new page enters the stack before the old one leaves, so the stack is not empty in
        // between. An open overlay is kept as it is and raised again, since the change of pages
        // below it must not cover it.
        QWidget* next = _buildSection();
        _stack->insertWidget(0, next);
        if (_section) {
            _stack->removeWidget(_section);
            ui::discardWidget(_section);
        }
        _section = next;
        if (_overlay) _overlay->raise();
    }

private:
    void redrawOverlay() {
        // The overlay is thrown away and built anew on each change of the router, and only the top
        // entry has a widget here. Going back from a second detail page to the first thus runs the
        // first one's builder again.
        if (_overlay) {
            _stack->removeWidget(_overlay);
            ui::discardWidget(_overlay);
            _overlay = nullptr;
        }
        const VideoDetailEntry* top = VideoDetailRouter::instance().top();
        if (!top) {
            _stack->setCurrentWidget(_section);
            return;
        }
        QWidget* page = top->builder(true);
        page->setObjectName(page->objectName().isEmpty() ? top->key : page->objectName());
        // Back only tells the router; the widget itself goes when the router reports the change
        // and redrawOverlay runs.
        auto* scope = new SubPageScope(page, true, [] { VideoDetailRouter::instance().back(); });
        scope->setObjectName(QStringLiteral("videoOverlay"));
        scope->setProperty("entryKey", top->key);
        // The section stays visible below, so without its own background the overlay would let it
        // show through.
        scope->setAutoFillBackground(true);
        _overlay = scope;
        _stack->addWidget(scope);
        _stack->setCurrentWidget(scope);
        scope->raise();
    }

    std::function<QWidget*()> _buildSection;
    QStackedLayout* _stack;
    QWidget* _section = nullptr;
    QWidget* _overlay = nullptr;
};

namespace {

QString libraryIcon(const QString& libType) {
    if (libType == QLatin1String("tv")) return QStringLiteral("live_tv_outlined");
    if (libType == QLatin1String("jp_movie")) return QStringLiteral("local_movies_outlined");
    return QStringLiteral("movie_outlined");
}

}  // namespace

VideoShellPage::VideoShellPage(ApiSession& session, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), _session(session), _settings(settings), _selection(new NavSelection(QStringLiteral("home"), this)) {
    setObjectName(QStringLiteral("videoShellPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    VideoDetailRouter::instance().setShellActive(true);
    _nav = new AppNavShell({.appId = QStringLiteral("video"),
                            .initial = QStringLiteral("home"),
                            .builder = [this](const QString& id) { return withDetail(id); },
                            .dynamicEntries = {},
                            .features = {},
                            .titleOf = [this](const QString& id) { return _titleOf(id); },
                            .selection = _selection,
                            .settings = &_settings});
    layout->addWidget(_nav);
    runDetached(_loadLibraries());
    _unsubscribeSmb = listenSmbOnline(_session.events(), [self = QPointer<VideoShellPage>(this)] {
        if (self) self->onSmbOnline();
    });
}

// Unsubscribing comes first, so that no share event starts another load during the teardown. The
// navigation is deleted by hand because its callbacks read members such as _libraries, which are
// gone by the time QWidget would delete its children.
VideoShellPage::~VideoShellPage() {
    if (_unsubscribeSmb) _unsubscribeSmb();
    _libraryLoads.dropPending();
    VideoDetailRouter& router = VideoDetailRouter::instance();
    router.setShellActive(false);
    router.reset();
    // The navigation watches the selection until it is gone, so it goes first.
    delete _nav;
}

bool VideoShellPage::event(QEvent* event) {
    // Where the shell lives decides whether detail pages open as overlays.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        VideoDetailRouter::instance().recordShellRoute(this);
    return QWidget::event(event);
}

// The page is rebuilt at once with the libraries known so far, while the new list is still on its
// way. When it arrives, _loadLibraries rebuilds the page a second time only if the type of its
// library differs.
void VideoShellPage::onSmbOnline() {
    runDetached(_loadLibraries());
    ++_reloadTick;
    if (_host) _host->rebuildSection();
}

QCoro::Task<void> VideoShellPage::_loadLibraries() {
    // The page can be destroyed while the request is awaited, so nothing of it may be touched
    // afterwards until this pointer has been checked.
    QPointer<VideoShellPage> self(this);
    const auto ticket = _libraryLoads.next();
    // The shared pointer held in the coroutine keeps the client alive until the answer is in.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::vector<VideoLibraryItem> libraries;
    try {
        QCoro::Task<VideoLibraryListResponse> asking = client->videoLibraryList();
        libraries = (co_await std::move(asking)).items;
    } catch (...) {
        co_return;  // the navigation keeps what it shows
    }
    // The pointer is tested first because the guard is itself a member of the page. Of two
    // overlapping loads only the later one is applied, whichever answers first.
    if (!self || !_libraryLoads.isLatest(ticket)) co_return;
    QSet<QString> jpLibraries;
    NavDynamicEntries entries;
    // The key is created even when the answer lists no library, so the navigation then receives an
    // empty list of library entries.
    auto& libraryEntries = entries[QStringLiteral("video.libraries")];
    for (const VideoLibraryItem& library : libraries) {
        if (library.libType == QLatin1String("jp_movie")) jpLibraries.insert(library.id);
        libraryEntries.push_back({library.id, library.name, libraryIcon(library.libType)});
    }
    QSet<QString> features;
    if (!jpLibraries.isEmpty()) features.insert(QStringLiteral("hasJpLibrary"));
    VideoDetailRouter::instance().setJpLibraryIds(std::move(jpLibraries));
    // The list is replaced before the navigation gets its data, so a title or page it asks for in
    // response is looked up in the new list.
    _libraries = std::move(libraries);
    _nav->setNavData(std::move(entries), std::move(features));
    // A library entry chosen before its library was listed shows the home; once listed (or gone, or of another
    // type) it gets its own page.
    if (_host && shownLibraryType() != _builtLibraryType) _host->rebuildSection();
}

// Compared with _builtLibraryType to find a stale page: an entry built before the list arrived
// recorded none, and once its library is listed as "tv" the two differ. A library that only
// changed its name compares equal.
std::optional<QString> VideoShellPage::shownLibraryType() const {
    const VideoLibraryItem* library = libraryOf(_shownNavId);
    return library ? std::optional<QString>(library->libType) : std::nullopt;
}

// Navigation ids carry a prefix that library ids lack, so "lib:42" looks for "42". The result
// points into _libraries and is valid only until the next load replaces that list; don't keep it
// across an await.
const VideoLibraryItem* VideoShellPage::libraryOf(const QString& navId) const {
    if (!navId.startsWith(QLatin1String("lib:"))) return nullptr;
    const QString id = navId.mid(4);
    for (const VideoLibraryItem& library : _libraries)
        if (library.id == id) return &library;
    return nullptr;
}

std::optional<QString> VideoShellPage::_titleOf(const QString& id) const {
    if (const VideoLibraryItem* library = libraryOf(id)) return library->name;
    const QString label = navItemLabel(appNavSpec(QStringLiteral("video")), id);
    // An empty label, or one that merely repeats the id, counts as missing, and the application's
    // name is used.
    return label.isEmpty() || label == id ? nas::tr(QStringLiteral("app.video")) : label;
}

QWidget* VideoShellPage::withDetail(const QString& id) {
    if (id != _shownNavId) {
        // Set before the host is created, since the host builds its page at once and
        // shownLibraryType reads this id.
        _shownNavId = id;
        // Another entry (and the first one) closes the overlays of the previous one, once this frame is drawn.
        QTimer::singleShot(0, this, [] { VideoDetailRouter::instance().closeAll(); });
    }
    auto* host = new VideoSectionHost([this, id] {
        // Recorded on each build, later rebuilds included, so it describes the page on screen.
        _builtLibraryType = shownLibraryType();
        return _content(id);
    });
    _host = host;
    return host;
}

QWidget* VideoShellPage::_content(const QString& id) {
    // The pages receive a guarded pointer, so a late call after the selection is gone does
    // nothing.
    const auto navigate = [selection = QPointer<NavSelection>(_selection)](const QString& next) {
        if (selection) selection->select(next);
    };
    // Must stay ahead of the general library branch below, which would give this type the plain
    // poster list.
    if (const VideoLibraryItem* library = libraryOf(id); library && library->libType == QLatin1String("jp_movie"))
        return new VideoJpActorPage(_session, _settings, true, library->id);
    if (id == QLatin1String("jp_actor")) {
        std::optional<QString> first;
        // Takes the first library of this type in the server's order; without one the page is
        // created with no library id.
        for (const VideoLibraryItem& library : _libraries)
            if (!first && library.libType == QLatin1String("jp_movie")) first = library.id;
        return new VideoJpActorPage(_session, _settings, true, first);
    }
    // A library entry whose library is not (or not yet) listed falls through to the home page.
    if (const VideoLibraryItem* library = libraryOf(id)) {
        if (library->libType == QLatin1String("image") || library->libType == QLatin1String("mixed"))
            return new VideoImageLibraryPage(_session, _settings, library->id, library->name, true);
        return makeVideoPage(_session, {}, library->id);
    }
    if (id == QLatin1String("history")) return new VideoHistoryPage(_session);
    if (id == QLatin1String("favorites")) return new VideoFavoritesPage(_session);
    if (id == QLatin1String("series")) return new VideoSeriesPage(_session);
    if (id == QLatin1String("browse")) return new VideoMediaBrowserPage(_session);
    if (id == QLatin1String("smartAlbums")) return new VideoSmartAlbumsPage(_session);
    if (id == QLatin1String("settings.client")) return new VideoClientSettingsPage(_settings);
    if (id == QLatin1String("duplicates")) return new VideoDuplicatesPage(_session, _settings);
    if (id == QLatin1String("collections")) return new VideoCollectionsPage(_session);
    if (id == QLatin1String("jp_rank")) return new VideoJpRankPage(_session);
    if (id == QLatin1String("settings.app")) return new VideoAppSettingsPage(_session);
    // Lets the settings page have the library list fetched again, so that the navigation can
    // follow changes made there.
    if (id == QLatin1String("settings.library"))
        return new VideoLibrarySettingsPage(_session, [self = QPointer<VideoShellPage>(this)] { if (self) runDetached(self->_loadLibraries()); });
    return makeVideoPage(_session, navigate, std::nullopt);
}

}  // namespace nas

#include "moc_video_shell_page.cpp"
