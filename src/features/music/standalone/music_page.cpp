/*
 * Shows the server's music tracks in a grid with search, library choice, sorting and paging, and
 * starts playback from it. bootstrap() fetches the list, statistics, libraries and favorites
 * together; reload() fetches the list alone after a filter change; loadMore() appends the next
 * page while scrolling. The two full loads begin with startFullLoad(), whose ticket makes older
 * answers stale, and end in showBody(), which picks the spinner, error, empty state or grid. The
 * coroutines hold a QPointer to the page and check it after waiting, before they touch a member.
 */
#include "features/music/standalone/music_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "core/scan_listeners.h"
#include "features/music/standalone/music_lyrics_dialog.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/music/standalone/music_track_actions.h"
#include "features/music/standalone/music_track_grid.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/url_join.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

// Each key is what requestList() sends to the server as the sort field; the second text is the
// translation key of its menu label. The list is built on first use and then shared.
const std::vector<MusicPage::SortOption>& MusicPage::sortOptions() {
    static const std::vector<SortOption> options{{"title", "music.sort.byTitle"}, {"artist", "music.sort.artist"},
                                                 {"album", "music.sort.album"}, {"year", "music.sort.year"},
                                                 {"duration", "music.sort.duration"}, {"created", "music.sort.created"}};
    return options;
}

MusicPage::MusicPage(MusicPageServices services, QWidget* parent)
    : QWidget(parent), _services(std::move(services)), _searchText(new ui::NasTextController(this)) {
    setObjectName(QStringLiteral("musicPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    auto* title = ui::kept(ui::makeLabel(QString(), 20, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("ui.music.008"));
    column->addWidget(title);
    column->addWidget(buildToolbar());

    _body = new QStackedWidget;
    ui::NasImageLoader& images = _services.images ? *_services.images : ui::NasImageLoader::shared();
    // The grid gets its data through these callbacks and keeps no favorite or playback state for
    // the page. That is why a change of either needs no more than a repaint of the viewport.
    _grid = new MusicTrackGridSliver(_services.session, images, {
        .flagsOf = [this](const MusicTrack& track) {
            const MusicTrack* current = _services.player.track();
            MusicTrackCardFlags flags;
            flags.isFavorite = _favoriteIds.contains(track.id);
            flags.isCurrent = current && current->id == track.id;
            // This tells whether the player is running at all and is the same for every card, so
            // it has to be read together with isCurrent.
            flags.isPlaying = _services.player.playing();
            return flags;
        },
        .menuOf = [this](const MusicTrack& track) { return menuFor(track); },
        .onPlay = [this](int index) { playFrom(index); },
        .onToggleFavorite = [this](const MusicTrack& track) { runDetached(toggleFavorite(track)); },
    });
    _footer = new QWidget;
    _footer->setLayout(new QVBoxLayout);
    // No widget goes above the tracks; the footer below them carries the paging spinner or the
    // statistics.
    _grid->setEdgeWidgets(nullptr, _footer);
    _body->addWidget(_grid);
    column->addWidget(_body, 1);

    // Each start() restarts the single-shot timer, so several letters typed within the delay lead
    // to one request.
    _searchDebounce.setSingleShot(true);
    _searchDebounce.setInterval(_services.searchDelay);
    connect(&_searchDebounce, &QTimer::timeout, this, [this] { runDetached(reload()); });
    connect(_searchText, &ui::NasTextController::textChanged, this, &MusicPage::onSearchText);
    connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &MusicPage::onScroll);
    // The range changes when tracks are added or the view is resized, and then the end may come
    // within reach without any scrolling.
    connect(_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &MusicPage::onScroll);
    connect(&_services.player, &MusicPlaybackService::changed, this, &MusicPage::onPlayerChanged);

    // A scan notice may come when the page is already gone, so the callback holds a guarded
    // pointer instead of this.
    QPointer<MusicPage> self(this);
    auto onScan = [self] {
        if (self) runDetached(self->bootstrap());
    };
    // A listener given in the services takes the place of the session's own event stream. Either
    // way the returned function ends the subscription.
    if (_services.listenScan) _unsubScan = _services.listenScan(onScan);
    else _unsubScan = listenScanDone(_services.session.events(), QStringLiteral("music"), onScan);
    // The coroutine runs up to its first wait within this call and shows the loading state, so the
    // body, grid, footer and toolbar must exist by now.
    runDetached(bootstrap());
}

MusicPage::~MusicPage() {
    // Ends the scan subscription with the page. The function may be empty, and calling an empty
    // std::function would throw.
    if (_unsubScan) _unsubScan();
}

QWidget* MusicPage::buildToolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The second callback handles clearing. If onSearchText() has already seen the empty text,
    // _query is empty and its running timer does the reload; otherwise the query is emptied here,
    // the timer stopped and the list loaded at once. Either way one request is made.
    auto* search = new ui::NasSearchField(_searchText, nas::tr("ui.music.011"), [this](const QString& text) { submitSearch(text); },
                                          [this] {
                                              if (_query.isEmpty()) return;
                                              _query.clear();
                                              _searchDebounce.stop();
                                              runDetached(reload());
                                          });
    search->setObjectName(QStringLiteral("musicSearch"));
    row->addWidget(search, 1);
    row->addSpacing(8);
    _libraryButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::source, {.box = 36, .iconSize = 20}, QString(),
                                           [this] { showLibraryMenu(); }), ui::translated("music.source.title"));
    _libraryButton->setObjectName(QStringLiteral("musicLibraryButton"));
    // Stays hidden until refreshLibraryButton() finds that the server has libraries to choose
    // from.
    _libraryButton->hide();
    row->addWidget(_libraryButton);
    auto* sortButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::sort, {.box = 36, .iconSize = 20}, QString(),
                                             [this] { showSortMenu(); }), ui::translated("music.sort.title"));
    sortButton->setObjectName(QStringLiteral("musicSortButton"));
    row->addWidget(sortButton);
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(bootstrap()); }, 20);
    refresh->setObjectName(QStringLiteral("musicRefresh"));
    row->addWidget(refresh);
    return bar;
}

