#pragma once

#include "features/video/pages/video_page_body.h"
#include "nas_core/api/models/video_collections.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasIconButton;
class NasImageLoader;
struct NasMenuEntry;
}  // namespace ui

// The user's collections in the server's order: create, edit, delete, reorder and merge them, and open one.
class VideoCollectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoCollectionsPage(ApiSession& session, QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);

    // Loads the list; a newer load wins over an older one. Failures show the error view with a retry.
    QCoro::Task<void> load();
    // Asks for a name and description and creates a collection (no `editing`) or changes `editing`; a blank name
    // sends nothing.
    QCoro::Task<void> upsert(std::optional<VideoCollection> editing);
    // Asks, then deletes the collection.
    QCoro::Task<void> remove(VideoCollection collection);
    // Moves the collection one place up (-1) or down (+1) by rewriting the order of every collection, then reloads.
    // One move at a time: the move buttons are disabled until it has finished.
    QCoro::Task<void> move(VideoCollection collection, int delta);
    // Asks for a target and merges `source` into it; with no other collection it only says so.
    QCoro::Task<void> merge(VideoCollection source);
    // The context menu of a collection's row.
    std::vector<ui::NasMenuEntry> menuEntries(const VideoCollection& collection);

    bool loading() const { return _state.loading; }
    bool moving() const { return _moving; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::vector<VideoCollection>& collections() const { return _items; }

private:
    struct MoveButton {
        QPointer<ui::NasIconButton> button;
        bool possible;  // not the first row's "up" nor the last row's "down"
    };

    void open(const VideoCollection& collection);
    void redraw();
    void syncMoveButtons();
    QWidget* content();
    QWidget* row(const VideoCollection& collection, size_t index);

    ApiSession& _session;
    ui::NasImageLoader* _images;
    VideoLoadState _state;
    std::vector<VideoCollection> _items;
    bool _moving = false;
    std::vector<MoveButton> _moveButtons;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

// Opens a collection's items: an overlay of the video shell under "collection:" + id when `context` sits in it,
// else a page of its own. `onChanged` runs when the page changed the collection; posters come through `images`
// (the shared loader when none).
QCoro::Task<void> openVideoCollection(QWidget* context, ApiSession& session, VideoCollection collection, std::function<void()> onChanged,
                                      ui::NasImageLoader* images = nullptr);

}  // namespace nas
