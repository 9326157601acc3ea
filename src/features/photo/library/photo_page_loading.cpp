// The library page's loads: the full load, first and further pages of the timeline, range, text, filter and
// hybrid searches, and the loading of further pages ahead of the scroll position.
#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/library/albums/photo_album_pane.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/library/photo_year_rail.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/scope/further_page_failure.h"
#include "shell/mobile_frame.h"

#include <QDate>
#include <QScrollBar>
#include <QTimer>

#include <limits>

namespace nas {
namespace {

QStringList textsOf(const Json& array) {
    QStringList out;
    if (array.is_array())
        for (const Json& v : array) out << lenient::jsonText(v);
    return out;
}

QCoro::Task<PhotoTimelineResponse> filteredPage(std::shared_ptr<const ApiClient> client, PhotoFilterBody body) {
    PhotoFilterResponse answer = co_await client->photoFilter(body);
    PhotoTimelineResponse page;
    page.items = std::move(answer.items);
    page.nextCursor = answer.nextCursor;
    co_return page;
}

}  // namespace

void PhotoPage::bootstrap() { runDetached(_bootstrap()); }

void PhotoPage::loadTimeline(bool more) { runDetached(_loadTimeline(more)); }

void PhotoPage::_setLoadingMore(bool loadingMore) {
    _loadingMore = loadingMore;
    _model->setLoadingMore(loadingMore);
}

ui::LatestAnswerGuard::Ticket PhotoPage::_markLoad(bool more) {
    if (more) {
        _setLoadingMore(true);
    } else {
        _loading = true;
        _error.reset();
        _furtherFailure->clear();
        _setLoadingMore(false);
    }
    syncChrome();
    // A further page belongs to the list on screen; a first page replaces it and every answer still coming.
    return more ? _loads.current() : _loads.next();
}

void PhotoPage::_failLoad(const std::exception_ptr& failure, bool more) {
    if (more && _model->visibleCount() > 0) _furtherFailure->fail(failure);
    else _error = failure;
    _loading = false;
    _setLoadingMore(false);
    syncChrome();
}

bool PhotoPage::_answerLands(ui::LatestAnswerGuard::Ticket ticket, const std::exception_ptr& failure, bool more) {
    // A newer first page, search, filter, year or order made this answer stale.
    if (!_loads.isLatest(ticket)) return false;
    if (failure) {
        _failLoad(failure, more);
        return false;
    }
    return true;
}

void PhotoPage::_resetHybrid() {
    _hybridOffset.reset();
    _hybridTags.clear();
    _hybridUnmatched.clear();
    _hybridDegraded = false;
    _hybridReason.clear();
    _hybridTotal = 0;
}

std::pair<std::optional<qint64>, std::optional<qint64>> PhotoPage::_rangeEnds() const {
    std::optional<qint64> from = _rangeFrom, to = _rangeTo;
    if (_year) {
        const auto [yearFrom, yearTo] = photoPeriodBounds(*_year);
        if (!from) from = yearFrom;
        if (!to) to = yearTo;
    }
    return {from, to};
}

std::optional<std::pair<qint64, qint64>> PhotoPage::_rangeBounds() const {
    const auto [from, to] = _rangeEnds();
    if (!from) return std::nullopt;
    return std::make_pair(*from, to.value_or(std::numeric_limits<qint64>::max()));
}

std::optional<PhotoSmartRuleConditions> PhotoPage::_serverConditions() const {
    std::optional<PhotoSmartRuleConditions> conditions = _conditions;
    // The favourites page stays on favourites whatever else narrows it: the timeline's favourite flag cannot be
    // combined with a period, the filter can.
    if (_params.favoritesOnly && (conditions || _rangeBounds())) {
        if (!conditions) conditions.emplace();
        conditions->favorite = true;
    }
    return conditions;
}

PhotoFilterBody PhotoPage::_filterBody(PhotoSmartRuleConditions conditions, std::optional<QString> cursor) const {
    PhotoFilterBody body;
    body.conditions = std::move(conditions);
    // A chosen year or month narrows the filter too, each end in place of the conditions' own.
    const auto [from, to] = _rangeEnds();
    if (from) body.conditions.from = from;
    if (to) body.conditions.to = to;
    if (!_query.isEmpty() && !_params.favoritesOnly) body.q = _query;  // the favourites page has no search
    body.cursor = std::move(cursor);
    body.limit = pageSize();
    body.order = _ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    return body;
}

void PhotoPage::_applyPage(std::vector<PhotoItem> items, bool more) {
    if (more) _model->append(std::move(items));
    else _model->replace(std::move(items));
    _loading = false;
    _setLoadingMore(false);
    syncChrome();
    // The new cells may not reach far enough past the view; the layout settles first.
    QTimer::singleShot(0, this, [this] { _fillViewport(); });
}

QCoro::Task<void> PhotoPage::_bootstrap() {
    QPointer<PhotoPage> self(this);
    const auto ticket = _markLoad(false);
    const auto albumTicket = _albumAnswers.next();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const std::optional<std::pair<qint64, qint64>> range = _rangeBounds();
    const QString order = _ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    const qint64 limit = pageSize();
    const std::optional<bool> favorite = _params.favoritesOnly ? std::optional<bool>(true) : std::nullopt;
    std::exception_ptr failure;
    PhotoTimelineResponse first;
    PhotoAlbumListResponse albums;
    PhotoStatsResponse stats;
    PhotoLibraryListResponse libraries;
    try {
        // All four leave at once and are awaited together.
        const std::optional<PhotoSmartRuleConditions> conditions = _serverConditions();
        QCoro::Task<PhotoTimelineResponse> firstTask =
            conditions ? filteredPage(client, _filterBody(*conditions, std::nullopt))
            : range    ? client->photoSearch(std::nullopt, limit, order, std::nullopt, range->first, range->second)
                  : client->photoTimeline(limit, favorite);
        QCoro::Task<PhotoAlbumListResponse> albumsTask = client->photoAlbumList();
        QCoro::Task<PhotoStatsResponse> statsTask = client->photoStats();
        QCoro::Task<PhotoLibraryListResponse> librariesTask = client->photoLibraryList();
        first = co_await std::move(firstTask);
        albums = co_await std::move(albumsTask);
        stats = co_await std::move(statsTask);
        libraries = co_await std::move(librariesTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // The album view tells the failure too (an empty list would say there are no albums).
    if (failure && _albumPaneWidget && _albumAnswers.isLatest(albumTicket)) _albumPaneWidget->setError(LiveText(failure), [this] { bootstrap(); });
    if (!_answerLands(ticket, failure, false)) co_return;
    _nextCursor = first.nextCursor;
    if (_albumAnswers.isLatest(albumTicket)) _setAlbums(std::move(albums.items));
    _libraries = std::move(libraries.items);
    _stats = std::move(stats);
    _rail->setYears(_stats->items, photoYearTicks(_stats->byYear.json(), QDate::currentDate().year()), _visibleYear);
    if (isCompactWidth(this)) _rail->hide();
    _applyPage(std::move(first.items), false);
}

QCoro::Task<void> PhotoPage::_loadTimeline(bool more) {
    if (!_query.isEmpty() && !_params.favoritesOnly && !_year && !_rangeFrom && !_conditions) {
        co_await _loadHybrid(more);
        co_return;
    }
    _resetHybrid();
    if (more && (_loadingMore || _loading || !_nextCursor)) co_return;
    QPointer<PhotoPage> self(this);
    const auto ticket = _markLoad(more);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const QString order = _ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    const std::optional<QString> cursor = more ? _nextCursor : std::nullopt;
    const qint64 limit = pageSize();
    std::exception_ptr failure;
    std::vector<PhotoItem> items;
    std::optional<QString> nextCursor;
    std::optional<qint64> total;
    const std::optional<PhotoSmartRuleConditions> conditions = _serverConditions();
    // The total counts what the person filtered by, not the favourites page's own condition.
    const bool counted = _conditions.has_value();
    try {
        if (conditions) {
            PhotoFilterResponse answer = co_await client->photoFilter(_filterBody(*conditions, cursor));
            items = std::move(answer.items);
            nextCursor = answer.nextCursor;
            if (counted) total = answer.total;
        } else {
            PhotoTimelineResponse answer;
            if (const auto range = _rangeBounds()) {
                answer = co_await client->photoSearch(cursor, limit, order, std::nullopt, range->first, range->second);
            } else if (!_query.isEmpty() && !_params.favoritesOnly) {
                answer = co_await client->photoSearch(cursor, limit, order, _query);
            } else {
                const std::optional<bool> favorite = _params.favoritesOnly ? std::optional<bool>(true) : std::nullopt;
                answer = co_await client->photoTimeline(limit, favorite, order, cursor);
            }
            items = std::move(answer.items);
            nextCursor = answer.nextCursor;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_answerLands(ticket, failure, more)) co_return;
    _nextCursor = nextCursor;
    if (total) _filterTotal = total;
    _applyPage(std::move(items), more);
}

QCoro::Task<void> PhotoPage::_loadHybrid(bool more) {
    if (more && (_loadingMore || _loading || !_hybridOffset)) co_return;
    QPointer<PhotoPage> self(this);
    if (!more) _hybridOffset = 0;
    const auto ticket = _markLoad(more);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const qint64 offset = more ? _hybridOffset.value_or(0) : 0;
    std::exception_ptr failure;
    PhotoHybridSearchResponse answer;
    try {
        answer = co_await client->photoSearchHybrid(pageSize(), offset, _query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_answerLands(ticket, failure, more)) co_return;
    _hybridOffset = answer.nextOffset;
    _nextCursor.reset();
    _hybridTags = textsOf(answer.tags.json());
    _hybridUnmatched = textsOf(answer.unmatched.json());
    _hybridDegraded = answer.degraded;
    _hybridReason = answer.reason;
    _hybridTotal = answer.total;
    _applyPage(std::move(answer.items), more);
}

void PhotoPage::_onScroll() {
    _updateVisibleYear();
    _fillViewport();
}

void PhotoPage::_fillViewport() {
    // The album view's timeline is hidden: its first page is all it needs.
    if (_params.view == PhotoPageView::album) return;
    if (_loading || _loadingMore || _error || _furtherFailure->holding() || !_morePagesRemain()) return;
    const QScrollBar* bar = _grid->verticalScrollBar();
    // With no visible cell (a media-type filter that hides what is loaded) the grid cannot be scrolled: the
    // next page comes on its own until something shows or the list ends.
    if (_model->visibleCount() == 0 || bar->maximum() - bar->value() <= kLoadAhead) loadTimeline(true);
}

}  // namespace nas
