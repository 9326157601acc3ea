#pragma once

#include "nas_core/api/models/video_collections.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace nas {

class ApiSession;

// The items of one collection as poster cards; a card opens its detail page. Inside the video shell it draws no
// bar of its own; as a page of its own it has one with a back button.
class VideoCollectionItemsPage : public QWidget {
    Q_OBJECT
public:
    VideoCollectionItemsPage(ApiSession& session, VideoCollection collection, std::function<void()> onChanged, bool embedded,
                             QWidget* parent = nullptr);

    QCoro::Task<void> load();
    const std::optional<VideoCollectionItemsResponse>& answer() const { return _answer; }
    const std::optional<QString>& error() const { return _error; }

private:
    void redraw();

    ApiSession& _session;
    VideoCollection _collection;
    std::function<void()> _onChanged;
    bool _embedded;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<VideoCollectionItemsResponse> _answer;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
