#include "features/video/list/video_list_view.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_list_model.h"
#include "features/video/list/video_poster_grid.h"
#include "nas_core/api/client.h"
#include "nas_core/api/video_large_lists.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

constexpr qint64 kFilterSampleSize = 200;

QString t(const char* key) { return nas::tr(QLatin1String(key)); }

ui::NasIconButton* toolButton(ui::NasIcon icon, const QString& tooltip, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 17}, tooltip, std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

VideoListView::VideoListView(ApiSession& session, VideoListViewConfig config, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _session(session),
      _config(std::move(config)),
      _model(new VideoListModel(session.baseUrl(), this)),
      _search(new ui::NasTextController(this)),
      _searchTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("videoListView"));
    if (_config.jpFilter) {
        _query.filter.resolution = _config.jpFilter->resolution;
        _query.filter.jpTag = _config.jpFilter->jpTag;
        _query.filter.sourceId = _config.jpFilter->sourceId;
        if (!_config.jpFilter->genre.isEmpty()) _query.filter.genres = {_config.jpFilter->genre};
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!_config.embedded || !_config.headerTitle.isEmpty()) {
        auto* title = new QLabel(_config.embedded ? _config.headerTitle : (_config.title.isEmpty() ? t("app.video") : _config.title));
        title->setObjectName(QStringLiteral("videoListTitle"));
        ui::usePlainText(title);
        QFont f = title->font();
        f.setPixelSize(18);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 10, 12, 0);
        row->addWidget(title, 1);
        layout->addLayout(row);
    }
    layout->addWidget(buildToolbar());

    _moreLine = new QWidget;
    _moreLine->setObjectName(QStringLiteral("videoListMoreLine"));
    _moreLine->setFixedHeight(2);
    _moreLine->setAutoFillBackground(true);
    _moreLine->setVisible(false);

    _grid = makeVideoPosterGrid(_model, images ? *images : ui::NasImageLoader::shared(), session.token());
    _grid->setObjectName(QStringLiteral("videoListGrid"));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) { emit itemActivated(_model->itemAt(row)); });
    connect(this, &VideoListView::itemActivated, this, [this](const VideoItem& item) { runDetached(openVideoDetail(this, detailEnvironment(_session), item)); });
    connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadMoreWhenNearEnd(); });
    connect(_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { loadMoreWhenNearEnd(); });

    _loadingState = new ui::NasLoading;
    _emptyState = new ui::NasEmptyState(t("common.empty"), std::nullopt, ui::NasIcon::movie);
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
    connect(_search, &ui::NasTextController::textChanged, _searchTimer, qOverload<>(&QTimer::start));
    reload();
}

VideoListView::~VideoListView() { _answers.dropPending(); }

QWidget* VideoListView::buildToolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 4);
    row->setSpacing(6);
    auto* field = new ui::NasSearchField(_search, t("video.list.searchHint"), [this](const QString&) {
        _searchTimer->stop();
        applySearch();
    });
    field->setObjectName(QStringLiteral("videoListSearch"));
    row->addWidget(field, 1);
    _filterButton = toolButton(ui::NasIcon::tune, t("video.list.filter"), "videoListFilter", [this] { runDetached(openFilterSheet()); });
    row->addWidget(_filterButton);
    syncFilterButton();
    row->addWidget(toolButton(ui::NasIcon::sort, t("video.list.sort"), "videoListSort", [this] { openSortSheet(); }));
    row->addWidget(toolButton(ui::NasIcon::refresh, t("common.refresh"), "videoListRefresh", [this] { reload(); }));
    return bar;
}

const std::vector<VideoItem>& VideoListView::items() const { return _model->items(); }

void VideoListView::reload() { runDetached(load(false)); }

void VideoListView::loadMore() {
    if (_loading || _loadingMore || !_cursor || _error) return;
    runDetached(load(true));
}

void VideoListView::setSort(const QString& sortBy, const QString& sortOrder) {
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
    _filterButton->setProperty("active", _query.filter.active());
    _filterButton->setIconColor(_query.filter.active() ? std::optional<QColor>(ui::nasTheme(this).colors.primary) : std::nullopt);
}

