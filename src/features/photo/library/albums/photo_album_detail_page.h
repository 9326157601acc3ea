#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_albums.h"
#include "features/photo/library/photo_item_list.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPoint>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class PhotoStateStack;
class PhotoTimelineModel;

namespace ui {
class NasTileGrid;
struct NasMenuEntry;
}

// The photos of one album (its first 200, as the server orders them) as a grid of tiles with a favourite
// button and the cover badge. A photo's sheet sets it as the cover, changes its favourite or takes it out of
// the album; a tap opens the viewer over the loaded photos.
class PhotoAlbumDetailPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLimit = 200;

    PhotoAlbumDetailPage(PhotoContext context, PhotoAlbum album, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const PhotoItemList& items() const;
    const std::optional<QString>& coverItemId() const { return _coverItemId; }
    ui::NasTileGrid* grid() const { return _grid; }

    void load();
    bool _isFav(const PhotoItem& item) const;
    QCoro::Task<void> _toggleFav(PhotoItem item);
    QCoro::Task<void> _setCover(PhotoItem item);
    QCoro::Task<void> _remove(PhotoItem item);
    // The sheet of the photo at `index`.
    void _photoMenu(int index);
    // The same choices as a menu at the pointer (a right click).
    void _photoMenuAt(int index, QPoint globalPos);
    std::vector<ui::NasMenuEntry> _photoEntries(const PhotoItem& item);
    void _openViewer(int index);

signals:
    // The body changed (loading, error, empty or grid; a favourite or the cover) — tests wait on it.
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> _load();
    QWidget* header();
    void syncBody();

    PhotoContext _context;
    PhotoAlbum _album;
    std::optional<QString> _coverItemId;
    bool _loading = true;
    LiveText _error;
    ui::LatestAnswerGuard _loads;
    PhotoTimelineModel* _model;
    ui::NasTileGrid* _grid;
    PhotoStateStack* _body;
    int _pressRow = -1;
    QPoint _pressPos;
};

}  // namespace nas
