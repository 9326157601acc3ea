/*
 * Runs a library or person list: it loads pages into the grid model, and steers them by search,
 * sort and filter. A change of query ends in reload(), which starts a first page; scrolling,
 * resizing and showing lead to loadMoreWhenNearEnd(), which asks for further ones. load() drops
 * answers that a newer full load has overtaken, and showState() picks the visible state from the
 * flags it leaves. Selection changes go through syncSelection(). Coroutines hold the view by
 * QPointer and test it after a wait, since the view may be gone by then.
 */
#include "features/video/list/video_list_view.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/signal_or_gone.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_batch_scrape.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_grid_model.h"
#include "features/video/list/video_list_card_actions.h"
#include "features/video/list/video_list_look.h"
#include "features/video/list/video_scale_dialog.h"
#include "features/video/list/video_selection_bar.h"
#include "features/video/list/video_tool_button.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/scope/further_page_failure.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// How many of the newest items are fetched as samples for the filter sheet.
constexpr qint64 kFilterSampleSize = 200;

using nas::t;

}  // namespace

// The order matters: the look and the preset filter come first because the toolbar shows them, and
// the first load comes last because it uses the grid, the state stack and the progress line.
VideoListView::VideoListView(ApiSession& session, VideoListViewConfig config, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _session(session),
      _config(std::move(config)),
      _model(new VideoGridModel(session.baseUrl(), this)),
      _search(new ui::NasTextController(this)),
      _searchTimer(new QTimer(this)),
      _settings(_config.settings ? *_config.settings : SettingsStore::instance()),
      _settingScope(videoListSettingScope(_config.scope.libraryId)) {
    setObjectName(QStringLiteral("videoListView"));
    _look.scale = readVideoPosterScale(_settings, _settingScope);
    _look.fanart = readVideoListFanart(_settings, _settingScope);
    // The look points at the view's own selection, so a repaint is enough to show changed ticks.
    _look.selection = &_selection;
    _model->setFanart(_look.fanart);
    if (_config.jpFilter) {
        _query.filter.resolution = _config.jpFilter->resolution;
        _query.filter.jpTag = _config.jpFilter->jpTag;
        _query.filter.sourceId = _config.jpFilter->sourceId;
        // An empty genre must not enter the list: one empty entry would make the filter count as
        // active.
        if (!_config.jpFilter->genre.isEmpty()) _query.filter.genres = {_config.jpFilter->genre};
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (QWidget* header = buildHeader()) layout->addWidget(header);
    layout->addWidget(buildToolbar());
    _selectionBar = new VideoSelectionBar({.pickAll =
                                               [this] {
                                                   // The grid's own id list, taken whole: nothing is done per item.
                                                   _selection.pickAll(_model->rows().ids(), !_model->rows().idsMayRepeat());
                                                   syncSelection();
                                               },
                                           .markWatched = [this](bool watched) { runDetached(markWatched(_selection.ids(), watched)); },
                                           .close = [this] { endSelection(); }});
    _selectionBar->hide();
    layout->addWidget(_selectionBar);

    // A thin line under the grid that showState() shows while a further page is loading.
    _moreLine = new QWidget;
    _moreLine->setObjectName(QStringLiteral("videoListMoreLine"));
    _moreLine->setFixedHeight(2);
    _moreLine->setAutoFillBackground(true);
    _moreLine->setVisible(false);

    _grid = new ui::NasTileGrid(images ? *images : ui::NasImageLoader::shared());
    _grid->setModel(_model);
    _grid->setThumbnails(videoArtHeaders(session.token()), kPosterDecodeWidth);
    _grid->setObjectName(QStringLiteral("videoListGrid"));
    // The grid keeps the addresses of the model and the look; both belong to this view.
    styleVideoListGrid(_grid, _model, &_look);
    ui::PullToRefresh::install(_grid, [this] { reload(); });
    // The tap signal carries a row but no position, so the filter notes where the mouse was
    // released.
    _grid->viewport()->installEventFilter(this);
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) { onCardTapped(row); });
    connect(_grid, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) {
        if (row < 0 || row >= _model->rowCount()) return;
        auto* menu = new ui::NasMenuPopup(cardMenuEntries(_model->itemAt(row)), this);
        menu->setObjectName(QStringLiteral("videoListCardMenu"));
        menu->popupAt(globalPos);
    });
    // A tapped card and the "detail" action both emit itemActivated, so this one connection opens
    // the page for either.
    connect(this, &VideoListView::itemActivated, this, [this](const VideoItem& item) { runDetached(openDetail(item)); });
    _furtherFailure = new ui::FurtherPageFailure(_grid, [this] { loadMoreWhenNearEnd(); });
    connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadMoreWhenNearEnd(); });
    // The range changes when rows arrive or the layout changes, even if the bar itself does not
    // move; the end may then be near without any scrolling.
    connect(_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { loadMoreWhenNearEnd(); });

    _loadingState = new ui::NasLoading;
    _emptyState = new ui::NasEmptyState(QString(), std::nullopt, ui::NasIcon::movie);
    ui::keepStateTexts(_emptyState, ui::translated("common.empty"));
    auto* body = new QWidget;
    _states = new QStackedLayout(body);
    _states->addWidget(_loadingState);
    _states->addWidget(_emptyState);
    _states->addWidget(_grid);
    layout->addWidget(body, 1);
    layout->addWidget(_moreLine);

    _searchTimer->setSingleShot(true);
    _searchTimer->setInterval(kSearchDelayMs);
    connect(_searchTimer, &QTimer::timeout, this, [this] { applySearch(); });
    // Each change of the text starts the single-shot timer anew, so a run of keystrokes leads to
    // one search after the last.
    connect(_search, &ui::NasTextController::textChanged, _searchTimer, qOverload<>(&QTimer::start));
    // The cards draw their badges in the language of the moment; an error view shows its retry label anew.
    ui::onLanguageChange(this, [this] {
        if (_error && !_loading) showState();
        _grid->viewport()->update();
    });
    // The load runs at once up to its first wait, so showState() is already called from within
    // this constructor.
    reload();
}

