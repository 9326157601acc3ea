/*
 * Shows one library's pictures and videos, with its folders, as a paged canvas under a tool bar. A
 * control changes a member, stores the choice and then either redraws or loads a first page, whose
 * request is built from those members. A first page that arrives starts the folder request, and
 * further pages follow by cursor as the user nears the end. Both kinds of request can overlap, so
 * each takes a ticket and a stale answer is dropped. redraw() is where the state turns into the
 * visible view, so state changes end there.
 */
#include "features/video/folders/video_image_library_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_download_io.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/scope/further_page_failure.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/shell_back.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The first two fields go to the server and into the settings as they stand. The label is a
// translation key, looked up when the sheet opens, so it follows the current language.
struct SortChoice {
    const char* sortBy;
    const char* sortOrder;
    const char* labelKey;
};
constexpr SortChoice kSorts[] = {
    {"name", "asc", "video.media.sortNameAsc"},         {"name", "desc", "video.media.sortNameDesc"},
    {"takenTime", "desc", "video.media.sortTakenDesc"}, {"takenTime", "asc", "video.media.sortTakenAsc"},
    {"createTime", "desc", "video.media.sortCreateDesc"}, {"createTime", "asc", "video.media.sortCreateAsc"},
    {"viewTime", "desc", "video.media.sortViewDesc"},   {"viewTime", "asc", "video.media.sortViewAsc"},
};

ui::NasIconButton* toolButton(ui::NasIcon icon, const QString& tooltip, const char* name, std::function<void()> onPressed) {
    // A radius of 17 is half of the 34 px box, which makes the button's shape a circle.
    auto* button = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 17}, tooltip, std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

bool isVideo(const VideoItem& item) { return item.mediaType == QLatin1String("video"); }