// Asks for one page of the list with the current filters. Without a cursor the server's first page
// is meant; loadMore() passes the cursor of the page before. A failure leaves as an exception,
// which the callers turn into an error state or a snack.
QCoro::Task<MusicListResponse> MusicPage::requestList(std::optional<QString> cursor) const {
    // Everything is read before the first suspension: the page may be gone when the answer comes.
    const auto client = _services.session.clientPtr();
    const QString order = _descending ? QStringLiteral("desc") : QStringLiteral("asc");
    // An empty query is sent as no value rather than as an empty text.
    std::optional<QString> q;
    if (!_query.isEmpty()) q = _query;
    const QString sort = _sort;
    const std::optional<QString> library = _libraryId;
    MusicListResponse page = co_await client->musicList(order, sort, library, q, cursor);
    co_return page;
}

ui::LatestAnswerGuard::Ticket MusicPage::startFullLoad() {
    // Taking a new ticket makes the answers of earlier loads stale, including those of a
    // loadMore() still under way.
    const auto ticket = _answers.next();
    _loading = true;
    // A loadMore() that has just become stale returns without clearing this flag, so it must be
    // cleared here. Otherwise paging would stay blocked.
    _loadingMore = false;
    _error.reset();
    showBody();
    return ticket;
}

// Loads everything the page shows; used at the start, after a scan, by the refresh button and by
// the retry. If one of the four requests fails, the whole load counts as failed.
QCoro::Task<void> MusicPage::bootstrap() {
    QPointer<MusicPage> self(this);
    const auto ticket = startFullLoad();
    const auto client = _services.session.clientPtr();
    try {
        // The four answers are asked for at once.
        QCoro::Task<MusicListResponse> listTask = requestList();
        QCoro::Task<MusicStatsResponse> statsTask = client->musicStats();
        QCoro::Task<MusicLibraryListResponse> librariesTask = client->musicLibraryList();
        QCoro::Task<Json> favoritesTask = client->musicFavoriteIds();
        // The answers are collected in locals and stored together after the check below. A failure
        // or a newer load therefore leaves the members as they were, never half replaced.
        MusicListResponse list = co_await std::move(listTask);
        MusicStatsResponse stats = co_await std::move(statsTask);
        MusicLibraryListResponse libraries = co_await std::move(librariesTask);
        const Json favorites = co_await std::move(favoritesTask);
        QSet<QString> ids;
        for (const QString& id : lenient::textList(favorites, "ids")) ids.insert(id);
        if (!self || !_answers.isLatest(ticket)) co_return;
        _tracks = std::move(list.items);
        _nextCursor = list.nextCursor;
        _stats = stats;
        _libraries = std::move(libraries.items);
        _favoriteIds = std::move(ids);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A stale failure is dropped like a stale answer, so it can't cover the result of the
        // newer load.
        if (!self || !_answers.isLatest(ticket)) co_return;
        _error = failure;
    }
    _loading = false;
    refreshLibraryButton();
    showBody();
}