VideoListView::~VideoListView() { _answers.dropPending(); }

// Returns null for an embedded list without a header title; the constructor then adds no row.
QWidget* VideoListView::buildHeader() {
    // A person list shown inside the shell has a header row; a list shown as a page of its own a title bar.
    if (_config.embedded && _config.headerTitle.isEmpty()) return nullptr;
    const bool header = _config.embedded;
    auto* title = ui::makeLabel(QString(), header ? 16 : 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    ui::keepText(title, [this, header] { return header ? _config.headerTitle : (_config.title.isEmpty() ? t("app.video") : _config.title); });
    title->setObjectName(QStringLiteral("videoListTitle"));
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, header ? 8 : 10, header ? 4 : 12, 0);
    row->addWidget(title, 1);
    if (header) {
        auto* refresh = new ui::NasRefreshButton([this] { reload(); });
        refresh->setObjectName(QStringLiteral("videoListHeaderRefresh"));
        row->addWidget(refresh);
    }
    return box;
}

QWidget* VideoListView::buildToolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 4, 4);
    row->setSpacing(0);
    // Enter and the clear button search at once; typing waits for a pause.
    const auto searchNow = [this] {
        // Without this stop, a timer still running from typing would search a second time.
        _searchTimer->stop();
        applySearch();
    };
    auto* field = new ui::NasSearchField(_search, t("video.list.searchHint"), [searchNow](const QString&) { searchNow(); }, searchNow);
    field->setObjectName(QStringLiteral("videoListSearch"));
    field->setFixedHeight(36);
    // The cross clears the search in force, so it shows while one is applied rather than while there is text.
    field->setSearchApplied(!_query.text.isEmpty());
    _searchField = field;
    row->addWidget(field, 1);
    row->addSpacing(4);
    _filterButton = new VideoToolButton(ui::NasIcon::filterAlt, "video.list.filter", "videoListFilter", [this] { runDetached(openFilterSheet()); });
    row->addWidget(_filterButton);
    // A filter preset by the config lights the button from the start.
    syncFilterButton();
    row->addWidget(new VideoToolButton(ui::NasIcon::sortByAlpha, "video.list.sort", "videoListSort", [this] { openSortSheet(); }));
    _fanartButton = new VideoToolButton(ui::NasIcon::cropPortrait, nullptr, "videoListFanart", [this] { toggleFanart(); });
    row->addWidget(_fanartButton);
    row->addWidget(new VideoToolButton(ui::NasIcon::autoAwesome, "video.home.scrapeAll", "videoListScrapeAll", [this] { runDetached(scrapeAll()); }));
    _moreButton = new VideoToolButton(ui::NasIcon::moreVert, "video.card.more", "videoListMore", [this] { openMoreMenu(); });
    row->addWidget(_moreButton);
    _selectClose = new VideoToolButton(ui::NasIcon::close, "common.cancel", "videoListSelectClose", [this] { endSelection(); });
    _selectClose->hide();
    row->addWidget(_selectClose);
    // Needs the fan-art and close buttons made above. The selection bar and the grid do not exist
    // yet at this point, which is why syncSelection() tests both for null.
    syncSelection();
    ui::onLanguageChange(bar, [this, field] {
        field->editor()->setPlaceholderText(t("video.list.searchHint"));
        syncSelection();
    });
    return bar;
}

