#pragma once

#include "features/video/player/player_page_args.h"
#include "nas_core/api/models/video_series.h"
#include "features/video/pages/video_page_body.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace nas {

namespace ui {
class NasImageLoader;
}

// One series: its cover, counts and missing episodes, then every season with its episodes; an episode opens its
// detail page and the series reloads when that page is left.
class VideoSeriesDetailPage : public QWidget {
    Q_OBJECT
public:
    VideoSeriesDetailPage(PlayerEnvironment env, QString name, std::optional<QString> coverId, bool embedded,
                          QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);

    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::optional<VideoSeriesItemsResponse>& series() const { return _series; }
    QCoro::Task<void> load();
    QCoro::Task<void> openEpisode(VideoItem episode);

private:
    void rebuild();
    QWidget* header();

    PlayerEnvironment _env;
    ui::NasImageLoader& _images;
    QString _name;
    std::optional<QString> _coverId;
    bool _embedded;
    VideoLoadState _state;
    std::optional<VideoSeriesItemsResponse> _series;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

// Opens a series under "series:" + name: an overlay inside the video shell, else a full-window page.
QCoro::Task<void> openVideoSeries(QWidget* context, PlayerEnvironment env, QString name, std::optional<QString> coverId);

}  // namespace nas