// Fetches the first page again after a change of query, library or order. Statistics, libraries
// and favorites don't depend on these and are kept.
QCoro::Task<void> MusicPage::reload() {
    QPointer<MusicPage> self(this);
    // The cursor belongs to the list under the old filters and must not be used with the new ones,
    // even if this load fails.
    _nextCursor.reset();
    const auto ticket = startFullLoad();
    try {
        MusicListResponse list = co_await requestList();
        if (!self || !_answers.isLatest(ticket)) co_return;
        _tracks = std::move(list.items);
        _nextCursor = list.nextCursor;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_answers.isLatest(ticket)) co_return;
        _error = failure;
    }
    _loading = false;
    showBody();
    // The new list may hold quite different tracks, so it starts at the top. This comes after
    // showBody(), which has put the tracks into the grid.
    if (!_error) _grid->verticalScrollBar()->setValue(0);
}

QCoro::Task<void> MusicPage::loadMore() {
    // One further page at a time, and none during a full load or after the last page, which leaves
    // no cursor.
    if (!_nextCursor || _loadingMore || _loading) co_return;
    QPointer<MusicPage> self(this);
    // A further page of the list shown now: it lands only while no newer load has replaced that list.
    const auto ticket = _answers.current();
    _loadingMore = true;
    refreshFooter();
    // After the try block exactly one of page and failure is set, so the stale check below is
    // written once for both outcomes.
    std::optional<MusicListResponse> page;
    std::exception_ptr failure;
    try {
        page = co_await requestList(_nextCursor);
    } catch (...) {
        failure = std::current_exception();
    }
    // The flag is left alone here: the load that made this ticket stale has cleared it, and a
    // newer loadMore() may have set it since.
    if (!self || !_answers.isLatest(ticket)) co_return;
    _loadingMore = false;
    // The tracks shown stay; scrolling on asks for the next page again.
    if (failure) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure), true);
    if (page) {
        // Appends to the tracks shown. Moving the elements spares copying their texts, and the
        // page's own list isn't read afterwards.
        _tracks.insert(_tracks.end(), std::make_move_iterator(page->items.begin()), std::make_move_iterator(page->items.end()));
        _nextCursor = page->nextCursor;
        _grid->setTracks(_tracks);
        // One page may still not fill a tall view, so the check is repeated until the view is
        // filled or no cursor is left.
        loadOnWhileUnfilled();
    }
    refreshFooter();
}

void MusicPage::loadOnWhileUnfilled() {
    // A list shorter than the view gives no scrolling to ask for the next page: check once the grid is laid out.
    QTimer::singleShot(0, this, &MusicPage::onScroll);
}

void MusicPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A larger window can leave empty room below the last track.
    loadOnWhileUnfilled();
}

// Decides whether the next page is due. It is called for scrolling, range changes, resizing and
// after new tracks, so it must be cheap and harmless to repeat.
void MusicPage::onScroll() {
    // The grid is hidden while the body shows a state widget, and its scroll values then say
    // nothing about what the user sees.
    if (_loading || _loadingMore || !_nextCursor || !_grid->isVisible()) return;
    const QScrollBar* bar = _grid->verticalScrollBar();
    // If all tracks fit, value and maximum are both 0, so a view without scrolling also asks for
    // more.
    if (bar->value() >= bar->maximum() - kLoadMoreWithin) runDetached(loadMore());
}

void MusicPage::onSearchText(const QString& text) {
    const QString trimmed = text.trimmed();
    // The texts are compared trimmed, so a space typed after a word causes no request.
    if (trimmed == _query) return;
    // The query is stored at once and just the request waits. A sort or library change within the
    // delay therefore already uses the new text.
    _query = trimmed;
    _searchDebounce.start();
}