void VideoListView::openMoreMenu() {
    // The entries may be chosen later than the view lives, so they reach it through a guarded
    // pointer.
    QPointer<VideoListView> self(this);
    std::vector<ui::NasMenuEntry> entries{{t("video.list.posterSize"), ui::NasIcon::zoomIn,
                                           [self] {
                                               if (self) runDetached(self->openScaleDialog());
                                           }},
                                          {t("common.refresh"), ui::NasIcon::refresh, [self] {
                                               if (self) self->reload();
                                           }}};
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("videoListMoreMenu"));
    menu->popupAt(_moreButton->mapToGlobal(QPoint(0, _moreButton->height())));
}

void VideoListView::toggleFanart() {
    _look.fanart = !_look.fanart;
    _model->setFanart(_look.fanart);
    // Poster and fan-art cells differ in size and column count, so a repaint alone would not do.
    _grid->updateLayout();
    syncSelection();
    // The grid changes at once; the setting is written in the background without waiting for it.
    runDetached(_settings.setBool(videoListFanartKey(_settingScope), _look.fanart));
}

QCoro::Task<void> VideoListView::openScaleDialog() {
    QPointer<VideoListView> self(this);
    QCoro::Task<std::optional<double>> asking = askVideoPosterScale(this, _look.scale);
    const std::optional<double> chosen = co_await std::move(asking);
    if (!self || !chosen) co_return;
    _look.scale = clampVideoPosterScale(*chosen);
    _grid->updateLayout();
    // Stored as a whole percent: a scale of 0.876 is kept as 88 and read as 0.88 by the next view,
    // while this one goes on with 0.876.
    QCoro::Task<void> keeping = _settings.setString(videoListScaleKey(_settingScope), Json(videoPosterScalePercent(_look.scale)));
    co_await std::move(keeping);
}

QCoro::Task<void> VideoListView::scrapeAll() {
    QPointer<VideoListView> self(this);
    QCoro::Task<bool> scraping = runVideoBatchScrape(this, _session, _config.scope.libraryId, scrapeOffer());
    const bool answered = co_await std::move(scraping);
    // A scrape that was not answered leaves the list as it is.
    if (answered && self) reload();
}

std::vector<ui::NasMenuEntry> VideoListView::cardMenuEntries(const VideoItem& item) {
    QPointer<VideoListView> self(this);
    // The callback keeps its own copy of the item, because the reference passed in may be to a
    // temporary that ends before the menu is used.
    return videoActionMenuEntries(videoListCardActions(item), [self, item](const QString& id) {
        if (self) runDetached(self->runCardAction(id, item));
    });
}

// The item is taken by value: the coroutine goes on after the caller's own item is gone. The menu
// and this sheet both end in runCardAction(), so an entry behaves the same from either.
QCoro::Task<void> VideoListView::openCardSheet(VideoItem item) {
    QPointer<VideoListView> self(this);
    QCoro::Task<std::optional<QString>> shown = showVideoActionSheet(this, videoListCardActions(item), true);
    const std::optional<QString> chosen = co_await std::move(shown);
    if (!self || !chosen) co_return;
    QCoro::Task<void> running = runCardAction(*chosen, std::move(item));
    co_await std::move(running);
}