// The path is percent-encoded whole, slashes included, so it stays a single query value: "/a b&c"
// becomes "%2Fa%20b%26c". Unencoded, the "&" would end the parameter early.
QString downloadUrl(const QString& base, const QString& path) {
    return base + QStringLiteral("/api/v1/files/download?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

}  // namespace

VideoImageLibraryPage::VideoImageLibraryPage(ApiSession& session, SettingsStore& settings, QString libraryId, QString title,
                                             bool embedded, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _session(session),
      _settings(settings),
      _libraryId(std::move(libraryId)),
      _title(std::move(title)),
      _embedded(embedded),
      _searchText(new ui::NasTextController(this)),
      _searchTimer(new QTimer(this)) {
    // The tool bar and an error view are made again in the new language; the search field and the pictures stay.
    ui::onLanguageChange(this, [this] {
        // The language is not part of what rebuildToolbar() compares, so the remembered state is
        // cleared; otherwise the tool bar would count as unchanged and keep its old texts.
        _toolbarShows.clear();
        rebuildToolbar();
        if (_errorView) redraw();
        if (_canvas) _canvas->update();
    });
    setObjectName(QStringLiteral("videoImageLibraryPage"));
    // The stored view choices; a missing or mistyped value reads as the default.
    _folderMode = _settings.getBool(_k(QStringLiteral("folderMode"))).value_or(true);
    _waterfall = _settings.getBool(_k(QStringLiteral("waterfall"))).value_or(false);
    _showName = _settings.getBool(_k(QStringLiteral("showName"))).value_or(true);
    // The page opens in the folder it was last in. Its parent and breadcrumb are not stored: they
    // stay unknown, and the up button disabled, until the first folder answer.
    _folderPath = _settings.getString(_k(QStringLiteral("folderPath"))).value_or(QString());
    _sortBy = _settings.getString(_k(QStringLiteral("sortBy"))).value_or(QStringLiteral("name"));
    _sortOrder = _settings.getString(_k(QStringLiteral("sortOrder"))).value_or(QStringLiteral("asc"));
    _letter = _settings.getString(_k(QStringLiteral("letter"))).value_or(QString());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    // The scope starts inactive, as no parent folder is known yet; redraw() switches it on once
    // going back can mean going up a folder.
    _backScope = new SubPageScope(inner, false, [self = QPointer<VideoImageLibraryPage>(this)] {
        if (self) self->_goUp();
    });
    outer->addWidget(_backScope);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!_embedded) {
        auto* heading = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
        ui::keepText(heading, [this] { return _title.isEmpty() ? t("app.video") : _title; });
        heading->setObjectName(QStringLiteral("videoImageLibraryTitle"));
        heading->setContentsMargins(16, 10, 12, 0);
        column->addWidget(heading);
    }
    _toolbar = new QWidget;
    column->addWidget(_toolbar);

    ui::NasImageLoader& loader = images ? *images : ui::NasImageLoader::shared();
    _canvas = new VideoMediaCanvas(loader, _session.baseUrl(), videoArtHeaders(_session.token()));
    // The callback goes through _onScroll() instead of loading directly, so a repeated request
    // passes the same checks as one caused by scrolling.
    _furtherFailure = new ui::FurtherPageFailure(_canvas, [this] { _onScroll(); });
    connect(_canvas, &VideoMediaCanvas::scrolled, this, [this] { _onScroll(); });
    connect(_canvas, &VideoMediaCanvas::itemTapped, this, [this](int index) { runDetached(_openItem(index)); });
    connect(_canvas, &VideoMediaCanvas::itemMenuRequested, this, &VideoImageLibraryPage::_showItemMenu);
    connect(_canvas, &VideoMediaCanvas::folderTapped, this, [this](int index) {
        if (index < int(_folders.size())) _enterFolder(_folders[size_t(index)].path);
    });
    connect(_canvas, &VideoMediaCanvas::folderMenuRequested, this, &VideoImageLibraryPage::_showFolderMenu);
    _loadingView = new ui::NasLoading;
    _emptyView = new ui::NasEmptyState(QString(), std::nullopt, ui::NasIcon::photoLibrary);
    ui::keepStateTexts(_emptyView, ui::translated("video.media.empty"));
    _emptyView->setObjectName(QStringLiteral("videoImageLibraryEmpty"));
    auto* body = new QWidget;
    // The stack shows one of its views at a time. An error view is not among the fixed ones:
    // redraw() makes it when needed.
    _states = new QStackedLayout(body);
    _states->addWidget(_loadingView);
    _states->addWidget(_emptyView);
    _states->addWidget(_canvas);
    column->addWidget(body, 1);

    _searchTimer->setSingleShot(true);
    _searchTimer->setInterval(kSearchDelayMs);
    connect(_searchTimer, &QTimer::timeout, this, [this] { _onSearchChanged(); });
    // Every change of the text restarts the single-shot timer, so a search goes out only after
    // typing has paused for the whole delay. The empty overload picks start() without an interval,
    // which keeps the one set above.
    connect(_searchText, &ui::NasTextController::textChanged, _searchTimer, qOverload<>(&QTimer::start));
    rebuildToolbar();
    // The load comes last because it calls redraw() before its first wait, and that needs the tool
    // bar, the back scope and the stack to exist.
    runDetached(_load(true));
}

// Loads still waiting can resume after the page is gone. They hold a QPointer to it and test that
// before they touch these members.
VideoImageLibraryPage::~VideoImageLibraryPage() {
    _itemLoads.dropPending();
    _folderLoads.dropPending();
}

// The library id is part of the key, so libraries keep separate view choices: library "7" and name
// "sortBy" give "video.image.7.sortBy".
QString VideoImageLibraryPage::_k(const QString& name) const { return QStringLiteral("video.image.") + _libraryId + u'.' + name; }

// The write runs detached: the page goes on with the member it has already changed and doesn't
// wait for the settings.
void VideoImageLibraryPage::storeBool(const QString& name, bool value) { runDetached(_settings.setBool(_k(name), value)); }
void VideoImageLibraryPage::storeText(const QString& name, const QString& value) { runDetached(_settings.setString(_k(name), value)); }

// Builds the request from the current members, so callers must set those before they load. The
// folder mode is "subtree" for a search, "exact" while browsing folders and left out for the flat
// list; the path is sent whenever it is set, whatever the mode.
VideoListOptions VideoImageLibraryPage::listOptions(const std::optional<QString>& cursor) const {
    VideoListOptions options;
    if (isSearching()) options.q = _search.trimmed();
    options.sortBy = _sortBy;
    options.sortOrder = _sortOrder;
    if (!_letter.isEmpty()) options.letter = _letter;
    if (!_folderPath.isEmpty()) options.folderPath = _folderPath;
    // A search looks through the current folder and everything below it.
    if (isSearching()) options.folderMode = QStringLiteral("subtree");
    else if (_folderMode) options.folderMode = QStringLiteral("exact");
    options.cursor = cursor;
    return options;
}

// _load(true) asks for the first page and replaces the list; _load(false, true) asks for the page
// after the cursor and appends it. The second form does nothing while a further page is on its way
// or when the last answer brought no cursor.
QCoro::Task<void> VideoImageLibraryPage::_load(bool reset, bool more) {
    QPointer<VideoImageLibraryPage> self(this);
    if (more && (_loadingMore || !_nextCursor)) co_return;
    // A first page makes every answer still on its way stale; a further page belongs to the list it extends.
    const auto ticket = more ? _itemLoads.current() : _itemLoads.next();
    const std::optional<QString> cursor = more ? _nextCursor : std::nullopt;
    if (more) {
        // Set before the first wait, so the scroll signals that arrive meanwhile don't ask for the
        // same page again.
        _loadingMore = true;
    } else if (reset) {
        _loading = true;
        // A further page still on its way has just become stale and will return without clearing
        // this flag, so the new first page has to do it.
        _loadingMore = false;
        _error.reset();
        _furtherFailure->clear();
        _nextCursor.reset();
    }
    redraw();
    const VideoListOptions options = listOptions(cursor);
    // The shared pointer keeps this client alive until the answer is there, even if the session
    // lets go of it in the meantime.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    VideoListResponse page;
    std::exception_ptr failure;
    try {
        QCoro::Task<VideoListResponse> asking = client->videoList(_libraryId, kPageSize, options);
        page = co_await std::move(asking);
    } catch (...) {
        // The failure is only kept here and handled after the check below, so a stale request
        // can't replace the current list with its error.
        failure = std::current_exception();
    }
    // The page is tested first, because the ticket check reads a member. A stale answer leaves the
    // loading flags alone, since they belong to the newer load by now.
    if (!self || !_itemLoads.isLatest(ticket)) co_return;
    _loading = false;
    _loadingMore = false;
    if (failure) {
        // The items shown stay: only a first page that fails takes their place.
        if (more && !_items.empty()) _furtherFailure->fail(failure);
        else _error = failure;
        redraw();
        emit itemsSettled();
        co_return;
    }
    _error.reset();
    if (more) {
        _items.insert(_items.end(), std::make_move_iterator(page.items.begin()), std::make_move_iterator(page.items.end()));
    } else {
        _items = std::move(page.items);
    }
    // An answer without a cursor ends the paging: both _onScroll() and _load() stop on it.
    _nextCursor = page.nextCursor;
    redraw();
    emit itemsSettled();
    // The folders belong to the place shown, not to a page of items, so they are asked for once
    // per first page and not again for further ones.
    if (!more) runDetached(_loadFolders());
    // Items that do not fill the view: the next page comes without a scroll.
    QTimer::singleShot(0, this, [this] { _onScroll(); });
}

// Brings the subfolders, the parent and the breadcrumb of the current folder. It counts its
// requests apart from the item loads, so loading a further page of items doesn't make a folder
// answer stale.
QCoro::Task<void> VideoImageLibraryPage::_loadFolders() {
    QPointer<VideoImageLibraryPage> self(this);
    // The ticket is taken before the early return below. Turning folder mode off or starting a
    // search therefore also outdates a folder request still on its way, which would otherwise
    // bring the folders back.
    const auto ticket = _folderLoads.next();
    if (!_folderMode || isSearching()) {
        _folders.clear();
        _foldersLoading = false;
        redraw();
        emit foldersSettled();
        co_return;
    }
    _foldersLoading = true;
    // Only the canvas needs the loading flag, so the view being shown is not chosen again here.
    syncCanvas();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    // The root is an empty path in this page but a missing one in the request.
    const std::optional<QString> path = _folderPath.isEmpty() ? std::nullopt : std::optional<QString>(_folderPath);
    std::optional<VideoImageFolderResponse> answer;
    try {
        QCoro::Task<VideoImageFolderResponse> asking = client->videoImageFolders(_libraryId, path);
        answer = co_await std::move(asking);
    } catch (...) {
        // Silent: the previous folders stay.
    }
    if (!self || !_folderLoads.isLatest(ticket)) co_return;
    _foldersLoading = false;
    if (answer) {
        // The path in the answer becomes the current one, so later item requests use the server's
        // form of it.
        _folderPath = answer->path;
        _parentPath = answer->parentPath;
        _segments = std::move(answer->segments);
        _folders = std::move(answer->folders);
    }
    // A full redraw, because the answer can change the breadcrumb, the up button and the back
    // scope, and can replace the empty view with the canvas when a folder holds subfolders but no
    // items.
    redraw();
    emit foldersSettled();
}

// Runs after a scroll, after each page that arrives and as the callback of the further-page
// failure. It stays quiet while a load runs, without a cursor, while an error is shown or held,
// and while the canvas is hidden.
void VideoImageLibraryPage::_onScroll() {
    if (_loading || _loadingMore || !_nextCursor || _error || _furtherFailure->holding() || !_canvas->isVisible()) return;
    const QScrollBar* bar = _canvas->verticalScrollBar();
    // When the items fit the view, value and maximum are both 0. The test then reads 0 >= 0 -
    // kNearEndPx and holds, so pages keep coming until the view is filled or the cursor runs out.
    if (bar->value() >= bar->maximum() - kNearEndPx) runDetached(_load(false, true));
}

// Reached when the timer runs out and when the search field reports its text directly; the latter
// stops the timer first, so one input leads to one load.
void VideoImageLibraryPage::_onSearchChanged() {
    _search = _searchText->text().trimmed();
    runDetached(_load(true));
}

void VideoImageLibraryPage::clearSearch() {
    _searchText->clear();
    _searchTimer->stop();  // clearing the field started it
    _search.clear();
    runDetached(_load(true));
}

// An empty path means the library's root. The argument may refer to _parentPath or to an entry of
// _folders, so its last use comes before the load, which leads to both being replaced.
void VideoImageLibraryPage::_enterFolder(const QString& path) {
    _folderPath = path;
    storeText(QStringLiteral("folderPath"), path);
    // Without this the new folder would open at the scroll position of the one just left.
    _canvas->verticalScrollBar()->setValue(0);
    runDetached(_load(true));
}

// Serves both the up button and the back action. At the root there is no parent, and nothing
// happens.
void VideoImageLibraryPage::_goUp() {
    if (_parentPath) _enterFolder(*_parentPath);
}

void VideoImageLibraryPage::toggleFolderMode() {
    _folderMode = !_folderMode;
    storeBool(QStringLiteral("folderMode"), _folderMode);
    if (!_folderMode) {
        // The list request sends the path whenever it is set, so leaving it here would keep the
        // flat list limited to the last folder. The stored path is emptied too, or the page would
        // open there again.
        _folderPath.clear();
        _parentPath.reset();
        _segments.clear();
        storeText(QStringLiteral("folderPath"), QString());
    }
    runDetached(_load(true));
}

// The layout concerns the display alone: redraw() hands the flag to the canvas and no request is
// made.
void VideoImageLibraryPage::toggleWaterfall() {
    _waterfall = !_waterfall;
    storeBool(QStringLiteral("waterfall"), _waterfall);
    redraw();
}

void VideoImageLibraryPage::toggleShowName() {
    _showName = !_showName;
    storeBool(QStringLiteral("showName"), _showName);
    redraw();
}

// Sorting is the server's work, and the pages loaded so far follow the old order, so the list
// starts again from its first page.
void VideoImageLibraryPage::_setSort(const QString& sortBy, const QString& sortOrder) {
    _sortBy = sortBy;
    _sortOrder = sortOrder;
    storeText(QStringLiteral("sortBy"), sortBy);
    storeText(QStringLiteral("sortOrder"), sortOrder);
    runDetached(_load(true));
}

// An empty letter means no filter: listOptions() then leaves the parameter out.
void VideoImageLibraryPage::_setLetter(const QString& letter) {
    _letter = letter;
    storeText(QStringLiteral("letter"), letter);
    runDetached(_load(true));
}

void VideoImageLibraryPage::_showSortSheet() {
    std::vector<ui::NasMenuEntry> entries;
    QPointer<VideoImageLibraryPage> self(this);
    for (const SortChoice& choice : kSorts) {
        const QString sortBy = QLatin1String(choice.sortBy), sortOrder = QLatin1String(choice.sortOrder);
        const bool current = sortBy == _sortBy && sortOrder == _sortOrder;
        // The handler holds copies of the strings and a guarded pointer, as it runs long after
        // this loop has ended and the page may be gone by then.
        entries.push_back({t(choice.labelKey), current ? ui::NasIcon::check : ui::NasIcon::none, [self, sortBy, sortOrder] {
                               if (self) self->_setSort(sortBy, sortOrder);
                           }});
    }
    ui::NasActionSheet::openOver(std::move(entries), this, t("video.media.sort"))->setObjectName(QStringLiteral("videoMediaSortSheet"));
}

void VideoImageLibraryPage::_openLetterSheet() {
    std::vector<ui::NasMenuEntry> entries;
    QPointer<VideoImageLibraryPage> self(this);
    // The empty string comes first and is shown as the entry for all. With A to Z and "#" the
    // sheet has 28 entries.
    QStringList letters{QString()};
    for (char c = 'A'; c <= 'Z'; ++c) letters << QString(QLatin1Char(c));
    letters << QStringLiteral("#");
    for (const QString& letter : letters) {
        entries.push_back({letter.isEmpty() ? t("video.list.filter.all") : letter, letter == _letter ? ui::NasIcon::check : ui::NasIcon::none,
                           [self, letter] {
                               if (self) self->_setLetter(letter);
                           }});
    }
    ui::NasActionSheet::openOver(std::move(entries), this, t("video.media.letterFilter"))
        ->setObjectName(QStringLiteral("videoMediaLetterSheet"));
}

void VideoImageLibraryPage::_showItemMenu(int index, QPoint globalPos) {
    if (index < 0 || index >= int(_items.size())) return;
    // A copy, because a load can replace the list while the menu is open; the actions that carry
    // the item still apply to the one the user clicked.
    const VideoItem item = _items[size_t(index)];
    QPointer<VideoImageLibraryPage> self(this);
    // Makes the handler for an action id: the outer call binds the id, and the inner function runs
    // when the entry is chosen.
    const auto run = [self, item](const QString& id) {
        return [self, item, id] {
            if (self) runDetached(self->runItemAction(id, item));
        };
    };
    std::vector<ui::NasMenuEntry> entries;
    entries.push_back({t("video.media.open"), ui::NasIcon::openInNew, [self, index] {
                           if (self) runDetached(self->_openItem(index));
                       }});
    if (isPicture(item) || isVideo(item))
        entries.push_back({t("video.media.download"), ui::NasIcon::download, [self, item] {
                               if (self) runDetached(self->_downloadItem(item));
                           }});
    if (isVideo(item)) {
        entries.push_back({t(item.watched ? "video.action.markUnwatched" : "video.action.markWatched"), ui::NasIcon::checkCircle,
                           run(QStringLiteral("watched"))});
        entries.push_back({t("video.action.scrape"), ui::NasIcon::autoAwesome, run(QStringLiteral("scrape"))});
    }
    entries.push_back({t("video.action.copyPath"), ui::NasIcon::copy, run(QStringLiteral("copyPath"))});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({t("common.delete"), ui::NasIcon::deleteIcon, run(QStringLiteral("delete")), true});
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("videoMediaItemMenu"));
    menu->popupAt(globalPos);
}