void MusicPage::submitSearch(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed == _query) return;
    _query = trimmed;
    // Without this the timer would load the same query a second time.
    _searchDebounce.stop();
    runDetached(reload());
}

// No id stands for all libraries. The button is updated before the answer comes, so the choice
// shows at once.
void MusicPage::chooseLibrary(std::optional<QString> id) {
    _libraryId = std::move(id);
    refreshLibraryButton();
    runDetached(reload());
}

void MusicPage::chooseSort(const QString& key) {
    _sort = key;
    runDetached(reload());
}

void MusicPage::toggleOrder() {
    _descending = !_descending;
    runDetached(reload());
}

void MusicPage::refreshLibraryButton() {
    _libraryButton->setVisible(!_libraries.empty());
    // The primary color marks that the list is limited to one library; no value gives the icon its
    // normal color back.
    _libraryButton->setIconColor(_libraryId ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt);
}

void MusicPage::showLibraryMenu() {
    std::vector<ui::NasMenuEntry> entries;
    entries.push_back({nas::tr("music.source.all"), _libraryId ? ui::NasIcon::none : ui::NasIcon::check, [this] { chooseLibrary(std::nullopt); }});
    for (const auto& library : _libraries) {
        // The callback runs after the loop has ended, so it takes a copy of the id and not a
        // reference to the library.
        const QString id = library.id;
        entries.push_back({library.name, _libraryId == id ? ui::NasIcon::check : ui::NasIcon::none, [this, id] { chooseLibrary(id); }});
    }
    auto* menu = new ui::NasMenuPopup(entries, _libraryButton);
    menu->setObjectName(QStringLiteral("musicLibraryMenu"));
    menu->popupAt(_libraryButton->mapToGlobal(QPoint(0, _libraryButton->height())));
}

void MusicPage::showSortMenu() {
    std::vector<ui::NasMenuEntry> entries;
    for (const auto& option : sortOptions()) {
        const QString key = QString::fromLatin1(option.key);
        entries.push_back({nas::tr(QString::fromLatin1(option.labelKey)), _sort == key ? ui::NasIcon::check : ui::NasIcon::none,
                           [this, key] { chooseSort(key); }});
    }
    entries.push_back(ui::NasMenuEntry::divider());
    // This entry names the direction in force, and choosing it switches to the other one.
    entries.push_back({nas::tr(_descending ? "music.sort.desc" : "music.sort.asc"),
                       _descending ? ui::NasIcon::arrowDownward : ui::NasIcon::arrowUpward, [this] { toggleOrder(); }});
    // The sort button isn't kept as a member and is found by its object name. The name set in
    // buildToolbar() must stay the same, or the pointer is null in the lines below.
    auto* sortButton = findChild<QWidget*>(QStringLiteral("musicSortButton"));
    auto* menu = new ui::NasMenuPopup(entries, sortButton);
    menu->setObjectName(QStringLiteral("musicSortMenu"));
    menu->popupAt(sortButton->mapToGlobal(QPoint(0, sortButton->height())));
}

// Puts the one fitting view into the body. Loading comes before an error, an error before the
// empty state, and the grid is left when none applies. Calling it again replaces the state widget
// shown before.
void MusicPage::showBody() {
    QWidget* state = nullptr;
    if (_loading) {
        state = new ui::NasLoading;
    } else if (_error) {
        state = new ui::NasErrorState(*_error, [this] { runDetached(bootstrap()); }, nas::tr("common.retry"));
    } else if (_tracks.empty()) {
        // An empty library and a search without hits get different texts; the query tells them
        // apart.
        state = _query.isEmpty() ? new ui::NasEmptyState(nas::tr("ui.music.012"), nas::tr("ui.music.h266f73"), ui::NasIcon::libraryMusic)
                                 : new ui::NasEmptyState(nas::tr("ui.music.013"), std::nullopt, ui::NasIcon::libraryMusic);
    }
    if (_state) {
        _body->removeWidget(_state);
        // The old state may be the error view whose retry button is calling this through
        // bootstrap(). Deleting it at once would destroy the button during its own click.
        _state->deleteLater();
        _state = nullptr;
    }
    if (state) {
        state->setObjectName(QStringLiteral("musicPageState"));
        _state = state;
        _body->addWidget(state);
        _body->setCurrentWidget(state);
        return;
    }
    _grid->setTracks(_tracks);
    _body->setCurrentWidget(_grid);
    refreshFooter();
    // The first page may be too short to scroll.
    loadOnWhileUnfilled();
}