// Dispatches by the entry's id: watched, select, detail and delete are handled here, and whatever
// else comes goes to the shared item actions with the whole item.
QCoro::Task<void> VideoListView::runCardAction(QString id, VideoItem item) {
    QPointer<VideoListView> self(this);
    if (id == QLatin1String("watched")) {
        // The new state is the opposite of the item as it was when the menu or sheet opened, not
        // of the row as it is now.
        QCoro::Task<void> marking = markWatched({item.id}, !item.watched);
        co_await std::move(marking);
        co_return;
    }
    if (id == QLatin1String("select")) {
        // Drops an earlier selection and starts with this one card picked.
        _selection.startWith(item.id);
        syncSelection();
        co_return;
    }
    if (id == QLatin1String("detail")) {
        emit itemActivated(item);
        co_return;
    }
    if (id == QLatin1String("delete")) {
        QCoro::Task<std::optional<bool>> asking = confirmVideoDelete(this);
        const std::optional<bool> toTrash = co_await std::move(asking);
        // No value means the question was dismissed. False is an answer too and goes on to the
        // deletion, so the optional itself is tested here, not its content.
        if (!toTrash || !self) co_return;
        QCoro::Task<bool> deleting = deleteVideoItemsNow(this, _session, {item.id}, *toTrash);
        co_await std::move(deleting);
        // Also after a failure: part of the ids may be gone.
        if (self) reload();
        co_return;
    }
    // Scrape, match, cleanup and exclude run as on every page, on the whole item; an exclusion changes nothing the
    // grid shows.
    QCoro::Task<VideoItem> fetching = wholeItem(std::move(item));
    const VideoItem whole = co_await std::move(fetching);
    // Fetching the whole item may take a while; the action needs a living view as its parent.
    if (!self) co_return;
    QCoro::Task<bool> running = runVideoItemAction(this, _session, id, whole);
    const bool changed = co_await std::move(running);
    if (changed && self && id != QLatin1String("exclude")) reload();
}

// Serves one card as well as a whole selection. The server is asked first and the rows change only
// after it has accepted, so a failure leaves the grid as it was and shows a message.
QCoro::Task<void> VideoListView::markWatched(QStringList ids, bool watched) {
    if (ids.isEmpty()) co_return;
    QPointer<VideoListView> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    VideoWatchBody body;
    body.ids = std::vector<QString>(ids.begin(), ids.end());
    body.watched = watched;
    // Holding the shared pointer keeps this client alive during the wait, even if the session lets
    // go of it. The other requests here do the same.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoWatchResponse> marking = client->videoWatchMark(body);
        co_await std::move(marking);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::showOn(host.data(), LiveText(failure), {.error = true});
        co_return;
    }
    if (!self) co_return;
    // Goes by id, not by row, because the list may have been reloaded during the wait.
    _model->setWatched(QSet<QString>(ids.begin(), ids.end()), watched);
}

void VideoListView::endSelection() {
    _selection.end();
    syncSelection();
}

// Brings the bar, the close button, the fan-art button and the ticks in line with the state. Call
// it after each change of the selection or of the art kind.
void VideoListView::syncSelection() {
    const bool selecting = _selection.active();
    if (_selectionBar) {
        _selectionBar->setVisible(selecting);
        _selectionBar->setCount(_selection.count());
    }
    _selectClose->setVisible(selecting);
    _fanartButton->setLit(_look.fanart);
    _fanartButton->setIcon(_look.fanart ? ui::NasIcon::cropLandscape : ui::NasIcon::cropPortrait);
    ui::setPlainToolTip(_fanartButton, t(_look.fanart ? "video.list.showFanart" : "video.list.showPoster"));
    // Ticks are drawn from the selection at paint time, so a repaint shows them without touching
    // the model.
    if (_grid) _grid->viewport()->update();
}

void VideoListView::onCardTapped(int row) {
    if (row < 0 || row >= _model->rowCount()) return;
    // Selection mode comes first: a tap on the "more" button then toggles the card like a tap
    // anywhere else on it.
    if (_selection.active()) {
        // The row serves as the position hint, which spares the look-up by id after the whole grid
        // was picked.
        _selection.toggle(_model->idAt(row), row);
        syncSelection();
        return;
    }
    // A copy is taken because the item goes on into a coroutine or a signal, by which time the row
    // may have changed.
    const VideoItem item = _model->itemAt(row);
    if (videoListMoreButtonHit(_grid, _model, _look, row, _lastRelease)) {
        runDetached(openCardSheet(item));
        return;
    }
    emit itemActivated(item);
}

