#pragma once

#include "core/live_text.h"
#include "features/photo/library/photo_timeline_rules.h"
#include "core/task_waiter.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_albums.h"
#include "features/photo/library/photo_item_list.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace nas {

class SettingsStore;
class PhotoTimelineModel;
class PhotoYearRail;
class PhotoAlbumPane;
class PhotoStateStack;

namespace ui {
class NasBulkController;
class NasTileGrid;
class NasTextController;
class NasIconButton;
class FurtherPageFailure;
}  // namespace ui

// Recent searches: the stored JSON array's texts (at most six; anything else means none), and the list after
// searching `text` (first, without earlier copies, cut to six).
QStringList photoRecentSearchesFrom(const std::optional<QString>& stored);
QStringList photoRecentSearchesWith(const QStringList& recent, const QString& text);

enum class PhotoPageView { timeline, album };

struct PhotoPageParams {
    PhotoPageView view = PhotoPageView::timeline;
    bool favoritesOnly = false;
    std::optional<int> year;
    std::optional<int> month;  // 1..12, only with a year
};

// The photo library: every photo and video of the server's libraries as a virtualised grid, newest first, paged
// by cursor, with a search the server runs as a hybrid search, a year or month range, a media-type filter, a
// year rail and a selection mode. Loads are numbered: a newer first page, search, filter, year or order drops
// every older answer, and a further page extends only the list it was asked for.
class PhotoPage : public QWidget {
    Q_OBJECT
public:
    // Further pages start once at most this much scrolling is left.
    static constexpr int kLoadAhead = 2400;
    // Below this width of the page (a pane beside navigation) the toolbar keeps only its search, filter and select,
    // as in the narrow layout, so that the search field keeps room for its hint.
    static constexpr int kAllToolsFrom = 560;

    PhotoPage(PhotoContext context, SettingsStore& settings, PhotoPageParams params = {}, QWidget* parent = nullptr);
    ~PhotoPage() override;