void MusicPage::refreshFooter() {
    // The constructor gives the footer a QVBoxLayout, which is what makes this cast valid.
    auto* layout = static_cast<QVBoxLayout*>(_footer->layout());
    ui::discardLayoutItems(layout);
    layout->setContentsMargins(0, 12, 0, 12);
    // The spinner takes the place of the statistics while a page is loading. Before the first
    // successful bootstrap() there are no statistics, and a small gap is left instead.
    if (_loadingMore) {
        layout->addWidget(new ui::NasSpinner(20), 0, Qt::AlignHCenter);
    } else if (_stats) {
        auto* label = ui::makeLabel(nas::tr("music.stats", {{"tracks", countedText(QStringLiteral("count.tracks"), _stats->tracks)},
                                                             {"albums", countedText(QStringLiteral("count.albums"), _stats->albums)},
                                                             {"artists", countedText(QStringLiteral("count.artists"), _stats->artists)}}),
                                    12, QFont::Normal, ui::NasTextColor::secondary());
        label->setObjectName(QStringLiteral("musicStats"));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    } else {
        layout->addSpacing(8);
    }
}

void MusicPage::onPlayerChanged() {
    const MusicTrack* current = _services.player.track();
    // No current track is treated as an empty id, so stopping also counts as a change and removes
    // the mark from the card.
    const QString id = current ? current->id : QString();
    const bool playing = _services.player.playing();
    if (id == _shownCurrentId && playing == _shownPlaying) return;  // a position tick
    _shownCurrentId = id;
    _shownPlaying = playing;
    _grid->viewport()->update();
}

void MusicPage::playFrom(int index) {
    // The index comes from a callback and is checked against the list as it is now.
    if (index < 0 || index >= int(_tracks.size())) return;
    // An opener given in the services replaces the standard player page. Both get the whole loaded
    // list, so playback can go on past the chosen track.
    if (_services.openPlayer) _services.openPlayer(this, _tracks, index);
    else musicPlayTracks(this, _services.player, _tracks, index, _services.images);
}

// Builds the menu of one track. Its callbacks may run later, when the list has been replaced or
// the page is gone, so they hold copies of the track or id and a guarded page pointer.
std::vector<ui::NasMenuEntry> MusicPage::menuFor(const MusicTrack& track) {
    const QString id = track.id;
    const bool favorite = _favoriteIds.contains(id);
    QPointer<MusicPage> self(this);
    std::vector<ui::NasMenuEntry> entries;
    entries.push_back({nas::tr("music.play"), ui::NasIcon::playArrow, [self, id] {
                           if (!self) return;
                           const auto& tracks = self->_tracks;
                           // The position is looked up when the entry is chosen, because an index
                           // taken while building the menu could by then point at another track.
                           const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const MusicTrack& t) { return t.id == id; });
                           self->playFrom(it == tracks.end() ? 0 : int(it - tracks.begin()));
                       }});
    entries.push_back({nas::tr(favorite ? "music.favorite.remove" : "music.favorite.add"),
                       favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, [self, track] {
                           if (self) runDetached(self->toggleFavorite(track));
                       }});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({nas::tr("ui.music.007"), ui::NasIcon::playlistAdd, [self, track] {
                           if (self) runDetached(self->addToPlaylist(track));
                       }});
    entries.push_back({nas::tr("ui.music.014"), ui::NasIcon::link, [self, track] {
                           if (self) runDetached(self->copyPlayUrl(track));
                       }});
    entries.push_back({nas::tr("music.lyrics.title"), ui::NasIcon::lyrics, [self, track] {
                           if (self) self->openLyrics(track);
                       }});
    return entries;
}