bool VideoListView::eventFilter(QObject* watched, QEvent* event) {
    // The position is in viewport coordinates, as videoListMoreButtonHit() expects. An event
    // filter runs before the widget's own handling, so a tap reported from this release finds it
    // in place.
    if (watched == _grid->viewport() && event->type() == QEvent::MouseButtonRelease)
        _lastRelease = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The event is passed on, not consumed, or the grid would miss the release.
    return QWidget::eventFilter(watched, event);
}

// Builds an item for each row, so the cost grows with the list; itemAt() is the cheaper way to a
// single one.
std::vector<VideoItem> VideoListView::items() const {
    std::vector<VideoItem> items;
    items.reserve(size_t(_model->rowCount()));
    for (int row = 0; row < _model->rowCount(); ++row) items.push_back(_model->itemAt(row));
    return items;
}

int VideoListView::itemCount() const { return _model->rowCount(); }

VideoItem VideoListView::itemAt(int row) const { return _model->itemAt(row); }

// A failed request does not reach the caller: it always gets an item, whole or in part, and needs
// no error handling of its own.
QCoro::Task<VideoItem> VideoListView::wholeItem(VideoItem item) {
    // The grid keeps a part of each item; the rest is asked again. Without an answer the kept part serves.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoItem> asking = client->videoItem(item.id);
        VideoItem whole = co_await std::move(asking);
        co_return whole;
    } catch (...) {
        // The kept part below serves.
    }
    VideoItem kept = item;
    co_return kept;
}

QCoro::Task<void> VideoListView::openDetail(VideoItem item) {
    QPointer<VideoListView> self(this);
    QCoro::Task<VideoItem> fetching = wholeItem(std::move(item));
    VideoItem whole = co_await std::move(fetching);
    // The view may have closed during the request; no page is opened from it then.
    if (!self) co_return;
    QCoro::Task<void> opening = openVideoDetail(this, detailEnvironment(_session), std::move(whole));
    co_await std::move(opening);
}

void VideoListView::reload() { runDetached(load(false)); }

void VideoListView::loadMore() {
    // No cursor means the last page is here. A failed first page or a held page failure stops
    // further requests, so that scrolling does not repeat a failing one.
    if (_loading || _loadingMore || !_cursor || _error || _furtherFailure->holding()) return;
    runDetached(load(true));
}

void VideoListView::setSort(const QString& sortBy, const QString& sortOrder) {
    // Search text and filter stay as they are; the new order needs a list from the top, since the
    // cursor belongs to the old one.
    _query.sortBy = sortBy;
    _query.sortOrder = sortOrder;
    reload();
}

void VideoListView::setFilter(VideoListFilter filter) {
    _query.filter = std::move(filter);
    syncFilterButton();
    reload();
}

void VideoListView::syncFilterButton() {
    // The button is lit while anything is filtered.
    _filterButton->setLit(_query.filter.active());
}

// Gathers samples and facets, then shows the sheet and applies its filter if accepted. Either
// source may fail without keeping the sheet from opening.
QCoro::Task<void> VideoListView::openFilterSheet() {
    QPointer<VideoListView> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    VideoFilterSamples samples;
    std::exception_ptr failure;
    try {
        // Only the sort is set: the search and filter in force are left out, so the samples are
        // not narrowed to what is already chosen.
        VideoListOptions newest;
        newest.sortBy = QStringLiteral("createTime");
        newest.sortOrder = QStringLiteral("desc");
        QCoro::Task<VideoListResponse> asking = client->videoList(_config.scope.libraryId, kFilterSampleSize, newest);
        samples = VideoFilterSamples::of((co_await std::move(asking)).items);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Returns at once with the facets an earlier load has kept, or joins a request that is
    // running.
    QCoro::Task<std::optional<VideoFacetsResponse>> facetsAsked = loadFacets();
    co_await std::move(facetsAsked);
    if (!self) co_return;
    // The sheet opens with what it has (its choices stay usable); what it lacks is said.
    if (!failure && !_facets) failure = _facetsFailure;
    // One message at most: a failure of the samples goes before one of the facets.
    if (failure) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure), true);
    auto* sheet = new VideoFilterSheet(_query.filter, std::move(samples), _facets, _config.jpMode, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    emit filterSheetShown(sheet);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(sheet);
    const std::optional<int> result = co_await std::move(shown);
    // Closing the sheet in any way but accepting it leaves the filter and the list untouched.
    if (!self || result != QDialog::Accepted) co_return;
    setFilter(sheet->filter());
}

