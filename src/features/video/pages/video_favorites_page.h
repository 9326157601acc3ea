#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;
class VideoListModel;

// The user's favourite items as a poster grid, with a rail of the favourite series above it.
class VideoFavoritesPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoFavoritesPage(ApiSession& session, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<VideoItem>& items() const;
    const std::vector<VideoSeriesFavoriteItem>& series() const { return _series; }

    QCoro::Task<void> load();
    // Takes the item out of the favourites and reloads; a refusal is told and the list stays.
    QCoro::Task<void> remove(VideoItem item);
    QCoro::Task<void> showItemActions(VideoItem item);
    // Runs an item action; a change reloads.
    QCoro::Task<void> runItemAction(VideoItem item, QString action);

signals:
    // A series card was tapped: its name and the item its cover comes from.
    void seriesActivated(const QString& name, const std::optional<QString>& coverId);

private:
    void rebuild();
    QWidget* seriesRail();
    QWidget* itemGrid();
    QWidget* itemTile(const VideoItem& item);

    ApiSession& _session;
    bool _loading = true;
    LiveText _error;
    std::vector<VideoSeriesFavoriteItem> _series;
    VideoListModel* _model;
    ui::LatestAnswerGuard _loads;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
