/*
 * Declares the series page, whose accessors expose the load state and the last stored list;
 * `load()` can be called again to refresh both.
 */
#pragma once

#include "nas_core/api/models/video_series.h"
#include "features/video/pages/video_page_body.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

// Every series of the libraries, one row each.
class VideoSeriesPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoSeriesPage(ApiSession& session, QWidget* parent = nullptr);

    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::vector<VideoSeriesItem>& series() const { return _series; }
    QCoro::Task<void> load();

signals:
    void seriesActivated(const QString& name, const std::optional<QString>& coverId);

private:
    void rebuild();

    // Held by reference, so the session must outlive the page.
    ApiSession& _session;
    VideoLoadState _state;
    std::vector<VideoSeriesItem> _series;
    QVBoxLayout* _column;
    // Null until the first `rebuild()`; after that, the widget the next one replaces.
    QWidget* _body = nullptr;
};

}  // namespace nas