// Shows the new state at once and takes it back if the server refuses. The track comes by value
// because the coroutine outlives the caller's reference.
QCoro::Task<void> MusicPage::toggleFavorite(MusicTrack track) {
    QPointer<MusicPage> self(this);
    const bool favorite = !_favoriteIds.contains(track.id);
    const auto apply = [this, id = track.id](bool on) {
        // Changes this one id in the set as it is at the time of the call. Undoing one toggle thus
        // keeps others made while the request was running.
        QSet<QString> ids = _favoriteIds;
        if (on) ids.insert(id);
        else ids.remove(id);
        _favoriteIds = std::move(ids);
        _grid->viewport()->update();
    };
    apply(favorite);
    const LiveText failure = co_await musicSetFavorite(_services.session, track.id, favorite);
    // An empty failure means success. If the page is gone there is nothing to undo; this check
    // also has to precede apply(), which uses the page.
    if (!failure || !self) co_return;
    apply(!favorite);
    ui::NasSnack::show(this, failure, true);
}

// Fetches the playlists, lets the user choose one in a dialog and adds the track to it. The page
// can disappear during each of the three waits, so self is checked after each.
QCoro::Task<void> MusicPage::addToPlaylist(MusicTrack track) {
    QPointer<MusicPage> self(this);
    const auto client = _services.session.clientPtr();
    std::vector<MusicPlaylist> playlists;
    try {
        playlists = (co_await client->musicPlaylistList()).items;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("music.joinFailed"), failure), true);
        co_return;
    }
    if (!self) co_return;
    if (playlists.empty()) {
        ui::NasSnack::show(this, ui::translated("ui.music.006"));
        co_return;
    }
    auto* dialog = new ui::NasTitledDialog(ui::translated("ui.music.007"), this);
    dialog->setObjectName(QStringLiteral("musicPlaylistChoice"));
    // The dialog frees itself when closed, so it isn't touched after the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* options = new QWidget;
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < int(playlists.size()); ++i) {
        // QDialog uses result 0 for a rejected dialog, so the options count from 1. The third
        // playlist has i = 2, closes with 3 and is read back as playlists[2].
        auto* option = new ui::NasButton(playlists[std::size_t(i)].name, ui::NasButton::Variant::text, [dialog, i] { dialog->done(i + 1); });
        option->setObjectName(QStringLiteral("musicPlaylistOption%1").arg(i));
        column->addWidget(option);
    }
    dialog->setBody(options);
    const std::optional<int> chosen = co_await ui::awaitNasDialog(dialog);
    // Leaves when the dialog gave no choice; the range check keeps any other result code from
    // being used as an index.
    if (!self || !chosen || *chosen < 1 || *chosen > int(playlists.size())) co_return;
    const MusicPlaylist playlist = playlists[std::size_t(*chosen - 1)];
    const MusicPlaylistMembersBody body{.playlistId = playlist.id, .trackIds = {track.id}};
    try {
        co_await client->musicPlaylistAdd(body);
        // The request runs to its end even if the page has closed meanwhile; just the message is
        // then left out.
        if (self) ui::NasSnack::show(this, ui::translated("music.addedTo", {{"name", playlist.name}}));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("music.joinFailed"), failure), true);
    }
}

QCoro::Task<void> MusicPage::copyPlayUrl(MusicTrack track) {
    QPointer<MusicPage> self(this);
    const auto client = _services.session.clientPtr();
    // Read before the wait, since the session is reached through the page's services and the page
    // may be gone afterwards.
    const QString base = _services.session.baseUrl();
    try {
        const MusicStreamUrlResponse stream = co_await client->musicStreamUrl(track.id);
        // A path on the session's own server only; the link carries its own time-limited access.
        const QString url = joinServerUrl(base, stream.url);
        // The clipboard doesn't depend on the page, so the link is copied even when the page has
        // been closed in the meantime.
        nativeDialogs().setClipboardText(url);
        // Whole minutes, rounded down: 3600 seconds give 60, and 90 give 1. The text is passed as
        // a function holding the number, so it can be made again in another language.
        if (self) ui::NasSnack::show(this, [minutes = stream.expiresInSec / 60] { return countedText(QStringLiteral("music.copyUrl"), minutes, QStringLiteral("minutes")); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("music.playUrlFailed"), failure), true);
    }
}

void MusicPage::openLyrics(const MusicTrack& track) {
    auto* dialog = new MusicLyricsDialog(_services.session, track, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and the dialog lives on by itself, with its own copy of the track. It
    // deletes itself on closing.
    dialog->open();
}

}  // namespace nas::music

#include "moc_music_page.cpp"