// The arguments are taken by value because the coroutine outlives the call that started it; a
// reference into the menu's handler could dangle after the first wait.
QCoro::Task<void> VideoImageLibraryPage::runItemAction(QString id, VideoItem item) {
    QPointer<VideoImageLibraryPage> self(this);
    QCoro::Task<bool> running = runVideoItemAction(this, _session, id, item);
    const bool changed = co_await std::move(running);
    // A true result loads the list again from its first page; otherwise the items and the scroll
    // position are left alone.
    if (self && changed) co_await _load(true);
}

void VideoImageLibraryPage::_showFolderMenu(int index, QPoint globalPos) {
    if (index < 0 || index >= int(_folders.size())) return;
    // Copied for the same reason as in the item menu: a folder answer may replace _folders before
    // an entry is chosen.
    const VideoImageFolderNode folder = _folders[size_t(index)];
    QPointer<VideoImageLibraryPage> self(this);
    std::vector<ui::NasMenuEntry> entries{
        {t("video.media.open"), ui::NasIcon::folderOpen, [self, folder] {
             if (self) self->_enterFolder(folder.path);
         }},
        ui::NasMenuEntry::divider(),
        {t("video.media.delete"), ui::NasIcon::deleteIcon, [self, folder] {
             if (self) runDetached(self->_deleteFolder(folder));
         }, true},
    };
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("videoMediaFolderMenu"));
    menu->popupAt(globalPos);
}