void VideoListView::applySearch() {
    // Spaces around the text are dropped here, so a search of blanks alone counts as no search.
    _query.text = _search->text().trimmed();
    _searchField->setSearchApplied(!_query.text.isEmpty());
    reload();
}

void VideoListView::openSortSheet() {
    std::vector<ui::NasMenuEntry> entries;
    for (const VideoSortChoice& choice : videoSortChoices()) {
        const QString sortBy = QLatin1String(choice.sortBy), sortOrder = QLatin1String(choice.sortOrder);
        // Both parts must match: "year" stands in the list twice, once per direction, and just one
        // of them gets the tick.
        const bool current = sortBy == _query.sortBy && sortOrder == _query.sortOrder;
        QPointer<VideoListView> self(this);
        entries.push_back({t(choice.labelKey), current ? ui::NasIcon::check : ui::NasIcon::none, [self, sortBy, sortOrder] {
                               if (self) self->setSort(sortBy, sortOrder);
                           }});
    }
    ui::NasActionSheet::openOver(std::move(entries), this, t("video.list.sort"))->setObjectName(QStringLiteral("videoSortSheet"));
}

// Loads the first page (`more` false) or the one after the cursor. The flags are set before the
// request and cleared only by an answer that still counts; a first page then also starts the
// count, the watch progress and the facets.
QCoro::Task<void> VideoListView::load(bool more) {
    QPointer<VideoListView> self(this);
    // Checked again here, so that two further pages are not asked for with the same cursor.
    if (more && (_loading || _loadingMore || !_cursor)) co_return;
    // A full load makes every answer still on its way stale; a further page belongs to the list it extends.
    const auto ticket = more ? _answers.current() : _answers.next();
    const std::optional<QString> cursor = more ? _cursor : std::nullopt;
    if (more) {
        _loadingMore = true;
    } else {
        _loading = true;
        // A further page may still be on its way when a full load begins. Its flag is cleared now,
        // and its answer is dropped later by its old ticket.
        _loadingMore = false;
        _error.reset();
        _furtherFailure->clear();
    }
    showState();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const VideoListOptions options = videoListOptions(_config.scope, _query, cursor);
    VideoListResponse page;
    std::exception_ptr failure;
    try {
        QCoro::Task<VideoListResponse> asking = client->videoList(_config.scope.libraryId, kPageSize, options);
        page = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken answer leaves without touching the flags, the cursor or the model: they belong
    // to the newer load. If a search is followed by a sort before the first answer, only the
    // answer to the sort is shown.
    if (!self || !_answers.isLatest(ticket)) co_return;
    _loading = false;
    _loadingMore = false;
    if (failure) {
        // The posters shown stay: only a first page that fails takes their place.
        if (more && _model->rowCount() > 0) _furtherFailure->fail(failure);
        else _error = failure;
        showState();
        co_return;
    }
    // An answer without a cursor marks the end of the list, and the guards of loadMore() then stop
    // further requests.
    _cursor = page.nextCursor;
    if (more)
        _model->append(page.items);
    else
        _model->setItems(page.items);
    // A new list starts at its top.
    if (!more) _grid->verticalScrollBar()->setValue(0);
    // Comes after the model has its rows, because the choice between the empty state and the grid
    // goes by the row count.
    showState();
    if (!more) {
        runDetached(loadCount());
        // The view is passed as an argument, not captured: the lambda object ends with this
        // statement, while the coroutine keeps its own copy of its parameters.
        runDetached([](QPointer<VideoListView> view) -> QCoro::Task<void> {
            if (!view) co_return;
            QCoro::Task<std::optional<VideoFacetsResponse>> facets = view->loadFacets();
            co_await std::move(facets);
        }(self));
    }
    // One page may not fill a tall window. This check then asks for the next, and so on until the
    // grid is filled or the cursor runs out.
    loadMoreWhenNearEnd();
}

// Makes two requests, one after the other, each with its own catch: a failed count does not keep
// the watch bars from being read.
QCoro::Task<void> VideoListView::loadCount() {
    QPointer<VideoListView> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const std::optional<QString> libraryId = _config.scope.libraryId;
    try {
        QCoro::Task<VideoListCountResponse> asking = client->videoListCount(libraryId);
        const VideoListCountResponse counts = co_await std::move(asking);
        if (self) {
            _total = counts.total;
            _scrapedCount = counts.scraped;
            // Making room for the expected number of rows ahead spares regrowing the storage as
            // further pages arrive.
            _model->reserve(_total);
        }
    } catch (...) {
        // The counts only size the list ahead; the list itself loaded and says its own failures.
    }
    if (!self) co_return;
    try {
        QCoro::Task<VideoProgressListResponse> asking = client->videoProgressList(300, libraryId);
        const VideoProgressListResponse answer = co_await std::move(asking);
        // Tested again, since the second request is another wait.
        if (!self) co_return;
        _progress = videoWatchFractions(answer.items);
        _model->setProgress(_progress);
    } catch (...) {
        // The cards show without watch bars until a later load reads them; the list itself is right.
    }
}

// Gives the facets from one of three sources: the kept answer, a request already running, or a new
// one. A success is kept and not asked for again by this view; a failure is not, so the next call
// tries anew.
QCoro::Task<std::optional<VideoFacetsResponse>> VideoListView::loadFacets() {
    QPointer<VideoListView> self(this);
    // Answers are copies made before co_return: GCC 12 moves from a member named in co_return.
    std::optional<VideoFacetsResponse> known;
    if (_facets) {
        known = _facets;
        co_return known;
    }
    if (_facetsRunning) {
        // One request serves every caller: wait for it to settle (the signal fires once per request).
        QCoro::Task<SignalOutcome<>> settled = signalOrGone(this, &VideoListView::facetsSettled);
        co_await std::move(settled);
        // If the awaited request failed, _facets is still empty and this caller gets no value
        // either.
        if (self) known = _facets;
        co_return known;
    }
    _facetsRunning = true;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<VideoFacetsResponse> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<VideoFacetsResponse> asking = client->videoFacets(_config.scope.libraryId);
        answer = co_await std::move(asking);
    } catch (...) {
        // Read after a list loads, quietly; the filter sheet, which shows them, says why they are missing.
        failure = std::current_exception();
    }
    // Without the view its members are gone, so the answer is returned without being kept.
    if (!self) co_return answer;
    // The three members must be settled before the signal: callers that wait for it read _facets
    // as soon as they resume, and openFilterSheet() reads _facetsFailure.
    _facetsRunning = false;
    _facetsFailure = failure;
    if (answer) _facets = answer;
    emit facetsSettled();
    co_return answer;
}

