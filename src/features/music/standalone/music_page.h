#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/music.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QSet>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;

namespace nas {
class ApiSession;
}

namespace nas::ui {
class NasIconButton;
class NasImageLoader;
class NasTextController;
}

namespace nas::music {

class MusicPlaybackService;
class MusicTrackGridSliver;

struct MusicPageServices {
    using Unsubscribe = std::function<void()>;
    ApiSession& session;
    MusicPlaybackService& player;
    // Subscribes to finished music scans; none: the session's event feed.
    std::function<Unsubscribe(std::function<void()>)> listenScan;
    // Opens the full player on a list; none: `musicPlayTracks`.
    std::function<void(QWidget* opener, const std::vector<MusicTrack>&, int)> openPlayer;
    std::chrono::milliseconds searchDelay{300};
    ui::NasImageLoader* images = nullptr;  // none: the shared loader
};

// The page of the music launch mode: the server's tracks as a grid of cards with search, sort, a library filter,
// refresh, endless paging (loading on while the list does not fill the view) and the library totals; each card plays
// the list from itself in the standalone player.
// Every full load, reload and next page is numbered: an answer to a query that is no longer the current one is
// dropped, and a next page extends only the list it was asked for.
class MusicPage : public QWidget {
    Q_OBJECT
public:
    struct SortOption {
        const char* key;
        const char* labelKey;
    };
    static const std::vector<SortOption>& sortOptions();
    static constexpr int kLoadMoreWithin = 480;

    explicit MusicPage(MusicPageServices services, QWidget* parent = nullptr);
    ~MusicPage() override;

    // State, for the views and tests.
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<QString>& nextCursor() const { return _nextCursor; }
    const QString& query() const { return _query; }
    const QString& sort() const { return _sort; }
    bool descending() const { return _descending; }
    const std::optional<QString>& libraryId() const { return _libraryId; }
    const std::vector<MusicTrack>& tracks() const { return _tracks; }
    const std::vector<MusicLibraryItem>& libraries() const { return _libraries; }
    const QSet<QString>& favoriteIds() const { return _favoriteIds; }
    const std::optional<MusicStatsResponse>& stats() const { return _stats; }
    MusicTrackGridSliver* grid() const { return _grid; }
    ui::NasTextController* searchText() const { return _searchText; }

    QCoro::Task<void> bootstrap();
    QCoro::Task<void> reload();
    QCoro::Task<void> loadMore();
    // The toolbar's choices: each reloads.
    void chooseLibrary(std::optional<QString> id);
    void chooseSort(const QString& key);
    void toggleOrder();
    void submitSearch(const QString& text);

    std::vector<ui::NasMenuEntry> menuFor(const MusicTrack& track);
    QCoro::Task<void> toggleFavorite(MusicTrack track);
    QCoro::Task<void> addToPlaylist(MusicTrack track);
    QCoro::Task<void> copyPlayUrl(MusicTrack track);
    void openLyrics(const MusicTrack& track);
    void playFrom(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolbar();
    // One page of the list for the current sort, order, library and search.
    QCoro::Task<MusicListResponse> requestList(std::optional<QString> cursor = std::nullopt) const;
    // Numbers a full load or reload and shows the spinner.
    ui::LatestAnswerGuard::Ticket startFullLoad();
    void onSearchText(const QString& text);
    void onScroll();
    void loadOnWhileUnfilled();
    void onPlayerChanged();
    void showBody();
    void refreshFooter();
    void refreshLibraryButton();
    void showSortMenu();
    void showLibraryMenu();

    MusicPageServices _services;
    std::function<void()> _unsubScan;
    ui::NasTextController* _searchText;
    QTimer _searchDebounce;
    ui::LatestAnswerGuard _answers;

    bool _loading = true;
    bool _loadingMore = false;
    LiveText _error;
    std::optional<QString> _nextCursor;
    QString _query;
    QString _sort = QStringLiteral("title");
    bool _descending = false;
    std::optional<QString> _libraryId;
    std::vector<MusicTrack> _tracks;
    std::vector<MusicLibraryItem> _libraries;
    QSet<QString> _favoriteIds;
    std::optional<MusicStatsResponse> _stats;

    QString _shownCurrentId;
    bool _shownPlaying = false;
    QStackedWidget* _body = nullptr;
    QWidget* _state = nullptr;  // loading, error or empty view shown in place of the grid
    MusicTrackGridSliver* _grid = nullptr;
    QWidget* _footer = nullptr;
    ui::NasIconButton* _libraryButton = nullptr;
};

}  // namespace nas::music