// Asks first, then deletes on the server and reloads. A failure shows a message and leaves the
// list as it is.
QCoro::Task<void> VideoImageLibraryPage::_deleteFolder(VideoImageFolderNode folder) {
    QPointer<VideoImageLibraryPage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("video.media.delete"), folder.name, t("common.delete"), t("common.cancel")};
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(this, texts);
    const bool confirmed = co_await std::move(asking);
    // The page can be closed while the question is open, so it is tested before the session is
    // used.
    if (!self || !confirmed) co_return;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        VideoImageFolderDeleteBody body;
        body.libraryId = _libraryId;
        body.path = folder.path;
        QCoro::Task<VideoImageFolderDeleteResponse> deleting = client->videoImageFolderDelete(body);
        co_await std::move(deleting);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    // The first page brings the folder request with it, so this one call refreshes both the items
    // and the folder tiles.
    if (self) co_await _load(true);
}

// Pictures open in the viewer, which gets the whole loaded list and the index to start from;
// anything else opens its detail page. The index is checked here because a menu may pass one that
// the list has since outgrown or lost.
QCoro::Task<void> VideoImageLibraryPage::_openItem(int index) {
    QPointer<VideoImageLibraryPage> self(this);
    if (index < 0 || index >= int(_items.size())) co_return;
    const VideoItem item = _items[size_t(index)];
    if (!isPicture(item)) {
        QCoro::Task<void> opening = openVideoDetail(this, detailEnvironment(_session), item);
        co_await std::move(opening);
        co_return;
    }
    QCoro::Task<QStringList> viewing = openMediaViewer(this, _session, index, _items);
    const QStringList deleted = co_await std::move(viewing);
    if (!self || deleted.isEmpty()) co_return;
    // What the viewer deleted leaves the list at once; the rest stays as loaded.
    std::erase_if(_items, [&deleted](const VideoItem& shown) { return deleted.contains(shown.id); });
    // The list may have become empty, and redraw() then changes to the empty view. No request is
    // made, so the cursor stays valid for the next page.
    redraw();
}