    // State read by tests and neighbouring views.
    const PhotoPageParams& params() const { return _params; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<QString>& nextCursor() const { return _nextCursor; }
    const std::optional<qint64>& hybridOffset() const { return _hybridOffset; }
    const QStringList& hybridTags() const { return _hybridTags; }
    const QStringList& hybridUnmatched() const { return _hybridUnmatched; }
    bool hybridDegraded() const { return _hybridDegraded; }
    qint64 hybridTotal() const { return _hybridTotal; }
    const QString& query() const { return _query; }
    const PhotoItemList& items() const;
    std::vector<PhotoItem> visibleItems() const;
    std::optional<int> year() const { return _year; }
    std::optional<int> visibleYear() const { return _visibleYear; }
    std::optional<qint64> rangeFrom() const { return _rangeFrom; }
    std::optional<qint64> rangeTo() const { return _rangeTo; }
    bool ascending() const { return _ascending; }
    double extent() const { return _extent; }
    PhotoMediaType mediaType() const;
    bool selecting() const { return _selecting; }
    const QStringList& selected() const;
    const std::optional<PhotoStatsResponse>& stats() const { return _stats; }
    const std::vector<PhotoLibraryItem>& libraries() const { return _libraries; }
    const std::vector<PhotoAlbum>& albums() const { return _albums; }
    // A reorder's updates are on their way (the move buttons wait).
    bool reordering() const { return _reordering; }
    const std::vector<QString>& suggestionValues() const { return _suggestions; }
    bool suggestionsAreHot() const { return _suggestionsAreHot; }
    const QStringList& recent() const { return _recent; }
    ui::NasTileGrid* grid() const { return _grid; }
    PhotoTimelineModel* model() const { return _model; }
    ui::NasTextController* searchController() const { return _searchCtl; }
    // The page size of the next request ("photo.page.size", clamped) and the stored tile extent.
    int pageSize() const;

    // What the toolbar, rail and chips do.
    void submitSearch(const QString& text);
    void clearSearch();
    void toggleOrder();
    void zoom(double delta);
    void setMediaType(PhotoMediaType type);
    void filterYear(std::optional<int> year);
    // A year or one month of it as the timeline's range (from the year view).
    void _filterRange(int year, std::optional<int> month);
    void _openYearView();
    // The filter dialog and the filter it leaves: applied with a fresh first page, cleared from the summary line.
    QCoro::Task<void> _openFilterSheet();
    void _applyFilter(std::optional<PhotoSmartRuleConditions> conditions, QStringList labels, PhotoMediaType mediaType);
    void _clearFilter();
    // Whether a search, filter, media type or period the user chose narrows the grid; clearing them all shows every
    // photo again (the page's own year or month stays).
    bool narrowed() const;
    void clearNarrowing();
    const std::optional<PhotoSmartRuleConditions>& conditions() const { return _conditions; }
    const QStringList& filterLabels() const { return _filterLabels; }
    std::optional<qint64> filterTotal() const { return _filterTotal; }
    void toggleSelecting();
    void toggleSelected(const QString& id);
    void applySuggestion(const QString& text);
    void bootstrap();
    void loadTimeline(bool more = false);

    // Actions on one photo: its context menu, the long-press sheet and what their entries do.
    std::vector<ui::NasMenuEntry> _photoMenuEntries(const PhotoItem& item, int index);
    void _longPressPhoto(int index);
    void _photoAction(const QString& action, const PhotoItem& item, int index);
    void _openViewer(int index);
    bool _isFavorite(const PhotoItem& item) const;
    QCoro::Task<void> _toggleFavorite(PhotoItem item);
    QCoro::Task<void> _savePhoto(PhotoItem item);
    // The library scan and the pruning of entries whose files are gone, both waited for as server tasks.
    QCoro::Task<void> _scan();
    QCoro::Task<void> _pruneMissing();
    void setTaskWaitTiming(TaskWaitTiming timing) { _taskTiming = timing; }
    // Actions on the selection.
    QCoro::Task<void> _deleteSelected();
    QCoro::Task<void> _batchFavorite();
    QCoro::Task<void> _similarFromSelection();
    QCoro::Task<void> _addSelectedToAlbum();

    // The albums: the list is fetched again after every change (the refresh's failure reaches its caller; an
    // answer overtaken by a newer refresh is dropped), one reorder runs at a time, and a created album is
    // returned even when only the refresh after it failed.
    QCoro::Task<void> _refreshAlbums();
    QCoro::Task<void> _moveAlbum(PhotoAlbum album, int delta);
    QCoro::Task<std::optional<PhotoAlbum>> _createAlbum(std::vector<PhotoItem> seedItems = {});
    QCoro::Task<void> _editAlbum(PhotoAlbum album);
    QCoro::Task<void> _deleteAlbum(PhotoAlbum album);
    // Shows the album's photos; the list is fetched again when that page closes.
    QCoro::Task<void> _openAlbum(PhotoAlbum album);

signals:
    // The rows under the toolbar or the grid area changed (tests wait on it).
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> _bootstrap();
    QCoro::Task<void> _loadTimeline(bool more);
    QCoro::Task<void> _loadHybrid(bool more);
    QCoro::Task<void> _loadHot();
    QCoro::Task<void> _fetchSuggestions(QString text);
    void _resetHybrid();
    void _setLoadingMore(bool loadingMore);
    // Shows a load starting (a spinner cell for a further page, the spinner for a first one) and numbers it.
    ui::LatestAnswerGuard::Ticket _markLoad(bool more);
    // A further page that fails while cells show leaves them in place; any other failure takes the grid's place.
    void _failLoad(const std::exception_ptr& failure, bool more);
    // Whether an answer applies: its load is still the newest and it did not fail (a failure is shown).
    bool _answerLands(ui::LatestAnswerGuard::Ticket ticket, const std::exception_ptr& failure, bool more);
    // The date range of the next request: the explicit range, else the chosen year; none without either.
    std::optional<std::pair<qint64, qint64>> _rangeBounds() const;
    std::pair<std::optional<qint64>, std::optional<qint64>> _rangeEnds() const;
    // The conditions the server filters by, or none when the timeline or a search serves the page.
    std::optional<PhotoSmartRuleConditions> _serverConditions() const;
    PhotoFilterBody _filterBody(PhotoSmartRuleConditions conditions, std::optional<QString> cursor) const;
    void _applyPage(std::vector<PhotoItem> items, bool more);
    void _loadRecent();
    void _remember(const QString& text);
    void _onSearchChanged();
    void _onScroll();
    void _updateVisibleYear();
    // Loads a further page while one remains and the cells do not reach kLoadAhead past the view.
    void _fillViewport();
    bool _morePagesRemain() const { return _nextCursor.has_value() || _hybridOffset.has_value(); }

    QCoro::Task<void> _runScanTask(PhotoScanBody body, bool queuedNotice, const char* failedKey);
    void _endSelection();
    void _scheduleBulkSync();
    void _syncBulk();
    QWidget* _selectBar();
    QWidget* _albumPane();
    void _setAlbums(std::vector<PhotoAlbum> albums);
    // Refreshes the list where a failure shows nothing (back from an album, after a change that told its own outcome).
    void _refreshAlbumsQuietly();
    // The list asked again at the user's word (the refresh button, a pull): a failure is told, the list stays.
    QCoro::Task<void> _refreshAlbumsAsked();
    // Awaits a change of the albums on the server, then fetches the list; a failure of either shows `failedKey`.
    QCoro::Task<void> _changeThenRefresh(QCoro::Task<void> change, const char* failedKey);
    void syncSelectBar();
    void openScanMenu();

    void buildChrome();
    QWidget* buildToolbar();
    // The year and month the page was opened for (none on the timeline).
    void resetPeriod();
    QWidget* noMatchState();
    void syncChrome();
    void syncGridArea();
    void syncRows();
    QWidget* hybridInfoBar() const;
    QWidget* _filterChips();
    QWidget* chipRow(const QStringList& values, const QString& name);

    PhotoContext _context;
    SettingsStore& _settings;
    PhotoPageParams _params;

    bool _loading = true;
    bool _loadingMore = false;
    LiveText _error;
    std::optional<QString> _nextCursor;
    QString _query;
    std::optional<int> _year;
    std::optional<qint64> _rangeFrom;
    std::optional<qint64> _rangeTo;
    std::optional<PhotoSmartRuleConditions> _conditions;
    std::optional<qint64> _filterTotal;
    QStringList _filterLabels;
    std::optional<int> _visibleYear;
    bool _ascending = false;
    double _extent = 160;
    bool _selecting = false;
    std::vector<QString> _suggestions;
    bool _suggestionsAreHot = false;
    QStringList _recent;
    std::optional<qint64> _hybridOffset;
    QStringList _hybridTags;
    QStringList _hybridUnmatched;
    bool _hybridDegraded = false;
    QString _hybridReason;
    qint64 _hybridTotal = 0;
    std::vector<PhotoLibraryItem> _libraries;
    std::vector<PhotoAlbum> _albums;
    std::optional<PhotoStatsResponse> _stats;
    std::function<void()> _unsubScan;

    ui::LatestAnswerGuard _loads;
    ui::LatestAnswerGuard _suggestAnswers;
    ui::LatestAnswerGuard _albumAnswers;
    bool _reordering = false;
    PhotoAlbumPane* _albumPaneWidget = nullptr;
    QTimer _debounce;
    TaskWaitTiming _taskTiming;
    bool _bulkSyncScheduled = false;
    QPointer<ui::NasBulkController> _bulk;
    int _pressRow = -1;
    QWidget* _selectBarSlot = nullptr;
    QWidget* _selectBarCurrent = nullptr;
    QString _debouncedText;

    PhotoTimelineModel* _model;
    ui::NasTextController* _searchCtl;
    ui::NasTileGrid* _grid = nullptr;
    PhotoStateStack* _gridArea = nullptr;
    ui::FurtherPageFailure* _furtherFailure = nullptr;
    QVBoxLayout* _rows = nullptr;
    QWidget* _rowsHost = nullptr;
    QStringList _rowsSignature{QStringLiteral("-")};
    QLabel* _countLabel = nullptr;
    ui::NasIconButton* _sortButton = nullptr;
    ui::NasIconButton* _selectButton = nullptr;
    ui::NasIconButton* _filterButton = nullptr;
    PhotoYearRail* _rail = nullptr;
};

}  // namespace nas
