#pragma once

#include "core/live_text.h"
#include "features/video/list/video_list_grid.h"
#include "features/video/list/video_list_query.h"
#include "features/video/list/video_list_selection.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedLayout;
class QTimer;

namespace nas {

class ApiSession;
class SettingsStore;
class VideoGridModel;
class VideoSelectionBar;
class VideoToolButton;

namespace ui {
class FurtherPageFailure;
class NasIconButton;
class NasImageLoader;
class NasSearchField;
class NasTextController;
class NasTileGrid;
}  // namespace ui

// What a list view shows, fixed for its life.
struct VideoListViewConfig {
    VideoListScope scope;
    QString title;        // the title bar of a list shown as a page of its own
    bool embedded = false;  // inside the video shell: no title bar
    QString headerTitle;  // embedded person lists: a header row with this title and a refresh button
    bool jpMode = false;  // a performer's works on the performer page of a movie-code library
    std::optional<VideoJpFilter> jpFilter;
    SettingsStore* settings = nullptr;  // where the poster scale and the fan-art choice are kept; none: the application's
};

// The poster grid of one library, of every library or of one person's works: pages of 24 loaded as the grid
// scrolls, search, sort, the filter, counts and watch progress; the poster scale and fan art kept per library;
// each card's menu (right-click or its "more" button); a selection mode to mark many watched; the batch scrape.
//
// Loads are numbered: a full load (new search, sort, filter, refresh) makes every answer still on its way stale,
// a further page lands only on the list it was asked for, and no further page starts while a full load runs. When
// the loaded posters do not fill the grid and the server has more, the next page loads without a scroll.
class VideoListView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 24;
    static constexpr int kSearchDelayMs = 320;
    static constexpr int kNearEndPx = 240;

    VideoListView(ApiSession& session, VideoListViewConfig config, QWidget* parent = nullptr,
                  ui::NasImageLoader* images = nullptr);
    ~VideoListView() override;

    const VideoListViewConfig& config() const { return _config; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    std::optional<QString> error() const { return _error.text(); }
    // The loaded items as the grid keeps them (see VideoGridRows); items() builds them all.
    std::vector<VideoItem> items() const;
    int itemCount() const;
    VideoItem itemAt(int row) const;
    const std::optional<QString>& cursor() const { return _cursor; }
    const VideoListQuery& query() const { return _query; }
    qint64 total() const { return _total; }
    qint64 scrapedCount() const { return _scrapedCount; }
    // How many items the batch scrape offers: the unscraped ones, or all when every item counts as scraped.
    qint64 scrapeOffer() const { return _total == _scrapedCount ? _total : _total - _scrapedCount; }
    const QHash<QString, double>& progress() const { return _progress; }
    const std::optional<VideoFacetsResponse>& facets() const { return _facets; }
    ui::NasTileGrid* grid() const { return _grid; }
    ui::NasTextController* searchText() const { return _search; }

    // Loads the first page again (refresh, retry, after a change).
    void reload();
    // Loads the next page when there is one and no load runs.
    void loadMore();
    // Sets the sort and loads the first page.
    void setSort(const QString& sortBy, const QString& sortOrder);
    // Sets the filter and loads the first page.
    void setFilter(VideoListFilter filter);
    // The nine sorts, the current one marked; a choice sorts anew.
    void openSortSheet();
    // Offers the values of a sample of the library's 200 newest items and of its facets; OK filters anew, any other
    // close keeps the filter and loads nothing.
    QCoro::Task<void> openFilterSheet();
    // The library's facets, asked once and shared by every caller while the request runs; none after a failure.
    QCoro::Task<std::optional<VideoFacetsResponse>> loadFacets();

    double scale() const { return _look.scale; }
    bool fanart() const { return _look.fanart; }
    const VideoListSelection& selection() const { return _selection; }
    // Switches between poster and fan-art cards and keeps the choice.
    void toggleFanart();
    // The poster-size dialog; OK applies and keeps the edited scale.
    QCoro::Task<void> openScaleDialog();
    // Asks, then has the server scrape what lacks data (at most 300 items), and loads the list again.
    QCoro::Task<void> scrapeAll();
    // The entries of a card's context menu, and its sheet (from the card's "more" button).
    std::vector<ui::NasMenuEntry> cardMenuEntries(const VideoItem& item);
    QCoro::Task<void> openCardSheet(VideoItem item);
    // Runs one card entry on `item`.
    QCoro::Task<void> runCardAction(QString id, VideoItem item);
    // Marks `ids` watched or not; the loaded items change in place.
    QCoro::Task<void> markWatched(QStringList ids, bool watched);
    void endSelection();
    VideoSelectionBar* selectionBar() const { return _selectionBar; }

signals:
    void itemActivated(const VideoItem& item);
    void filterSheetShown(QWidget* sheet);
    void facetsSettled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load(bool more);
    // The item as the server has it now: all its fields, not only those the grid keeps.
    QCoro::Task<VideoItem> wholeItem(VideoItem item);
    QCoro::Task<void> openDetail(VideoItem item);
    QCoro::Task<void> loadCount();
    void applySearch();
    void showState();
    void loadMoreWhenNearEnd();
    QWidget* buildToolbar();
    QWidget* buildHeader();
    void syncFilterButton();
    void syncSelection();
    void openMoreMenu();
    void onCardTapped(int row);

    ApiSession& _session;
    VideoListViewConfig _config;
    VideoGridModel* _model;
    ui::LatestAnswerGuard _answers;
    bool _loading = false;
    bool _loadingMore = false;
    LiveText _error;
    std::optional<QString> _cursor;
    VideoListQuery _query;
    qint64 _total = 0;
    qint64 _scrapedCount = 0;
    QHash<QString, double> _progress;
    std::optional<VideoFacetsResponse> _facets;
    bool _facetsRunning = false;
    std::exception_ptr _facetsFailure;  // why the last read of the facets failed

    ui::NasTextController* _search;
    QTimer* _searchTimer;
    ui::NasTileGrid* _grid = nullptr;
    QStackedLayout* _states;
    QWidget* _loadingState;
    QWidget* _emptyState;
    QWidget* _errorState = nullptr;
    ui::FurtherPageFailure* _furtherFailure = nullptr;
    QWidget* _moreLine;
    ui::NasSearchField* _searchField = nullptr;
    VideoToolButton* _filterButton = nullptr;
    VideoToolButton* _fanartButton = nullptr;
    VideoToolButton* _moreButton = nullptr;
    ui::NasIconButton* _selectClose = nullptr;
    VideoSelectionBar* _selectionBar = nullptr;

    SettingsStore& _settings;
    QString _settingScope;
    VideoListGridLook _look;
    VideoListSelection _selection;
    QPoint _lastRelease;  // where the last tap on the grid ended, for its "more" buttons
};

}  // namespace nas