QCoro::Task<void> VideoListView::openFilterSheet() {
    QPointer<VideoListView> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    VideoFilterSamples samples;
    try {
        VideoListOptions newest;
        newest.sortBy = QStringLiteral("createTime");
        newest.sortOrder = QStringLiteral("desc");
        // 200 items: read off the UI thread.
        QCoro::Task<VideoListResponse> asking = videoListOffThread(*client, _config.scope.libraryId, kFilterSampleSize, newest);
        samples = VideoFilterSamples::of((co_await std::move(asking)).items);
    } catch (...) {
    }
    if (!self) co_return;
    QCoro::Task<std::optional<VideoFacetsResponse>> facetsAsked = loadFacets();
    co_await std::move(facetsAsked);
    if (!self) co_return;
    auto* sheet = new VideoFilterSheet(_query.filter, std::move(samples), _facets, _config.jpMode, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    emit filterSheetShown(sheet);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(sheet);
    const std::optional<int> result = co_await std::move(shown);
    if (!self || result != QDialog::Accepted) co_return;
    setFilter(sheet->filter());
}

void VideoListView::applySearch() {
    _query.text = _search->text().trimmed();
    reload();
}

void VideoListView::openSortSheet() {
    std::vector<ui::NasMenuEntry> entries;
    for (const VideoSortChoice& choice : videoSortChoices()) {
        const QString sortBy = QLatin1String(choice.sortBy), sortOrder = QLatin1String(choice.sortOrder);
        const bool current = sortBy == _query.sortBy && sortOrder == _query.sortOrder;
        QPointer<VideoListView> self(this);
        entries.push_back({t(choice.labelKey), current ? ui::NasIcon::check : ui::NasIcon::none, [self, sortBy, sortOrder] {
                               if (self) self->setSort(sortBy, sortOrder);
                           }});
    }
    ui::NasActionSheet::openOver(std::move(entries), this, t("video.list.sort"))->setObjectName(QStringLiteral("videoSortSheet"));
}

QCoro::Task<void> VideoListView::load(bool more) {
    QPointer<VideoListView> self(this);
    if (more && (_loading || _loadingMore || !_cursor)) co_return;
    // A full load makes every answer still on its way stale; a further page belongs to the list it extends.
    const auto ticket = more ? _answers.current() : _answers.next();
    const std::optional<QString> cursor = more ? _cursor : std::nullopt;
    if (more) {
        _loadingMore = true;
    } else {
        _loading = true;
        _loadingMore = false;
        _error.reset();
    }
    showState();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const VideoListOptions options = videoListOptions(_config.scope, _query, cursor);
    VideoListResponse page;
    std::optional<QString> failure;
    try {
        QCoro::Task<VideoListResponse> asking = videoListOffThread(*client, _config.scope.libraryId, kPageSize, options);
        page = co_await std::move(asking);
    } catch (...) {
        failure = errorMessageOf(std::current_exception());
    }
    if (!self || !_answers.isLatest(ticket)) co_return;
    _loading = false;
    _loadingMore = false;
    if (failure) {
        _error = failure;
        showState();
        co_return;
    }
    _cursor = page.nextCursor;
    if (more)
        _model->append(std::move(page.items));
    else
        _model->setItems(std::move(page.items));
    // A new list starts at its top.
    if (!more) _grid->verticalScrollBar()->setValue(0);
    showState();
    if (!more) {
        runDetached(loadCount());
        runDetached([](QPointer<VideoListView> view) -> QCoro::Task<void> {
            if (!view) co_return;
            QCoro::Task<std::optional<VideoFacetsResponse>> facets = view->loadFacets();
            co_await std::move(facets);
        }(self));
    }
    loadMoreWhenNearEnd();
}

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
        }
    } catch (...) {
    }
    if (!self) co_return;
    try {
        QCoro::Task<VideoProgressListResponse> asking = client->videoProgressList(300, libraryId);
        const VideoProgressListResponse answer = co_await std::move(asking);
        if (!self) co_return;
        _progress = videoWatchFractions(answer.items);
        _model->setProgress(_progress);
    } catch (...) {
    }
}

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
        auto settled = qCoro(this, &VideoListView::facetsSettled);
        co_await std::move(settled);
        if (self) known = _facets;
        co_return known;
    }
    _facetsRunning = true;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<VideoFacetsResponse> answer;
    try {
        QCoro::Task<VideoFacetsResponse> asking = client->videoFacets(_config.scope.libraryId);
        answer = co_await std::move(asking);
    } catch (...) {
    }
    if (!self) co_return answer;
    _facetsRunning = false;
    if (answer) _facets = answer;
    emit facetsSettled();
    co_return answer;
}

void VideoListView::showState() {
    _moreLine->setVisible(_loadingMore);
    if (_loading) {
        _states->setCurrentWidget(_loadingState);
        return;
    }
    if (_error) {
        auto* failed = new ui::NasErrorState(*_error, [this] { reload(); }, t("common.retry"));
        failed->setObjectName(QStringLiteral("videoListError"));
        _states->addWidget(failed);
        _states->setCurrentWidget(failed);
        if (_errorState) ui::discardWidget(_errorState);
        _errorState = failed;
        return;
    }
    if (_errorState) {
        ui::discardWidget(_errorState);
        _errorState = nullptr;
    }
    _states->setCurrentWidget(_model->rowCount() == 0 ? _emptyState : static_cast<QWidget*>(_grid));
}

void VideoListView::loadMoreWhenNearEnd() {
    if (_loading || _loadingMore || !_cursor || _error || !_grid->isVisible()) return;
    const QScrollBar* bar = _grid->verticalScrollBar();
    // A grid that its posters do not fill has no scroll range: the next page loads at once.
    if (bar->value() >= bar->maximum() - kNearEndPx) loadMore();
}

void VideoListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    loadMoreWhenNearEnd();
}

void VideoListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] { loadMoreWhenNearEnd(); });
}

}  // namespace nas
