#pragma once

#include "features/video/pages/video_page_body.h"
#include "nas_core/api/models/video_collections.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasImageLoader;
struct NasMenuEntry;
}  // namespace ui

// The user's collections in the server's order: open one, or merge it into another from its context menu.
class VideoCollectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoCollectionsPage(ApiSession& session, QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);

    // Loads the list; a newer load wins over an older one. Failures show the error view with a retry.
    QCoro::Task<void> load();
    // Asks for a target and merges `source` into it; with no other collection it only says so.
    QCoro::Task<void> merge(VideoCollection source);
    // The context menu of a collection's row.
    std::vector<ui::NasMenuEntry> menuEntries(const VideoCollection& collection);

    bool loading() const { return _state.loading; }
    const std::optional<QString>& error() const { return _state.error; }
    const std::vector<VideoCollection>& collections() const { return _items; }

private:
    void open(const VideoCollection& collection);
    void redraw();
    QWidget* row(const VideoCollection& collection);

    ApiSession& _session;
    ui::NasImageLoader* _images;
    VideoLoadState _state;
    std::vector<VideoCollection> _items;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

// Asks which collection `source` goes into (the first of `candidates` chosen at first); none when cancelled.
QCoro::Task<std::optional<QString>> askMergeTarget(QWidget* context, VideoCollection source, std::vector<VideoCollection> candidates);

// Opens a collection's items: an overlay of the video shell under "collection:" + id when `context` sits in it,
// else a page of its own. `onChanged` runs when the page changed the collection.
QCoro::Task<void> openVideoCollection(QWidget* context, ApiSession& session, VideoCollection collection, std::function<void()> onChanged);

}  // namespace nas
