#pragma once

#include "features/video/pages/video_page_body.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/models/video_collections.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace nas {

class ApiSession;
class VideoCollectionItemsModel;

namespace ui {
class NasImageLoader;
class NasTileGrid;
}  // namespace ui

// The items of one collection as a poster grid: a tap opens an item, its menu (right-click or long press) runs the
// item actions plus "set as cover" and "remove from the collection". Inside the video shell it draws a header row;
// as a page of its own a bar with a back button. The name and description stay as they were when it opened.
class VideoCollectionDetailPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCoverAction = QStringLiteral("collection:cover");
    static inline const QString kRemoveAction = QStringLiteral("collection:remove");

    // `onChanged` runs after this page changed the collection (its items or its cover). Posters come through
    // `images` (the shared loader when none).
    VideoCollectionDetailPage(ApiSession& session, VideoCollection collection, std::function<void()> onChanged, bool embedded,
                              QWidget* parent = nullptr, ui::NasImageLoader* images = nullptr);

    // Loads the items; a newer load wins over an older one.
    QCoro::Task<void> load();
    // "Set as cover" (only for an item that is not the cover) and "remove from the collection".
    std::vector<VideoItemActionSpec> collectionExtras(const VideoItem& item) const;
    // Shows the item's action sheet and runs the chosen action.
    QCoro::Task<void> itemMenu(VideoItem item);
    // Runs an action of the item's menu; the item actions reload the page when they changed the item.
    QCoro::Task<void> runItemAction(QString action, VideoItem item);
    // Takes the item out of the collection, without asking.
    QCoro::Task<void> removeItem(VideoItem item);
    // Makes the item the collection's cover; the badge moves without a reload.
    QCoro::Task<void> setCover(VideoItem item);

    const VideoCollection& collection() const { return _collection; }
    bool loading() const { return _state.loading; }
    std::optional<QString> error() const { return _state.error.text(); }
    const std::vector<VideoItem>& items() const;
    const std::optional<QString>& coverItemId() const { return _coverItemId; }
    ui::NasTileGrid* grid() const { return _grid; }

private:
    QWidget* titleBlock() const;
    void redraw();
    QWidget* content();
    void openContextMenu(int row, QPoint globalPos);

    ApiSession& _session;
    ui::NasImageLoader& _images;
    VideoCollection _collection;
    std::function<void()> _onChanged;
    std::optional<QString> _coverItemId;
    VideoLoadState _state;
    VideoCollectionItemsModel* _model;
    ui::NasTileGrid* _grid = nullptr;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};

}  // namespace nas
