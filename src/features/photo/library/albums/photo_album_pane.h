#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_albums.h"

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

// What the album list's controls ask the page to do.
struct PhotoAlbumPaneActions {
    std::function<void()> create;
    std::function<void()> refresh;
    std::function<void(const PhotoAlbum&, int delta)> move;
    std::function<void(const PhotoAlbum&)> edit;
    std::function<void(const PhotoAlbum&)> remove;
    std::function<void(const PhotoAlbum&)> open;
};

// The album view of the library page: a header with "new album" and refresh, then the albums in the server's
// order, each with its cover, name, photo count and description, buttons to move it up or down and a menu to
// edit or delete it. Pulling past the top of the list refreshes it.
class PhotoAlbumPane : public QWidget {
    Q_OBJECT
public:
    PhotoAlbumPane(PhotoContext context, PhotoAlbumPaneActions actions, QWidget* parent = nullptr);

    // Shows `albums`; the move buttons are disabled while `movesEnabled` is false (a reorder is being saved).
    void setAlbums(const std::vector<PhotoAlbum>& albums, bool movesEnabled);
    // Shows why the albums could not be read, with a button that runs `retry`.
    void setError(LiveText message, std::function<void()> retry);

private:
    void showList(QWidget* list);
    QWidget* albumRow(const PhotoAlbum& album, int index, int count, bool movesEnabled);

    PhotoContext _context;
    PhotoAlbumPaneActions _actions;
    QScrollArea* _scroll;
    // Shows the list last asked for again, in the language of the moment.
    std::function<void()> _refill;
};

}  // namespace nas
