#pragma once

#include "core/live_text.h"
#include "core/task_waiter.h"
#include "features/video/jp/video_jp_actor_rules.h"
#include "features/video/list/video_list_query.h"
#include "features/video/pages/video_page_body.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;
class SettingsStore;
class SubPageScope;
class VideoJpActorModel;
class VideoJpFilterButton;
class VideoListModel;

namespace ui {
class NasImageLoader;
}

// The performer page of a movie-code library: the performers (filtered by facets on the server, by favourites,
// unwatched works and a search on the client, in one of five sorts), one performer with their works, or the
// library's movies. Pinned to one performer it opens straight into that performer.
class VideoJpActorPage : public QWidget {
    Q_OBJECT
public:
    VideoJpActorPage(ApiSession& session, SettingsStore& settings, bool embedded, std::optional<QString> libraryId,
                     std::optional<QString> actorName = std::nullopt, QWidget* parent = nullptr);
    ~VideoJpActorPage() override;

    bool loading() const { return _listLoad.loading; }
    std::optional<QString> error() const { return _listLoad.error.text(); }
    VideoJpActorList& list() { return _list; }
    const std::optional<Json>& selected() const { return _selected; }
    bool worksLoading() const { return _worksLoading; }
    std::optional<QString> worksError() const { return _worksError.text(); }
    const std::vector<VideoItem>& works() const;
    const VideoJpFilter& filter() const { return _filter; }
    bool fanart() const { return _fanart; }
    bool showMovies() const { return _showMovies; }
    bool _pinned() const { return _actorName.has_value(); }
    QString _k(const char* suffix) const;
    void setWaitTiming(TaskWaitTiming timing) { _waitTiming = timing; }
    // The loader of the grids' pictures (the application's shared one unless set).
    void setImageLoader(ui::NasImageLoader* loader) { _images = loader; }

    QCoro::Task<void> _load();
    void setQuery(const QString& query);
    void setSortBy(const QString& sortBy);
    void setFilter(const VideoJpFilter& filter);
    void setFavoritesOnly(bool on);
    void setUnwatchedOnly(bool on);
    void setShowMovies(bool on);
    void _toggleFanart();
    QCoro::Task<void> _openActor(Json actor);
    QCoro::Task<void> _openActorByName(QString name);
    void _closeActor();
    QCoro::Task<void> _toggleFavorite(size_t index);
    QCoro::Task<void> _toggleSelectedFavorite();
    QCoro::Task<void> _deleteFilteredWorks();
    // Runs an item action on a work; the works reload when it changed something, the performers after a deletion.
    QCoro::Task<void> runWorkAction(QString id, VideoItem work);
    QCoro::Task<void> workActionSheet(VideoItem work);

private:
    void rebuild();
    QWidget* _buildActorView();
    QWidget* _buildActorGrid();
    QWidget* _buildActorDetail();
    QWidget* _buildWorksGrid();
    QWidget* _buildMoviesView();
    QWidget* fanartButton();
    void updateScope();
    QCoro::Task<void> applyFavorite(Json* record, bool favorite);

    ApiSession& _session;
    SettingsStore& _settings;
    bool _embedded;
    std::optional<QString> _libraryId;
    std::optional<QString> _actorName;
    VideoJpActorList _list;
    VideoJpFilter _filter;
    QString _sortBy = QStringLiteral("smart");
    bool _fanart = false;
    bool _showMovies = false;
    VideoLoadState _listLoad;
    std::optional<Json> _selected;
    bool _worksLoading = false;
    LiveText _worksError;
    TaskWaitTiming _waitTiming;
    ui::NasImageLoader* _images = nullptr;
    ui::LatestAnswerGuard _worksLoads;
    VideoJpActorModel* _actorModel;
    VideoListModel* _worksModel;
    SubPageScope* _scope;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    QPointer<QWidget> _actorGrid;  // the performers' grid or its empty note, while the performer list shows
};

// Opens the performer page pinned to `name`: as an overlay of the video shell when `context` sits in it (completes
// at once), else as a page of its own (completes when it closes).
QCoro::Task<void> openVideoJpActor(QWidget* context, ApiSession& session, SettingsStore& settings, QString libraryId, QString name);

}  // namespace nas