// Picks one state, in this order: loading, error, then empty or grid. Call it after each change of
// the flags, the error or the rows.
void VideoListView::showState() {
    _moreLine->setVisible(_loadingMore);
    // An old error view stays in the stack, hidden, while loading; it is discarded once the
    // outcome is known.
    if (_loading) {
        _states->setCurrentWidget(_loadingState);
        return;
    }
    if (_error) {
        auto* failed = new ui::NasErrorState(*_error, [this] { reload(); }, t("common.retry"));
        failed->setObjectName(QStringLiteral("videoListError"));
        _states->addWidget(failed);
        // The new view becomes current before the old one is discarded, so the stack does not show
        // another state in between.
        _states->setCurrentWidget(failed);
        if (_errorState) ui::discardWidget(_errorState);
        _errorState = failed;
        return;
    }
    if (_errorState) {
        ui::discardWidget(_errorState);
        _errorState = nullptr;
    }
    // The cast gives both sides of the choice the same pointer type.
    _states->setCurrentWidget(_model->rowCount() == 0 ? _emptyState : static_cast<QWidget*>(_grid));
}

void VideoListView::loadMoreWhenNearEnd() {
    // While the loading, error or empty state covers the grid, it is not visible and its scroll
    // range says nothing about the end of the list.
    if (_loading || _loadingMore || !_cursor || _error || _furtherFailure->holding() || !_grid->isVisible()) return;
    const QScrollBar* bar = _grid->verticalScrollBar();
    // A grid that its posters do not fill has no scroll range: the next page loads at once.
    if (bar->value() >= bar->maximum() - kNearEndPx) loadMore();
}

void VideoListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A larger view shows more rows and may bring the end within reach.
    loadMoreWhenNearEnd();
}

void VideoListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits for the event loop's next turn, so the check comes after the show event is done. With
    // `this` as context, the call is dropped if the view goes first.
    QTimer::singleShot(0, this, [this] { loadMoreWhenNearEnd(); });
}

}  // namespace nas

#include "moc_video_list_view.cpp"