QCoro::Task<void> VideoImageLibraryPage::_downloadItem(VideoItem item) {
    QPointer<VideoImageLibraryPage> self(this);
    // The file's own title names the download; the item's title stands in when that is empty.
    const QString name = item.fileTitle.isEmpty() ? item.title : item.fileTitle;
    try {
        QCoro::Task<std::optional<QString>> saving = PhotoDownload::save(this, _session, name, QUrl(downloadUrl(_session.baseUrl(), item.path)));
        co_await std::move(saving);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
    }
}

// Chooses the view in a fixed order: loading, then error, then empty, then the canvas. The tool
// bar and the back scope come before the early returns, so they are up to date in each of these
// states.
void VideoImageLibraryPage::redraw() {
    rebuildToolbar();
    // Back goes up a folder only while a parent is known. At the root the scope is inactive and
    // doesn't take the back action.
    _backScope->setActive(_folderMode && _parentPath.has_value());
    if (_loading) {
        _states->setCurrentWidget(_loadingView);
        return;
    }
    if (_error) {
        auto* failed = new ui::NasErrorState(*_error, [this] { runDetached(_load(true)); }, nas::tr(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("videoImageLibraryError"));
        _states->addWidget(failed);
        // The new error view is shown before the old one is discarded. The other way round, the
        // stack would lose its current widget and switch to another view in between.
        _states->setCurrentWidget(failed);
        if (_errorView) ui::discardWidget(_errorView);
        _errorView = failed;
        return;
    }
    if (_errorView) {
        ui::discardWidget(_errorView);
        _errorView = nullptr;
    }
    // Subfolders alone are reason enough to show the canvas; without this, a folder that holds
    // only folders would look empty and could not be browsed further.
    const bool folderSection = _folderMode && !isSearching() && !_folders.empty();
    if (_items.empty() && !folderSection) {
        _states->setCurrentWidget(_emptyView);
        return;
    }
    syncCanvas();
    _states->setCurrentWidget(_canvas);
}

// Hands the canvas its content as a whole. The folder tiles are copies, but the items are a
// pointer to the page's own list, so whatever changes _items must call redraw() before it returns
// to the event loop or waits.
void VideoImageLibraryPage::syncCanvas() {
    VideoMediaCanvasContent content;
    content.items = &_items;
    content.showName = _showName;
    content.waterfall = _waterfall;
    content.showFolders = _folderMode && !isSearching() && !_folders.empty();
    content.foldersLoading = _foldersLoading;
    content.loadingMore = _loadingMore;
    if (content.showFolders) {
        content.folders.reserve(_folders.size());
        for (const VideoImageFolderNode& node : _folders) {
            // The tile starts without a cover, so a failed conversion below leaves it complete and
            // usable.
            VideoMediaFolderTile tile{node.name, node.path, node.count, std::nullopt};
            // Only an object is a cover; anything else (or an object that is not an item) means none.
            if (node.cover && node.cover->is_object()) {
                try {
                    tile.cover = VideoItem::fromJson(*node.cover);
                } catch (...) {
                    // Not an item: the folder shows without a cover.
                }
            }
            content.folders.push_back(std::move(tile));
        }
    }
    _canvas->setContent(std::move(content));
}

// Builds the path as links, from the root through each segment: the segments "Trips" and "2024"
// show as the root label / Trips / 2024. A long path scrolls sideways instead of widening the
// page.
QWidget* VideoImageLibraryPage::_breadcrumb() {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QPointer<VideoImageLibraryPage> self(this);
    const auto link = [&](const QString& label, const QString& path, const QString& name) {
        auto* button = new QPushButton(label);
        button->setObjectName(name);
        button->setFlat(true);
        // Its text alone would make it a 22 px strip: too thin a target for a pointer or a finger.
        button->setMinimumHeight(28);
        button->setCursor(Qt::PointingHandCursor);
        // The click handler keeps its own copy of the path, since the references given to this
        // helper end with the call.
        connect(button, &QPushButton::clicked, this, [self, path] {
            if (self) self->_enterFolder(path);
        });
        row->addWidget(button);
    };
    link(t("video.browse.root"), QString(), QStringLiteral("videoMediaCrumbRoot"));
    for (const VideoImageFolderSegment& segment : _segments) {
        row->addWidget(new QLabel(QStringLiteral(" / ")));
        link(segment.name, segment.path, QStringLiteral("videoMediaCrumb:") + segment.path);
    }
    // The stretch takes the spare width, so the links stay together on the left when the strip is
    // wider than they are.
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("videoMediaBreadcrumb"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(36);
    scroll->setWidget(strip);
    // Neither the viewport nor the strip fills its background, so the page's own colour shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    return scroll;
}

// Whatever the tool bar shows must be part of the list compared here; a state left out would
// change without its button following.
void VideoImageLibraryPage::rebuildToolbar() {
    // Made again only when something it shows changed; the search field keeps its text and focus throughout.
    QStringList shown{QString::number(_folderMode), QString::number(_parentPath.has_value()), _sortBy, _letter, QString::number(_waterfall),
                      QString::number(_showName)};
    for (const VideoImageFolderSegment& segment : _segments) shown << segment.path << segment.name;
    if (shown == _toolbarShows) return;
    _toolbarShows = shown;
    // A widget holds one layout at a time, so the old one goes before the new one is set. Deleting
    // it removes the nested rows but not the widgets, which are children of the tool bar and are
    // dealt with below.
    delete _toolbar->layout();
    QWidget* keepSearch = _toolbar->findChild<ui::NasSearchField*>(QStringLiteral("videoMediaSearch"), Qt::FindDirectChildrenOnly);
    const QObjectList children = _toolbar->children();  // a copy: discarding a widget takes it out of the list
    for (QObject* child : children)
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != keepSearch) ui::discardWidget(widget);
    auto* rows = new QVBoxLayout(_toolbar);
    rows->setContentsMargins(8, 6, 8, 4);
    rows->setSpacing(4);
    const QColor accent = ui::nasTheme(this).colors.primary;

    auto* first = new QHBoxLayout;
    if (_folderMode) {
        auto* up = toolButton(ui::NasIcon::arrowUpward, t("video.browse.up"), "videoMediaUp", [this] { _goUp(); });
        up->setEnabled(_parentPath.has_value());
        first->addWidget(up);
    }
    first->addWidget(_breadcrumb(), 1);
    auto* mode = toolButton(_folderMode ? ui::NasIcon::gridView : ui::NasIcon::folder, t(_folderMode ? "video.media.all" : "video.media.folder"),
                            "videoMediaFolderMode", [this] { toggleFolderMode(); });
    // The accent marks a state that differs from the usual one: here the flat list, and further
    // down an active letter filter.
    if (!_folderMode) mode->setIconColor(accent);
    first->addWidget(mode);
    first->addWidget(toolButton(ui::NasIcon::refresh, t("common.refresh"), "videoMediaRefresh", [this] { runDetached(_load(true)); }));
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    // The lookup above was by this very type, so the cast holds. On the first build nothing was
    // found, the pointer is null and the field is made.
    auto* search = static_cast<ui::NasSearchField*>(keepSearch);
    if (!search) {
        search = new ui::NasSearchField(_searchText, QString(), [this](const QString&) {
            // The field reports its text at once, so the waiting timer is stopped; it would
            // otherwise run the same search a second time.
            _searchTimer->stop();
            _onSearchChanged();
        }, [this] { clearSearch(); });
        search->setObjectName(QStringLiteral("videoMediaSearch"));
        ui::keepPlaceholder(search->editor(), ui::translated("video.media.searchHint"));
    }
    // A field kept from before is already a child of the tool bar and only needs its place in the
    // new row.
    second->addWidget(search, 1);
    // The letter filter is offered only in a list sorted by name, in either direction.
    if (_sortBy == QLatin1String("name")) {
        auto* letter = toolButton(ui::NasIcon::sortByAlpha, t("video.media.letterFilter"), "videoMediaLetter", [this] { _openLetterSheet(); });
        if (!_letter.isEmpty()) letter->setIconColor(accent);
        second->addWidget(letter);
    }
    second->addWidget(toolButton(ui::NasIcon::sort, t("video.media.sort"), "videoMediaSort", [this] { _showSortSheet(); }));
    // Icon and tooltip name the layout a press leads to, not the current one; the button for the
    // names works the same way.
    second->addWidget(toolButton(_waterfall ? ui::NasIcon::gridView : ui::NasIcon::viewQuilt,
                                 t(_waterfall ? "video.media.grid" : "video.media.waterfall"), "videoMediaLayout", [this] { toggleWaterfall(); }));
    second->addWidget(toolButton(_showName ? ui::NasIcon::visibilityOff : ui::NasIcon::visibility,
                                 t(_showName ? "video.media.hideName" : "video.media.showName"), "videoMediaNames", [this] { toggleShowName(); }));
    rows->addLayout(second);
}

}  // namespace nas

#include "moc_video_image_library_page.cpp"
